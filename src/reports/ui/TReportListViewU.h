#pragma once
// The report-style list of the report window: grid lines, read-only cells,
// whole-row selection, a caption per column, and rows given whole as one
// row set (TReportRows), which the list then owns. Setting a set of
// thousands of rows costs no more than swapping it in: the cells are drawn
// from the set as they come into view, and the columns are fitted to their
// headers and to the rows in view.
#include "TReportRowsU.h"

#include <QTableView>

#include <string>
#include <vector>

class TReportListView : public QTableView {
    Q_OBJECT
public:
    explicit TReportListView(QWidget* parent = nullptr);
    ~TReportListView() override;

    // A column with its caption and design width (the least it keeps while
    // every column fits).
    void AddColumn(const std::string& caption, int width);
    void SetColumnCaption(int column, const std::string& caption);
    int ColumnCount() const;

    // Rows are kept in the order of the text of their first column (the
    // system's string comparison) instead of the order they come in.
    void SetSorted(bool on) { m_Sorted = on; }

    // Replaces every row by the set (an empty set empties the list). A row
    // shorter than the columns shows empty cells; cells past the last
    // column are not shown.
    void SetRows(plxreports::TReportRows rows);
    int RowCount() const;
    // The text of a cell; empty outside the rows and columns.
    std::string Cell(int row, int column) const;
    const plxreports::TReportRows& Rows() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class TModel;
    void ScheduleFit();

    TModel* m_Model = nullptr;
    std::vector<int> m_DesignWidths;
    bool m_Sorted = false;
    bool m_FitPending = false;
};
