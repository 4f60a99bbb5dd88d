/*
 * Shows a report's rows in a table view whose model holds the row set itself and converts a cell
 * to QString when the view asks for it. Rows enter through SetRows, which may sort them, swaps
 * them into the model and has the columns fitted again; a changed caption and a resize lead to the
 * same fitting. Columns must be added before their captions are set by index, as an index without
 * a column is ignored.
 */
#include "TReportListViewU.h"

#include "TUiUtilU.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>

using plxreports::TReportRows;

// The rows as the view's model: cells are converted to QString only when
// the view asks for them.
class TReportListView::TModel : public QAbstractTableModel {
public:
    explicit TModel(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(Rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(Headers.size());
    }
    // The tooltip repeats the cell's text, so that text cut off by a narrow column can still be
    // read.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return QVariant();
        const std::string* t = Text(index.row(), index.column());
        return t ? QVariant(QString::fromStdString(*t)) : QVariant(QString());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Headers.size())
            return QVariant();
        return Headers[section];
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    // The bounds check behind both data and Cell. A row may be shorter than the headers, so the
    // column is checked against both; null stands for no such cell. The pointer holds until the
    // next SetRows.
    const std::string* Text(int row, int column) const
    {
        if (row < 0 || size_t(row) >= Rows.size() || column < 0 || column >= Headers.size())
            return nullptr;
        const auto& r = Rows[size_t(row)];
        return size_t(column) < r.size() ? &r[size_t(column)] : nullptr;
    }
    void SetRows(TReportRows rows)
    {
        // The swap sits between the two reset calls so that the view gives up its indexes into the
        // old rows.
        beginResetModel();
        Rows.swap(rows);
        endResetModel();
        // The old rows go when this returns, after the view has let go of them.
    }
    void AddHeader(const QString& caption)
    {
        // First and last index are both the current count: one column appended at the end.
        beginInsertColumns(QModelIndex(), Headers.size(), Headers.size());
        Headers.push_back(caption);
        endInsertColumns();
    }
    void SetHeader(int column, const QString& caption)
    {
        if (column < 0 || column >= Headers.size())
            return;
        Headers[column] = caption;
        // The constructor ties this signal to ScheduleFit, so a new caption also refits the
        // columns.
        emit headerDataChanged(Qt::Horizontal, column, column);
    }

    QStringList Headers;
    TReportRows Rows;
};

TReportListView::TReportListView(QWidget* parent) : QTableView(parent)
{
    m_Model = new TModel(this);
    setModel(m_Model);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    // Column widths follow the headers and the rows in view and a few
    // hundred more, so a list of thousands of rows fits as fast as a short one.
    horizontalHeader()->setResizeContentsPrecision(200);
    connect(m_Model, &QAbstractItemModel::headerDataChanged, this, [this] { ScheduleFit(); });
}

// m_Model was created with this view as its parent, so Qt deletes it.
TReportListView::~TReportListView() = default;

void TReportListView::AddColumn(const std::string& caption, int width)
{
    m_Model->AddHeader(QString::fromStdString(caption));
    // The column must exist in the model before its width can be set. m_DesignWidths grows in
    // step, so its index is the column number.
    setColumnWidth(m_Model->Headers.size() - 1, width);
    m_DesignWidths.push_back(width);
}

void TReportListView::SetColumnCaption(int column, const std::string& caption)
{
    m_Model->SetHeader(column, QString::fromStdString(caption));
}

int TReportListView::ColumnCount() const
{
    return int(m_Model->Headers.size());
}

void TReportListView::SetRows(TReportRows rows)
{
    if (m_Sorted) {
        // A stable sort keeps rows with equal first cells in the order they came, and a row
        // without cells counts as empty text. The flag is read at this point, so SetSorted does
        // not reorder rows already held.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            const QString x = a.empty() ? QString() : QString::fromStdString(a[0]);
            const QString y = b.empty() ? QString() : QString::fromStdString(b[0]);
            return QString::localeAwareCompare(x, y) < 0;
        });
    }
    m_Model->SetRows(std::move(rows));
    ScheduleFit();
}

int TReportListView::RowCount() const
{
    return int(m_Model->Rows.size());
}

std::string TReportListView::Cell(int row, int column) const
{
    const std::string* t = m_Model->Text(row, column);
    return t ? *t : std::string();
}

const TReportRows& TReportListView::Rows() const
{
    // Refers to the model's own set, whose content changes with the next SetRows.
    return m_Model->Rows;
}

void TReportListView::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    ScheduleFit();
}

void TReportListView::ScheduleFit()
{
    plxui::FitColumnsSoon(this, m_DesignWidths, m_FitPending);
}
