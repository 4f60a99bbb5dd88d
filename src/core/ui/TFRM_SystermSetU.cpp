/*
 * Offers a small menu of three buttons, each of which opens another window by its id through
 * plxui::ShowForm. The constructor builds the buttons with built-in Chinese texts, then applies
 * the skin and the texts of the loaded language. The window keeps no settings and no pointer to
 * the windows it opens.
 */
#include "TFRM_SystermSetU.h"

#include "TLanguageU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QPushButton>

#include <exception>

using plxui::Q;

TFRM_SystermSet::TFRM_SystermSet(QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // No title-bar buttons: Esc closes the window.
    SetEscapeCloses();
    try {
        setAttribute(Qt::WA_StyledBackground, true);
        setWindowTitle("系统设置");
        setFixedSize(kClientW, kClientH);
        // The buttons differ in top and text alone; the tops 40, 104 and 168 are 64 apart, which
        // leaves 39 pixels between two buttons of height 25.
        auto make = [this](int top, const char* text) {
            auto* b = new QPushButton(QString::fromUtf8(text), this);
            b->setGeometry(24, top, 217, 25);
            b->setAutoDefault(false);
            return b;
        };
        bsSkinSpeedBtnHost = make(40, "主机串口设置");
        bsSkinSpeedBtnCard = make(104, "读卡串口设置");
        bsSkinSpeedBtnConnHost = make(168, "连接主机");
        connect(bsSkinSpeedBtnHost, &QPushButton::clicked, this, [this] { bsSkinSpeedBtnHostClick(); });
        connect(bsSkinSpeedBtnCard, &QPushButton::clicked, this, [this] { bsSkinSpeedBtnCardClick(); });
        connect(bsSkinSpeedBtnConnHost, &QPushButton::clicked, this, [this] { bsSkinSpeedBtnConnHostClick(); });
        SetSkins();
        // The buttons must exist by now, because SetCaptions writes to all three without testing
        // the pointers.
        SetCaptions();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    plxwnd::Register(W_SystermSet, this);
}

TFRM_SystermSet::~TFRM_SystermSet()
{
    plxwnd::Unregister(W_SystermSet, this);
}

void TFRM_SystermSet::SetSkins()
{
    TSkinUnit::Apply(g_SkinUnit1, this);
    plxui::CentreOnScreen(this);
}

void TFRM_SystermSet::SetCaptions()
{
    // Without a loaded language the texts given in the constructor stay.
    if (!g_Language)
        return;
    const TLanguage& l = *g_Language;
    setWindowTitle(Q(l.FRM_SystermSet_Text0));
    bsSkinSpeedBtnHost->setText(Q(l.FRM_SystermSet_Text1));
    bsSkinSpeedBtnCard->setText(Q(l.FRM_SystermSet_Text2));
    bsSkinSpeedBtnConnHost->setText(Q(l.FRM_SystermSet_Text3));
}

void TFRM_SystermSet::bsSkinSpeedBtnHostClick()
{
    plxui::ShowForm(W_ComSet);
}

void TFRM_SystermSet::bsSkinSpeedBtnCardClick()
{
    plxui::ShowForm(W_RFComSet);
}

void TFRM_SystermSet::bsSkinSpeedBtnConnHostClick()
{
    plxui::ShowForm(W_ConnHost);
}
