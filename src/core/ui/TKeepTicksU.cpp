#include "TKeepTicksU.h"

#include "TKeyedRowsU.h"

#include <QTableWidget>

namespace plxui {
TKeepTicks::TKeepTicks(QTableWidget* list) : m_List(list)
{
    if (!m_List)
        return;
    for (int r = 0; r < m_List->rowCount(); ++r)
        if (const QTableWidgetItem* it = m_List->item(r, 0); it && it->checkState() == Qt::Checked)
            m_Ticked.insert(TKeyedRows::KeyOf(m_List, r));
    const QModelIndexList selected =
        m_List->selectionModel() ? m_List->selectionModel()->selectedRows() : QModelIndexList();
    if (!selected.isEmpty())
        m_Current = TKeyedRows::KeyOf(m_List, selected.first().row());
}

TKeepTicks::~TKeepTicks()
{
    Apply();
}

void TKeepTicks::Apply()
{
    if (m_Applied || !m_List)
        return;
    m_Applied = true;
    int current = -1;
    for (int r = 0; r < m_List->rowCount(); ++r) {
        QTableWidgetItem* it = m_List->item(r, 0);
        if (!it)
            continue;
        const QString key = TKeyedRows::KeyOf(m_List, r);
        if (!m_Current.isEmpty() && key == m_Current && current < 0)
            current = r;
        if (!(it->flags() & Qt::ItemIsUserCheckable))
            continue;
        const Qt::CheckState want = m_Ticked.contains(key) ? Qt::Checked : Qt::Unchecked;
        if (it->checkState() != want)
            it->setCheckState(want);
    }
    // The selection stays on its entry where the entry moved to another row.
    const QModelIndexList selected =
        m_List->selectionModel() ? m_List->selectionModel()->selectedRows() : QModelIndexList();
    if (current >= 0 && (selected.isEmpty() || selected.first().row() != current)) {
        m_List->setCurrentCell(current, 0);
        m_List->selectRow(current);
    } else if (current < 0 && (!m_Current.isEmpty() || !selected.isEmpty())) {
        // The entry left the list, or none was highlighted: no other entry
        // takes the highlight (a row taken away moves Qt's current row on).
        m_List->clearSelection();
        m_List->setCurrentCell(-1, -1);
    }
}
}
