// The skins: each shipped skin.ini names a style sheet beside it; a skin
// that cannot be read leaves the windows as they are.
#include "TPolishOnShowU.h"
#include "TSkinUnitU.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <vector>

namespace {
// Follows TSkinUnit from loading a skin to the pixels it leaves on screen. The parameterised tests
// take each TShipped entry, load that skin from the assets, apply it to a window and look at its
// sheet, scroll bar and check boxes. The plain tests write small skins into a temporary folder and
// see them refused or accepted. The fixture tests install TPolishOnShow and watch a sheet that
// Apply holds back until the window is polished, with Waiting, Pending and SheetOf telling the two
// states apart. Tests that make widgets call EnsureApp first, since Qt needs its application
// object before any widget.
struct TShipped {
    // Names the folder under Skin/ and also ends the test's name, where gtest takes only letters,
    // digits and underscores; a folder with a space would need another name generator.
    const char* Folder;
    const char* Name;
};

class ShippedSkin : public ::testing::TestWithParam<TShipped> {};

TEST_P(ShippedSkin, LoadsItsStyleSheetAndStylesAWindow)
{
    plxtest::EnsureApp();
    const std::string ini = plxtest::AssetsDir() + "Skin/" + GetParam().Folder + "/skin.ini";
    TSkinUnit skin(ini);
    ASSERT_TRUE(skin.Loaded()) << ini;
    EXPECT_EQ(skin.Name(), GetParam().Name);
    // The sheet styles the program's controls.
    for (const char* selector : {"TPlxForm", "QPushButton", "QLineEdit", "QProgressBar", "QMenuBar", "QCheckBox",
                                 "QGroupBox", "QHeaderView", "BottomStrip"})
        EXPECT_NE(skin.StyleSheet().find(selector), std::string::npos) << selector;

    QWidget w;
    TSkinUnit::Apply(&skin, &w);
    // Polishing is enough to have the sheet in place without showing the window, whether Apply set
    // it at once or held it back.
    w.ensurePolished();
    EXPECT_EQ(w.styleSheet().toStdString(), skin.StyleSheet());
}

// A list of 3,000 rows in each skin: its vertical scroll bar shows a thumb
// that can be seen and grabbed, drawn in another colour than its track.
TEST_P(ShippedSkin, LongListsShowAScrollBarThumb)
{
    plxtest::EnsureApp();
    TSkinUnit skin(plxtest::AssetsDir() + "Skin/" + GetParam().Folder + "/skin.ini");
    ASSERT_TRUE(skin.Loaded());
    QWidget w;
    TSkinUnit::Apply(&skin, &w);
    w.resize(400, 500);
    auto* list = new QTableWidget(3000, 2, &w);
    list->setGeometry(0, 0, 400, 500);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int r = 0; r < 3000; ++r)
        list->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
    w.show();
    QApplication::processEvents();
    QScrollBar* bar = list->verticalScrollBar();
    // Scrolled by item, the range is 3000 less the rows that fit; by pixel it is larger still. A
    // small range would mean the thumb below is not that of a long list.
    ASSERT_GT(bar->maximum(), 2000);
    // The option is filled by hand because QScrollBar keeps its own initStyleOption protected;
    // range, page step and position together decide where the style puts the thumb.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    // In proportion alone the thumb would be tiny: with 20 rows of 3000 in view, 500 * 20 / 3000
    // is about 3 pixels. Reaching 20 takes a minimum length from the style or its sheet.
    EXPECT_GE(thumb.height(), 20) << thumb.height();
    const QImage img = bar->grab().toImage();
    ASSERT_FALSE(img.isNull());
    const QColor inThumb = img.pixelColor(thumb.center());
    // Nothing has scrolled the list, so the thumb lies at the top and a point 5 pixels above the
    // bottom is far from it.
    const QColor inTrack = img.pixelColor(bar->width() / 2, bar->height() - 5);
    EXPECT_NE(inThumb.rgb(), inTrack.rgb()) << inThumb.name().toStdString();
    plxtest::Shot(&w, std::string("long_list_") + GetParam().Folder);
}

// A check box shows its box in each skin, and whether it is ticked, also
// when it is disabled.
TEST_P(ShippedSkin, CheckBoxesShowTheirBoxTickedOrNot)
{
    plxtest::EnsureApp();
    TSkinUnit skin(plxtest::AssetsDir() + "Skin/" + GetParam().Folder + "/skin.ini");
    ASSERT_TRUE(skin.Loaded());
    QWidget w;
    TSkinUnit::Apply(&skin, &w);
    w.resize(200, 40);
    auto* box = new QCheckBox(QStringLiteral("Play"), &w);
    box->setGeometry(10, 10, 100, 22);
    w.show();
    QApplication::processEvents();
    QStyleOptionButton opt;
    opt.initFrom(box);
    const QRect mark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
    ASSERT_TRUE(mark.isValid());
    // The indicator's pixels, and how many differ from the window behind it.
    auto look = [&](bool ticked, bool enabled, int* unlikeBackground) {
        box->setChecked(ticked);
        box->setEnabled(enabled);
        QApplication::processEvents();
        // The window is grabbed rather than the box, so that pixel (5, 5), outside the box placed
        // at (10, 10), gives the background to compare with.
        const QImage img = w.grab().toImage();
        const QRgb behind = img.pixelColor(5, 5).rgb();
        // The style gives the indicator in the box's coordinates and the picture is in the
        // window's: a mark at (0, 4) is found at (10, 14).
        const QRect at = mark.translated(box->pos());
        std::vector<QRgb> px;
        *unlikeBackground = 0;
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left(); x <= at.right(); ++x) {
                px.push_back(img.pixelColor(x, y).rgb());
                *unlikeBackground += px.back() != behind;
            }
        return px;
    };
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        // An outline's top and bottom edges alone make twice the width in pixels, so a mark 13
        // wide must have at least 26 that differ from the background.
        int unticked = 0, ticked = 0;
        const auto off = look(false, enabled, &unticked);
        const auto on = look(true, enabled, &ticked);
        // The box's outline at least.
        EXPECT_GE(unticked, 2 * mark.width());
        // Both lists cover the same rectangle in the same order, so one differing pixel is enough
        // to tell the states apart.
        EXPECT_NE(off, on);
    }
    plxtest::Shot(&w, std::string("check_box_") + GetParam().Folder);
}

INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkin,
                         ::testing::Values(TShipped{"XFactor_Premium", "XFactor Premium"},
                                           TShipped{"AquaT", "AquaT"},
                                           TShipped{"ColorExpert", "Color Expert"}),
                         [](const ::testing::TestParamInfo<TShipped>& i) { return std::string(i.param.Folder); });

TEST(Skin, MissingOrBrokenSkinLeavesWindowsAsTheyAre)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    // No file at all.
    TSkinUnit missing(dir.File("Skin/None/skin.ini"));
    EXPECT_FALSE(missing.Loaded());
    // A skin.ini whose style sheet is missing.
    {
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before the skin reads it.
        std::ofstream(dir.File("skin.ini")) << "[Skin]\nName=Broken\nStyleSheet=gone.qss\n";
    }
    TSkinUnit broken(dir.File("skin.ini"));
    EXPECT_FALSE(broken.Loaded());

    QWidget w;
    // A sheet of the window's own, so that an Apply which cleared it would be noticed as well as
    // one which replaced it.
    w.setStyleSheet("QWidget { color: red; }");
    TSkinUnit::Apply(&missing, &w);
    TSkinUnit::Apply(&broken, &w);
    TSkinUnit::Apply(nullptr, &w);
    TSkinUnit::Apply(&missing, nullptr);
    EXPECT_EQ(w.styleSheet(), "QWidget { color: red; }");
}

TEST(Skin, StyleSheetIsReadOnlyFromTheSkinsOwnFolder)
{
    plxtest::TTempDir dir;
    std::filesystem::create_directories(dir.File("a/b"));
    {
        // The sheet outside the folder really exists, so the refusal below comes from its path and
        // not from a missing file.
        std::ofstream(dir.File("a/secret.qss")) << "QWidget { color: blue; }";
        std::ofstream(dir.File("a/b/skin.ini")) << "[Skin]\nStyleSheet=../secret.qss\n";
    }
    TSkinUnit skin(dir.File("a/b/skin.ini"));
    EXPECT_FALSE(skin.Loaded());
    {
        // The placeholder stands for the skin's folder, written without a slash at its end, so a
        // sheet must add its own before a file name.
        std::ofstream(dir.File("a/b/own.qss")) << "QLabel { color: %SKINDIR%; }";
        std::ofstream(dir.File("a/b/skin.ini")) << "[Skin]\nStyleSheet=own.qss\n";
    }
    TSkinUnit own(dir.File("a/b/skin.ini"));
    ASSERT_TRUE(own.Loaded());
    EXPECT_EQ(own.StyleSheet(), "QLabel { color: " + dir.File("a/b") + "; }");
}
}

// Windows made at start and never shown cost no style: a window gets its
// skin when it is polished, which Qt does before it first shows it or when
// anything on it is measured, and never sooner.
class SkinOnFirstShow : public ::testing::Test {
protected:
    void SetUp() override
    {
        plxtest::EnsureApp();
        TPolishOnShow::Install();
        m_Skin = std::make_unique<TSkinUnit>(plxtest::AssetsDir() + "Skin/AquaT/skin.ini");
        // A fatal failure in SetUp makes gtest leave out the test body, so the tests can use
        // m_Skin without checking it again.
        ASSERT_TRUE(m_Skin->Loaded());
        m_Sheet = QString::fromStdString(m_Skin->StyleSheet());
    }
    // Lives until after the test body, and so outlasts the windows made there, which may still be
    // waiting for this skin.
    std::unique_ptr<TSkinUnit> m_Skin;
    QString m_Sheet;
};

TEST_F(SkinOnFirstShow, AHiddenWindowIsStyledWhenShownKeepingWhatWasAddedAfter)
{
    QWidget w;
    TSkinUnit::Apply(m_Skin.get(), &w);
    auto* box = new QCheckBox(QStringLiteral("Play"), &w);
    box->setStyleSheet(QStringLiteral("QCheckBox { color: blue; }"));   // replaced by the skin, as before
    TSkinUnit::Apply(m_Skin.get(), box);
    const QString added = QStringLiteral("QLabel#Extra { color: red; }");
    w.setStyleSheet(w.styleSheet() + QLatin1Char('\n') + added);   // as windows add their own rules
    QApplication::processEvents();   // Qt's requests to polish go by

    EXPECT_TRUE(TSkinUnit::Waiting(&w));
    EXPECT_TRUE(TSkinUnit::Pending(box));
    // Every shipped sheet has a QPushButton rule, as the first test demands, so its absence shows
    // that the skin's text is not yet on the window.
    EXPECT_FALSE(w.styleSheet().contains(QStringLiteral("QPushButton")));
    EXPECT_TRUE(TSkinUnit::SheetOf(&w).startsWith(m_Sheet));
    EXPECT_TRUE(TSkinUnit::SheetOf(&w).endsWith(added));

    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(TSkinUnit::Waiting(&w));
    EXPECT_FALSE(TSkinUnit::Pending(box));
    EXPECT_TRUE(w.styleSheet().startsWith(m_Sheet));
    EXPECT_TRUE(w.styleSheet().endsWith(added));
    // The child ends with the skin's sheet alone, while the window keeps the rule added after
    // Apply: a later Apply replaces, a later addition stays.
    EXPECT_EQ(box->styleSheet(), m_Sheet);
    EXPECT_EQ(TSkinUnit::SheetOf(&w), w.styleSheet());
}

// What a window measures while it waits is measured as the skin draws it.
TEST_F(SkinOnFirstShow, WhatAWaitingWindowMeasuresHasItsSkin)
{
    QWidget styled;
    TSkinUnit::Apply(m_Skin.get(), &styled);
    // Puts the sheet on without showing the window, which gives a styled button to measure
    // against.
    TSkinUnit::Realize(&styled);
    EXPECT_FALSE(TSkinUnit::Waiting(&styled));
    auto* a = new QPushButton(QStringLiteral("Conference settings"), &styled);

    QWidget waiting;
    TSkinUnit::Apply(m_Skin.get(), &waiting);
    auto* b = new QPushButton(QStringLiteral("Conference settings"), &waiting);
    ASSERT_TRUE(TSkinUnit::Waiting(&waiting));
    // Asking a push button for its size hint polishes it, and that brings the waiting window its
    // skin before the size is worked out; the next two lines see that the wait is over.
    EXPECT_EQ(b->sizeHint(), a->sizeHint());
    EXPECT_FALSE(TSkinUnit::Waiting(&waiting));
    EXPECT_EQ(waiting.styleSheet(), m_Sheet);
}

TEST_F(SkinOnFirstShow, AShownOrPolishedWindowIsStyledAtOnce)
{
    QWidget shown;
    shown.show();
    TSkinUnit::Apply(m_Skin.get(), &shown);
    EXPECT_EQ(shown.styleSheet(), m_Sheet);
    EXPECT_FALSE(TSkinUnit::Waiting(&shown));

    QWidget polished;
    // Polished but never shown: no later polish can be counted on to bring the skin, so Apply has
    // to set it directly.
    polished.ensurePolished();
    polished.setStyleSheet(QStringLiteral("QWidget { color: red; }"));
    TSkinUnit::Apply(m_Skin.get(), &polished);
    EXPECT_EQ(polished.styleSheet(), m_Sheet);
}
