#include "TSavedEntryU.h"

#include "TKeyedRowsU.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTableWidget>

namespace plxui {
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
        m_Known.insert(TKeyedRows::KeyOf(list, r));
}

void TSavedEntry::Forget()
{
    m_Key.clear();
    m_Added = false;
    m_Known.clear();
}

bool TSavedEntry::Follow(QTableWidget* list, const std::function<void()>& click, QWidget* edit)
{
    int row = -1;
    if (m_Added && list) {
        for (int r = 0; r < list->rowCount() && row < 0; ++r)
            if (!m_Known.contains(TKeyedRows::KeyOf(list, r)))
                row = r;
    } else {
        row = TKeyedRows::FindRow(list, m_Key);
    }
    if (row < 0)
        return false;
    Forget();
    list->setCurrentCell(row, 0);
    list->selectRow(row);
    list->scrollToItem(list->item(row, 0));
    if (click)
        click();
    if (edit)
        edit->setEnabled(true);
    // The save locked the editor under the operator's hands, and the focus
    // went on to the next button in the window (a way out of it, as often
    // as not): it comes back to the entry saved, so that the next Space or
    // Enter does not leave the window. A field still open keeps it.
    QWidget* focus = QApplication::focusWidget();
    if (list->isVisible() && list->isEnabled()
        && (!focus || (focus->window() == list->window()
                       && (!focus->isEnabled() || qobject_cast<QAbstractButton*>(focus)))))
        list->setFocus(Qt::OtherFocusReason);
    return true;
}
}
