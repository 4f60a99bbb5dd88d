/*
 * Assigns delegates to seats on the hall plan for the chosen agenda item: a member row dropped on
 * a seat assigns it, a right click on the plan takes the assignment away. Changes go to
 * g_SeatWithMemOpt, and ShowAgendaItem then copies the item's assignments from that store into
 * g_MemSetArrange, which the paint box shows. m_CaldrCopy and m_MemberCopy hold the records behind
 * the two lists, and a row number is also an index into them, so a copy and its rows must change
 * together. Loads, filter answers and save results arrive as messages in WndProc. A load that
 * reaches a window never shown just sets a pending flag, so EnsureMembers or EnsureAgenda has to
 * run before the rows are read.
 */
#include "TFRM_SeatByMemU.h"

#include "TConfCaldrOptU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MemberGupU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMemSetArrangeU.h"
#include "TMemberFilterU.h"
#include "TMemberVectorOptU.h"
#include "TMsgBoxU.h"
#include "TPendingStoreU.h"
#include "TProcFormU.h"
#include "TRecordsCodesU.h"
#include "TSeatCodesU.h"
#include "TSeatMapBoxU.h"
#include "TSeatWithMemCodesU.h"
#include "TSeatWithMemOptU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>
#include <exception>
#include <memory>

TFRM_SeatByMem* FRM_SeatByMem = nullptr;

using plxui::Q;
using plxui::S;
using plxui::TText;
using plxui::Lang;
using plxui::LangOr;
using plxui::Cap;
using plxui::Box;

namespace {
// The seven filter kinds in the order of the filter's column kinds.
struct TKindText {
    // The language text of the kind; Cap is given Default along with it.
    TText Member;
    const char* Default;
};
// The position in this table is the filter kind itself: SetCaptions adds the entries in this order
// and FilterMembers casts the chosen index to TMemberFilterKind. Moving a row here would filter by
// another column than the one shown.
const TKindText kKinds[mfkCount] = {
    {&TLanguage::TFRM_SeatByMem_text15, "全部包含"}, {&TLanguage::TFRM_SeatByMem_text16, "名字包含"},
    {&TLanguage::TFRM_SeatByMem_text17, "代表团包含"}, {&TLanguage::TFRM_SeatByMem_text18, "民族包含"},
    {&TLanguage::TFRM_SeatByMem_text19, "语言包含"}, {&TLanguage::TFRM_SeatByMem_text20, "单位包含"},
    {&TLanguage::TFRM_SeatByMem_text21, "职务包含"},
};

// The filter-kind box is narrow: a text wider than the box is shown cut
// with an ellipsis (and whole in the drop-down and the tooltip) rather than
// clipped in the middle of a letter.
class TKindBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Draws in two steps so that the cut text reaches the label alone. The change is made in
        // the local style option, so the item's own text stays whole for the drop-down and the
        // tooltip.
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        // The 4 pixels are taken off the edit field so that the ellipsis does not touch its edge.
        opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, field.width() - 4);
        p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }
};

// Side panel layout (pixels).
constexpr int kAgendaHeight = 120;
// Must hold the list and the controls below it. The filter row starts at 18 + 400 + 13 = 431, the
// save row at 465, the hall button at 501 and the back button at 537; that one is 26 high and ends
// at 563, within the 580.
constexpr int kMembersHeight = 580;
// Leaves room for the title of the group box above the list.
constexpr int kListPanelTop = 18;
constexpr int kListPanelHeight = 400;
// Height of the filter controls; the buttons are made 2 pixels higher.
constexpr int kRowHeight = 24;
}

// SetCaptions uses the controls that BuildControls makes, so the order of the two calls matters.
// Registration stands after the try block and therefore also happens when building ended in an
// exception.
TFRM_SeatByMem::TFRM_SeatByMem(QWidget* parent)
    : TPlxForm(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint)
{
    try {
        setWindowTitle(QStringLiteral("座位编排"));
        // Without this attribute Qt does not paint a style sheet background on a plain QWidget
        // subclass.
        setAttribute(Qt::WA_StyledBackground, true);
        BuildControls();
        SetCaptions();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    plxwnd::Register(W_SeatByMem, this);
}

TFRM_SeatByMem::~TFRM_SeatByMem()
{
    plxui::UnregisterForm(W_SeatByMem, this, FRM_SeatByMem);
}

// Makes the controls from left to right: the scrolled plan, the toggle bar and the side panel. The
// texts set here are defaults that SetCaptions replaces. Returns 1, or -1 when an exception
// stopped the work part way.
int TFRM_SeatByMem::BuildControls()
{
    try {
        plxui::SkinMaximised(this, 1024, 768);

        auto* root = new QHBoxLayout(this);
        root->setContentsMargins(0, 0, 0, 0);
        root->setSpacing(0);

        // --- the plan, scrolled
        m_MapArea = new QScrollArea(this);
        // The plan keeps the fixed size that SizeMap gives it and is scrolled; a resizable widget
        // would be stretched to the viewport instead.
        m_MapArea->setWidgetResizable(false);
        m_MapArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_MapArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Made without a parent because setWidget below hands it to the scroll area, which then
        // owns it.
        m_PaintBox = new TSeatMapBox();
        m_PaintBox->SetMap(g_MemSetArrange);
        // A starting size that holds until SizeMap sets the size of the hall.
        m_PaintBox->setFixedSize(200, 200);
        m_PaintBox->OnMouseDown = [this](Qt::MouseButton button, int x, int y) {
            if (button == Qt::RightButton)
                RemoveAssignmentAt(x, y);
        };
        m_MapArea->setWidget(m_PaintBox);
        // The stretch of 1 gives the plan whatever width the two fixed-width panels leave, so it
        // grows when the side panel is hidden.
        root->addWidget(m_MapArea, 1);

        // --- the bar that hides and shows the side panel
        m_ToggleBar = new QWidget(this);
        m_ToggleBar->setFixedWidth(kToggleWidth);
        m_ToggleImage = new QLabel(m_ToggleBar);
        m_ToggleImage->setGeometry(0, 0, kToggleWidth, 130);
        m_ToggleImage->setPixmap(plxui::LoadPicture(g_AppPath + "Images/hide.bmp"));
        m_ToggleImage->setCursor(Qt::PointingHandCursor);
        // The image is watched for the press that toggles the panel, the bar for resizes that move
        // the image; both end in eventFilter.
        m_ToggleImage->installEventFilter(this);
        m_ToggleBar->installEventFilter(this);
        root->addWidget(m_ToggleBar);

        // --- the side panel
        m_SidePanel = new QWidget(this);
        m_SidePanel->setFixedWidth(kSideWidth);
        root->addWidget(m_SidePanel);

        // Both lists are made the same way. The order of the icons matters, since the image number
        // passed to AddRow picks from them.
        auto list = [&](QWidget* parent, std::vector<QIcon> icons) {
            auto* l = new TFRM_MemberGupListView(parent);
            l->SetTickBoxes(false);
            l->SetImages(std::move(icons));
            return l;
        };
        m_GrpAgenda = new QGroupBox(QStringLiteral("全部与会人员"), m_SidePanel);
        m_GrpAgenda->setGeometry(0, 0, kSideWidth, kAgendaHeight);
        m_LstAgenda = list(m_GrpAgenda, {QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Calendar.bmp", true))});
        m_LstAgenda->setGeometry(2, kListPanelTop, kSideWidth - 4, kAgendaHeight - kListPanelTop - 2);
        m_LstAgenda->AddColumn("会议编号", 80);
        m_LstAgenda->AddColumn("会议名称", 140);
        m_LstAgenda->AddColumn("会议标题", 100);
        m_LstAgenda->OnClick = [this] { ShowAgendaItem(); };
        // Choosing with the keys shows the item as a click does.
        connect(m_LstAgenda, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
            // A move to another column of the same row would reload the same item, and a row of -1
            // means that no cell is current, so both are skipped.
            if (row != previous && row >= 0)
                ShowAgendaItem();
        });

        m_GrpMembers = new QGroupBox(QStringLiteral("全部与会人员"), m_SidePanel);
        m_GrpMembers->setGeometry(0, kAgendaHeight, kSideWidth, kMembersHeight);
        m_MemberPanel = new QWidget(m_GrpMembers);
        m_MemberPanel->setGeometry(2, kListPanelTop, kSideWidth - 4, kListPanelHeight);
        m_LstMembers = list(m_MemberPanel, {QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Male.bmp", true)),
                                            QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Female.bmp", true))});
        m_LstMembers->setGeometry(0, 0, kSideWidth - 4, kListPanelHeight);
        m_LstMembers->AddColumn("代表编号", 80);
        m_LstMembers->AddColumn("姓名", 90);
        m_LstMembers->AddColumn("代表团", 180);
        // A press on a member may begin a drag. With no agenda item chosen there is nothing to
        // assign to, so the drag is cancelled at once and the operator is told why.
        m_LstMembers->OnMouseDown = [this](Qt::MouseButton, int) {
            std::string agenda;
            if (!SelectedAgenda(agenda)) {
                m_LstMembers->CancelDrag();
                Box(plxmsg::TKind::Information, &TLanguage::TFRM_SeatByMemNew_Msg1);
            }
        };
        m_LstMembers->AcceptsOtherDrop = [this](const QPoint& global) { return AcceptsDropAt(global); };
        // The drop position is global, while the seat hit test works in plan coordinates; mapping
        // through the paint box also accounts for the scroll position.
        m_LstMembers->OnOtherDrop = [this](const QPoint& global) {
            const QPoint at = m_PaintBox->mapFromGlobal(global);
            DropMember(at.x(), at.y());
        };

        const int filterTop = kListPanelTop + kListPanelHeight + 13;
        m_CmbFilterKind = new TKindBox(m_GrpMembers);
        m_CmbFilterKind->setGeometry(10, filterTop, 105, kRowHeight);
        m_EdtFilter = new QLineEdit(m_GrpMembers);
        m_EdtFilter->setGeometry(10 + 105 + 5, filterTop, 90, kRowHeight);
        connect(m_EdtFilter, &QLineEdit::returnPressed, this, [this] { FilterMembers(); });
        auto button = [&](const char* text, int left, int top, int width, auto action) {
            auto* b = new QPushButton(QString::fromUtf8(text), m_GrpMembers);
            b->setGeometry(left, top, width, kRowHeight + 2);
            // Keeps Enter from pressing one of these buttons as a dialog's automatic default;
            // Enter in the filter box runs the filter through returnPressed.
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, action);
            return b;
        };
        m_BtnFilter = button("开始筛选", 10 + 105 + 5 + 90 + 5, filterTop - 3, 75, [this] { FilterMembers(); });
        const int saveTop = filterTop + kRowHeight + 10;
        m_BtnSave = button("保存", 10, saveTop, 135, [this] { SaveAssignments(); });
        m_BtnByNumber = button("按号入座", 10 + 135 + 10, saveTop, 135, [this] { AssignByNumber(); });
        const int hallTop = saveTop + kRowHeight + 2 + 10;
        m_BtnHallSetup = button("会场设置", 10, hallTop, 285, [this] { plxui::MoveToForm(this, W_FieldArrange); });
        m_BtnBack = button("返回上级", 10, hallTop + kRowHeight + 2 + 10, 285, [this] { close(); });
        SetDialogButtons(nullptr, m_BtnBack);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Sets the texts in the current language and fills the filter-kind box, so it needs the controls
// to exist. Returns 1, or -1 on an exception.
int TFRM_SeatByMem::SetCaptions()
{
    try {
        setWindowTitle(Cap(&TLanguage::TFRM_SeatByMem_text1, "座位编排"));
        m_GrpAgenda->setTitle(Cap(&TLanguage::TFRM_SeatByMem_text2, "全部与会人员"));
        m_GrpMembers->setTitle(Cap(&TLanguage::TFRM_SeatByMem_text3, "全部与会人员"));
        m_LstAgenda->SetColumnCaption(0, LangOr(&TLanguage::TFRM_SeatByMem_text4, "会议编号"));
        m_LstAgenda->SetColumnCaption(1, LangOr(&TLanguage::TFRM_SeatByMem_text5, "会议名称"));
        m_LstAgenda->SetColumnCaption(2, LangOr(&TLanguage::TFRM_SeatByMem_text6, "会议标题"));
        m_LstMembers->SetColumnCaption(0, LangOr(&TLanguage::TFRM_SeatByMem_text7, "代表编号"));
        m_LstMembers->SetColumnCaption(1, LangOr(&TLanguage::TFRM_SeatByMem_text8, "姓名"));
        m_LstMembers->SetColumnCaption(2, LangOr(&TLanguage::TFRM_SeatByMem_text9, "代表团"));
        m_BtnFilter->setText(Cap(&TLanguage::TFRM_SeatByMem_text10, "开始筛选"));
        m_BtnSave->setText(Cap(&TLanguage::TFRM_SeatByMem_text11, "保存"));
        m_BtnByNumber->setText(Cap(&TLanguage::TFRM_SeatByMem_text12, "按号入座"));
        m_BtnHallSetup->setText(Cap(&TLanguage::TFRM_SeatByMem_text13, "会场设置"));
        m_BtnBack->setText(Cap(&TLanguage::TFRM_SeatByMem_text14, "返回上级"));
        m_CmbFilterKind->clear();
        for (const TKindText& k : kKinds)
            m_CmbFilterKind->addItem(Cap(k.Member, k.Default));
        m_CmbFilterKind->setCurrentIndex(0);
        // The kind box is narrow: its entries are shown whole in the drop-down.
        m_CmbFilterKind->view()->setMinimumWidth(m_CmbFilterKind->view()->sizeHintForColumn(0) + 24);
        for (int i = 0; i < m_CmbFilterKind->count(); ++i)
            m_CmbFilterKind->setItemData(i, m_CmbFilterKind->itemText(i), Qt::ToolTipRole);
        auto tip = [this](int i) { m_CmbFilterKind->setToolTip(m_CmbFilterKind->itemText(i)); };
        connect(m_CmbFilterKind, &QComboBox::currentIndexChanged, this, tip);
        // Index 0 was chosen before the connection above was made, so its tooltip is set by hand.
        tip(0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ------------------------------------------------------------- the map ---

bool TFRM_SeatByMem::SelectedAgenda(std::string& caption) const
{
    // Cleared first, so a caller that gets false also gets an empty caption.
    caption.clear();
    // Makes the rows of a waiting load before the selection is read. Filling blocks the list's
    // signals, so it cannot come back here through ShowAgendaItem.
    EnsureAgenda();
    const int row = m_LstAgenda ? m_LstAgenda->Selected() : -1;
    if (row < 0)
        return false;
    caption = m_LstAgenda->Caption(row);
    return true;
}

// Brings the map in line with the store for the selected item; the actions that change assignments
// call it afterwards instead of altering the map themselves. Returns 0 with the map untouched when
// no item is selected or there is no map, and -1 on an exception.
int TFRM_SeatByMem::ShowAgendaItem()
{
    try {
        std::string caption;
        if (!SelectedAgenda(caption))
            return 0;
        const std::string id = TPendingStore::Trim(caption);
        // Stays empty when there is no store, and the map then gets an empty set of assignments.
        TSeatWithMemVector copies;
        if (g_SeatWithMemOpt)
            g_SeatWithMemOpt->CopyAgendaItem(id, copies);
        if (!g_MemSetArrange)
            return 0;
        // The store's lock is released before the map's is taken.
        g_MemSetArrange->SetAssignments(copies);
        g_MemSetArrange->Redraw();
        PaintMap();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// A drop needs a chosen agenda item and a point on the visible part of the plan.
bool TFRM_SeatByMem::AcceptsDropAt(const QPoint& global) const
{
    std::string agenda;
    if (!SelectedAgenda(agenda) || !m_PaintBox->isVisible())
        return false;
    const QPoint inView = m_MapArea->viewport()->mapFromGlobal(global);
    // The plan can be larger than its viewport. With a plan 2000 wide in a viewport 700 wide, a
    // point at x = 800 lies over the side panel yet still inside the plan's rectangle, so the
    // viewport has to be tested too.
    if (!m_MapArea->viewport()->rect().contains(inView))
        return false;
    return m_PaintBox->rect().contains(m_PaintBox->mapFromGlobal(global));
}

// Assigns the selected member to the seat at (x, y), in plan coordinates. Returns 1 when the
// assignment was handed to the store, 0 when a member, an item, a seat or the store is lacking,
// and -1 on an exception.
int TFRM_SeatByMem::DropMember(int x, int y)
{
    try {
        std::string id;
        // Has to come before the row is read, because a waiting load replaces both the rows and
        // the copy they index.
        EnsureMembers();
        const int row = m_LstMembers->Selected();
        if (!SelectedAgenda(id) || row < 0 || row >= int(m_MemberCopy.size()))
            return 0;
        const TOneMember member = m_MemberCopy[size_t(row)];
        std::string seat;
        if (g_MemSetArrange)
            g_MemSetArrange->HitTestSeat(x, y, seat);
        // An empty seat name means that the hit test found no seat under the pointer.
        if (TPendingStore::Trim(seat).empty() || !g_SeatWithMemOpt)
            return 0;
        g_SeatWithMemOpt->AssignMember(id, seat, std::string(), 1, member);
        ShowAgendaItem();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Answers the right click on the plan; the map is shown again from the store afterwards.
int TFRM_SeatByMem::RemoveAssignmentAt(int x, int y)
{
    try {
        std::string id;
        if (!SelectedAgenda(id))
            return 0;
        std::string seat;
        if (g_MemSetArrange)
            g_MemSetArrange->HitTestSeat(x, y, seat);
        if (g_SeatWithMemOpt)
            g_SeatWithMemOpt->UnassignSeat(id, seat);
        ShowAgendaItem();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SeatByMem::PaintMap()
{
    // Asks Qt for a repaint later on; nothing is drawn within this call.
    if (m_PaintBox)
        m_PaintBox->update();
    return 1;
}

// Fits the paint box to the hall, first letting the hall grow to its extent. Without a map, or
// when its lock is not obtained, the size becomes 0 by 0.
int TFRM_SeatByMem::SizeMap()
{
    try {
        int w = 0, h = 0;
        // A result of 0 means the lock is held. The size is copied out under it and the widget is
        // resized after Unlock, so Qt's layout work does not run while the map is locked.
        if (g_MemSetArrange && g_MemSetArrange->Lock() == 0) {
            g_MemSetArrange->GrowToExtent();
            w = g_MemSetArrange->HallWidth();
            h = g_MemSetArrange->HallHeight();
            g_MemSetArrange->Unlock();
        }
        m_PaintBox->setFixedSize(w, h);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Runs when the seats or the map were loaded anew. The hall grows before the redraw, so the
// picture is made at the final size, and the widget takes that size before it is repainted.
int TFRM_SeatByMem::ReloadMap()
{
    try {
        if (!g_MemSetArrange)
            return 0;
        g_MemSetArrange->LoadBackground();
        g_MemSetArrange->GrowToExtent();
        g_MemSetArrange->Redraw();
        SizeMap();
        PaintMap();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Hides or shows the side panel and swaps the picture on the bar to match. The layout gives the
// freed width to the plan.
int TFRM_SeatByMem::ToggleSidePanel()
{
    try {
        if (m_SidePanel->isVisible()) {
            m_SidePanel->hide();
            m_ToggleImage->setPixmap(plxui::LoadPicture(g_AppPath + "Images/Open.bmp"));
        } else {
            m_SidePanel->show();
            m_ToggleBar->hide();
            m_ToggleBar->show();
            m_ToggleImage->setPixmap(plxui::LoadPicture(g_AppPath + "Images/hide.bmp"));
        }
        PlaceToggleImage();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_SeatByMem::PlaceToggleImage()
{
    // Puts the image, 130 high, near the middle of the bar: a bar 768 high gives 768 / 2 - 60 =
    // 324. A bar 100 high would give -10, which is held at 0 so the top stays visible.
    if (m_ToggleBar && m_ToggleImage)
        m_ToggleImage->move(0, std::max(0, m_ToggleBar->height() / 2 - 60));
}

void TFRM_SeatByMem::resizeEvent(QResizeEvent* e)
{
    TPlxForm::resizeEvent(e);
    PlaceToggleImage();
}

void TFRM_SeatByMem::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // Shown once, the lists follow every load at once.
    m_MembersMade = true;
    m_AgendaMade = true;
    // Does nothing unless a load was left waiting; the same holds for EnsureAgenda.
    EnsureMembers();
    EnsureAgenda();
}

bool TFRM_SeatByMem::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_ToggleImage && e->type() == QEvent::MouseButtonPress) {
        ToggleSidePanel();
        // The press has been used up and goes no further.
        return true;
    }
    // The layout may resize the bar apart from the window's own resize event, so the image is
    // placed here as well. The event still goes on to the base class.
    if (watched == m_ToggleBar && e->type() == QEvent::Resize)
        PlaceToggleImage();
    return TPlxForm::eventFilter(watched, e);
}

// ---------------------------------------------------- actions, requests ---

int TFRM_SeatByMem::SaveAssignments()
{
    try {
        std::string caption;
        if (!SelectedAgenda(caption))
            return 0;
        // Null both when there is no such window and when it is of another type; either way the
        // answer is -1.
        auto* proc = dynamic_cast<TProcForm*>(plxui::FormOf(W_SaveSeatWithMemProc));
        if (!proc)
            return -1;
        // The parameter has to be in place before the window runs.
        proc->m_Param = TPendingStore::Trim(caption);
        proc->ShowModal();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SeatByMem::AssignByNumber()
{
    try {
        std::string caption;
        if (!SelectedAgenda(caption)) {
            Box(plxmsg::TKind::Information, &TLanguage::TFRM_SeatByMemNew_Msg1);
            return 0;
        }
        auto* proc = dynamic_cast<TProcForm*>(plxui::FormOf(W_AutoSeatMemProc));
        if (!proc)
            return -1;
        proc->m_Param = caption;
        proc->ShowModal();
        // The map is shown again whatever the outcome was; a failure is told separately, through
        // kByNumberFailed.
        ShowAgendaItem();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Sends the filter request; the list itself does not change here. The answer comes to WndProc as
// the done message of kMemberQuery, so a return of 1 says no more than that the request was taken.
int TFRM_SeatByMem::FilterMembers()
{
    try {
        const int kind = m_CmbFilterKind->currentIndex();
        // An empty box has index -1, and the cast below needs a valid kind.
        if (kind < 0 || kind >= mfkCount)
            return 0;
        // The kind and the typed text go to the delegate store as they are;
        // the store matches the text literally in the kind's column and
        // answers with this window's own list.
        const std::string text = TPendingStore::Trim(S(m_EdtFilter->text()));
        return plxfilter::PutMemberFilterFor(W_SeatByMem, TMemberFilterKind(kind), text) > 0 ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ---------------------------------------------------------- the lists ---

int TFRM_SeatByMem::ReloadMembers()
{
    try {
        m_MemberCopy.clear();
        if (g_MemberVectorOpt)
            g_MemberVectorOpt->Items.CopyAll(m_MemberCopy);
        // The list shows the delegates by their numbers' values.
        std::stable_sort(m_MemberCopy.begin(), m_MemberCopy.end(), TOneMember::NumberLess);
        return 1;
    } catch (const std::exception&) {
        // A copy broken off half way is dropped, so the list comes out empty rather than
        // incomplete.
        m_MemberCopy.clear();
        return -1;
    }
}

// A window never shown makes neither the delegate copy nor its rows on a
// load (with a large project they take more memory than the delegate store
// itself): both wait until the window is shown or anything asks for them.
// The filter kind goes back to the first at the load, as it always did.
int TFRM_SeatByMem::LoadMembers()
{
    if (!m_MembersMade && !isVisible()) {
        m_MembersPending = true;
        // Swapping with an empty vector gives the memory back, whereas clear() would keep the
        // capacity.
        TMemberVector().swap(m_MemberCopy);
        m_CmbFilterKind->setCurrentIndex(0);
        return 1;
    }
    m_MembersPending = false;
    const int r = ReloadMembers();
    // Runs even when the reload failed: the copy is then empty, and old rows must not stay above
    // it.
    const int f = FillMemberList(true);
    return r < 0 || f < 0 ? -1 : f;
}

// Const so that it can be called from const methods; the cast lets it do the delayed fill. It
// passes false because the load already put the filter kind back.
void TFRM_SeatByMem::EnsureMembers() const
{
    if (m_MembersPending)
        const_cast<TFRM_SeatByMem*>(this)->FillMemberList(false);
}

TFRM_MemberGupListView* TFRM_SeatByMem::MemberList()
{
    EnsureMembers();
    return m_LstMembers;
}

// Rebuilds the rows from m_MemberCopy, one per delegate and in the same order, which is what lets
// DropMember use the row as an index. With reset the filter kind goes back to the first entry.
int TFRM_SeatByMem::FillMemberList(bool reset)
{
    // The rows come from the copy a waiting load has not made yet.
    if (m_MembersPending) {
        // Cleared before the reload, so the waiting load is carried out once.
        m_MembersPending = false;
        ReloadMembers();
    }
    m_MembersMade = true;
    try {
        // Stops repainting while the rows are added one by one; both ways out of the function
        // switch it on again.
        m_LstMembers->setUpdatesEnabled(false);
        m_LstMembers->ClearRows();
        if (reset)
            m_CmbFilterKind->setCurrentIndex(0);
        const std::string female = Lang(&TLanguage::Global_Text2);
        for (const TOneMember& m : m_MemberCopy) {
            // Image 1 is the female icon, 0 the male one. Without the test for an empty language
            // text, a delegate whose D003 is empty would match it and get the female icon.
            const int row =
                m_LstMembers->AddRow(m.D001, {m.D002, m.D004}, (!female.empty() && m.D003 == female) ? 1 : 0);
            // The row's hint: the delegate's details, as the group window shows them.
            const QString hint = Q(TFRM_MemberGup::MemberHint(m));
            // Tooltips belong to single cells, so the hint is set on each cell of the row that has
            // an item.
            for (int c = 0; c < m_LstMembers->columnCount(); ++c)
                if (QTableWidgetItem* it = m_LstMembers->item(row, c))
                    it->setToolTip(hint);
        }
        m_LstMembers->setUpdatesEnabled(true);
        return 1;
    } catch (const std::exception&) {
        m_LstMembers->setUpdatesEnabled(true);
        return -1;
    }
}

int TFRM_SeatByMem::ReloadAgenda()
{
    try {
        m_CaldrCopy.clear();
        if (g_ConfCaldrOpt)
            g_ConfCaldrOpt->Items.CopyAll(m_CaldrCopy);
        return 1;
    } catch (const std::exception&) {
        m_CaldrCopy.clear();
        return -1;
    }
}

// Works as LoadMembers does: before the list was first made and while the window is hidden, it
// notes the load and frees the old copy.
int TFRM_SeatByMem::LoadAgenda()
{
    if (!m_AgendaMade && !isVisible()) {
        m_AgendaPending = true;
        TConfCaldrVector().swap(m_CaldrCopy);
        return 1;
    }
    return RefreshAgenda();
}

void TFRM_SeatByMem::EnsureAgenda() const
{
    if (m_AgendaPending)
        const_cast<TFRM_SeatByMem*>(this)->FillAgendaList();
}

TFRM_MemberGupListView* TFRM_SeatByMem::AgendaList()
{
    EnsureAgenda();
    return m_LstAgenda;
}

// Writes over existing rows instead of clearing the list, so the selected row can survive a
// refresh. The selection follows the row number, not the item: if an item is inserted above, the
// same row shows another one.
int TFRM_SeatByMem::FillAgendaList()
{
    if (m_AgendaPending) {
        m_AgendaPending = false;
        ReloadAgenda();
    }
    m_AgendaMade = true;
    try {
        // Changing rows can move the current cell, and currentCellChanged would then run
        // ShowAgendaItem in the middle of the fill.
        const QSignalBlocker quiet(m_LstAgenda);
        for (size_t i = 0; i < m_CaldrCopy.size(); ++i) {
            const TOneConfCaldr& c = m_CaldrCopy[i];
            if (int(i) < m_LstAgenda->RowCount()) {
                m_LstAgenda->SetCaption(int(i), c.I001);
                // Sub-items are counted without the caption: 0 is the second column, 1 the third.
                m_LstAgenda->SetSubItem(int(i), 0, c.I002);
                m_LstAgenda->SetSubItem(int(i), 1, c.ListTitle());
            } else {
                m_LstAgenda->AddRow(c.I001, {c.I002, c.ListTitle()}, 0);
            }
        }
        // Removes surplus rows from the end, so the numbers of those still to go do not shift.
        // With 5 rows and 3 items, rows 0 to 2 are rewritten, then row 4 and row 3 are deleted.
        for (int r = m_LstAgenda->RowCount() - 1; r >= int(m_CaldrCopy.size()); --r)
            m_LstAgenda->DeleteRow(r);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SeatByMem::RefreshAgenda()
{
    // Cleared here because the copy is made on the next line; otherwise FillAgendaList would make
    // it a second time.
    m_AgendaPending = false;
    ReloadAgenda();
    return FillAgendaList();
}

// ------------------------------------------------------ window messages ---

bool TFRM_SeatByMem::WndProc(TWinMsgEvent& msg)
{
    try {
        switch (msg.Msg) {
        case plxrec::kStepCaldrDone:                        // 0x8170
        case plxrec::Done(plxrec::kCaldrLoad):              // 0x8173
            LoadAgenda();
            return true;
        case plxrec::kStepMemberDone:                       // 0x813E
        case plxrec::Done(plxrec::kMemberLoad):             // 0x8141
            LoadMembers();
            return true;
        case plxrec::Done(plxrec::kMemberQuery): {          // 0x819A
            // Only this window's own filter carries a list; another window's
            // filter leaves this list as it is.
            std::unique_ptr<TMemberVector> list(reinterpret_cast<TMemberVector*>(msg.LParam));
            // The message hands over ownership of the list, and the unique_ptr frees it on every
            // way out.
            if (list) {
                // The answer replaces whatever copy a load left waiting.
                m_MembersPending = false;
                m_MemberCopy = std::move(*list);
                // Passes false so that the filter kind the operator chose stays in the box beside
                // its result.
                FillMemberList(false);
            }
            return true;
        }
        case plxrec::Failed(plxrec::kMemberQuery):          // 0x819B (this window's filter)
            Box(plxmsg::TKind::Error, &TLanguage::Msg8);
            return true;
        case plxseats::kSeatsReloaded:                      // 0x81BE
        case plxseatmem::kStepMapDone:                      // 0x81C1
            ReloadMap();
            return true;
        case plxseatmem::kStepLoadFail:                     // 0x81C5
        case plxseatmem::Failed(plxseatmem::kLoad):         // 0x81C8
            Box(plxmsg::TKind::Error, &TLanguage::Msg152);
            return true;
        case plxseatmem::Done(plxseatmem::kSaveItem):       // 0x81CA: the item was read back
            ShowAgendaItem();
            return true;
        case plxseatmem::Failed(plxseatmem::kSaveItem):     // 0x81CB
            Box(plxmsg::TKind::Error, &TLanguage::Msg31);
            return true;
        case plxseatmem::kByNumberFailed:                   // 0x82D3
            Box(plxmsg::TKind::Error, &TLanguage::Msg8);
            return true;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::WndProc(msg);
}
