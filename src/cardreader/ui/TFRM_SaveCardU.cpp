#include "TFRM_SaveCardU.h"

#include "CardReaderFormsU.h"
#include "CardReaderTextsU.h"
#include "CardReaderTypesU.h"
#include "TCardPanelU.h"
#include "TConferenceInfoOptU.h"
#include "TConfigU.h"
#include "TFRM_MembersImageU.h"
#include "TFRM_MembersPhotoU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMemberVectorOptU.h"
#include "TRFComConOptU.h"
#include "TRFComControlU.h"
#include "TRecordsCodesU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <exception>

using plxui::Q;
using plxui::LangOr;
using plxui::Put;

namespace {
constexpr int kGroupW = 310, kGroupH = 222;
constexpr int kButtonsTop = 242, kButtonW = 150, kButtonH = 30, kButtonGap = 40;
constexpr int kStatusH = 22;
constexpr int kReaderRefreshMs = 1000;
const char* const kHeldByCaption = "已经分配给";
const char* const kLookupCaption = "持卡人";
}

TFRM_SaveCard::TFRM_SaveCard(QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Esc closes the window, as its title bar's close button does.
    SetEscapeCloses();
    try {
        setWindowTitle(QStringLiteral("开始发卡"));
        setAttribute(Qt::WA_StyledBackground, true);
        setFixedSize(kClientW, kClientH);
        TSkinUnit::Apply(g_SkinUnit1, this);
        SetCentred(this);
        BuildControls();
        SetCaptions();
        ShowIssueLayout();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    plxwnd::Register(W_SaveCard, this);
}

TFRM_SaveCard::~TFRM_SaveCard()
{
    if (g_RFComControl)
        g_RFComControl->OnStateChanged = nullptr;
    plxui::UnregisterForm(W_SaveCard, this, FRM_SaveCard);
}

int TFRM_SaveCard::BuildControls()
{
    try {
        const std::string cardBack = g_Config ? g_Config->BgpicPath : std::string();
        auto group = [this](const char* title, int left, const std::string& background, TCardPanel*& panel) {
            auto* g = new QGroupBox(QString::fromUtf8(title), this);
            g->setGeometry(left, 10, kGroupW, kGroupH);
            panel = new TCardPanel(g, background);
            panel->setGeometry(2, 18, kGroupW - 4, TCardPanel::kHeight);
            return g;
        };
        m_GrpAssign = group("准备分配给", 230, g_AppPath + "Images/Pic_BackGround.bmp", m_PnlAssign);
        m_GrpHolder = group(kHeldByCaption, 10, cardBack, m_PnlHolder);
        // The arrow without its background colour (its lower-left pixel).
        const QImage arrow = plxui::LoadPicture(g_AppPath + "Images/Pic_Arrow.bmp", true).toImage();
        m_ImgArrow = new TFRM_MembersImage(this);
        m_ImgArrow->SetImage(arrow);
        const int arrowLeft = 10 + kGroupW + 10;
        const int arrowW = arrow.isNull() ? 48 : arrow.width();
        m_ImgArrow->setGeometry(arrowLeft, 70, arrowW, arrow.isNull() ? 40 : arrow.height());
        m_GrpReplace = group("准备替换到", arrowLeft + arrowW + 10, cardBack, m_PnlReplace);
        m_GrpLookup = group("准备分配给", 230, cardBack, m_PnlLookup);

        auto button = [this](const char* text, int i, auto action) {
            auto* b = plxui::FormButton(this, QString::fromUtf8(text));
            b->setGeometry(10 + i * (kButtonW + kButtonGap), kButtonsTop, kButtonW, kButtonH);
            connect(b, &QPushButton::clicked, this, action);
            return b;
        };
        m_BtnPrevious = button("上一位", 0, [this] { RequestPrevious(); });
        m_BtnNext = button("下一位", 1, [this] { RequestNext(); });
        m_BtnReplace = button("替换", 2, [this] { ReplaceCard(); });
        m_BtnAbandon = button("放弃", 3, [this] { Abandon(); });

        // What the window has to tell: a card it did not issue, and why.
        m_LabStatus = new QLabel(this);
        m_LabStatus->setGeometry(10, kButtonsTop + kButtonH + 4, kClientW - 20, 22);
        m_LabStatus->setStyleSheet("QLabel { color: #c00000; }");
        // The card reader's state, kept current while the window is shown.
        m_LabReader = new QLabel(this);
        m_LabReader->setGeometry(10, kButtonsTop + kButtonH + 4 + kStatusH, kClientW - 20, kStatusH);
        m_ReaderTimer = new QTimer(this);
        m_ReaderTimer->setInterval(kReaderRefreshMs);
        connect(m_ReaderTimer, &QTimer::timeout, this, [this] { RefreshReaderStatus(); });
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SaveCard::SetCaptions()
{
    try {
        setWindowTitle(Q(LangOr(&TLanguage::FRM_SaveCard_text1, "开始发卡")));
        m_GrpAssign->setTitle(Q(LangOr(&TLanguage::FRM_SaveCard_text2, "准备分配给")));
        m_GrpLookup->setTitle(Q(LangOr(&TLanguage::FRM_SaveCard_New_Text7, kLookupCaption)));
        m_GrpHolder->setTitle(Q(LangOr(&TLanguage::FRM_SaveCard_New_Text6, kHeldByCaption)));
        m_GrpReplace->setTitle(Q(LangOr(&TLanguage::FRM_SaveCard_text7, "准备替换到")));
        m_BtnPrevious->setText(Q(LangOr(&TLanguage::FRM_SaveCard_text3, "上一位")));
        m_BtnNext->setText(Q(LangOr(&TLanguage::FRM_SaveCard_text4, "下一位")));
        m_BtnReplace->setText(Q(LangOr(&TLanguage::FRM_SaveCard_text5, "替换")));
        m_BtnAbandon->setText(Q(LangOr(&TLanguage::FRM_SaveCard_text6, "放弃")));
        const std::string name = LangOr(&TLanguage::FRM_Members_text47, "姓名");
        const std::string delegation = LangOr(&TLanguage::FRM_Members_text48, "代表团");
        const std::string card = LangOr(&TLanguage::FRM_Members_text49, "卡号");
        for (TCardPanel* p : {m_PnlAssign, m_PnlHolder, m_PnlReplace, m_PnlLookup})
            p->SetCaptions(name, delegation, card);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ---------------------------------------------------------------- layouts

void TFRM_SaveCard::SetLayout(TLayout layout)
{
    m_Layout = layout;
    m_GrpAssign->setVisible(layout == lyIssue);
    m_GrpHolder->setVisible(layout == lyHolder);
    m_ImgArrow->setVisible(layout == lyHolder);
    m_GrpReplace->setVisible(layout == lyHolder);
    m_GrpLookup->setVisible(layout == lyLookup);
    EnableButtons();
}

int TFRM_SaveCard::ShowIssueLayout()
{
    SetLayout(lyIssue);
    return 1;
}

int TFRM_SaveCard::ShowHolderLayout()
{
    SetLayout(lyHolder);
    return 1;
}

int TFRM_SaveCard::ShowLookupLayout()
{
    SetLayout(lyLookup);
    return 1;
}

// ---------------------------------------------------------------- delegates

int TFRM_SaveCard::SetMember(const TOneMember& m)
{
    try {
        m_Current = m;
        m_CurrentServed = false;
        ShowMember();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_SaveCard::ShowMember()
{
    m_PnlAssign->ShowMember(m_Current);
    m_PnlReplace->ShowMember(m_Current);
}

int TFRM_SaveCard::SetStartMode(unsigned char batch)
{
    m_Batch = batch;
    m_Lookup = 0;
    // A holder read in an earlier session (or looked up) gives no card.
    m_Holder.reset();
    EnableButtons();
    return 1;
}

int TFRM_SaveCard::SetLookupMode(unsigned char lookup)
{
    m_Lookup = lookup;
    m_Holder.reset();
    EnableButtons();
    return 1;
}

void TFRM_SaveCard::EnableButtons()
{
    // Previous and Next step the delegate window in every layout and mode.
    // Replace moves the card the window shows with its holder, and no other.
    m_BtnReplace->setEnabled(CanReplace());
}

bool TFRM_SaveCard::CanReplace() const
{
    return !m_Lookup && m_Layout == lyHolder && m_Holder;
}

void TFRM_SaveCard::ClearLookup()
{
    m_LookupMember = TOneMember();
    m_PnlLookup->ShowEmpty();
    ShowStatus(std::string());
}

void TFRM_SaveCard::SetHolder(const TOneMember& holder)
{
    m_Holder = std::make_unique<TOneMember>(holder);
    m_PnlHolder->ShowMember(*m_Holder);
}

void TFRM_SaveCard::SetLookupMember(const TOneMember& m)
{
    m_LookupMember = m;
    m_PnlLookup->ShowMember(m_LookupMember);
}

void TFRM_SaveCard::ShowCardNumber(const std::string& card)
{
    for (TCardPanel* p : {m_PnlAssign, m_PnlReplace, m_PnlLookup})
        p->ShowCardNumber(card);
}

void TFRM_SaveCard::ShowStatus(const std::string& text)
{
    plxui::SetElidedText(m_LabStatus, Q(text));
}

// ---------------------------------------------------------------- card list

int TFRM_SaveCard::AssignCard(const TOneMember* m, const std::string& card)
{
    if (!m || m->D001.empty() || card.find_first_not_of(" \t\r\n") == std::string::npos)
        return 0;
    TOneMember pair;
    pair.D001 = m->D001;
    pair.D018 = card;
    return QueueCardPairs({std::move(pair)});
}

int TFRM_SaveCard::QueueCardPairs(TMemberVector pairs)
{
    // Nothing queued (no store, or its card list's lock not had) is no
    // success: the caller does not go on as if the card were given.
    if (!g_MemberVectorOpt || !g_MemberVectorOpt->CardList.AppendAll(std::move(pairs)))
        return 0;
    Put(plxrec::kMemberSaveCards);
    return 1;
}

int TFRM_SaveCard::ClearMemberCard(const TOneMember* m)
{
    if (!m)
        return 0;
    TOneMember pair;
    pair.D001 = m->D001;
    return QueueCardPairs({std::move(pair)});
}

// ---------------------------------------------------------------- replies

void TFRM_SaveCard::BringUp()
{
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

bool TFRM_SaveCard::TakesReplies() const
{
    return !g_RFComConOpt || !g_RFComConOpt->Stopped();
}

void TFRM_SaveCard::OnCardFree(tagRFCardInfo* card)
{
    std::unique_ptr<tagRFCardInfo> own(card);
    if (!own || !TakesReplies())
        return;
    BringUp();
    ShowStatus(std::string());
    if (m_Lookup) {
        // Nobody to show: the panel keeps its captions, the card its number,
        // and the status line says that no delegate holds it.
        ShowLookupLayout();
        m_LookupMember = TOneMember();
        m_PnlLookup->ShowEmpty();
        ShowCardNumber(own->CardNo);
        ShowStatus(LangOr(&TLanguage::FRM_SaveCard_New_Text14, "没有代表持有此卡。"));
        return;
    }
    ShowIssueLayout();
    if (m_Batch && m_CurrentServed) {
        // The delegate window could not move on (the last delegate): the card
        // just given stays; this one is not issued.
        ShowStatus(LangOr(&TLanguage::FRM_SaveCard_New_Text5, "本代表已发卡，请先选择下一位代表。"));
        return;
    }
    ShowCardNumber(own->CardNo);
    if (m_Current.D001.empty())
        return;   // no delegate to give it to
    if (AssignCard(&m_Current, own->CardNo) <= 0) {
        ShowStatus(LangOr(&TLanguage::FRM_SaveCard_New_Text1, "保存卡号失败！"));
        return;
    }
    m_Current.D018 = own->CardNo;
    m_CurrentServed = true;
    if (m_Batch)
        plxwnd::Post(W_Members, plxrf::kNextMember);
}

void TFRM_SaveCard::OnCardHeld(tagRFCardInfo* card, TOneMember* holder)
{
    std::unique_ptr<tagRFCardInfo> ownCard(card);
    std::unique_ptr<TOneMember> ownHolder(holder);
    if (!ownHolder || !TakesReplies())
        return;
    BringUp();
    ShowStatus(std::string());
    if (m_Lookup) {
        // Shown only: the looked-up holder is not one a Replace takes from.
        ShowLookupLayout();
        SetLookupMember(*ownHolder);
        ShowCardNumber(ownHolder->D018);
        return;
    }
    SetHolder(*ownHolder);
    if (m_Current.D001 != ownHolder->D001) {
        ShowHolderLayout();
        return;
    }
    // The card is the current delegate's already: nothing to write.
    ShowIssueLayout();
    if (m_Batch)
        plxwnd::Post(W_Members, plxrf::kNextMember);
}

void TFRM_SaveCard::OnLookupFailed(tagRFCardInfo* card)
{
    std::unique_ptr<tagRFCardInfo> own(card);
    if (!TakesReplies())
        return;
    BringUp();
    ShowStatus(LangOr(&TLanguage::FRM_SaveCard_New_Text4, "查询卡号失败，请重新放卡。"));
}

// ---------------------------------------------------------------- buttons

void TFRM_SaveCard::RequestPrevious()
{
    plxwnd::Post(W_Members, plxrf::kPreviousMember);
}

void TFRM_SaveCard::RequestNext()
{
    plxwnd::Post(W_Members, plxrf::kNextMember);
}

int TFRM_SaveCard::ReplaceCard()
{
    try {
        // Only the card shown with its holder moves: the look-up does not
        // show the delegate a card would go to, and once another card was
        // laid the held one is no longer on the screen.
        if (!CanReplace())
            return 0;
        const std::string card = m_Holder->D018;
        if (!m_Holder->D001.empty() && !m_Current.D001.empty() && m_Holder->D001 != m_Current.D001
            && card.find_first_not_of(" \t\r\n") != std::string::npos) {
            // The old holder loses the card and the current delegate gets it
            // in one drain of the card list, in this order, so that the
            // card is never held by both nor refused as taken.
            TOneMember clear, give;
            clear.D001 = m_Holder->D001;
            give.D001 = m_Current.D001;
            give.D018 = card;
            if (QueueCardPairs({std::move(clear), std::move(give)}) <= 0) {
                ShowStatus(LangOr(&TLanguage::FRM_SaveCard_New_Text1, "保存卡号失败！"));
                return 0;
            }
            m_Current.D018 = card;
            m_CurrentServed = true;
        }
        // The holder has given the card up: a second press moves nothing.
        m_Holder.reset();
        ShowIssueLayout();
        // The delegate who has the card now, with its number; batch issuing
        // moves on to the next delegate, as after a free card.
        ShowMember();
        ShowCardNumber(card);
        if (m_Batch)
            plxwnd::Post(W_Members, plxrf::kNextMember);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_SaveCard::Abandon()
{
    m_Holder.reset();
    if (m_Lookup) {
        ClearLookup();   // the look-up stays, empty
        return;
    }
    ShowIssueLayout();
}

int TFRM_SaveCard::RefreshTitle()
{
    try {
        m_ConfInfo = g_ConferenceInfoOpt ? g_ConferenceInfoOpt->CopyFirst() : nullptr;
        const std::string title = m_ConfInfo ? m_ConfInfo->Title : std::string();
        for (TCardPanel* p : {m_PnlAssign, m_PnlHolder, m_PnlReplace, m_PnlLookup})
            p->SetTitle(title);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ---------------------------------------------------------------- window

void TFRM_SaveCard::RefreshReaderStatus()
{
    bool problem = false;
    std::string text;
    if (g_RFComControl && g_RFComConOpt && g_RFComConOpt->GetState() > 0)
        text = rftext::ReaderState(*g_RFComControl, g_RFComConOpt->QuietMs(), &problem);
    m_LabReader->setStyleSheet(problem ? "QLabel { color: #c00000; }" : "QLabel { color: #006000; }");
    plxui::SetElidedText(m_LabReader, Q(text));
}

void TFRM_SaveCard::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    if (e->spontaneous())
        return;
    // A new session: no message of the last one, an empty look-up.
    ShowStatus(std::string());
    if (m_Lookup)
        ClearLookup();
    EnableButtons();
    // A port that goes away is said at once, not at the next refresh.
    if (g_RFComControl)
        g_RFComControl->OnStateChanged = [this] { RefreshReaderStatus(); };
    if (g_RFComConOpt)
        g_RFComConOpt->StartReader();
    RefreshReaderStatus();
    m_ReaderTimer->start();
}

void TFRM_SaveCard::hideEvent(QHideEvent* e)
{
    TPlxForm::hideEvent(e);
    if (e->spontaneous())
        return;
    m_ReaderTimer->stop();
    if (g_RFComConOpt)
        g_RFComConOpt->StopReader();
    if (g_RFComControl)
        g_RFComControl->OnStateChanged = nullptr;
}

bool TFRM_SaveCard::WndProc(TWinMsgEvent& msg)
{
    try {
        switch (msg.Msg) {
        case plxrec::kStepConfInfoDone:
        case plxrec::Done(plxrec::kConfInfoLoad):
            RefreshTitle();
            return true;
        case plxrf::kCardFree:
            OnCardFree(reinterpret_cast<tagRFCardInfo*>(msg.WParam));
            return true;
        case plxrf::kCardHeld:
            OnCardHeld(reinterpret_cast<tagRFCardInfo*>(msg.WParam), reinterpret_cast<TOneMember*>(msg.LParam));
            return true;
        case plxrf::kLookupFailed:
            OnLookupFailed(reinterpret_cast<tagRFCardInfo*>(msg.WParam));
            return true;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::WndProc(msg);
}
