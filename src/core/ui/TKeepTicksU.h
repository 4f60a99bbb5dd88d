#pragma once
// A tick belongs to its entry, not to the row it stands in. A list window
// refreshes its rows in place (no flicker): row i is rewritten with entry i
// of the reloaded copy, so a reload that adds, removes or reorders entries
// moves the entries under the rows. Made before such a refresh, this notes
// the identities (TKeyedRows) of the ticked rows and of the current row;
// when the refresh is over (Apply, or the end of its scope) each row with a
// tick box is ticked exactly when its entry was ticked before, and the
// current row goes to the row of the entry that was current, where that
// entry is still listed; where it left the list, or no row was highlighted,
// no row is highlighted (rows taken away do not pass the highlight on). An
// entry that left the list takes its tick with it; an entry new to the list
// comes unticked.
// Forget drops the noted ticks, for a reload that replaces the whole table
// (an import): nothing is ticked after it.
#include <QSet>
#include <QString>

class QTableWidget;

namespace plxui {
class TKeepTicks {
public:
    explicit TKeepTicks(QTableWidget* list);
    ~TKeepTicks();
    TKeepTicks(const TKeepTicks&) = delete;
    TKeepTicks& operator=(const TKeepTicks&) = delete;

    // The ticks go back to their entries now (and not again at the end).
    void Apply();
    // The rows after the refresh keep no tick.
    void Forget() { m_Ticked.clear(); }

private:
    QTableWidget* m_List;
    QSet<QString> m_Ticked;
    QString m_Current;
    bool m_Applied = false;
};
}
