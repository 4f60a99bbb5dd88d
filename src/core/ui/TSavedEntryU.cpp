#include "TSavedEntryU.h"

#include <QTableWidget>

namespace plxui {
namespace {
QString KeyOf(const QTableWidget* list, int row)
{
    const QTableWidgetItem* it = list->item(row, 0);
    return it ? it->text().trimmed() : QString();
}
}

void TSavedEntry::Expect(const std::string& key)
{
    Forget();
    m_Key = QString::fromStdString(key).trimmed();
}

void TSavedEntry::ExpectAdded(const QTableWidget* list)
{
    Forget();
    if (!list)
        return;
    m_Added = true;
    for (int r = 0; r < list->rowCount(); ++r)
        m_Known.insert(KeyOf(list, r));
}

void TSavedEntry::Forget()
{
    m_Key.clear();
    m_Added = false;
    m_Known.clear();
}

int TSavedEntry::FindRow(const QTableWidget* list, const QString& key)
{
    if (!list || key.isEmpty())
        return -1;
    for (int r = 0; r < list->rowCount(); ++r)
        if (KeyOf(list, r) == key)
            return r;
    return -1;
}

bool TSavedEntry::Follow(QTableWidget* list, const std::function<void()>& click)
{
    int row = -1;
    if (m_Added && list) {
        for (int r = 0; r < list->rowCount() && row < 0; ++r)
            if (!m_Known.contains(KeyOf(list, r)))
                row = r;
    } else {
        row = FindRow(list, m_Key);
    }
    if (row < 0)
        return false;
    Forget();
    if (QTableWidgetItem* it = list->item(row, 0); it && it->data(Qt::CheckStateRole).isValid())
        it->setCheckState(Qt::Checked);
    list->setCurrentCell(row, 0);
    list->selectRow(row);
    list->scrollToItem(list->item(row, 0));
    if (click)
        click();
    return true;
}
}
