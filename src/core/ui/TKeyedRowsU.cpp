#include "TKeyedRowsU.h"

#include "TKeepTicksU.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableWidget>

namespace plxui {
QString TKeyedRows::KeyOf(const QTableWidget* list, int row)
{
    const QTableWidgetItem* it = list && row >= 0 ? list->item(row, 0) : nullptr;
    if (!it)
        return QString();
    const QVariant key = it->data(KeyRole);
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
        TKeepTicks keep(list);
        const int have = list->rowCount();
        for (int i = 0; i < n; ++i)
            SetKey(list, i, write(i, i >= have));
        for (int i = list->rowCount() - 1; i >= n; --i)
            list->removeRow(i);
    }
    if (none && HighlightedKey(list).isEmpty())
        none();
}

namespace {
// Runs the list's own handling of a moving key and notes that the row
// change it makes is the operator's.
class THighlightFollower : public QObject {
public:
    THighlightFollower(QTableWidget* list, std::function<void()> show) : QObject(list), m_List(list), m_Show(std::move(show))
    {
        list->installEventFilter(this);
        if (list->selectionModel())
            connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                    [this](const QModelIndex& now, const QModelIndex& before) {
                        if (!m_Keyed || m_Showing || now.row() == before.row() || now.row() < 0)
                            return;
                        m_Showing = true;
                        m_Show();
                        m_Showing = false;
                    });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != m_List || e->type() != QEvent::KeyPress || m_Keyed)
            return false;
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            break;
        default:
            return false;
        }
        m_Keyed = true;
        static_cast<QObject*>(m_List)->event(e);
        m_Keyed = false;
        return true;
    }

private:
    QTableWidget* m_List;
    std::function<void()> m_Show;
    bool m_Keyed = false;
    bool m_Showing = false;
};
}

void TKeyedRows::FollowHighlight(QTableWidget* list, const std::function<void()>& show)
{
    if (list && show)
        new THighlightFollower(list, show);
}

void TKeyedRows::FocusAfterDelete(QTableWidget* list, QWidget* first)
{
    if (!list)
        return;
    QWidget* to = list->rowCount() > 0 || !first || !first->isEnabled() ? static_cast<QWidget*>(list) : first;
    if (to->isVisible() && to->isEnabled())
        to->setFocus(Qt::OtherFocusReason);
}
}
