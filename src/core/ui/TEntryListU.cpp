#include "TEntryListU.h"

#include "TFormTextU.h"
#include "TKeepTicksU.h"

#include <QAbstractButton>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include <algorithm>

namespace plxui {
namespace {
// A placeholder's key: no store key is made of control characters.
const QString kNewKey = QStringLiteral("\x01new");
}

QString TEntryList::NewKey()
{
    return kNewKey;
}

TEntryList::TEntryList(QTableWidget* list, TEntryListOwner& owner, TEntryListSetup setup)
    : QObject(list), m_List(list), m_Owner(owner), m_Setup(std::move(setup))
{
    setObjectName(QStringLiteral("EntryList"));
    connect(m_List->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (now.row() != before.row())
                    OnCurrentRowChanged();
            });
    connect(m_List, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it && it->column() == 0)
            UpdateActions();
    });
    m_List->installEventFilter(this);
    m_List->viewport()->installEventFilter(this);
    UpdateActions();
}

// ---------------------------------------------------------------- the highlight

QString TEntryList::HighlightedKey() const
{
    // The current row: a press makes it current before it selects it.
    return TKeyedRows::KeyOf(m_List, m_List->currentRow());
}

QStringList TEntryList::TickedKeys() const
{
    return TKeyedRows::TickedKeys(m_List);
}

void TEntryList::SetCurrent(int row)
{
    if (row < 0 || row >= m_List->rowCount()) {
        m_List->clearSelection();
        m_List->setCurrentCell(-1, -1);
    } else {
        m_List->setCurrentCell(row, 0);
        m_List->selectRow(row);
        m_List->scrollToItem(m_List->item(row, 0));
    }
}

void TEntryList::SetCurrentQuietly(int row)
{
    ++m_Quiet;
    SetCurrent(row);
    --m_Quiet;
}

void TEntryList::OnCurrentRowChanged()
{
    if (m_Quiet)
        return;
    // A move of the highlight chooses what is shown: the entry saved last
    // is not looked for any more.
    m_Saved.Forget();
    const QString open = m_Owner.OpenEntry();
    const QString key = HighlightedKey();
    if (open.isEmpty()) {
        Show(key);
        return;
    }
    if (key == open || m_LeavePending)
        return;
    // The question waits until the press or key that moved the highlight is
    // over, so that the list does not select under the box.
    m_LeavePending = true;
    QMetaObject::invokeMethod(this, [this] { LeaveOpenEntryFor(HighlightedKey()); }, Qt::QueuedConnection);
}

void TEntryList::LeaveOpenEntryFor(const QString& key)
{
    m_LeavePending = false;
    const QString open = m_Owner.OpenEntry();
    if (open.isEmpty() || key == open) {
        if (open.isEmpty())
            Show(key);
        return;
    }
    if (!m_Owner.DropOpenEntry()) {
        SetCurrentQuietly(open == kNewKey ? NewRow() : TKeyedRows::FindRow(m_List, open));
        UpdateActions();
        return;
    }
    RemoveNewRow();
    const int row = TKeyedRows::FindRow(m_List, key);
    SetCurrentQuietly(row);
    Show(row >= 0 ? key : QString());
}

void TEntryList::Show(const QString& key)
{
    m_Shown = key;
    m_Owner.ShowEntry(key);
    UpdateActions();
}

void TEntryList::ShowHighlighted()
{
    if (m_Owner.OpenEntry().isEmpty())
        Show(HighlightedKey());
    else
        UpdateActions();
}

void TEntryList::Highlight(const QString& key)
{
    SetCurrent(TKeyedRows::FindRow(m_List, key));
    // A row that was highlighted already is shown again all the same.
    if (m_Owner.OpenEntry().isEmpty() && m_Shown != HighlightedKey())
        Show(HighlightedKey());
}

// ---------------------------------------------------------------- rows

void TEntryList::Refresh(int n, const std::function<QString(int row, bool add)>& write)
{
    const QString shownBefore = m_Shown;
    const bool hadNew = HasNewRow();
    ++m_Quiet;
    if (hadNew)
        m_List->removeRow(NewRow());
    TKeyedRows::Follow(m_List, n, write);
    QString open = m_Owner.OpenEntry();
    if (hadNew && open == kNewKey)
        InsertNewRow();
    if (!open.isEmpty())
        SetCurrentQuietly(open == kNewKey ? NewRow() : TKeyedRows::FindRow(m_List, open));
    --m_Quiet;
    if (!open.isEmpty()) {
        UpdateActions();
        return;
    }
    if (m_Saved.Expecting()) {
        ++m_Quiet;
        const bool found = m_Saved.Follow(m_List, {}, nullptr);
        --m_Quiet;
        if (found) {
            Show(HighlightedKey());
            return;
        }
    }
    // The form shows the highlighted entry as it now stands, or nothing when
    // it left the list.
    const QString now = HighlightedKey();
    if (now.isEmpty() && !shownBefore.isEmpty())
        SetCurrentQuietly(-1);
    Show(now);
}

int TEntryList::NewRow() const
{
    for (int r = m_List->rowCount() - 1; r >= 0; --r)
        if (TKeyedRows::KeyOf(m_List, r) == kNewKey)
            return r;
    return -1;
}

bool TEntryList::HasNewRow() const
{
    return NewRow() >= 0;
}

int TEntryList::InsertNewRow()
{
    // The placeholder takes no tick: it is no entry of the store yet.
    const int row = m_List->rowCount();
    m_List->insertRow(row);
    for (int c = 0; c < m_List->columnCount(); ++c) {
        auto* it = new QTableWidgetItem(c == 0 ? QString::fromStdString(m_Setup.NewCaption) : QString());
        it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_List->setItem(row, c, it);
    }
    TKeyedRows::SetKey(m_List, row, kNewKey);
    return row;
}

bool TEntryList::AddNewRow()
{
    if (HasNewRow())
        return false;
    m_Saved.Forget();
    ++m_Quiet;
    SetCurrentQuietly(InsertNewRow());
    --m_Quiet;
    m_Shown = kNewKey;
    UpdateActions();
    return true;
}

void TEntryList::RemoveNewRow()
{
    const int row = NewRow();
    if (row < 0)
        return;
    ++m_Quiet;
    const bool wasCurrent = m_List->currentRow() == row;
    m_List->removeRow(row);
    if (wasCurrent)
        SetCurrentQuietly(-1);
    --m_Quiet;
    if (m_Shown == kNewKey)
        m_Shown.clear();
    UpdateActions();
}

void TEntryList::SetNewRowText(int column, const QString& text)
{
    const int row = NewRow();
    if (QTableWidgetItem* it = row >= 0 ? m_List->item(row, column) : nullptr; it && it->text() != text)
        it->setText(text);
}

// ---------------------------------------------------------------- actions

void TEntryList::UpdateActions()
{
    const bool open = !m_Owner.OpenEntry().isEmpty();
    const int row = TKeyedRows::FindRow(m_List, HighlightedKey());
    const QTableWidgetItem* it = row >= 0 ? m_List->item(row, 0) : nullptr;
    const bool shown = !m_Shown.isEmpty() && m_Shown != kNewKey && TKeyedRows::FindRow(m_List, m_Shown) >= 0;
    if (m_Setup.Edit)
        m_Setup.Edit->setEnabled(!open && shown);
    if (m_Setup.Delete)
        m_Setup.Delete->setEnabled(!open && it && (it->flags() & Qt::ItemIsUserCheckable)
                                   && it->checkState() == Qt::Checked);
}

int TEntryList::CancelOpen()
{
    if (m_Owner.OpenEntry().isEmpty())
        return 1;
    if (!m_Owner.DropOpenEntry())
        return 0;
    RemoveNewRow();
    ShowHighlighted();
    return 1;
}

int TEntryList::DeleteTicked()
{
    try {
        // An open entry is dropped first (the operator is asked), so that the
        // rows removed cannot take the entry's row with them.
        if (CancelOpen() == 0)
            return 0;
        const std::vector<std::string> ticked = TickedEntries(m_List, m_Setup.NameColumn);
        if (ticked.empty()) {
            if (m_Setup.NothingTicked)
                Box(plxmsg::TKind::Warning, m_Setup.NothingTicked);
            return 0;
        }
        if (!ConfirmDelete(m_Setup.Noun, ticked))
            return 0;
        // The entries ticked when the operator answered: a reload while the
        // question was open moved the rows, not the ticks.
        QStringList keys = TickedKeys();
        if (keys.isEmpty())
            return 0;
        if (!m_Owner.RemoveEntries(keys))
            return -1;
        if (keys.isEmpty())
            return 0;   // every entry was kept, and the window said why
        ++m_Quiet;
        for (int r = m_List->rowCount() - 1; r >= 0; --r)
            if (keys.contains(TKeyedRows::KeyOf(m_List, r)))
                m_List->removeRow(r);
        const bool shownGone = keys.contains(m_Shown) || TKeyedRows::FindRow(m_List, m_Shown) < 0;
        SetCurrentQuietly(shownGone ? -1 : TKeyedRows::FindRow(m_List, m_Shown));
        --m_Quiet;
        if (shownGone)
            Show(QString());
        UpdateActions();
        TKeyedRows::FocusAfterDelete(m_List, m_Setup.FirstField);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ---------------------------------------------------------------- input

QRect TEntryList::TickBoxRect(const QTableWidget* list, int row)
{
    const QTableWidgetItem* it = list && row >= 0 ? list->item(row, 0) : nullptr;
    if (!it || !(it->flags() & Qt::ItemIsUserCheckable))
        return QRect();
    QStyleOptionViewItem opt;
    opt.initFrom(list->viewport());
    opt.rect = list->visualItemRect(it);
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    if (!it->icon().isNull())
        opt.features |= QStyleOptionViewItem::HasDecoration;
    opt.checkState = it->checkState();
    opt.text = it->text();
    opt.decorationSize = list->iconSize();
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
}

bool TEntryList::IsTickPress(QEvent* e) const
{
    const auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() != Qt::LeftButton)
        return false;
    const QPoint at = me->position().toPoint();
    const QModelIndex index = m_List->indexAt(at);
    if (!index.isValid() || index.column() != 0)
        return false;
    return TickBoxRect(m_List, index.row()).adjusted(-2, -2, 2, 2).contains(at);
}

bool TEntryList::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_List->viewport()) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (IsTickPress(e)) {
                // A tick is the operator's mark on its entry: it changes the
                // tick and nothing else (not the highlight, not the form).
                const QModelIndex index = m_List->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
                if (QTableWidgetItem* it = m_List->item(index.row(), 0))
                    it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                m_EatRelease = true;
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_EatRelease) {
                m_EatRelease = false;
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }
    if (o == m_List && e->type() == QEvent::FocusIn && m_List->currentRow() < 0) {
        // The list that gets the keys with nothing highlighted keeps nothing
        // highlighted (the view would put its cursor on the first row and the
        // form would show an entry the operator never chose); the first arrow
        // goes to the first entry.
        ++m_Quiet;
        m_List->setCurrentIndex(QModelIndex());
        --m_Quiet;
        return false;
    }
    if (o == m_List && e->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Delete && ke->modifiers() == Qt::NoModifier) {
            DeleteTicked();
            return true;
        }
        // Home and End go to the first and the last entry (a table's own go
        // to the first and last column of the row).
        if ((ke->key() == Qt::Key_Home || ke->key() == Qt::Key_End) && ke->modifiers() == Qt::NoModifier
            && m_List->rowCount() > 0) {
            const int row = ke->key() == Qt::Key_Home ? 0 : m_List->rowCount() - 1;
            m_List->setCurrentCell(row, std::max(m_List->currentColumn(), 0));
            m_List->selectRow(row);
            m_List->scrollToItem(m_List->item(row, 0));
            return true;
        }
    }
    return false;
}
}
