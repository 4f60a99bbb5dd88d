/*
 * Implements a read-only table with tick boxes, row images and its own drag between widgets. Reads
 * and changes of rows pass through Cell or NeedRows, which lets an owner that makes its rows late
 * supply them first. Changes of rows, cells, headers or size end in ScheduleFit, which has the
 * columns fitted again. A drag is armed by mousePressEvent, tracked by mouseMoveEvent and settled
 * by mouseReleaseEvent, which asks the target once more before it hands over the drop. The owning
 * window joins in through function members that may be left empty.
 */
#include "TFRM_MemberGupListViewU.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "TUiUtilU.h"

namespace {
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
}

TFRM_MemberGupListView::TFRM_MemberGupListView(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(0);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setWordWrap(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    m_Popup = new QMenu(this);
    // Both items start without a text, and contextMenuEvent shows no popup as long as both are
    // empty. SetPopupCaptions therefore also switches the menu on.
    m_TickAll = m_Popup->addAction(QString());
    m_UntickAll = m_Popup->addAction(QString());
    connect(m_TickAll, &QAction::triggered, this, [this] {
        TickAll(true);
        if (OnTickAll)
            OnTickAll(true);
    });
    connect(m_UntickAll, &QAction::triggered, this, [this] {
        TickAll(false);
        if (OnTickAll)
            OnTickAll(false);
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int, int) {
        if (OnClick)
            OnClick();
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (OnDblClick)
            OnDblClick();
    });
    // The columns follow their texts: after rows are added or changed,
    // once, when the changes are done.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { ScheduleFit(); });
    connect(model(), &QAbstractItemModel::dataChanged, this, [this] { ScheduleFit(); });
    connect(model(), &QAbstractItemModel::headerDataChanged, this, [this] { ScheduleFit(); });
}

void TFRM_MemberGupListView::resizeEvent(QResizeEvent* e)
{
    QTableWidget::resizeEvent(e);
    // A wider list shares its new room out among the columns.
    ScheduleFit();
}

void TFRM_MemberGupListView::ScheduleFit()
{
    plxui::FitColumnsSoon(this, m_DesignWidths, m_FitPending, m_ElasticColumn);
}

void TFRM_MemberGupListView::AddColumn(const std::string& caption, int width)
{
    // The count before the growth is the new column's index: the third call finds 2 and fills
    // column 2. m_DesignWidths gets one entry per column in the same order, so columns have to be
    // added through this method.
    const int c = columnCount();
    setColumnCount(c + 1);
    setHorizontalHeaderItem(c, new QTableWidgetItem(Q(caption)));
    setColumnWidth(c, width);
    m_DesignWidths.push_back(width);
}

void TFRM_MemberGupListView::SetColumnCaption(int column, const std::string& caption)
{
    if (QTableWidgetItem* h = horizontalHeaderItem(column))
        h->setText(Q(caption));
}

void TFRM_MemberGupListView::SetImages(std::vector<QIcon> images)
{
    // Rows already in the list keep their icons, and SetImage returns early for an unchanged
    // index. Set the images before the rows are added.
    m_Images = std::move(images);
}

void TFRM_MemberGupListView::SetElasticColumn(int column)
{
    m_ElasticColumn = column;
    // Counts with rowCount(), not RowCount(), so choosing the column does not make an owner build
    // rows it has put off. Rows that come later get their tool tips in AddRow.
    for (int r = 0; r < rowCount() && column >= 0; ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* it = Cell(r, c))
                it->setToolTip(it->text());
    ScheduleFit();
}

void TFRM_MemberGupListView::SetCellText(QTableWidgetItem* it, const QString& text)
{
    // Takes the null that Cell answers for a place outside the table. An equal text is not
    // written, which spares a dataChanged signal and the column fit that follows it.
    if (!it || it->text() == text)
        return;
    it->setText(text);
    if (m_ElasticColumn >= 0)
        it->setToolTip(text);
}

QTableWidgetItem* TFRM_MemberGupListView::Cell(int row, int column) const
{
    // The hook runs before the bounds check, because the rows it adds decide whether the index is
    // valid.
    NeedRows();
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return item(row, column);
}

int TFRM_MemberGupListView::AddRow(const std::string& caption, const std::vector<std::string>& subItems, int image)
{
    // A hook that fills the list with AddRow is entered again from here, so it has to mark its
    // work as done before it adds the first row.
    NeedRows();
    const int row = rowCount();
    insertRow(row);
    auto* first = new QTableWidgetItem(Q(caption));
    if (m_ElasticColumn >= 0)
        first->setToolTip(first->text());
    if (m_TickBoxes) {
        first->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        first->setCheckState(Qt::Unchecked);
    } else {
        first->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    // The index is kept even when no image exists for it, so ImageOf answers what the caller gave;
    // the icon is set only for an index within m_Images.
    first->setData(Qt::UserRole, image);
    if (image >= 0 && size_t(image) < m_Images.size())
        first->setIcon(m_Images[size_t(image)]);
    setItem(row, 0, first);
    for (int c = 1; c < columnCount(); ++c) {
        // Column c takes sub-item c - 1. With three columns and one sub-item, column 2 asks for
        // index 1 of a vector of size 1 and gets an empty cell; surplus sub-items are dropped.
        auto* it = new QTableWidgetItem(size_t(c - 1) < subItems.size() ? Q(subItems[size_t(c - 1)]) : QString());
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (m_ElasticColumn >= 0)
            it->setToolTip(it->text());
        setItem(row, c, it);
    }
    return row;
}

void TFRM_MemberGupListView::DeleteRow(int row)
{
    NeedRows();
    if (row >= 0 && row < rowCount())
        removeRow(row);
}

void TFRM_MemberGupListView::DeleteCheckedRows(const std::function<void(int row)>& forget)
{
    // Going backwards keeps the indexes still to be visited valid. With rows 1 and 3 ticked, row 3
    // goes first and row 1 is still row 1, for forget as well as for DeleteRow.
    for (int r = RowCount() - 1; r >= 0; --r) {
        if (!Checked(r))
            continue;
        if (forget)
            forget(r);
        DeleteRow(r);
    }
}

void TFRM_MemberGupListView::ClearRows()
{
    NeedRows();
    // Unlike clear(), this keeps the columns and their headers.
    setRowCount(0);
}

std::string TFRM_MemberGupListView::Caption(int row) const
{
    QTableWidgetItem* it = Cell(row, 0);
    return it ? it->text().toStdString() : std::string();
}

std::string TFRM_MemberGupListView::SubItem(int row, int k) const
{
    QTableWidgetItem* it = Cell(row, k + 1);
    return it ? it->text().toStdString() : std::string();
}

void TFRM_MemberGupListView::SetCaption(int row, const std::string& text)
{
    SetCellText(Cell(row, 0), Q(text));
}

void TFRM_MemberGupListView::SetSubItem(int row, int k, const std::string& text)
{
    SetCellText(Cell(row, k + 1), Q(text));
}

int TFRM_MemberGupListView::ImageOf(int row) const
{
    QTableWidgetItem* it = Cell(row, 0);
    return it ? it->data(Qt::UserRole).toInt() : -1;
}

void TFRM_MemberGupListView::SetImage(int row, int image)
{
    QTableWidgetItem* it = Cell(row, 0);
    if (!it || it->data(Qt::UserRole).toInt() == image)
        return;
    it->setData(Qt::UserRole, image);
    it->setIcon(image >= 0 && size_t(image) < m_Images.size() ? m_Images[size_t(image)] : QIcon());
}

bool TFRM_MemberGupListView::Checked(int row) const
{
    QTableWidgetItem* it = Cell(row, 0);
    return it && it->checkState() == Qt::Checked;
}

void TFRM_MemberGupListView::SetChecked(int row, bool on)
{
    if (QTableWidgetItem* it = Cell(row, 0))
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TFRM_MemberGupListView::TickAll(bool on)
{
    NeedRows();
    for (int r = 0; r < rowCount(); ++r)
        SetChecked(r, on);
}

int TFRM_MemberGupListView::CheckedCount() const
{
    NeedRows();
    int n = 0;
    for (int r = 0; r < rowCount(); ++r)
        if (Checked(r))
            ++n;
    return n;
}

int TFRM_MemberGupListView::Selected() const
{
    NeedRows();
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TFRM_MemberGupListView::Select(int row)
{
    NeedRows();
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        setCurrentCell(-1, -1);
        return;
    }
    setCurrentCell(row, 0);
    selectRow(row);
}

void TFRM_MemberGupListView::SetPopupCaptions(const std::string& tickAll, const std::string& untickAll)
{
    m_TickAll->setText(Q(tickAll));
    m_UntickAll->setText(Q(untickAll));
}

bool TFRM_MemberGupListView::AcceptsDropAt(const TFRM_MemberGupListView* source, const QPoint& global) const
{
    // While no accepted source is set, m_AcceptedSource is null and no source passes this
    // comparison.
    if (!source || source != m_AcceptedSource || !isVisible() || !isEnabled())
        return false;
    // Measured against the viewport, so a release over the header or the scroll bar is no drop.
    const QPoint p = viewport()->mapFromGlobal(global);
    return viewport()->rect().contains(p);
}

void TFRM_MemberGupListView::mousePressEvent(QMouseEvent* e)
{
    QTableWidget::mousePressEvent(e);
    const QPoint pos = e->position().toPoint();
    // A press arms a drag only when something could take it: a target list or the callback for
    // another kind of target.
    if (e->button() == Qt::LeftButton && (m_DragTarget || AcceptsOtherDrop)) {
        m_DragArmed = true;
        m_Dragging = false;
        m_PressPos = pos;
        const QModelIndex at = indexAt(pos);
        m_PressRow = at.isValid() ? at.row() : -1;
    }
    if (OnMouseDown) {
        const QModelIndex at = indexAt(pos);
        OnMouseDown(e->button(), at.isValid() ? at.row() : -1);
    }
}

void TFRM_MemberGupListView::mouseMoveEvent(QMouseEvent* e)
{
    if (m_DragArmed && (e->buttons() & Qt::LeftButton)) {
        const QPoint pos = e->position().toPoint();
        // A press at (10,10) and a move to (10,11) give a length of 1 and start the drag. A move
        // event at the press point gives 0 and does not. Once started, the drag goes on even if
        // the pointer returns.
        if (!m_Dragging && (pos - m_PressPos).manhattanLength() >= 1)
            m_Dragging = true;
        if (m_Dragging) {
            const QPoint global = e->globalPosition().toPoint();
            const bool over = m_DragTarget ? m_DragTarget->AcceptsDropAt(this, global)
                                           : AcceptsOtherDrop && AcceptsOtherDrop(global);
            viewport()->setCursor(over ? Qt::DragCopyCursor : Qt::ForbiddenCursor);
            // The base class is left out during a drag; it would let the selection follow the
            // pointer.
            e->accept();
            return;
        }
    }
    QTableWidget::mouseMoveEvent(e);
}

void TFRM_MemberGupListView::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_Dragging && e->button() == Qt::LeftButton) {
        TFRM_MemberGupListView* target = m_DragTarget;
        const QPoint global = e->globalPosition().toPoint();
        // The drag ends before the drop is delivered, so a handler that opens a message box finds
        // the cursor restored and Dragging() false. m_PressRow is left alone, and DragRow() still
        // answers in the handler.
        EndDrag();
        e->accept();
        // The target is asked again for the release point, since its answer to the last move may
        // no longer hold.
        if (target && target->AcceptsDropAt(this, global) && target->OnDrop) {
            const QModelIndex at = target->indexAt(target->viewport()->mapFromGlobal(global));
            target->m_DropRow = at.isValid() ? at.row() : -1;
            target->OnDrop(this);
            target->m_DropRow = -1;
        }
        else if (!target && AcceptsOtherDrop && AcceptsOtherDrop(global) && OnOtherDrop)
            OnOtherDrop(global);
        return;
    }
    // A press that never became a drag is disarmed here and goes on as an ordinary click.
    if (e->button() == Qt::LeftButton)
        EndDrag();
    QTableWidget::mouseReleaseEvent(e);
}

void TFRM_MemberGupListView::EndDrag()
{
    // The cursor is changed only while m_Dragging is set, so a drag that was merely armed has none
    // to restore.
    if (m_Dragging)
        viewport()->unsetCursor();
    m_DragArmed = false;
    m_Dragging = false;
}

void TFRM_MemberGupListView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete && OnDeleteKey) {
        e->accept();
        OnDeleteKey();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void TFRM_MemberGupListView::contextMenuEvent(QContextMenuEvent* e)
{
    if (m_TickAll->text().isEmpty() && m_UntickAll->text().isEmpty()) {
        QTableWidget::contextMenuEvent(e);
        return;
    }
    m_Popup->popup(e->globalPos());
    e->accept();
}
