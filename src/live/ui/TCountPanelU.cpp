/*
 * Builds a panel from a fixed set of rows and keeps, under one index per row, a text line, a pie
 * slice, a bar set and a count. The text page is made before the charts, because the chart builder
 * labels its legends from the vectors filled there. A changed count goes to the value label at
 * once and marks the row stale for both charts; a chart catches up when it is shown, when it is in
 * front as the count arrives, or when a getter reads it. Changes of row font, caption or page size
 * end in fitting the row labels again.
 */
#include "TCountPanelU.h"

#include "TRichTextAreaU.h"
#include "TUiUtilU.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kTitleHeight = 230;
constexpr int kMarkSize = 20;
constexpr int kLeft = 200;

// A plain number given to QColor has blue in its low byte, while the stored colours have red
// there, so each one must pass through this conversion.
QColor C(int color)
{
    return TRichTextArea::ToQColor(color);
}

// The row labels do not fill their background, so for them only the text colour shows.
void Paint(QWidget* w, const QColor& back, const QColor& text)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
}

QString Num(std::uint32_t n)
{
    return QString::number(n);
}
}

TCountPanel::TCountPanel(const TCountPanelDef& def, QWidget* parent) : QFrame(parent), m_Def(def)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    m_Title = new QLabel(QStringLiteral("Velmar\n第一次会议"), this);
    m_Title->setFixedHeight(kTitleHeight);
    m_Title->setAlignment(Qt::AlignCenter);
    m_Title->setWordWrap(false);
    m_Title->setAutoFillBackground(true);
    m_Title->setFont(QFont(QStringLiteral("Arial"), 60));
    lay->addWidget(m_Title);

    auto* body = new QStackedWidget(this);
    m_Body = body;
    lay->addWidget(body, 1);

    m_TextPanel = new QWidget(body);
    m_TextPanel->setAutoFillBackground(true);
    // The stack sizes this page, so the filter is how the rows learn of a new width.
    m_TextPanel->installEventFilter(this);
    m_RowFont = QFont(QStringLiteral("Arial"), def.FontSize);
    m_RowTop = def.FirstTop;
    m_RowHeight = def.RowHeight;
    for (const TCountPanelDef::TRow& r : def.Rows) {
        auto* cap = new QLabel(r.Caption, m_TextPanel);
        cap->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* val = new QLabel(Num(r.Value), m_TextPanel);
        val->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (QLabel* l : {cap, val}) {
            l->setWordWrap(false);
            l->setAttribute(Qt::WA_TranslucentBackground);
            l->setFont(m_RowFont);
        }
        m_Captions.push_back(cap);
        m_Values.push_back(val);
        m_PointLabels.push_back(r.Point);
        // The charts start from Chart, not from Value, so a row's text and its points may differ
        // until its first SetCount.
        m_Counts.push_back(r.Chart);
    }
    m_PieStale.assign(def.Rows.size(), 0);
    m_BarStale.assign(def.Rows.size(), 0);
    body->addWidget(m_TextPanel);
    // Needs m_Body and the row vectors: the chart views are parented to the stack, and the legend
    // texts read m_PointLabels and m_Counts. SetColors below in turn needs the charts and their
    // axes.
    BuildCharts(def);
    body->addWidget(m_PieView);
    body->addWidget(m_BarView);

    SetColors(kPanelColor, 0xFFFFFF, 0xFFFFFF);
    ShowView(def.Start);
    PlaceRows();
}

void TCountPanel::BuildCharts(const TCountPanelDef& def)
{
    const QFont markFont(QStringLiteral("Arial"), kMarkSize);

    m_Pie = new QPieSeries();
    m_Pie->setPieSize(0.8);
    m_Bars = new QBarSeries();
    for (size_t i = 0; i < def.Rows.size(); ++i) {
        const TCountPanelDef::TRow& r = def.Rows[i];
        // The first row keeps a slice of value 0 instead of none, so slice numbers equal row
        // numbers. With 100 expected, 60 signed and 40 absent the pie splits 60 to 40, while the
        // legend still lists 100.
        const bool hiddenInPie = def.PieFromSecond && i == 0;
        auto* slice = m_Pie->append(Num(r.Chart), hiddenInPie ? 0.0 : double(r.Chart));
        slice->setColor(C(r.Color));
        slice->setBorderColor(C(r.Color));
        slice->setLabelFont(markFont);
        slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        slice->setLabelVisible(def.PieMarks && !hiddenInPie);

        // One set per row with a single value: the bars stand side by side over one blank
        // category, and the legend names each of them.
        auto* set = new QBarSet(r.Point);
        set->append(double(r.Chart));
        set->setColor(C(r.Color));
        set->setBorderColor(C(r.Color));
        set->setLabelFont(markFont);
        m_Bars->append(set);
        m_BarSets.push_back(set);
    }
    m_Bars->setLabelsVisible(def.BarMarks);
    m_Bars->setLabelsFormat(QStringLiteral("@value"));
    m_Bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);

    auto makeChart = [this](QAbstractSeries* series) {
        auto* chart = new QChart();
        chart->addSeries(series);
        chart->setBackgroundRoundness(0);
        chart->setMargins(QMargins(4, 4, 4, 4));
        chart->setAnimationOptions(QChart::NoAnimation);
        QLegend* legend = chart->legend();
        legend->setAlignment(Qt::AlignLeft);
        legend->setBackgroundVisible(true);
        legend->setPen(Qt::NoPen);
        legend->setFont(QFont(QStringLiteral("Arial"), m_Def.FontSize));
        // The view takes over the chart, and the chart its series, so m_Pie and m_Bars must not be
        // deleted by hand.
        auto* view = new QChartView(chart, m_Body);
        view->setRenderHint(QPainter::Antialiasing);
        view->setFrameShape(QFrame::NoFrame);
        return view;
    };
    m_PieView = makeChart(m_Pie);
    m_PieChart = m_PieView->chart();
    m_PieChart->setDropShadowEnabled(false);
    m_BarView = makeChart(m_Bars);
    m_BarChart = m_BarView->chart();
    m_BarChart->setDropShadowEnabled(false);

    auto* axisX = new QBarCategoryAxis();
    axisX->append(QStringLiteral(" "));
    axisX->setLabelsFont(markFont);
    m_BarChart->addAxis(axisX, Qt::AlignBottom);
    m_Bars->attachAxis(axisX);
    axisX->setVisible(def.BottomAxis);
    m_AxisY = new QValueAxis();
    m_AxisY->setLabelFormat(QStringLiteral("%d"));
    m_AxisY->setLabelsFont(markFont);
    m_BarChart->addAxis(m_AxisY, Qt::AlignLeft);
    m_Bars->attachAxis(m_AxisY);
    SetAxisMax(def.AxisMax);
    // A pie marker would otherwise repeat its slice's label, which is the bare number.
    for (int i = 0; i < RowCount(); ++i)
        UpdateLegends(i);
}

// --- display settings --------------------------------------------------------

void TCountPanel::SetTitle(const QString& title)
{
    m_Title->setText(title);
}

// Replaces the row places given at construction. Three rows end at 20 + 3 * 150 = 470 with the
// title and at 80 + 3 * 190 = 650 without it, using height the title gives up.
void TCountPanel::SetTitled(bool titled)
{
    m_Title->setVisible(titled);
    if (titled) {
        m_RowTop = 20;
        m_RowHeight = 150;
        m_CaptionWidth = 420;
        m_ValueWidth = 180;
    } else {
        m_RowTop = 80;
        m_RowHeight = 190;
        m_CaptionWidth = 430;
        m_ValueWidth = 190;
    }
    PlaceRows();
}

void TCountPanel::ShowView(TCountPanelDef::TView v)
{
    m_View = v;
    // Before the page changes, so the chart appears with the counts it missed; for the text view
    // this returns at once.
    SyncChart(v);
    auto* body = static_cast<QStackedWidget*>(m_Body);
    switch (v) {
    case TCountPanelDef::vText:
        body->setCurrentWidget(m_TextPanel);
        break;
    case TCountPanelDef::vPie:
        body->setCurrentWidget(m_PieView);
        break;
    default:
        body->setCurrentWidget(m_BarView);
        m_View = TCountPanelDef::vBar;
        break;
    }
}

void TCountPanel::SetColors(int back, int title, int text)
{
    const QColor b = C(back), t = C(title), x = C(text);
    m_TextColor = text;
    Paint(this, b, x);
    Paint(m_Title, b, t);
    Paint(m_TextPanel, b, x);
    for (QLabel* l : m_Captions)
        Paint(l, b, x);
    for (QLabel* l : m_Values)
        Paint(l, b, x);
    for (QChart* chart : {m_PieChart, m_BarChart}) {
        chart->setBackgroundBrush(b);
        chart->setBackgroundPen(Qt::NoPen);
        chart->legend()->setBrush(b);
        chart->legend()->setLabelColor(x);
    }
    for (QChartView* v : {m_PieView, m_BarView})
        v->setBackgroundBrush(b);
    m_AxisY->setLabelsColor(x);
    if (auto* axisX = m_BarChart->axes(Qt::Horizontal).value(0))
        axisX->setLabelsColor(x);
    const auto slices = m_Pie->slices();
    for (QPieSlice* s : slices)
        s->setLabelColor(x);
    for (QBarSet* s : m_BarSets)
        s->setLabelColor(x);
}

void TCountPanel::SetRow(int row, const QString& caption, int pointColor)
{
    if (row < 0 || row >= RowCount())
        return;
    SetCaption(row, caption);
    const QColor c = C(pointColor);
    if (QPieSlice* s = m_Pie->slices().value(PieSlice(row))) {
        s->setColor(c);
        s->setBorderColor(c);
    }
    m_BarSets[size_t(row)]->setColor(c);
    m_BarSets[size_t(row)]->setBorderColor(c);
    SetPointLabel(row, caption);
}

void TCountPanel::SetCaption(int row, const QString& caption)
{
    if (row < 0 || row >= RowCount())
        return;
    m_Captions[size_t(row)]->setText(caption);
    FitRow(row);
}

void TCountPanel::SetPointLabel(int row, const QString& label)
{
    if (row < 0 || row >= RowCount())
        return;
    m_PointLabels[size_t(row)] = label;
    UpdateLegends(row);
}

void TCountPanel::SetTitleFont(const QString& name, int size, bool bold)
{
    QFont f = m_Title->font();
    if (!name.trimmed().isEmpty())
        f.setFamily(name);
    if (size > 0)
        f.setPointSize(size);
    f.setBold(bold);
    m_Title->setFont(f);
}

void TCountPanel::SetRowFont(const QString& name, int size, bool bold)
{
    if (!name.trimmed().isEmpty())
        m_RowFont.setFamily(name);
    if (size > 0)
        m_RowFont.setPointSize(size);
    m_RowFont.setBold(bold);
    for (int i = 0; i < RowCount(); ++i)
        FitRow(i);
    for (QChart* chart : {m_PieChart, m_BarChart})
        chart->legend()->setFont(m_RowFont);
    // The axis takes the family and style but keeps its own size; the rows' size, 60 by default,
    // is not passed on.
    QFont axis = m_AxisY->labelsFont();
    axis.setFamily(m_RowFont.family());
    axis.setBold(bold);
    m_AxisY->setLabelsFont(axis);
}

// --- counts ----------------------------------------------------------------------

void TCountPanel::SetCount(int row, u32 n)
{
    if (row < 0 || row >= RowCount())
        return;
    SetValueText(row, n);
    if (m_Counts[size_t(row)] != n) {
        m_Counts[size_t(row)] = n;
        m_PieStale[size_t(row)] = m_BarStale[size_t(row)] = 1;
    }
    // About a twentieth of headroom above the first bar, in whole numbers: 100 gives 106, 19 gives
    // 20, and 0 still gives 1.
    if (row == 0 && m_Def.AxisFromFirst)
        SetAxisMax(n + n / 20 + 1);
    if (InFront())
        SyncChart(m_View);
}

void TCountPanel::SetValueText(int row, u32 n)
{
    if (row < 0 || row >= RowCount())
        return;
    const QString text = Num(n);
    // The label is fitted already when it shows this number.
    if (m_Values[size_t(row)]->text() != text)
        plxui::SetFittedText(m_Values[size_t(row)], text, m_RowFont);
}

// Checks the panel and its parents up to, but not including, the window, so a hidden window still
// counts as in front. A child not shown yet also reports isHidden(); the explicit flag tells it
// from a page its stack has hidden.
bool TCountPanel::InFront() const
{
    // A page behind another was hidden by its stack; a window not shown yet
    // hides nothing of its own.
    for (const QWidget* w = this; w && !w->isWindow(); w = w->parentWidget())
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    return true;
}

void TCountPanel::SyncChart(TCountPanelDef::TView v)
{
    if (v != TCountPanelDef::vPie && v != TCountPanelDef::vBar)
        return;
    // Each chart has its own list, so bringing the pie up to date leaves the bars still owing the
    // change.
    std::vector<char>& stale = v == TCountPanelDef::vPie ? m_PieStale : m_BarStale;
    for (int row = 0; row < RowCount(); ++row) {
        if (!stale[size_t(row)])
            continue;
        stale[size_t(row)] = 0;
        const u32 n = m_Counts[size_t(row)];
        if (v == TCountPanelDef::vPie) {
            const bool hiddenInPie = m_Def.PieFromSecond && row == 0;
            if (QPieSlice* s = m_Pie->slices().value(PieSlice(row))) {
                s->setValue(hiddenInPie ? 0.0 : double(n));
                s->setLabel(Num(n));
            }
            const QList<QLegendMarker*> markers = m_PieChart->legend()->markers(m_Pie);
            if (QLegendMarker* m = markers.value(PieSlice(row)))
                m->setLabel(LegendLabel(row));
        } else {
            m_BarSets[size_t(row)]->replace(0, double(n));
            m_BarSets[size_t(row)]->setLabel(LegendLabel(row));
        }
    }
}

// The const getters must not return an old point, so constness is dropped here; the counts stay as
// they are and only the chart catches up.
void TCountPanel::SyncForReading(TCountPanelDef::TView v) const
{
    const_cast<TCountPanel*>(this)->SyncChart(v);
}

void TCountPanel::setVisible(bool visible)
{
    // A panel coming to the front shows its view with the counts of now.
    if (visible)
        SyncChart(m_View);
    QFrame::setVisible(visible);
}

void TCountPanel::SetAxisMax(u32 max)
{
    // m_AxisMax starts at 110, the same as the default in TCountPanelDef, so on the first call the
    // stored number alone would say nothing has changed and the axis would keep its own range.
    // That is why the axis is asked too.
    if (max == m_AxisMax && m_AxisY->max() == double(max))
        return;
    m_AxisMax = max;
    m_AxisY->setRange(0, double(max));
}

// --- layout ------------------------------------------------------------------------

bool TCountPanel::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_TextPanel && e->type() == QEvent::Resize)
        PlaceRows();
    return QFrame::eventFilter(o, e);
}

void TCountPanel::PlaceRows()
{
    // A page 1920 wide gives (1920 - 1024) / 2 = 448, so captions start at 648 and values, 420
    // further on, at 1068. A page narrower than the design gets 0 and no shift.
    const int offset = std::max(0, (m_TextPanel->width() - kDesignWidth) / 2);
    for (int i = 0; i < RowCount(); ++i) {
        const int top = m_RowTop + i * m_RowHeight;
        m_Captions[size_t(i)]->setGeometry(offset + kLeft, top, m_CaptionWidth, m_RowHeight);
        m_Values[size_t(i)]->setGeometry(offset + kLeft + m_CaptionWidth, top, m_ValueWidth, m_RowHeight);
        // After setGeometry, since the fit depends on the label's width.
        FitRow(i);
    }
}

// Starts from m_RowFont, not the label's own font, which an earlier fit may have made smaller; the
// text can then grow back.
void TCountPanel::FitRow(int row)
{
    for (QLabel* l : {m_Captions[size_t(row)], m_Values[size_t(row)]})
        plxui::SetFittedText(l, l->text(), m_RowFont);
}

// Takes the number from m_Counts, not from the value label, which SetValueText can change alone.
QString TCountPanel::LegendLabel(int row) const
{
    return m_PointLabels[size_t(row)] + QLatin1Char(' ') + Num(m_Counts[size_t(row)]);
}

// Rewrites both legends at once, even for a chart behind, since a new point label is not recorded
// as stale.
void TCountPanel::UpdateLegends(int row)
{
    const QString text = LegendLabel(row);
    m_BarSets[size_t(row)]->setLabel(text);
    const QList<QLegendMarker*> markers = m_PieChart->legend()->markers(m_Pie);
    if (QLegendMarker* m = markers.value(PieSlice(row)))
        m->setLabel(text);
}

// --- what is shown -----------------------------------------------------------------

QString TCountPanel::Title() const
{
    return m_Title->text();
}

bool TCountPanel::TitleShown() const
{
    return !m_Title->isHidden();
}

QString TCountPanel::Caption(int row) const
{
    return (row >= 0 && row < RowCount()) ? m_Captions[size_t(row)]->text() : QString();
}

QString TCountPanel::Value(int row) const
{
    return (row >= 0 && row < RowCount()) ? m_Values[size_t(row)]->text() : QString();
}

// Gives -1 for a row without a slice, and 0 for a first row kept out of the pie.
double TCountPanel::PieValue(int row) const
{
    SyncForReading(TCountPanelDef::vPie);
    const QPieSlice* s = m_Pie->slices().value(PieSlice(row));
    return s ? s->value() : -1;
}

double TCountPanel::BarValue(int row) const
{
    SyncForReading(TCountPanelDef::vBar);
    return (row >= 0 && row < RowCount()) ? m_BarSets[size_t(row)]->at(0) : -1;
}

QString TCountPanel::LegendText(TCountPanelDef::TView chart, int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    SyncForReading(chart == TCountPanelDef::vBar ? TCountPanelDef::vBar : TCountPanelDef::vPie);
    if (chart == TCountPanelDef::vBar)
        return m_BarSets[size_t(row)]->label();
    const QList<QLegendMarker*> markers = m_PieChart->legend()->markers(m_Pie);
    const QLegendMarker* m = markers.value(PieSlice(row));
    return m ? m->label() : QString();
}
