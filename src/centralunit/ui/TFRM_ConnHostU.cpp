/*
 * Shows two radio buttons, serial port or network, and on OK starts the chosen link again through
 * g_ComControl or g_SettingsLinks. The constructor builds the widgets, applies skin and captions
 * and enters the window in the window registry; the destructor takes it out again. Both buttons
 * end in close(), whatever the link did.
 */
#include "TFRM_ConnHostU.h"

#include "SettingsFormsU.h"
#include "TComControlU.h"
#include "TLanguageU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <exception>

using plxui::Q;

TFRM_ConnHost::TFRM_ConnHost(QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    try {
        setAttribute(Qt::WA_StyledBackground, true);
        setWindowTitle("连接主机");
        setFixedSize(kClientW, kClientH);
        // The two choices: one group, neither chosen at first.
        auto* group = new QButtonGroup(this);
        // Choosing one button releases the other; both start unchecked, so OK can be pressed with
        // no choice made.
        group->setExclusive(true);
        auto radio = [this, group](const QRect& r, const char* text) {
            auto* b = new QRadioButton(QString::fromUtf8(text), this);
            b->setGeometry(r);
            QFont f("MS Sans Serif");
            f.setPixelSize(13);
            b->setFont(f);
            b->setAttribute(Qt::WA_StyledBackground, true);
            b->setStyleSheet("QRadioButton { background-color: #e4e4e4; }");
            group->addButton(b);
            return b;
        };
        RadioBtnPort = radio(QRect(64, 24, 161, 25), "连接串口");
        RadioBtnNetWork = radio(QRect(64, 72, 169, 17), "连接网络");
        bsSkinSpeedBtnOK = new QPushButton("确定", this);
        bsSkinSpeedBtnOK->setGeometry(16, 128, 81, 41);
        bsSkinSpeedBtnCancel = new QPushButton("取消", this);
        bsSkinSpeedBtnCancel->setGeometry(120, 128, 81, 41);
        for (QPushButton* b : {bsSkinSpeedBtnOK, bsSkinSpeedBtnCancel})
            b->setAutoDefault(false);
        connect(bsSkinSpeedBtnOK, &QPushButton::clicked, this, [this] { bsSkinSpeedBtnOKClick(); });
        connect(bsSkinSpeedBtnCancel, &QPushButton::clicked, this, [this] { bsSkinSpeedBtnCancelClick(); });
        SetDialogButtons(bsSkinSpeedBtnOK, bsSkinSpeedBtnCancel);
        // A dialog: modal, so that Enter answers OK, and it opens with the
        // keys on its first choice.
        setWindowModality(Qt::ApplicationModal);
        // Focus alone does not check the button, so the choice is still open after this.
        RadioBtnPort->setFocus(Qt::OtherFocusReason);
        SetSkins();
        // Comes after the widgets exist, since it writes to each of them and measures the radio
        // buttons.
        SetCaptions();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    // Outside the try block, so a window that was only partly built is registered too and matches
    // the Unregister in the destructor.
    plxwnd::Register(W_ConnHost, this);
}

TFRM_ConnHost::~TFRM_ConnHost()
{
    plxwnd::Unregister(W_ConnHost, this);
}

void TFRM_ConnHost::SetSkins()
{
    TSkinUnit::Apply(g_SkinUnit1, this);
    plxui::CentreOnScreen(this);
}

void TFRM_ConnHost::SetCaptions()
{
    // The built-in Chinese texts stay when no language is loaded.
    if (!g_Language)
        return;
    // The radio buttons stand at x = 64, so the widening below stops at 240 - 64 - 4 = 172 pixels;
    // a button never gets narrower than it was unless that limit cuts it.
    const TLanguage& l = *g_Language;
    setWindowTitle(Q(l.FRM_ConnHost_Text0));
    RadioBtnPort->setText(Q(l.FRM_ConnHost_Text1));
    RadioBtnNetWork->setText(Q(l.FRM_ConnHost_Text2));
    // A choice whose text needs more room widens up to the window's edge.
    for (QRadioButton* b : {RadioBtnPort, RadioBtnNetWork})
        b->resize(std::min(kClientW - b->x() - 4, std::max(b->width(), b->sizeHint().width())), b->height());
    bsSkinSpeedBtnOK->setText(Q(l.FRM_ConnHost_Text3));
    bsSkinSpeedBtnCancel->setText(Q(l.FRM_ConnHost_Text4));
}

void TFRM_ConnHost::bsSkinSpeedBtnOKClick()
{
    try {
        // With neither button checked, both branches are passed over and the window just closes.
        if (RadioBtnPort->isChecked()) {
            if (g_ComControl)
                g_ComControl->OpenCom();
        } else if (RadioBtnNetWork->isChecked()) {
            // The link is tested first because it may not have been set.
            if (g_SettingsLinks.StartDoorServer)
                g_SettingsLinks.StartDoorServer();
        }
    } catch (const std::exception&) {
        // each link reports its own failure
    }
    // Placed after the catch, so an exception from a link does not keep the window open.
    close();
}

void TFRM_ConnHost::bsSkinSpeedBtnCancelClick()
{
    close();
}
