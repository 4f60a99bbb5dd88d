#pragma once
// What the windows with an editable list of entries do alike (the agenda,
// the delegate groups, the sign-in tasks): the list follows the window's
// copy of its store row by row, and the editing states. A new entry stands
// in a placeholder row at the end of the list until it is saved or dropped;
// an edited entry is the row of a stored one. The row numbers are the
// window's own members (-1: none), so that the window and its tests keep
// reading them as before; TList is the window's list control.
#include "TEntryListU.h"
#include "TFormTextU.h"
#include "TKeepTicksU.h"
#include "TKeyedRowsU.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plxui {
// The texts of one list row: its caption and the texts of its other
// columns; Key is the identity of its entry (TKeyedRows), "" for an entry
// known by its caption; Picture the index of the row's picture, where the
// list shows one by entry (none given: a new row takes the list's first).
struct TRowText {
    std::string Caption;
    std::vector<std::string> SubItems;
    std::string Key;
    std::optional<int> Picture = std::nullopt;
};

// Row i of the list shows row(i) (a TRowText) for i < n, through the keyed
// refresh of TKeyedRows::Follow: rows that stay are rewritten in place,
// missing rows are added and surplus rows deleted from the end; ticks and
// the selection stay with their entries, and none runs when no row is
// highlighted after it (the window empties its form).
// Writes entry text t into row i of list (appending the row when add) and
// answers the entry's identity.
template <class TList>
QString WriteRow(TList* list, int i, bool add, const TRowText& t)
{
    if (add) {
        if (t.Picture)
            list->AddRow(t.Caption, t.SubItems, *t.Picture);
        else
            list->AddRow(t.Caption, t.SubItems);
    } else {
        list->SetCaption(i, t.Caption);
        for (size_t k = 0; k < t.SubItems.size(); ++k)
            list->SetSubItem(i, int(k), t.SubItems[k]);
        if (t.Picture)
            list->SetImage(i, *t.Picture);
    }
    return QString::fromStdString(t.Key);
}

template <class TList, class FRow>
void FollowRows(TList* list, int n, FRow&& row, const std::function<void()>& none = {})
{
    list->RowCount();   // a list that makes its rows when needed makes them now
    TKeyedRows::Follow(list, n, [&](int i, bool add) { return WriteRow(list, i, add, row(i)); }, none);
}

// The refresh of a list window's rows through its entry list: row i shows
// row(i) (a TRowText) for i < n, as TEntryList::Refresh keeps them.
template <class TList, class FRow>
void RefreshRows(TEntryList& entries, TList* list, int n, FRow&& row)
{
    list->RowCount();
    entries.Refresh(n, [&](int i, bool add) { return WriteRow(list, i, add, row(i)); });
}

// The editing states of a window's list: nothing pending, a new entry (the
// placeholder row NewRow) or an edited one (the row EditRow). The window's
// mode switches (browse, new, edit) stay its own; this keeps the steps in
// which the windows go between them.
template <class TList>
class TEditRows {
public:
    // list is the window's member pointer (read when used, so it may be set
    // after this is made); newRow and editRow are the window's row numbers.
    TEditRows(TList* const& list, int& newRow, int& editRow) : m_List(list), NewRow(newRow), EditRow(editRow) {}

    bool Pending() const { return NewRow >= 0 || EditRow >= 0; }
    bool IsPendingRow(int row) const { return row >= 0 && (row == NewRow || row == EditRow); }

    // Tick all or untick all on a list with rows and nothing pending: the
    // edit and delete buttons follow the ticks.
    void FollowTickAll(bool ticked, QWidget* editButton, QWidget* deleteButton) const
    {
        if (m_List->RowCount() > 0 && !Pending()) {
            editButton->setEnabled(ticked);
            deleteButton->setEnabled(ticked);
        }
    }

    // The operator leaves the pending entry for another row: dropPending
    // asks (1 dropped or none pending, 0 kept, -1 failed). True when the
    // other row may be shown; else the pending entry's row is selected again.
    bool Leave(const std::function<int()>& dropPending) const
    {
        if (dropPending() > 0)
            return true;
        if (NewRow >= 0)
            m_List->Select(NewRow);
        else if (EditRow >= 0)
            m_List->Select(EditRow);
        return false;
    }

    // Starts a new entry: 0 while one is pending; else setNewMode, the
    // placeholder row (caption, blank columns) added and selected, and the
    // focus on first (the number edit) where it can take it; 1.
    int BeginNew(const std::function<void()>& setNewMode, const std::string& caption,
                 const std::vector<std::string>& blanks, QWidget* first) const
    {
        if (Pending())
            return 0;
        setNewMode();
        NewRow = m_List->AddRow(caption, blanks);
        m_List->Select(NewRow);
        if (first && first->isVisible() && first->isEnabled())
            first->setFocus();
        return 1;
    }

    // Starts editing the stored entry in row (-1: none selected): 0 while a
    // new entry is pending, or after the warning noRow; else setEditMode
    // and 1.
    int BeginEdit(int row, TText noRow, const std::function<void()>& setEditMode) const
    {
        if (NewRow >= 0)
            return 0;
        if (row < 0) {
            Box(plxmsg::TKind::Warning, noRow);
            return 0;
        }
        setEditMode();
        EditRow = row;
        return 1;
    }

    // Has the operator confirm dropping the pending entry (askNew for a new
    // one, askEdit for an edited one): 0 when the operator keeps it; else 1,
    // with the entry dropped. removeNewRow takes the placeholder off the list
    // (it is given the placeholder's row, -1 when no new entry was pending).
    int Drop(TText askNew, TText askEdit, const std::function<void(int newRow)>& removeNewRow) const
    {
        if (NewRow >= 0 && !Confirmed(askNew))
            return 0;
        removeNewRow(NewRow);
        NewRow = -1;
        if (EditRow >= 0) {
            if (!Confirmed(askEdit))
                return 0;
            EditRow = -1;
        }
        return 1;
    }

private:
    TList* const& m_List;

public:
    int& NewRow;
    int& EditRow;
};
}
