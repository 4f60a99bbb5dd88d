/*
 * Shows the hall's seats with a tick box each and queues open, close or cancel-wait commands for
 * the ticked ones. Showing or refreshing refills the rows from table L12, then has the control
 * window tick the units that speak or wait. Who speaks or waits is asked of FRM_MicControl when
 * needed, whereas the maximum is a copy handed in beforehand. Commands leave through g_MsgCon as
 * plain unit numbers, and the seats whose unit ID is refused are collected for one warning. The
 * state texts change only with a refill.
 */
#include "TFRM_CtrlMicU.h"

#include "MicrophonesFormsU.h"
#include "TComConOptU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MicControlU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMicCodesU.h"
#include "TMicRulesU.h"
#include "TMsgConU.h"
#include "TPendingStoreU.h"
#include "TSkinUnitU.h"
#include "TSqlQueryU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QAction>
#include <QGroupBox>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <exception>

using plxui::Cap;
using plxui::Lang;
using plxui::LangOr;
using plxui::Q;

namespace {
constexpr int kButtonW = 100, kButtonH = 28;
// What a skinned button keeps beside its text (padding and border, both sides).
constexpr int kButtonPadding = 28;
constexpr int kStateColumn = 2;   // the state's sub-item (after unit ID and title)

// One seat as copied out of the query, so that the list can be filled after the locked read has
// ended.
struct TSeatRow {
    std::string SeatNo, UnitId, Title;
};

// Compares the ID texts exactly, without turning them into numbers: "0012" does not match "12"
// here.
bool Holds(const std::vector<std::string>& units, const std::string& unitId)
{
    return std::find(units.begin(), units.end(), unitId) != units.end();
}
}

TFRM_CtrlMic::TFRM_CtrlMic(QWidget* parent) : TPlxForm(parent, Qt::Dialog)
{
    setWindowTitle(QStringLiteral("话筒开关"));
    try {
        // Must run before SetCaptions, which writes to the controls created here.
        BuildControls();
        SetCaptions();
    } catch (const std::exception&) {
    }
    plxui::CentreOnScreen(this);
    plxwnd::Register(W_CtrlMic, this);
}

TFRM_CtrlMic::~TFRM_CtrlMic()
{
    plxui::UnregisterForm(W_CtrlMic, this, FRM_CtrlMic);
}

int TFRM_CtrlMic::BuildControls()
{
    TSkinUnit::Apply(g_SkinUnit1, this);
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedSize(688, 476);

    m_Group = new QGroupBox(QStringLiteral("浏览座位信息"), this);
    m_Group->setGeometry(0, 0, 688, 410);
    m_List = new TFRM_MemberGupListView(m_Group);
    m_List->setGeometry(8, 20, 672, 382);
    m_List->SetImages({QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Seat.bmp", true))});
    m_List->AddColumn("", 80);
    m_List->AddColumn("", 80);
    m_List->AddColumn("", 100);
    m_List->AddColumn("", 120);
    m_List->OnClick = [this] { ListClick(); };
    m_List->OnDblClick = [this] { ListDblClick(); };
    m_List->PopupMenu()->addSeparator();
    // Both items join the list's own popup menu and stay blank until SetCaptions gives them their
    // text.
    m_miOpen = m_List->PopupMenu()->addAction(QString());
    m_miClose = m_List->PopupMenu()->addAction(QString());
    connect(m_miOpen, &QAction::triggered, this, [this] { OpenChecked(); });
    connect(m_miClose, &QAction::triggered, this, [this] { CloseChecked(); });

    auto button = [this](int i, auto action) {
        QPushButton* b = plxui::FormButton(this, QString());
        // The first layout puts the buttons at 10, 120, 230 and 340; SetCaptions moves them again
        // once the caption widths are known.
        b->setGeometry(10 + i * (kButtonW + 10), 420, kButtonW, kButtonH);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    m_btnOpen = button(0, [this] { OpenChecked(); });
    m_btnClose = button(1, [this] { CloseChecked(); });
    m_btnCancel = button(2, [this] { close(); });
    SetDialogButtons(nullptr, m_btnCancel);
    m_btnRefresh = button(3, [this] { RefreshList(); });
    return 1;
}

int TFRM_CtrlMic::SetCaptions()
{
    using L = TLanguage;
    setWindowTitle(Cap(&L::FRM_CtrlMic_text1, "话筒开关"));
    m_Group->setTitle(Cap(&L::FRM_CtrlMic_text2, "浏览座位信息"));
    const plxui::TText columns[4] = {&L::FRM_CtrlMic_text3, &L::FRM_CtrlMic_text4, &L::FRM_CtrlMic_text5,
                                     &L::FRM_CtrlMic_text6};
    for (int c = 0; c < 4; ++c)
        m_List->SetColumnCaption(c, Lang(columns[c]));
    const std::pair<QPushButton*, QString> buttons[] = {{m_btnOpen, Cap(&L::FRM_CtrlMic_text7, "打开话筒")},
                                                         {m_btnClose, Cap(&L::FRM_CtrlMic_text8, "关闭话筒")},
                                                         {m_btnCancel, Cap(&L::FRM_CtrlMic_text9, "取消")},
                                                         {m_btnRefresh, Cap(&L::FRM_CtrlMic_text10, "刷新列表")}};
    // The buttons stand in a row 10 pixels apart, each 100 wide or as wide
    // as its caption needs.
    int left = 10;
    for (const auto& [b, text] : buttons) {
        b->setText(text);
        // A caption 90 pixels wide gives a button of 118, so after a left edge of 10 the next
        // button starts at 138.
        const int w = std::max(kButtonW, b->fontMetrics().horizontalAdvance(text) + kButtonPadding);
        b->setGeometry(left, b->y(), w, kButtonH);
        left += w + 10;
    }
    m_List->SetPopupCaptions(Lang(&L::FRM_CtrlMic_text11), Lang(&L::FRM_CtrlMic_text12));
    m_miOpen->setText(Cap(&L::FRM_CtrlMic_text13, "打开话筒"));
    m_miClose->setText(Cap(&L::FRM_CtrlMic_text14, "关闭话筒"));
    return 1;
}

// A snapshot for the list. OpenChecked reads the speaker count and the mode again from the control
// window, but it relies on the maximum stored here or by SetMaxCount.
void TFRM_CtrlMic::SetDeskValues(int speaking, int waiting, int maxCount, int mode)
{
    m_Speaking = speaking;
    m_Waiting = waiting;
    m_MaxCount = maxCount;
    m_Mode = mode;
}

void TFRM_CtrlMic::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Refilling then would throw away the operator's ticks.
    if (!e->spontaneous())
        RefreshList();
}

int TFRM_CtrlMic::RefreshList()
{
    // Filling comes first because it clears all rows and their ticks; the two calls below then
    // tick the new rows.
    FillSeatList();
    if (FRM_MicControl) {
        FRM_MicControl->CheckSpeakersInSwitchList();
        FRM_MicControl->CheckWaitingInSwitchList();
    }
    return 1;
}

int TFRM_CtrlMic::FillSeatList()
{
    try {
        m_List->ClearRows();
        std::vector<TSeatRow> seats;
        // Only the reading happens inside the locked call; rows are gathered in seats and shown
        // afterwards. When the read fails the method gives -1 and the list stays empty, since its
        // rows are already cleared.
        const bool read = TPendingStore::ReadLocked([&] {
            TSqlQuery& q = TPendingStore::Statement("select L001, L002, L004 from L12 order by L001");
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                seats.push_back({q.FieldByName("L001").AsString(), q.FieldByName("L002").AsString(),
                                 q.FieldByName("L004").AsString()});
        });
        if (!read)
            return -1;
        const std::vector<std::string> speaking = FRM_MicControl ? FRM_MicControl->SpeakingUnits()
                                                                 : std::vector<std::string>();
        const std::vector<std::string> waiting = FRM_MicControl ? FRM_MicControl->WaitingUnits()
                                                                : std::vector<std::string>();
        using L = TLanguage;
        const std::string closed = LangOr(&L::FRM_CtrlMic_text18, "话筒关闭");
        const std::string speaks = Lang(&L::FRM_CtrlMic_text15);
        const std::string waits = Lang(&L::FRM_CtrlMic_text16);
        const std::string requests = Lang(&L::FRM_CtrlMic_text17);
        // Holds back repainting while the rows are added. The handler below switches it on again,
        // or an exception halfway would leave the list frozen.
        m_List->setUpdatesEnabled(false);
        for (const TSeatRow& s : seats) {
            std::string state = closed;
            if (Holds(speaking, s.UnitId))
                state = speaks;
            // Tested after speaking, so in NORMAL and APPLY mode a unit in both lists shows as
            // waiting or requesting. In the other modes the waiting list has no effect on the
            // text.
            if (Holds(waiting, s.UnitId) && m_Mode == plxmic::kNormal)
                state = waits;
            else if (Holds(waiting, s.UnitId) && m_Mode == plxmic::kApply)
                state = requests;
            // The seat number is the row's caption and the unit ID its sub-item 0. Open, close and
            // the control window's ticking all read the unit from that place, so the order must
            // stay.
            m_List->AddRow(s.SeatNo, {s.UnitId, s.Title, state});
        }
        m_List->setUpdatesEnabled(true);
        return 1;
    } catch (const std::exception&) {
        m_List->setUpdatesEnabled(true);
        return -1;
    }
}

int TFRM_CtrlMic::OpenChecked()
{
    using namespace plxmic;
    // Taken at the press, as microphones may have opened since the list was shown. Without a
    // control window the count is 0 and the stored mode applies.
    const int speaking = FRM_MicControl ? FRM_MicControl->SpeakingCount() : 0;
    if (FRM_MicControl)
        m_Mode = FRM_MicControl->Mode();
    switch (SwitchListOpen(m_Mode, m_List->CheckedCount(), speaking, m_MaxCount)) {
    case kOpenSend:
        return QueueOpenForChecked();
    case kOpenTooMany:
        plxui::Box(plxmsg::TKind::Warning, &TLanguage::Msg156);
        return 0;
    case kOpenMaxUnknown:
        // Nothing is known to check the ticked seats against: ask first.
        if (g_ComConOpt)
            g_ComConOpt->SendCmd826A();
        plxui::Box(plxmsg::TKind::Warning,
                   LangOr(&TLanguage::FRM_CtrlMic_text20, "中控尚未报告话筒最大数，已向中控查询，请稍后再试。"));
        return 0;
    default:
        return 0;
    }
}

// Runs after OpenChecked has accepted the number of ticked seats; it does not check the limits
// itself. The ticks stay as they are, and the result is 1 when at least one seat was not skipped.
int TFRM_CtrlMic::QueueOpenForChecked()
{
    std::vector<std::string> skipped;
    int sent = 0;
    for (int r = 0; r < m_List->RowCount(); ++r) {
        if (!m_List->Checked(r))
            continue;
        const int unit = plxmic::UnitOf(m_List->SubItem(r, 0));
        if (unit == 0) {
            // The message names the seat number, which the operator can find in the list, and the
            // loop goes on with the next row.
            skipped.push_back(m_List->Caption(r));
            continue;
        }
        if (g_MsgCon)
            g_MsgCon->PutMsg(plxmic::kOpen, std::uintptr_t(unit));
        ++sent;
    }
    ReportSkipped(skipped);
    return sent > 0 ? 1 : 0;
}

int TFRM_CtrlMic::CloseChecked()
{
    if (!FRM_MicControl)
        return 0;
    // Both lists are fetched once, so the two passes below work from the same picture even if
    // reports arrive meanwhile.
    const std::vector<std::string> speaking = FRM_MicControl->SpeakingUnits();
    const std::vector<std::string> waiting = FRM_MicControl->WaitingUnits();
    std::vector<std::string> skipped;
    int sent = 0;
    // Waiting units first: a unit in both lists is only taken off the waiting list.
    auto pass = [&](const std::vector<std::string>& units, int code) {
        for (int r = 0; r < m_List->RowCount(); ++r) {
            const std::string unitId = m_List->SubItem(r, 0);
            if (!m_List->Checked(r) || !Holds(units, unitId))
                continue;
            const int unit = plxmic::UnitOf(unitId);
            if (unit == 0) {
                // A refused row keeps its tick and can turn up in both passes; this test names its
                // seat only once.
                if (std::find(skipped.begin(), skipped.end(), m_List->Caption(r)) == skipped.end())
                    skipped.push_back(m_List->Caption(r));
                continue;
            }
            if (g_MsgCon)
                g_MsgCon->PutMsg(code, std::uintptr_t(unit));
            // Removing the tick is what keeps the second pass off this row. Unit 12, ticked and in
            // both lists, gets a cancel-wait in the first pass and no close in the second.
            m_List->SetChecked(r, false);
            ++sent;
        }
    };
    pass(waiting, plxmic::kCancelWait);
    pass(speaking, plxmic::kClose);
    ReportSkipped(skipped);
    return sent > 0 ? 1 : 0;
}

void TFRM_CtrlMic::ReportSkipped(const std::vector<std::string>& seats)
{
    if (seats.empty())
        return;
    // Joins the seat numbers into one text, so that 3 and 7 appear as "3, 7" in a single message.
    std::string list;
    for (const std::string& s : seats)
        list += (list.empty() ? "" : ", ") + s;
    plxui::Box(plxmsg::TKind::Warning,
               LangOr(&TLanguage::FRM_CtrlMic_text19, "以下座位的设备ID不是有效的单元号，未发送：") + " " + list);
}

void TFRM_CtrlMic::SetOpenCloseEnabled(bool on)
{
    // Buttons and menu items are switched together because they start the same two operations.
    for (QPushButton* b : {m_btnOpen, m_btnClose})
        b->setEnabled(on);
    m_miOpen->setEnabled(on);
    m_miClose->setEnabled(on);
}

int TFRM_CtrlMic::ListClick()
{
    if (m_List->Selected() < 0)
        return 0;
    // What counts is the number of ticked rows, not the selected row: a click on an unticked row
    // leaves both operations enabled while another row is ticked.
    SetOpenCloseEnabled(m_List->CheckedCount() > 0);
    return 1;
}

int TFRM_CtrlMic::ListDblClick()
{
    const int row = m_List->currentRow();
    // Both tests are needed: a row must be selected, and the current row, whose tick is turned
    // over, must exist.
    if (m_List->Selected() < 0 || row < 0)
        return 0;
    m_List->SetChecked(row, !m_List->Checked(row));
    return 1;
}
