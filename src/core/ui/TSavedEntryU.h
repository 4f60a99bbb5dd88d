#pragma once
// The entry a list window acts on after a save. A save only hands the entry
// to the store; the window's list gets the entry's row when the store's
// reply reloads it. Until then the window remembers the saved entry's
// identity (TKeyedRows: the key its row carries); the first refill that holds the row
// makes it the selected row and shows it as a click on it would, so that
// Edit and the detail lists act on the entry just saved. Its tick box is left
// as it was: ticks are the operator's own, and only they choose what Delete
// and the other steps on ticked rows take.
// An entry whose key the store gives (a running number) is the row the
// reload adds. A New, an Edit or a click of the operator's forgets it.
#include <QSet>
#include <QString>

#include <functional>
#include <string>

class QTableWidget;
class QWidget;

namespace plxui {
class TSavedEntry {
public:
    // The entry with this key was saved (blanks around it are not part of it).
    void Expect(const std::string& key);
    // A new entry whose key the store gives: the first row of a later refill
    // whose key list does not hold now.
    void ExpectAdded(const QTableWidget* list);
    void Forget();
    bool Expecting() const { return !m_Key.isEmpty() || m_Added; }

    // After the list was refilled: when it holds the saved entry's row, that
    // row is selected (its tick is left alone), click runs
    // (the window's row click: it shows the entry and sets the buttons) and
    // the entry is forgotten; true then. Otherwise nothing changes.
    // edit (the window's Edit button, when given) is then on: Edit acts on
    // the entry saved without a tick of its row.
    bool Follow(QTableWidget* list, const std::function<void()>& click, QWidget* edit = nullptr);

private:
    QString m_Key;
    bool m_Added = false;
    QSet<QString> m_Known;   // the keys the list held when an added entry was saved
};
}
