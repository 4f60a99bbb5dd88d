/*
 * Rebuilds a combo box without losing the choice, which is tracked by the key in each item's data
 * rather than by position or text. Refill notes the key, replaces the items and passes the key to
 * Choose.
 */
#include "TPickListU.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace plxui {
namespace {
constexpr int kKeyRole = Qt::UserRole + 41;
}

std::string TPickList::ChosenKey(const QComboBox* box)
{
    if (!box || box->currentIndex() < 0)
        return std::string();
    return box->itemData(box->currentIndex(), kKeyRole).toString().toStdString();
}

void TPickList::Choose(QComboBox* box, const std::string& key)
{
    if (!box)
        return;
    box->setCurrentIndex(key.empty() ? -1 : box->findData(QString::fromStdString(key), kKeyRole));
}

void TPickList::Refill(QComboBox* box, const std::vector<TItem>& items)
{
    if (!box)
        return;
    const std::string chosen = ChosenKey(box);
    {
        // The refill itself is no choice of the operator's: the box says it
        // changed only when the chosen entry left the list.
        const QSignalBlocker quiet(box);
        box->clear();
        for (const TItem& it : items) {
            box->addItem(QString::fromStdString(it.second));
            box->setItemData(box->count() - 1, QString::fromStdString(it.first), kKeyRole);
        }
        // Adding to an empty box can make its first item current; this undoes that, as an empty or
        // unlisted key gives index -1.
        Choose(box, chosen);
    }
    // An entry that merely moved to another index keeps its key, so nothing is signalled for it.
    if (ChosenKey(box) != chosen)
        emit box->currentIndexChanged(box->currentIndex());
}
}
