// Lists size their columns to their texts: design widths kept while every
// column stays in view, the list filled, and a list whose columns cannot all
// show scrolls sideways with no column cut by its edge.
#include "TUiUtilU.h"
#include "TestSupport.h"
#include "TextFit.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace {
struct TCase {
    const char* Name;
    // Each column's text as a share of the list's room (0.1 = a tenth).
    std::vector<double> Texts;
    std::vector<int> Design;
    // The column that, moved to the front, shows first (-1: none moved).
    int MovedFirst;
    bool Scrolls;
};

const TCase kCases[] = {
    {"short texts keep their design widths", {0.1, 0.1, 0.1}, {60, 70, 80}, -1, false},
    {"design widths too wide for the list give way", {0.1, 0.1, 0.1}, {300, 300, 300}, -1, false},
    {"texts wider than the list scroll it", {0.4, 0.4, 0.4}, {}, -1, true},
    {"design widths on a scrolling list", {0.3, 0.3, 0.3, 0.3}, {200, 100, 100, 100}, -1, true},
    {"a moved column counts where it shows", {0.25, 0.3, 0.6}, {}, 2, true},
};

void PrintTo(const TCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FitColumns : public ::testing::TestWithParam<TCase> {};

TEST_P(FitColumns, EveryTextFitsAndNoColumnIsCutByTheEdge)
{
    plxtest::EnsureApp();
    const TCase& t = GetParam();
    QWidget host;
    host.resize(420, 300);
    auto* v = new QTableWidget(&host);
    v->setGeometry(10, 10, 400, 280);
    v->setColumnCount(int(t.Texts.size()));
    v->setRowCount(30);
    host.show();
    QApplication::processEvents();
    const int room = v->viewport()->width();
    const QFontMetrics fm(v->font());
    for (int c = 0; c < v->columnCount(); ++c) {
        v->setHorizontalHeaderItem(c, new QTableWidgetItem(QString("H%1").arg(c)));
        QString text;
        while (fm.horizontalAdvance(text) < t.Texts[size_t(c)] * room)
            text += QChar('a' + c);
        for (int r = 0; r < v->rowCount(); ++r)
            v->setItem(r, c, new QTableWidgetItem(r == 3 ? text : QString::number(r)));
    }
    if (t.MovedFirst >= 0)
        v->horizontalHeader()->moveSection(v->horizontalHeader()->visualIndex(t.MovedFirst), 0);

    plxui::FitColumns(v, t.Design);
    QApplication::processEvents();
    for (const auto& f : plxtest::TextFaults(&host))
        ADD_FAILURE() << f;
    const bool designFits = std::accumulate(t.Design.begin(), t.Design.end(), 0) <= room;
    int total = 0;
    for (int c = 0; c < v->columnCount(); ++c) {
        total += v->columnWidth(c);
        if (designFits && size_t(c) < t.Design.size())
            EXPECT_GE(v->columnWidth(c), t.Design[size_t(c)]) << c;
    }
    if (t.Scrolls) {
        EXPECT_GT(total, room);
        // The columns in view fill it: the next one starts at the edge.
        int shown = 0;
        for (int i = 0; i < v->columnCount() && shown < room; ++i)
            shown += v->columnWidth(v->horizontalHeader()->logicalIndex(i));
        EXPECT_EQ(shown, room);
    } else {
        EXPECT_EQ(total, room);
    }
    // A second fit changes nothing.
    std::vector<int> before;
    for (int c = 0; c < v->columnCount(); ++c)
        before.push_back(v->columnWidth(c));
    plxui::FitColumns(v, t.Design);
    for (int c = 0; c < v->columnCount(); ++c)
        EXPECT_EQ(v->columnWidth(c), before[size_t(c)]) << c;
}

INSTANTIATE_TEST_SUITE_P(Lists, FitColumns, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string n = info.param.Name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });
}
