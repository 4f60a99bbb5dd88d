#pragma once
// The list-and-form behaviour that every list window is made of (agenda,
// delegates, groups, projection material, proposals, both kinds of sign-in
// task, doors, users). A window gives its entries with their identities
// (the store's own key, never the shown number or the row), how to show one
// entry in its form, whether an entry is open, and how its entries go to the
// store; this part owns the rest, the same in every window:
//
// - One highlighted entry, and the form shows exactly it, however the
//   highlight moves: a click, the arrow keys, Page Up and Down, Home, End,
//   type-ahead, or the program. Moving away from an entry that is open (new
//   or edited) asks first, as the window asks; kept, the highlight goes back
//   to the open entry.
// - The ticks belong to their entries through every refresh and reload. A
//   press on a tick box ticks and does nothing else: it never moves the
//   highlight, so it never changes the shown entry, and never turns a new
//   entry into an edit.
// - Edit is available while a stored entry is shown, Delete while the
//   highlighted entry is ticked, neither while an entry is open.
// - Delete names the ticked entries, resolves them by identity after the
//   question was answered, and then keeps the shown entry shown when it was
//   not deleted; otherwise nothing is highlighted and the form is empty. The
//   keys go back to the list (to the form's first field when it is empty).
// - A new entry stands in a placeholder row at the end of the list, which a
//   refresh keeps; an open entry keeps the highlight through a refresh.
// - The entry just saved is highlighted and shown once the reload holds it.
#include "TDeleteQuestionU.h"
#include "TFormTextU.h"
#include "TKeyedRowsU.h"
#include "TSavedEntryU.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QTableWidget;
class QWidget;

namespace plxui {
// What a list window answers its entry list.
class TEntryListOwner {
public:
    virtual ~TEntryListOwner() = default;
    // The form shows the stored entry with this identity; "" empties it.
    // Called only while no entry is open.
    virtual void ShowEntry(const QString& key) = 0;
    // The entry open in the form: the identity of the entry being edited,
    // TEntryList::NewKey() for a new one, "" while none is open.
    virtual QString OpenEntry() const = 0;
    // Asks the operator to drop the open entry (the window's own questions):
    // true when none is open any more (the window is back in its browse
    // look), false when the operator keeps it.
    virtual bool DropOpenEntry() = 0;
    // Hands the entries (confirmed for deletion) to the store: true when
    // they were queued. An entry the window keeps (and says why) is taken
    // out of keys, so that its row stays.
    virtual bool RemoveEntries(QStringList& keys) = 0;
};

// What a window tells its entry list once.
struct TEntryListSetup {
    // The Delete question's noun, and the column whose text names an entry
    // beside the first one (0: the first column alone).
    TEntryNoun Noun;
    int NameColumn = 1;
    // The notice when Delete finds nothing ticked (none: nothing is said).
    TText NothingTicked = nullptr;
    // The placeholder row's caption.
    std::string NewCaption;
    // The form's first field: the keys go there after a Delete that
    // emptied the list.
    QWidget* FirstField = nullptr;
    // The buttons whose availability the list keeps (either may be null).
    QAbstractButton* Edit = nullptr;
    QAbstractButton* Delete = nullptr;
};

class TEntryList : public QObject {
    Q_OBJECT
public:
    TEntryList(QTableWidget* list, TEntryListOwner& owner, TEntryListSetup setup);

    // The identity of a new entry's placeholder row.
    static QString NewKey();

    QTableWidget* List() const { return m_List; }

    // The one refresh of the rows: row i shows entry i for i < n (write(i,
    // add) writes it, appending the row when add, and answers its identity).
    // The ticks and the highlight stay with their entries; a placeholder row
    // stays last; the open entry keeps the highlight. With none open, the
    // form shows the highlighted entry again as reloaded, or is emptied when
    // it left the list; the entry just saved (ExpectSaved) is highlighted
    // and shown once the list holds it.
    void Refresh(int n, const std::function<QString(int row, bool add)>& write);

    // The identity of the highlighted entry ("" none), and that of the entry
    // the form shows ("" none; NewKey() while a new entry is typed).
    QString HighlightedKey() const;
    QString ShownKey() const { return m_Shown; }
    // The identities of the ticked entries, top to bottom.
    QStringList TickedKeys() const;

    // Highlights the entry (none: "") and shows it as a click would.
    void Highlight(const QString& key);

    // New: the placeholder row added at the end and highlighted (nothing
    // shown; the window empties its form). False when one is there.
    bool AddNewRow();
    // The placeholder row taken away (the new entry was saved or dropped).
    void RemoveNewRow();
    bool HasNewRow() const;
    // The placeholder row's texts while an entry is typed.
    void SetNewRowText(int column, const QString& text);

    // After a save: the saved entry is highlighted and shown once a reload
    // holds it (ExpectAdded: the first entry the reload adds, for an entry
    // whose key the store gives).
    void ExpectSaved(const std::string& key) { m_Saved.Expect(key); }
    void ExpectAdded() { m_Saved.ExpectAdded(m_List); }

    // Delete of the ticked entries: an open entry is dropped first (asked);
    // the question names the ticked entries; after OK the entries ticked
    // then go to RemoveEntries and their rows go. 1 done, 0 nothing done
    // (nothing ticked, refused or kept), -1 failed.
    int DeleteTicked();

    // Cancel: the open entry dropped (the window asks its questions), a new
    // entry's placeholder row goes and the form shows the highlighted entry
    // as stored (nothing after a new entry). 1 done or nothing open, 0 kept.
    int CancelOpen();

    // The Edit and Delete buttons by the one rule; the window calls this
    // after it changed its look (an entry opened or closed).
    void UpdateActions();

    // The form shows the highlighted entry again (after the window closed
    // an open entry, or changed what its fields show).
    void ShowHighlighted();

    // Where a row's tick box is drawn, in the list's viewport (empty for a
    // row without one).
    static QRect TickBoxRect(const QTableWidget* list, int row);

private:
    // The placeholder row added at the end; answers its row.
    int InsertNewRow();
    // The highlight moved (any cause): the form follows it.
    void OnCurrentRowChanged();
    // The operator moved away from the open entry to key: asks, then shows
    // it or puts the highlight back.
    void LeaveOpenEntryFor(const QString& key);
    void Show(const QString& key);
    // The row highlighted, selected and scrolled into sight (none: -1).
    void SetCurrent(int row);
    // Program moves: the row change they make is not followed.
    void SetCurrentQuietly(int row);
    int NewRow() const;
    bool eventFilter(QObject* o, QEvent* e) override;
    bool IsTickPress(QEvent* e) const;

    QTableWidget* m_List;
    TEntryListOwner& m_Owner;
    TEntryListSetup m_Setup;
    TSavedEntry m_Saved;
    QString m_Shown;
    int m_Quiet = 0;
    bool m_LeavePending = false;
    bool m_EatRelease = false;
};
}
