// What the operator's hands do on a desktop, through the X server (Xvfb with
// openbox, real pointer, wheel and keys by XTest), where the window system
// gives the focus and stacks the windows before any widget sees an event:
// - the wheel over a combo or spin box without the focus changes nothing
//   and takes no focus; a panel around it scrolls; a focused box takes it;
// - a modal window comes above a window that stays on top (the status
//   window), a window that is not modal stays under it;
// - Esc presses a window's Cancel whatever has the focus; Enter in a modal
//   window presses its default button, or the push button with the focus,
//   and is left to a multi-line box;
// - Tab and Shift+Tab go through short multi-line boxes; an editor of long
//   text that keeps Tab types it.
#include "TPlxFormU.h"
#include "TTabPassesOnU.h"
#include "TestSupport.h"
#include "TWheelToPanelU.h"
#include "XInput.h"
#include "XSession.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {
namespace xi = plxtest::xinput;

// Runs body on a desktop of 1024 x 768: in a child process on the display.
void OnDesktop(const std::function<void()>& body)
{
    plxtest::RunOnDesktop([&body] {
        plxtest::EnsureApp();
        ASSERT_TRUE(xi::Available()) << "the X server has no XTest";
        body();
    });
}

// Shows a window and waits until the window manager has made it active.
void ShowActive(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
    ASSERT_TRUE(xi::WaitUntil([w] { return w->isActiveWindow(); })) << "the window was never made active";
    xi::Settle();
}

int StackPlace(const QWidget* w)
{
    const std::vector<unsigned long> stack = plxtest::StackingOrder();
    const auto it = std::find(stack.begin(), stack.end(), static_cast<unsigned long>(w->winId()));
    return it == stack.end() ? -1 : int(it - stack.begin());
}

// A window that stays above the others without taking the focus, as the
// status window does.
std::unique_ptr<TPlxForm> StayingWindow()
{
    auto w = std::make_unique<TPlxForm>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setGeometry(300, 200, 400, 300);
    return w;
}

void WheelOverUnfocusedBoxes()
{
    TWheelToPanel::Install();
    TPlxForm w;
    w.setGeometry(100, 100, 420, 520);
    auto* lay = new QVBoxLayout(&w);
    auto* name = new QLineEdit(&w);
    auto* combo = new QComboBox(&w);
    combo->addItems({"one", "two", "three", "four", "five"});
    auto* spin = new QSpinBox(&w);
    spin->setRange(0, 100);
    spin->setValue(50);
    auto* date = new QDateEdit(QDate(2026, 6, 15), &w);
    auto* font = new QFontComboBox(&w);
    // A panel that scrolls, with a box at its top.
    auto* panel = new QScrollArea(&w);
    auto* content = new QWidget;
    content->setFixedSize(360, 1600);
    auto* inPanel = new QComboBox(content);
    inPanel->addItems({"a", "b", "c", "d"});
    inPanel->setGeometry(10, 10, 200, 26);
    panel->setWidget(content);
    panel->setFixedHeight(160);
    for (QWidget* c : std::initializer_list<QWidget*>{name, combo, spin, date, font, panel})
        lay->addWidget(c);
    ShowActive(&w);
    name->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(xi::WaitUntil([name] { return name->hasFocus(); }));
    const QString fontBefore = font->currentText();

    struct TCase {
        const char* Name;
        QWidget* Box;
        std::function<bool()> Unchanged;
    };
    const TCase cases[] = {
        {"combo box", combo, [combo] { return combo->currentIndex() == 0; }},
        {"spin box", spin, [spin] { return spin->value() == 50; }},
        {"date edit", date, [date] { return date->date() == QDate(2026, 6, 15); }},
        {"font combo box", font, [font, fontBefore] { return font->currentText() == fontBefore; }},
        {"box in a scrolled panel", inPanel, [inPanel] { return inPanel->currentIndex() == 0; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        xi::MoveTo(c.Box);
        xi::Wheel(2);
        xi::Settle();
        EXPECT_TRUE(c.Unchanged());
        EXPECT_TRUE(name->hasFocus()) << "the box took the focus: " << QApplication::focusWidget();
    }
    // The panel under the pointer scrolled instead.
    EXPECT_GT(panel->verticalScrollBar()->value(), 0);

    // A box that has the focus takes the wheel as before.
    name->setFocus();
    xi::Key("Tab");
    ASSERT_TRUE(xi::WaitUntil([combo] { return combo->hasFocus(); }));
    xi::MoveTo(combo);
    xi::Wheel(1);
    EXPECT_TRUE(xi::WaitUntil([combo] { return combo->currentIndex() == 1; }));
    xi::Key("Tab");
    ASSERT_TRUE(xi::WaitUntil([spin] { return spin->hasFocus(); }));
    xi::MoveTo(spin);
    xi::Wheel(-2);
    EXPECT_TRUE(xi::WaitUntil([spin] { return spin->value() == 52; }));
}

TEST(OperatorInput, OnADesktopTheWheelLeavesBoxesWithoutTheFocusAlone)
{
    OnDesktop(WheelOverUnfocusedBoxes);
}

// Offscreen, the boxes lose the wheel from their focus policy as they are
// polished; tab and click still focus them.
TEST(OperatorInput, BoxesTakeTheFocusByTabAndClickOnly)
{
    plxtest::EnsureApp();
    TWheelToPanel::Install();
    TPlxForm w;
    auto* combo = new QComboBox(&w);
    auto* spin = new QDoubleSpinBox(&w);
    auto* date = new QDateEdit(&w);
    auto* font = new QFontComboBox(&w);
    auto* kept = new QComboBox(&w);
    kept->setFocusPolicy(Qt::NoFocus);
    w.show();
    for (QWidget* b : std::initializer_list<QWidget*>{combo, spin, date, font})
        EXPECT_EQ(b->focusPolicy(), Qt::StrongFocus) << b->metaObject()->className();
    EXPECT_EQ(kept->focusPolicy(), Qt::NoFocus);
}

void ModalAboveStayingWindow()
{
    auto staying = StayingWindow();
    staying->show();
    ASSERT_TRUE(xi::WaitUntil([&] { return StackPlace(staying.get()) >= 0; }));
    TPlxForm plain(nullptr, Qt::Window);
    plain.setGeometry(250, 150, 500, 400);
    ShowActive(&plain);
    // Not modal: the staying window is above it.
    EXPECT_TRUE(xi::WaitUntil([&] { return StackPlace(staying.get()) > StackPlace(&plain); }));

    TPlxForm dialog(nullptr, Qt::Dialog);
    dialog.setGeometry(350, 250, 300, 200);
    dialog.setWindowModality(Qt::ApplicationModal);
    ShowActive(&dialog);
    EXPECT_TRUE(xi::WaitUntil([&] { return StackPlace(&dialog) > StackPlace(staying.get()); }))
        << "the modal window opened under the staying window";
    // A click where both are goes to the dialog.
    auto* ok = new QPushButton("OK", &dialog);
    ok->setGeometry(100, 80, 100, 30);
    ok->show();
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    xi::Settle();
    xi::ClickOn(ok);
    EXPECT_TRUE(xi::WaitUntil([&] { return clicks == 1; }));
    dialog.hide();
    // Shown again without being modal, it is an ordinary window.
    dialog.setWindowModality(Qt::NonModal);
    ShowActive(&dialog);
    EXPECT_TRUE(xi::WaitUntil([&] { return StackPlace(staying.get()) > StackPlace(&dialog); }));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(OperatorInput, OnADesktopModalWindowsComeAboveTheStatusWindow)
{
    OnDesktop(ModalAboveStayingWindow);
}

// A dialog with every kind of control that Enter and Esc meet.
struct TKeysDialog {
    TPlxForm W{nullptr, Qt::Dialog};
    QSpinBox* Spin = new QSpinBox(&W);
    QLineEdit* Edit = new QLineEdit(&W);
    QComboBox* Combo = new QComboBox(&W);
    QPlainTextEdit* Memo = new QPlainTextEdit(&W);
    QPushButton* Other = new QPushButton("Other", &W);
    QPushButton* Ok = new QPushButton("OK", &W);
    QPushButton* Cancel = new QPushButton("Cancel", &W);
    int Oks = 0, Cancels = 0, Others = 0;
    explicit TKeysDialog(bool modal)
    {
        W.setGeometry(300, 200, 320, 360);
        auto* lay = new QVBoxLayout(&W);
        Combo->addItems({"x", "y"});
        for (QWidget* c : std::initializer_list<QWidget*>{Spin, Edit, Combo, Memo, Other, Ok, Cancel})
            lay->addWidget(c);
        QObject::connect(Ok, &QPushButton::clicked, [this] { ++Oks; });
        QObject::connect(Cancel, &QPushButton::clicked, [this] { ++Cancels; });
        QObject::connect(Other, &QPushButton::clicked, [this] { ++Others; });
        W.SetDialogButtons(Ok, Cancel);
        if (modal)
            W.setWindowModality(Qt::ApplicationModal);
    }
};

void EscAndEnter()
{
    {
        TKeysDialog d(true);
        ShowActive(&d.W);
        struct TCase {
            const char* Name;
            QWidget* Focus;
            const char* Key;
            int Oks, Cancels, Others;
        };
        const TCase cases[] = {
            {"Enter in a spin box", d.Spin, "Return", 1, 0, 0},
            {"keypad Enter in a text field", d.Edit, "KP_Enter", 2, 0, 0},
            {"Enter in a closed combo box", d.Combo, "Return", 3, 0, 0},
            {"Enter in a multi-line box", d.Memo, "Return", 3, 0, 0},
            {"Enter on another button", d.Other, "Return", 3, 0, 1},
            {"Enter on Cancel", d.Cancel, "Return", 3, 1, 1},
            {"Esc in a multi-line box", d.Memo, "Escape", 3, 2, 1},
            {"Esc in a spin box", d.Spin, "Escape", 3, 3, 1},
            {"Esc on OK", d.Ok, "Escape", 3, 4, 1},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            c.Focus->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(xi::WaitUntil([&] { return c.Focus->hasFocus(); }));
            xi::Key(c.Key);
            xi::WaitUntil([&] { return d.Oks == c.Oks && d.Cancels == c.Cancels && d.Others == c.Others; });
            xi::Settle();
            EXPECT_EQ(d.Oks, c.Oks);
            EXPECT_EQ(d.Cancels, c.Cancels);
            EXPECT_EQ(d.Others, c.Others);
        }
        // The multi-line box took its Enter as a new line.
        EXPECT_EQ(d.Memo->toPlainText(), "\n");
    }
    {
        // A window that is not modal: Esc still answers Cancel, Enter is
        // left to the controls.
        TKeysDialog d(false);
        ShowActive(&d.W);
        d.Spin->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(xi::WaitUntil([&] { return d.Spin->hasFocus(); }));
        xi::Key("Return");
        xi::Key("Escape");
        xi::WaitUntil([&] { return d.Cancels == 1; });
        xi::Settle();
        EXPECT_EQ(d.Oks, 0);
        EXPECT_EQ(d.Cancels, 1);
    }
}

TEST(OperatorInput, OnADesktopEscAnswersCancelAndEnterPressesTheDefaultButton)
{
    OnDesktop(EscAndEnter);
}

void TabThroughTextBoxes()
{
    TTabPassesOn::Install();
    TPlxForm w;
    w.setGeometry(200, 150, 400, 420);
    auto* lay = new QVBoxLayout(&w);
    auto* number = new QLineEdit(&w);
    auto* title = new QTextEdit(&w);
    title->setFixedHeight(40);
    auto* name = new QLineEdit(&w);
    auto* lines = new QPlainTextEdit(&w);
    lines->setFixedHeight(60);
    auto* document = new QTextEdit(&w);
    TTabPassesOn::KeepTab(document);
    auto* save = new QPushButton("Save", &w);
    for (QWidget* c : std::initializer_list<QWidget*>{number, title, name, lines, document, save})
        lay->addWidget(c);
    ShowActive(&w);
    number->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(xi::WaitUntil([number] { return number->hasFocus(); }));
    for (QWidget* next : std::initializer_list<QWidget*>{title, name, lines, document}) {
        xi::Key("Tab");
        EXPECT_TRUE(xi::WaitUntil([next] { return next->hasFocus(); }))
            << "Tab stopped in " << QApplication::focusWidget()->metaObject()->className();
    }
    // Back again with Shift+Tab.
    for (QWidget* back : std::initializer_list<QWidget*>{lines, name, title, number}) {
        xi::Key("Tab", {"Shift_L"});
        EXPECT_TRUE(xi::WaitUntil([back] { return back->hasFocus(); }));
    }
    EXPECT_TRUE(title->toPlainText().isEmpty());
    EXPECT_TRUE(lines->toPlainText().isEmpty());
    // The long text that keeps Tab types it.
    document->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(xi::WaitUntil([document] { return document->hasFocus(); }));
    xi::Key("Tab");
    xi::Settle();
    EXPECT_TRUE(document->hasFocus());
    EXPECT_EQ(document->toPlainText(), "\t");
}

TEST(OperatorInput, OnADesktopTabGoesThroughShortTextBoxes)
{
    OnDesktop(TabThroughTextBoxes);
}
}
