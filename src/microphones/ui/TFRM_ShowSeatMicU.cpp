/*
 * Builds a seat card whose eight microphone buttons sit in four overlapping pairs, and turns a
 * press into a command for the seat's unit. ShowSeat stores the unit number and fills the caption
 * and delegate, and ConfigureForSeat picks the visible pair and which of its two buttons work. A
 * press then goes through Queue, which reads the stored unit, so ShowSeat has to run before a
 * button can send anything.
 */
#include "TFRM_ShowSeatMicU.h"

#include "MicrophonesFormsU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMicCodesU.h"
#include "TMsgConU.h"
#include "TOneMemberU.h"
#include "TOneSeatU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QPushButton>

#include <exception>

using plxui::Cap;
using plxui::LangOr;
using plxui::Q;

namespace {
// The commands of the pairs, in the order of plxmic::TCardPair.
constexpr int kCodes[4][2] = {{plxmic::kOpen, plxmic::kClose},
                              {plxmic::kChairOpen, plxmic::kChairClose},
                              {plxmic::kOpen, plxmic::kClose},
                              {plxmic::kWait, plxmic::kCancelWait}};
}

TFRM_ShowSeatMic::TFRM_ShowSeatMic(QWidget* parent) : TSeatCard(false, parent)
{
    // BuildControls runs first because SetCaptions writes to the buttons it creates. An exception
    // from either ends here and registration still follows.
    try {
        BuildControls();
        SetCaptions();
    } catch (const std::exception&) {
    }
    plxwnd::Register(W_ShowSeatMic, this);
}

TFRM_ShowSeatMic::~TFRM_ShowSeatMic()
{
    plxui::UnregisterForm(W_ShowSeatMic, this, FRM_ShowSeatMic);
}

int TFRM_ShowSeatMic::BuildControls()
{
    BuildCard();
    for (int pair = 0; pair < 4; ++pair)
        for (int k = 0; k < 2; ++k) {
            // The lambda keeps its own copy of the code, since the loop variables are gone by the
            // time a button is pressed. Pair 1 with k 0, for example, sends kChairOpen.
            const int code = kCodes[pair][k];
            m_Btn[pair][k] = CardButton(k, [this, code] { Queue(code); });
        }
    m_BtnCancel = CardButton(2, [this] { close(); });
    SetDialogButtons(nullptr, m_BtnCancel);
    // As made: the open and close buttons show, every button enabled.
    ShowPair(plxmic::kPairOpenClose);
    EnableButtons(true);
    return 1;
}

int TFRM_ShowSeatMic::SetCaptions()
{
    using L = TLanguage;
    SetPlaceholders(LangOr(&L::FRM_ShowSeatMic_text9, "姓名"), LangOr(&L::FRM_ShowSeatMic_text11, "代表团"),
                    LangOr(&L::FRM_ShowSeatMic_text10, "职位"));
    // Rows and columns must match kCodes. Rows 0 and 1 read the same but send different commands,
    // while rows 0 and 2 send the same commands under different captions.
    const std::pair<plxui::TText, const char*> texts[4][2] = {
        {{&L::FRM_ShowSeatMic_text3, "打开话筒"}, {&L::FRM_ShowSeatMic_text4, "关闭话筒"}},
        {{&L::FRM_ShowSeatMic_text3, "打开话筒"}, {&L::FRM_ShowSeatMic_text4, "关闭话筒"}},
        {{&L::FRM_ShowSeatMic_text5, "允许打开话筒"}, {&L::FRM_ShowSeatMic_text6, "反对打开话筒"}},
        {{&L::FRM_ShowSeatMic_text7, "等待话筒"}, {&L::FRM_ShowSeatMic_text8, "取消等待"}}};
    for (int pair = 0; pair < 4; ++pair)
        for (int k = 0; k < 2; ++k)
            SetButtonText(m_Btn[pair][k], Cap(texts[pair][k].first, texts[pair][k].second));
    SetButtonText(m_BtnCancel, Cap(&L::FRM_CtrlMic_text9, "取消"));
    return 1;
}

int TFRM_ShowSeatMic::ShowSeat(const TOneSeat& seat, const TOneMember& member)
{
    try {
        m_SeatNo = seat.L001;
        m_Unit = plxmic::UnitOf(seat.L002);
        using L = TLanguage;
        setWindowTitle(Q(plxui::Lang(&L::FRM_ShowSeatMic_text1) + seat.L001 + "    " +
                         plxui::Lang(&L::FRM_ShowSeatMic_text2) + seat.L002));
        return ShowMember(member);
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_ShowSeatMic::ShowPair(plxmic::TCardPair pair)
{
    for (int p = 0; p < 4; ++p)
        for (QPushButton* b : m_Btn[p])
            b->setVisible(p == pair);
}

void TFRM_ShowSeatMic::EnableButtons(bool on)
{
    for (auto& pair : m_Btn)
        for (QPushButton* b : pair)
            b->setEnabled(on);
}

plxmic::TCardPair TFRM_ShowSeatMic::VisiblePair() const
{
    // isHidden is used because isVisible would be false for each button as long as the card itself
    // is not on screen.
    for (int p = 0; p < 4; ++p)
        if (!m_Btn[p][0]->isHidden())
            return plxmic::TCardPair(p);
    return plxmic::kPairOpenClose;
}

int TFRM_ShowSeatMic::ConfigureForSeat(int kind, int state, int mode, int speaking, int waiting, int maxCount)
{
    const plxmic::TCardButtons b = plxmic::CardButtons(kind, state, mode, speaking, waiting, maxCount);
    ShowPair(b.Pair);
    // Everything is disabled first, so no button of a hidden pair stays enabled from an earlier
    // seat.
    EnableButtons(false);
    m_Btn[b.Pair][0]->setEnabled(b.First);
    m_Btn[b.Pair][1]->setEnabled(b.Second);
    return 1;
}

int TFRM_ShowSeatMic::Queue(int code)
{
    if (m_Unit == 0)
        return 0;
    if (g_MsgCon)
        g_MsgCon->PutMsg(code, std::uintptr_t(m_Unit));
    close();
    return 1;
}
