#pragma once
// One count panel of the projection output screen: a title across the top
// and, below it, a pie chart, a bar chart and a text panel of rows (a
// caption and a value per count), of which the display mode shows exactly
// one. Every count has one value label, one pie point and one bar point;
// SetCount writes all three. The panel keeps no count of its own: the
// output screen computes the numbers (TProjectionCounts) and hands them in.
//
// The sign-in and key-count panels draw their pie from the second and third
// counts (signed and absent, pressed and not pressed) while the legend
// lists all three with their values; the first count also sets the bar
// chart's value-axis maximum. Legends list each point's label followed by
// its value; point marks show the value.
//
// Rows are placed at the pixels of a 1024-pixel-wide screen; on a wider
// screen the block of rows is centred. A caption or value wider than its
// place is shown in a smaller font.
//
// No chart draws a shadow: blurring a projector-sized chart at every count
// would hold the count back by tens of milliseconds.
//
// A count costs only what is on the screen: the value labels always take it
// (they are cheap, and grabs and text checks read them), a chart only while
// it is the view in front of a panel in front; a chart behind takes the
// counts it missed when it comes to the front (or is read), and a count
// that did not change touches no chart.
//
// Colours are the program's stored colours, 0x00BBGGRR.
#include <QFont>
#include <QFrame>
#include <QString>

#include <cstdint>
#include <vector>

class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QLabel;
class QPieSeries;
class QValueAxis;

// How a panel is built.
struct TCountPanelDef {
    enum TView { vText = 0, vPie = 1, vBar = 2 };
    struct TRow {
        QString Caption;      // row caption
        QString Point;        // label of the row's chart points
        std::uint32_t Value;  // value shown in the row at first
        std::uint32_t Chart;  // value of the row's chart points at first
        int Color;            // colour of the row's chart points (0x00BBGGRR)
    };
    std::vector<TRow> Rows;
    int RowHeight = 150;
    int FontSize = 60;        // rows and legends
    int FirstTop = 20;        // top of the first row
    TView Start = vBar;
    bool PieFromSecond = false;   // sign-in and key counts
    bool AxisFromFirst = false;   // the first count sets the bar axis maximum
    bool PieMarks = true;
    bool BarMarks = true;
    bool BottomAxis = false;
    std::uint32_t AxisMax = 110;
};

class TCountPanel : public QFrame {
    Q_OBJECT
public:
    using u32 = std::uint32_t;
    static constexpr int kPanelColor = 14595105;   // 0x00DEB421: red 33, green 180, blue 222
    static constexpr int kDesignWidth = 1024;

    TCountPanel(const TCountPanelDef& def, QWidget* parent = nullptr);

    // --- the display settings -------------------------------------------------
    void SetTitle(const QString& title);
    // The sign-in panels' two layouts: with the title, or without it (the
    // rows then lower and taller).
    void SetTitled(bool titled);
    // mode 1 pie, 2 bar, anything else the text panel... as the caller maps it.
    void ShowView(TCountPanelDef::TView v);
    TCountPanelDef::TView View() const { return m_View; }
    // Background of the title, both charts, their legends and the text
    // panel; the title's text colour; the rows', legends', axis labels' and
    // point marks' colour.
    void SetColors(int back, int title, int text);
    // A row's caption, which is also the label of its points, and the
    // colour of its points.
    void SetRow(int row, const QString& caption, int pointColor);
    // The caption of a row only (the language texts at creation).
    void SetCaption(int row, const QString& caption);
    // The label of a row's chart points only.
    void SetPointLabel(int row, const QString& label);
    void SetTitleFont(const QString& name, int size, bool bold);
    // Rows and legends; the axis labels take the name and style.
    void SetRowFont(const QString& name, int size, bool bold);

    // --- the counts -------------------------------------------------------------
    // The value label and both points of a row (the first row may also set
    // the axis maximum, see above).
    void SetCount(int row, u32 n);
    // The value label of a row alone (the points keep their values).
    void SetValueText(int row, u32 n);
    // The bar chart's value-axis maximum.
    void SetAxisMax(u32 max);

    // --- what is shown (the window's tests and text checks) -------------------
    int RowCount() const { return int(m_Captions.size()); }
    QString Title() const;
    bool TitleShown() const;
    QString Caption(int row) const;
    QString Value(int row) const;
    double PieValue(int row) const;
    double BarValue(int row) const;
    QString LegendText(TCountPanelDef::TView chart, int row) const;
    u32 AxisMax() const { return m_AxisMax; }
    QLabel* TitleLabel() const { return m_Title; }
    QWidget* TextPanel() const { return m_TextPanel; }
    QChartView* PieView() const { return m_PieView; }
    QChartView* BarView() const { return m_BarView; }

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void BuildCharts(const TCountPanelDef& def);
    void PlaceRows();
    void FitRow(int row);
    void UpdateLegends(int row);
    // A row's legend entry: its point label and its count.
    QString LegendLabel(int row) const;
    int PieSlice(int row) const { return row; }
    // Brings a chart up to the counts it missed.
    void SyncChart(TCountPanelDef::TView v);
    // The same for a chart that is read, when it is behind.
    void SyncForReading(TCountPanelDef::TView v) const;
    // The view in front is on the screen when the window is (this panel
    // is not a page behind another).
    bool InFront() const;

    TCountPanelDef m_Def;
    TCountPanelDef::TView m_View = TCountPanelDef::vBar;
    QLabel* m_Title = nullptr;
    QWidget* m_Body = nullptr;
    QWidget* m_TextPanel = nullptr;
    QChartView* m_PieView = nullptr;
    QChartView* m_BarView = nullptr;
    QChart* m_PieChart = nullptr;
    QChart* m_BarChart = nullptr;
    QPieSeries* m_Pie = nullptr;
    QBarSeries* m_Bars = nullptr;
    std::vector<QBarSet*> m_BarSets;
    QValueAxis* m_AxisY = nullptr;
    std::vector<QLabel*> m_Captions;
    std::vector<QLabel*> m_Values;
    std::vector<QString> m_PointLabels;
    std::vector<u32> m_Counts;
    // Rows whose count a chart has not taken yet (pie, bar).
    std::vector<char> m_PieStale, m_BarStale;
    QFont m_RowFont;
    int m_RowTop = 20, m_RowHeight = 150, m_CaptionWidth = 420, m_ValueWidth = 180;
    u32 m_AxisMax = 110;
    int m_TextColor = 0xFFFFFF;
};
