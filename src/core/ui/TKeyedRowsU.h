#pragma once
// How every list window knows its entries. A row carries the identity of
// the entry it shows (KeyRole on its first cell): a key of the store that
// renumbering an entry (Move up or down, an edited number) does not change.
// A row without one (a placeholder, a row of a list that gives none) is
// known by its first column's text, blanks around it dropped.
//
// The ticks, the highlighted entry and the entry the form shows are kept by
// that identity (TKeepTicks through a refresh, TSavedEntry after a save),
// Delete and the other steps on ticked rows resolve their entries by it
// (TickedKeys); the list window part (TEntryList) makes the form follow the
// highlight however it moves.
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class QTableWidget;
class QWidget;

namespace plxui {
class TKeyedRows {
public:
    // The item data role of a row's first cell that holds its identity.
    static constexpr int KeyRole = Qt::UserRole + 40;

    // The identity of a row's entry ("" for no row).
    static QString KeyOf(const QTableWidget* list, int row);
    // Gives a row its entry's identity (a blank key: known by its text).
    static void SetKey(QTableWidget* list, int row, const QString& key);
    // The row of the entry with this identity, -1 when none.
    static int FindRow(const QTableWidget* list, const QString& key);
    // The identities of the ticked rows, top to bottom.
    static QStringList TickedKeys(const QTableWidget* list);
    // The identity of the highlighted row ("" when none).
    static QString HighlightedKey(const QTableWidget* list);

    // The one refresh of a list window's rows: row i shows entry i for
    // i < n. write(i, add) writes entry i into row i and answers its
    // identity ("": known by its text); add says that the row is not there
    // yet and write appends it (the list's own way of making a row). Rows
    // that stay are rewritten in place (no flicker); surplus rows go from
    // the end. Ticks and the highlight stay with their entries (TKeepTicks):
    // when the highlighted entry left the list, or none was highlighted, no
    // row is highlighted after it, and none runs (the window empties its
    // form, unless an entry is open), so that the form never shows an entry
    // the list does not highlight.
    static void Follow(QTableWidget* list, int n, const std::function<QString(int row, bool add)>& write,
                       const std::function<void()>& none = {});

    // After a Delete: the focus goes to the list where it still has rows,
    // else to first (the form's first field), so that the next key acts on
    // what the operator sees, not on a button beyond the list.
    static void FocusAfterDelete(QTableWidget* list, QWidget* first);
};
}
