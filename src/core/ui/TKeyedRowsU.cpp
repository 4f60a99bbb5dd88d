/*
 * Stores an entry's identity on the first cell of its row and resolves ticks, the highlight and
 * searches through KeyOf instead of row numbers. Follow ties this together: it notes ticks and
 * highlight, lets the caller rewrite the rows, stores the key returned for each, trims the surplus
 * and has the noted state put back.
 */
#include "TKeyedRowsU.h"

#include "TKeepTicksU.h"

#include <QItemSelectionModel>
#include <QTableWidget>

namespace plxui {
QString TKeyedRows::KeyOf(const QTableWidget* list, int row)
{
    const QTableWidgetItem* it = list && row >= 0 ? list->item(row, 0) : nullptr;
    if (!it)
        return QString();
    const QVariant key = it->data(KeyRole);
    // Rows without a key that show the same text share one identity, and FindRow then answers the
    // topmost.
    return key.isValid() && !key.toString().isEmpty() ? key.toString() : it->text().trimmed();
}

void TKeyedRows::SetKey(QTableWidget* list, int row, const QString& key)
{
    QTableWidgetItem* it = list && row >= 0 ? list->item(row, 0) : nullptr;
    if (it && it->data(KeyRole) != QVariant(key))
        it->setData(KeyRole, key.isEmpty() ? QVariant() : QVariant(key));
}

int TKeyedRows::FindRow(const QTableWidget* list, const QString& key)
{
    if (!list || key.isEmpty())
        return -1;
    for (int r = 0; r < list->rowCount(); ++r)
        if (KeyOf(list, r) == key)
            return r;
    return -1;
}

QStringList TKeyedRows::TickedKeys(const QTableWidget* list)
{
    QStringList keys;
    for (int r = 0; list && r < list->rowCount(); ++r)
        if (const QTableWidgetItem* it = list->item(r, 0); it && it->checkState() == Qt::Checked)
            keys.push_back(KeyOf(list, r));
    return keys;
}

QString TKeyedRows::HighlightedKey(const QTableWidget* list)
{
    const QModelIndexList selected =
        list && list->selectionModel() ? list->selectionModel()->selectedRows() : QModelIndexList();
    return selected.isEmpty() ? QString() : KeyOf(list, selected.first().row());
}

void TKeyedRows::Follow(QTableWidget* list, int n, const std::function<QString(int row, bool add)>& write,
                        const std::function<void()>& none)
{
    if (!list)
        return;
    {
        // Must be made before the first write, because its constructor reads the old keys. Its
        // destructor restores the state at the end of this block, before HighlightedKey is asked
        // below.
        TKeepTicks keep(list);
        // Read once, since write itself adds rows: with 3 rows and n = 5, rows 3 and 4 are written
        // with add true; with n = 2, only row 2 is removed.
        const int have = list->rowCount();
        for (int i = 0; i < n; ++i)
            SetKey(list, i, write(i, i >= have));
        for (int i = list->rowCount() - 1; i >= n; --i)
            list->removeRow(i);
    }
    if (none && HighlightedKey(list).isEmpty())
        none();
}

void TKeyedRows::FocusAfterDelete(QTableWidget* list, QWidget* first)
{
    if (!list)
        return;
    // The list also takes the focus when it is empty but first is null or disabled.
    QWidget* to = list->rowCount() > 0 || !first || !first->isEnabled() ? static_cast<QWidget*>(list) : first;
    if (to->isVisible() && to->isEnabled())
        to->setFocus(Qt::OtherFocusReason);
}
}
