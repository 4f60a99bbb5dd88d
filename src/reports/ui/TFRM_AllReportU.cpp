/*
 * Drives the report window from one static table: a row per tab gives its captions, query code,
 * progress window, columns and need for a pick list, and the controls and button actions are
 * derived from it by tab number. A query puts a code on the message queue; its rows come back
 * later through WndProc, which hands them to the tab's list. An export goes through the tab's
 * progress window instead and takes nothing from the list on screen. The tab number indexes the
 * table and the control arrays alike, so their order must agree.
 */
#include "TFRM_AllReportU.h"

#include "ReportCodesU.h"
#include "TFRM_ExcelProcBaseU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TProposalOptU.h"
#include "TReportListViewU.h"
#include "TReportMailboxU.h"
#include "TReportTextU.h"
#include "TSignByMemCodesU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignCodesU.h"
#include "TSkinUnitU.h"
#include "TTextBufferU.h"
#include "TUiUtilU.h"
#include "TVotingCodesU.h"
#include "VaruU.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include <exception>
#include <functional>
#include <initializer_list>
#include <vector>

TFRM_AllReport* FRM_AllReport = nullptr;

using plxui::Cap;
using plxui::Lang;
using plxui::LangOr;
using plxui::Q;

namespace {
using L = TLanguage;
using TText = std::string TLanguage::*;
using R = TReportCon;

constexpr int kClientW = 862, kClientH = 465, kPanelH = 40;
constexpr int kQueryX = 50, kExportX = 200, kButtonW = 100, kButtonH = 25, kPickW = 350;

// What a tab needs chosen before it can be queried or exported. Any value but pkNone makes
// BuildControls create a label and a pick list, and pkProposals selects the label's wording; the
// two task kinds are handled alike.
enum TPick { pkNone, pkSeatTasks, pkProposals, pkMemberTasks };

// A header text as a pointer to a TLanguage member, looked up again whenever SetCaptions runs, and
// the column's design width in pixels.
struct TColumn {
    TText Caption;
    int Width;
};

struct TTab {
    TText Caption;
    const char* BuiltIn;
    int QueryCode;
    TWndId Progress;
    TPick Pick;
    bool Sorted;
    std::vector<TColumn> Columns;
};

// The ten tabs in page order (the order of TReportCon::TList).
const std::vector<TTab>& Tabs()
{
    // Built on the first call and shared from then on. BuildControls and SetCaptions read kTabs
    // entries without a bounds check, so a new tab needs an entry here at its TReportCon::TList
    // position. Cells are matched to columns by position, so columns must follow the cell order of
    // the row set. Some texts serve several tabs, such as FRM_AllReport_Text58 in the vote detail
    // and the unsigned list; changing it changes both headers.
    static const std::vector<TTab> tabs = {
        {&L::FRM_AllReport_Text2, "会议日程信息", plxreports::kQueryAgenda, W_ExcelMeetSaveProc, pkNone, true,
         {{&L::FRM_AllReport_Text10, 105}, {&L::FRM_AllReport_Text11, 100}, {&L::FRM_AllReport_Text12, 100},
          {&L::FRM_AllReport_Text13, 70}, {&L::FRM_AllReport_Text14, 70}, {&L::FRM_AllReport_Text15, 70},
          {&L::FRM_AllReport_Text16, 100}}},
        {&L::FRM_AllReport_Text3, "议案信息", plxreports::kQueryProposals, W_ExcelConferSaveProc, pkNone, true,
         {{&L::FRM_AllReport_Text19, 50}, {&L::FRM_AllReport_Text20, 50}, {&L::FRM_AllReport_Text21, 100},
          {&L::FRM_AllReport_Text22, 80}, {&L::FRM_AllReport_Text23, 90}, {&L::FRM_AllReport_Text24, 80},
          {&L::FRM_AllReport_Text25, 80}, {&L::FRM_AllReport_Text26, 110}, {&L::FRM_AllReport_Text27, 80},
          {&L::FRM_AllReport_Text28, 60}, {&L::FRM_AllReport_Text67, 50}, {&L::FRM_AllReport_Text70, 50},
          {&L::FRM_AllReport_Text71, 50}, {&L::FRM_AllReport_Text72, 50}, {&L::FRM_AllReport_Text73, 50}}},
        {&L::FRM_AllReport_Text4, "代表资料", plxreports::kQueryMembers, W_ExcelSaveProc, pkNone, false,
         {{&L::FRM_AllReport_Text30, 90}, {&L::FRM_AllReport_Text31, 50}, {&L::FRM_AllReport_Text32, 50},
          {&L::FRM_AllReport_Text33, 100}, {&L::FRM_AllReport_Text34, 80}, {&L::FRM_AllReport_Text35, 70},
          {&L::FRM_AllReport_Text36, 50}, {&L::FRM_AllReport_Text37, 90}, {&L::FRM_AllReport_Text38, 90},
          {&L::FRM_AllReport_Text39, 90}, {&L::FRM_AllReport_Text40, 100}, {&L::FRM_AllReport_Text41, 50},
          {&L::FRM_AllReport_Text42, 100}, {&L::FRM_AllReport_Text43, 100}, {&L::FRM_AllReport_Text44, 100},
          {&L::FRM_AllReport_Text45, 120}}},
        {&L::FRM_AllReport_Text5, "签到明细", plxreports::kQuerySignDetail, W_ExcelSignSaveProc, pkSeatTasks, false,
         {{&L::FRM_AllReport_Text46, 100}, {&L::FRM_AllReport_Text47, 100}, {&L::FRM_AllReport_Text48, 100},
          {&L::FRM_AllReport_Text49, 100}, {&L::FRM_AllReport_Text50, 150}}},
        {&L::FRM_AllReport_Text6, "签到结果", plxreports::kQuerySignResults, W_ExcelSignExSaveProc, pkNone, false,
         {{&L::FRM_AllReport_Text52, 150}, {&L::FRM_AllReport_Text53, 150}, {&L::FRM_AllReport_Text54, 150},
          {&L::FRM_AllReport_Text55, 105}, {&L::FRM_AllReport_Text56, 90}, {&L::FRM_AllReport_Text57, 90}}},
        {&L::FRM_AllReport_Text7, "表决明细", plxreports::kQueryVoteDetail, W_ExcelVoteSaveProc, pkProposals, false,
         {{&L::FRM_AllReport_Text58, 100}, {&L::FRM_AllReport_Text59, 70}, {&L::FRM_AllReport_Text60, 100},
          {&L::FRM_AllReport_Text61, 150}, {&L::FRM_AllReport_Text62, 80}}},
        {&L::FRM_AllReport_Text8, "表决结果", plxreports::kQueryVoteResults, W_ExcelVoteExSaveProc, pkNone, false,
         {{&L::FRM_AllReport_Text64, 100}, {&L::FRM_AllReport_Text65, 100}, {&L::FRM_AllReport_Text66, 200},
          {&L::FRM_AllReport_Text67, 50}, {&L::FRM_AllReport_Text68, 50}, {&L::FRM_AllReport_Text70, 50},
          {&L::FRM_AllReport_Text74, 50}, {&L::FRM_AllReport_Text71, 50}, {&L::FRM_AllReport_Text75, 50},
          {&L::FRM_AllReport_Text72, 50}, {&L::FRM_AllReport_Text76, 50}, {&L::FRM_AllReport_Text73, 50},
          {&L::FRM_AllReport_Text77, 50}}},
        {&L::FRM_AllReport_Text9, "未签到明细", plxreports::kQueryUnsigned, W_ExcelUnSignSaveProc, pkSeatTasks, false,
         {{&L::FRM_AllReport_Text58, 100}, {&L::FRM_AllReport_Text59, 70}, {&L::FRM_AllReport_Text48, 100},
          {&L::FRM_AllReport_Text49, 120}}},
        {&L::FRM_AllReport_Text78, "远程签到明细", plxreports::kQueryMemberSignDetail, W_ExcelFarSignSaveProc,
         pkMemberTasks, false,
         {{&L::FRM_AllReport_Text79, 100}, {&L::FRM_AllReport_Text80, 70}, {&L::FRM_AllReport_Text81, 100},
          {&L::FRM_AllReport_Text82, 100}, {&L::FRM_AllReport_Text83, 130}, {&L::FRM_AllReport_Text84, 150}}},
        {&L::FRM_AllReport_Text85, "远程签到结果", plxreports::kQueryMemberSignResults, W_ExcelFarSignExSaveProc,
         pkNone, false,
         {{&L::FRM_AllReport_Text86, 100}, {&L::FRM_AllReport_Text87, 100}, {&L::FRM_AllReport_Text88, 250},
          {&L::FRM_AllReport_Text89, 105}, {&L::FRM_AllReport_Text90, 100}, {&L::FRM_AllReport_Text91, 100}}},
    };
    return tabs;
}

// Guards the array accesses against tab numbers from outside, such as the WParam of a message.
bool ValidTab(int tab)
{
    return tab >= 0 && tab < TFRM_AllReport::kTabs;
}

void Fill(QComboBox* box, const std::vector<std::string>& items)
{
    if (!box)
        return;
    box->clear();
    for (const std::string& s : items)
        box->addItem(Q(s));
    // Adding to an empty combo box makes its first item current, so that choice is taken back
    // here. Until the user picks an item, Query and Export find no id and do nothing.
    box->setCurrentIndex(-1);
}

// Empties the pick lists, then fills each with an item "id-name" per
// record of a store's list, in list order, read under the list's lock. 1, or
// -1 when there is no list or its lock was not obtained (the pick lists stay
// empty); a failure while reading keeps the items read so far.
template <class T>
int Refill(TRecordList<T>* list, std::string T::*id, std::string T::*name, std::initializer_list<QComboBox*> boxes)
{
    // The texts are gathered under the lock and put into the boxes after its release, so the store
    // is not held while widgets update.
    std::vector<std::string> items;
    bool ok = list && list->Lock() == 0;
    if (ok) {
        // Caught here so that Unlock is reached even when building a text throws.
        try {
            for (const T& rec : *list)
                items.push_back(rec.*id + "-" + rec.*name);
        } catch (const std::exception&) {
        }
        list->Unlock();
    }
    for (QComboBox* box : boxes)
        Fill(box, items);
    return ok ? 1 : -1;
}
}

TFRM_AllReport::TFRM_AllReport(QWidget* parent)
    : TPlxForm(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    // Closed by its title bar's button, or by Esc.
    SetEscapeCloses();
    // A failure here is swallowed so that construction completes and the window is still
    // registered below.
    try {
        setWindowTitle(QStringLiteral("统计报表"));
        // Without this attribute a QWidget subclass does not paint the background its style sheet
        // sets.
        setAttribute(Qt::WA_StyledBackground, true);
        BuildControls();
        SetCaptions();
    } catch (const std::exception&) {
    }
    plxwnd::Register(W_AllReport, this);
}

TFRM_AllReport::~TFRM_AllReport()
{
    plxui::UnregisterForm(W_AllReport, this, FRM_AllReport);
}

// Builds the pages from Tabs(), a list above a strip of buttons, all with empty captions.
// SetCaptions must run afterwards to set the texts and to place the pick lists.
void TFRM_AllReport::BuildControls()
{
    TSkinUnit::Apply(g_SkinUnit1, this);
    resize(kClientW, kClientH);
    setMinimumSize(kClientW, kClientH);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_bsSheetFarSignEx = new QTabWidget(this);
    m_bsSheetFarSignEx->setUsesScrollButtons(true);
    // Ten tabs share the window's width: narrower side padding than the
    // skin's lets the longer English captions all show at 1024 pixels. The
    // selected tab keeps the weight of the others (the skin marks it by its
    // colours), so that choosing a tab never widens the strip and pushes
    // the last tab out of sight.
    m_bsSheetFarSignEx->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding-left: 5px; padding-right: 5px; margin-right: 1px; }"
                       "QTabBar::tab:selected { font-weight: normal; }"));
    lay->addWidget(m_bsSheetFarSignEx);

    const auto& tabs = Tabs();
    for (int t = 0; t < kTabs; ++t) {
        const TTab& def = tabs[size_t(t)];
        auto* page = new QWidget(m_bsSheetFarSignEx);
        auto* pl = new QVBoxLayout(page);
        pl->setContentsMargins(2, 2, 2, 0);
        pl->setSpacing(0);
        auto* list = new TReportListView(page);
        list->SetSorted(def.Sorted);
        for (const TColumn& c : def.Columns)
            list->AddColumn(std::string(), c.Width);
        pl->addWidget(list, 1);
        auto* panel = new QWidget(page);
        panel->setFixedHeight(kPanelH);
        pl->addWidget(panel);

        auto* query = new QPushButton(panel);
        query->setAutoDefault(false);
        query->setGeometry(kQueryX, (kPanelH - kButtonH) / 2, kButtonW, kButtonH);
        // t is captured by value, so the button keeps its own tab number after the loop moves on.
        connect(query, &QPushButton::clicked, this, [this, t] { Query(t); });
        auto* exportButton = new QPushButton(panel);
        exportButton->setAutoDefault(false);
        exportButton->setGeometry(kExportX, (kPanelH - kButtonH) / 2, kButtonW, kButtonH);
        connect(exportButton, &QPushButton::clicked, this, [this, t] { Export(t); });

        if (def.Pick != pkNone) {
            m_PickLabels[size_t(t)] = new QLabel(panel);
            auto* box = new QComboBox(panel);
            box->setEditable(false);
            box->setMaxVisibleItems(20);
            // The member is chosen by tab number, not by Pick. A further tab with a pick list
            // needs its own branch here and a case in PickList, as the last branch takes whatever
            // is left.
            if (t == R::rlSignDetail)
                m_bsCBSign = box;
            else if (t == R::rlUnsigned)
                m_bsCBUnSign = box;
            else if (t == R::rlVoteDetail)
                m_bsCBVoteID = box;
            else
                m_bsCBFarSign = box;
        }
        m_Lists[size_t(t)] = list;
        m_QueryButtons[size_t(t)] = query;
        m_ExportButtons[size_t(t)] = exportButton;
        m_bsSheetFarSignEx->addTab(page, QString());
    }
    m_bsSheetFarSignEx->setCurrentIndex(0);
}

// Called by SetCaptions once the label has its text, because the label's width comes from that
// text. The label starts at 200 + 100 + 30 = 330; with a text 80 wide the list starts at 330 + 80
// + 6 = 416.
void TFRM_AllReport::PlacePickList(int tab)
{
    QLabel* label = m_PickLabels[size_t(tab)];
    QComboBox* box = PickList(tab);
    if (!label || !box)
        return;
    // Right of the buttons: the label as wide as its text, the list after it.
    const int x = kExportX + kButtonW + 30;
    const int w = label->sizeHint().width();
    label->setGeometry(x, (kPanelH - 20) / 2, w, 20);
    box->setGeometry(x + w + 6, (kPanelH - kButtonH) / 2, kPickW, kButtonH);
}

// Reads the texts anew on each call, so it can be called again when the language table changes. An
// exception ends it with -1 and leaves the captions set up to then.
int TFRM_AllReport::SetCaptions()
{
    try {
        setWindowTitle(Cap(&L::FRM_AllReport_Text1, "统计报表"));
        const auto& tabs = Tabs();
        for (int t = 0; t < kTabs; ++t) {
            const TTab& def = tabs[size_t(t)];
            m_bsSheetFarSignEx->setTabText(t, Cap(def.Caption, def.BuiltIn));
            for (size_t c = 0; c < def.Columns.size(); ++c)
                m_Lists[size_t(t)]->SetColumnCaption(int(c), Lang(def.Columns[c].Caption));
            m_QueryButtons[size_t(t)]->setText(Cap(&L::FRM_AllReport_Text17, "查询"));
            m_ExportButtons[size_t(t)]->setText(Cap(&L::FRM_AllReport_Text18, "导出"));
            // Fits the text to 92 of the button's 100 pixels, so that a longer translation keeps
            // clear of the edges.
            for (QPushButton* b : {m_QueryButtons[size_t(t)], m_ExportButtons[size_t(t)]})
                plxui::FitText(b, b->text(), kButtonW - 8);
            if (QLabel* label = m_PickLabels[size_t(t)]) {
                label->setText(def.Pick == pkProposals ? Cap(&L::FRM_AllReport_Text63, "选择议案：")
                                                       : Cap(&L::FRM_AllReport_Text51, "选择签到："));
                PlacePickList(t);
            }
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Undoes the item text that Refill builds: "12-Budget-A" gives "12". The cut is at the first dash,
// so an id must not hold a dash itself. Query and Export treat an empty result as nothing chosen.
std::string TFRM_AllReport::TaskIdOfItem(const std::string& text)
{
    const size_t dash = text.find('-');
    if (dash == std::string::npos)
        return std::string();
    return plxreports::Trim(text.substr(0, dash));
}

TReportListView* TFRM_AllReport::List(int tab) const
{
    return ValidTab(tab) ? m_Lists[size_t(tab)] : nullptr;
}

QPushButton* TFRM_AllReport::QueryButton(int tab) const
{
    return ValidTab(tab) ? m_QueryButtons[size_t(tab)] : nullptr;
}

QPushButton* TFRM_AllReport::ExportButton(int tab) const
{
    return ValidTab(tab) ? m_ExportButtons[size_t(tab)] : nullptr;
}

// Null means that the tab needs no chosen id, which is how Query and Export tell the two kinds of
// tab apart. A number outside the tabs gives null as well, so they check ValidTab first.
QComboBox* TFRM_AllReport::PickList(int tab) const
{
    switch (tab) {
    case R::rlSignDetail: return m_bsCBSign;
    case R::rlUnsigned: return m_bsCBUnSign;
    case R::rlVoteDetail: return m_bsCBVoteID;
    case R::rlMemberSignDetail: return m_bsCBFarSign;
    default: return nullptr;
    }
}

// A result of 1 means that the message was put, not that rows have arrived. They come later with
// kReportRows, and the list shows its former rows until then.
int TFRM_AllReport::Query(int tab)
{
    try {
        if (!ValidTab(tab) || !g_MsgCon)
            return 0;
        const int code = Tabs()[size_t(tab)].QueryCode;
        QComboBox* box = PickList(tab);
        if (!box)
            return g_MsgCon->PutMsg(code, 0) == 1 ? 1 : -1;
        const std::string id = TaskIdOfItem(plxreports::Trim(box->currentText().toStdString()));
        if (id.empty())
            return 0;
        // The queue frees the id's buffer when it cannot take the message.
        return g_MsgCon->PutMsg(code, reinterpret_cast<std::uintptr_t>(plxreports::NewTextBuffer(id))) == 1 ? 1
                                                                                                             : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Hands the tab's progress window the dialog texts and the chosen id, which stays empty for a tab
// without a pick list. Whether the tab has been queried before is not checked.
int TFRM_AllReport::Export(int tab)
{
    try {
        if (!ValidTab(tab))
            return 0;
        std::string id;
        if (QComboBox* box = PickList(tab)) {
            id = TaskIdOfItem(plxreports::Trim(box->currentText().toStdString()));
            if (id.empty())
                return 0;
        }
        // The cast gives null both when FormOf finds no form and when the form is of another
        // class, so either case ends with 0.
        auto* proc = qobject_cast<TFRM_ExcelProcBase*>(plxui::FormOf(Tabs()[size_t(tab)].Progress));
        if (!proc)
            return 0;
        return proc->RunExport(LangOr(&L::FRM_Members_text52, "导出报表"), LangOr(&L::FRM_MainForm_Text1, "文件"), id);
    } catch (const std::exception&) {
        return 0;
    }
}

// One read of the tasks fills the pick lists of two tabs, the sign-in detail and the unsigned
// list. Like the other two refills it drops the user's current choice.
int TFRM_AllReport::RefillSeatTasks()
{
    return Refill(g_SignBySeatOpt ? &g_SignBySeatOpt->m_Tasks : nullptr, &TOneSign::F001, &TOneSign::F002,
                  {m_bsCBSign, m_bsCBUnSign});
}

int TFRM_AllReport::RefillProposals()
{
    return Refill(g_ProposalOpt ? &g_ProposalOpt->Items : nullptr, &TOneProposal::E001, &TOneProposal::E002,
                  {m_bsCBVoteID});
}

int TFRM_AllReport::RefillMemberTasks()
{
    return Refill(g_SignByMemOpt ? &g_SignByMemOpt->m_Tasks : nullptr, &TOneSign::F001, &TOneSign::F002,
                  {m_bsCBFarSign});
}

// Evaluated when the window is shown, not at program start. Without a primary screen it gives a
// null rectangle of width 0, and FitTabs then changes nothing.
std::function<QRect()> TFRM_AllReport::WorkArea = [] {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
};

// Example: window and page control are 862 wide and the tab bar asks for 990. around is 4, so want
// is 994 and the window grows to it in an area of 1920. In an area of 800, want is cut to 800,
// which is no wider than the window, so the window stays at 862.
int TFRM_AllReport::FitTabs(const QRect& area)
{
    // The tab bar's own need, and what the window adds around the bar.
    const int tabs = m_bsSheetFarSignEx->tabBar()->sizeHint().width();
    const int around = width() - m_bsSheetFarSignEx->width() + 4;
    const int want = std::min(tabs + around, area.width());
    if (want <= width())
        return 0;
    resize(want, height());
    return 1;
}

void TFRM_AllReport::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; skipping them keeps the size and place the user gave the window.
    if (!e->spontaneous()) {
        // Every tab in sight where the screen allows: the English captions
        // need more than the design width.
        if (WorkArea)
            FitTabs(WorkArea());
        // Done after the widening, so that the final width is what gets centred.
        plxui::CentreOnScreen(this);
    }
}

// A kReportRows message that is handled ends here. Other messages go on to TPlxForm::WndProc even
// after they have refilled a pick list, and so does one whose handling threw.
bool TFRM_AllReport::WndProc(TWinMsgEvent& msg)
{
    try {
        switch (msg.Msg) {
        case plxreports::kReportRows: {
            const int tab = int(msg.WParam);
            // Take runs before the tab is checked, so rows sent for an unknown tab are taken out
            // and dropped. When nothing is waiting, the list keeps its rows.
            if (auto rows = TReportMailbox::Take(tab); rows && ValidTab(tab))
                m_Lists[size_t(tab)]->SetRows(std::move(*rows));
            return true;
        }
        case plxsign::kTasksLoaded:
        case plxsign::kTaskLoad + 1: RefillSeatTasks(); break;
        case plxvote::kListChanged:
        case plxvote::kLoaded: RefillProposals(); break;
        case plxremote::kTasksLoaded:
        case plxremote::kTaskLoad + 1: RefillMemberTasks(); break;
        default: break;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::WndProc(msg);
}
