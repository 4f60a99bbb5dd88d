/*
 * Builds the window where a hall's seating plan is edited and keeps its controls in step with the
 * shared plan editor that Map returns. The constructor creates the controls, then puts the texts
 * of the current language on them, and registers the window for messages. Mouse events on the
 * plan, tool drags and button clicks go to handler methods, while Enter, Esc and the toggle strip
 * are caught in eventFilter. When a message reports a newly loaded or imported plan, WndProc ends
 * any drag, empties the undo steps and calls PlanRefresh, which redraws the picture and then
 * resizes the plan widget to the hall.
 */
#include "TFRM_FieldArrangeU.h"

#include "TEditArrangeU.h"
#include "TFieldArrangePlanU.h"
#include "TFieldArrangeToolU.h"
#include "TLanguageU.h"
#include "TRollupGroupU.h"
#include "TSeatCodesU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TUndoOptU.h"
#include "VaruU.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <exception>

TFRM_FieldArrange* FRM_FieldArrange = nullptr;

namespace {
using plxui::Q;

// Texts are looked up by a key made of a fixed prefix and a number, so FA(5) asks for
// "FRM_FieldArrange_text5". The numbers used below must match the entries of the language data.
std::string FA(int n)
{
    return plxui::LangText(("FRM_FieldArrange_text" + std::to_string(n)).c_str());
}

// A second family of keys with its own numbering: FANew(9) and FA(9) are different texts. Note the
// capital T in this prefix.
std::string FANew(int n)
{
    return plxui::LangText(("FRM_FieldArrangeNew_Text" + std::to_string(n)).c_str());
}

QString U(const char* s)
{
    return QString::fromUtf8(s);
}

// Index i stands for the same button here, in the hints, in the hint keys and in the call
// AlignClick(i), so these arrays can only be reordered together.
constexpr const char* kAlignPictures[8] = {"Pic_LeftAdjust.bmp",     "Pic_CenterAdjust.bmp", "Pic_RightAdjust.bmp",
                                           "Pic_VerticalAdjust.bmp", "Pic_TopAdjust.bmp",    "Pic_MiddleAdjust.bmp",
                                           "Pic_BottomAdjust.bmp",   "Pic_HorizontalAdjust.bmp"};
constexpr const char* kAlignHints[8] = {"左对齐", "水平居中", "右对齐", "垂直均分", "上对齐", "垂直居中", "下对齐", "水平均分"};
// The hint keys of the eight buttons; each distribute button's hint names
// the direction its glyph shows and its operation spaces.
constexpr int kAlignHintKeys[8] = {12, 13, 14, 15, 16, 17, 18, 19};

constexpr const char* kStateGroups[5] = {"禁用状态", "正常状态", "激活状态", "请求状态", "发言状态"};
// The order is binding: entry i labels field i of the array "ordered" in BuildControls and takes
// its translated text from key 44 + i. Even entries fall in the left column, odd ones in the
// right.
constexpr const char* kSeatLabels[16] = {"编    号：", "ID        ：", "标    题：", "状    态：",
                                         "上坐标：",   "左坐标：",     "宽    度：", "高    度：",
                                         "背    景：", "绘制ID：",     "座位号：",   "区    号：",
                                         "行    号：", "列    号：",   "文    字：", "显    示："};

// The seat grid: label and field widths (the labels take their longest
// text in either language at the panel's font).
constexpr int kSeatLabelW = 58;
// In the left column a field ends at 10 + 58 + 2 + 78 = 148, two pixels short of the right column,
// which starts at 150. Widening either constant means moving that column too.
constexpr int kSeatFieldW = 78;

QSpinBox* NumberBox(QWidget* parent, int lo, int hi)
{
    auto* e = new QSpinBox(parent);
    e->setRange(lo, hi);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setAlignment(Qt::AlignCenter);
    e->setKeyboardTracking(true);
    // A number outside the range goes to the nearest limit instead of back to the previous value,
    // the same result that CommitNumber gives on Enter.
    e->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return e;
}

// Entries are added in the order of the keys, so a key's place in the list becomes the combo box
// index. Reordering the keys changes what an index means.
void FillList(QComboBox* c, std::initializer_list<int> keys)
{
    for (int k : keys)
        c->addItem(Q(FA(k)));
}
}

TFRM_FieldArrange::TFRM_FieldArrange(QWidget* parent) : TPlxForm(parent)
{
    try {
        m_ResizeSeatNo.clear();
        setWindowTitle(U("会场设置"));
        // Qt paints a style sheet background on a plain QWidget subclass only when this attribute
        // is set.
        setAttribute(Qt::WA_StyledBackground, true);
        BuildControls();
        // Must follow BuildControls, since it uses the controls without checking that they exist.
        // It also replaces the window title and the built-in captions set until then.
        ApplyLanguageTexts();
        setWindowState(Qt::WindowMaximized);
    } catch (const std::exception&) {
        // the window is used as far as it was built
    }
    // Outside the try block, so the window is registered even when building it was cut short, and
    // the Unregister in the destructor has its counterpart.
    plxwnd::Register(W_FieldArrange, Handle());
}

TFRM_FieldArrange::~TFRM_FieldArrange()
{
    plxwnd::Unregister(W_FieldArrange, Handle());
    // During a drag this form filters the events of the whole application, so the filter is taken
    // off before the form goes away.
    if (Dragging())
        qApp->removeEventFilter(this);
}

// May return null. The methods here that use the editor test the result first and then do without
// it.
TEditArrange* TFRM_FieldArrange::Map() const
{
    return g_EditArrange;
}

// Creates three parts side by side: plan, toggle strip and tool panel. Within the tool panel the
// order of the group() calls is the order on screen. Returns 1, or -1 when an exception stopped
// it, in which case the controls made up to then stay.
int TFRM_FieldArrange::BuildControls()
{
    try {
        resize(1024, 768);
        TSkinUnit::Apply(g_SkinUnit1, this);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);

        // --- the plan area
        m_pnlPlan = new QWidget(this);
        m_pnlPlan->resize(740, height());
        auto* planLayout = new QVBoxLayout(m_pnlPlan);
        planLayout->setContentsMargins(0, 0, 0, 0);
        m_sbxPlan = new QScrollArea(m_pnlPlan);
        // The plan widget keeps the size SyncPlanSize gives it, and the scroll bars appear when
        // that is larger than the view. With a resizable widget the scroll area would stretch it
        // and it would no longer match the hall.
        m_sbxPlan->setWidgetResizable(false);
        m_sbxPlan->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_sbxPlan->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_sbxPlan->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        planLayout->addWidget(m_sbxPlan);
        // Made without a parent because setWidget hands it to the scroll area, which then owns and
        // deletes it.
        m_pbPlan = new TFieldArrangePlan();
        m_pbPlan->resize(200, 200);
        m_sbxPlan->setWidget(m_pbPlan);
        m_pbPlan->OnPaint = [this](QPainter& p, const QRect& r) { OnPlanPaint(p, r); };
        // Positions are relative to the plan widget, which is itself what scrolls, so the handlers
        // get plan coordinates without having to add the scroll offset.
        m_pbPlan->OnMouseDown = [this](QMouseEvent* e) {
            PlanMousePress(e->button(), e->modifiers(), e->position().toPoint());
        };
        m_pbPlan->OnMouseMove = [this](QMouseEvent* e) {
            PlanMouseMove(e->buttons(), e->modifiers(), e->position().toPoint());
        };
        m_pbPlan->OnMouseUp = [this](QMouseEvent* e) { PlanMouseRelease(e->button(), e->position().toPoint()); };
        // Only the plan has a stretch factor, so it takes what the two fixed widths leave: at 1024
        // pixels that is 1024 - 12 - 310 = 702. It also gains the room when a neighbour is hidden.
        row->addWidget(m_pnlPlan, 1);

        m_pmPlan = new QMenu(this);
        m_miSelectAll = m_pmPlan->addAction(U("全部选择"));
        m_miClearSelection = m_pmPlan->addAction(U("清除选择"));
        m_pmPlan->addSeparator();
        m_miDeleteSeats = m_pmPlan->addAction(Q(FA(79)));
        m_miClearBackground = m_pmPlan->addAction(Q(FA(80)));
        connect(m_miSelectAll, &QAction::triggered, this, [this] { SelectAllClick(); });
        connect(m_miClearSelection, &QAction::triggered, this, [this] { ClearSelectionClick(); });
        connect(m_miDeleteSeats, &QAction::triggered, this, [this] { DeleteSeatsClick(); });
        connect(m_miClearBackground, &QAction::triggered, this, [this] { ClearBackgroundClick(); });

        // --- the strip with the hide / show picture
        m_pnlToggle = new QWidget(this);
        m_pnlToggle->setFixedWidth(12);
        m_imgToggle = new QLabel(m_pnlToggle);
        m_imgToggle->setGeometry(0, std::max(0, height() / 2 - 60), 12, 130);
        m_imgToggle->setPixmap(plxui::LoadPicture(g_AppPath + "Images/hide.bmp"));
        m_imgToggle->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so eventFilter catches the mouse press on it.
        m_imgToggle->installEventFilter(this);
        row->addWidget(m_pnlToggle);

        // --- the tool panel: ten groups one under the other
        m_pnlTools = new QWidget(this);
        m_pnlTools->setFixedWidth(310);
        auto* toolsLayout = new QVBoxLayout(m_pnlTools);
        toolsLayout->setContentsMargins(0, 0, 0, 0);
        m_sbxTools = new QScrollArea(m_pnlTools);
        m_sbxTools->setWidgetResizable(true);
        m_sbxTools->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With the bar shown permanently, the width left for the groups does not depend on their
        // total height. Rolling a group up or down therefore never changes the width they are laid
        // out in.
        m_sbxTools->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        toolsLayout->addWidget(m_sbxTools);
        // The groups are placed one under the other by RelayoutTools, as
        // high as each is (a rolled-up group only as high as its caption).
        m_ToolsContent = new QWidget();
        m_sbxTools->setWidget(m_ToolsContent);
        // The groups are not in a Qt layout, so a change of this widget's size has to reach
        // RelayoutTools through eventFilter.
        m_ToolsContent->installEventFilter(this);
        row->addWidget(m_pnlTools);
        QWidget* content = m_ToolsContent;
        // Each group is appended to m_Groups, which RelayoutTools walks from top to bottom, and
        // asks for a new layout when it is rolled up or down. A group made without this helper
        // would not be placed at all.
        auto group = [&](const char* title, int h) {
            auto* g = new TRollupGroup(U(title), h, content);
            m_Groups.push_back(g);
            connect(g, &TRollupGroup::RolledUpChanged, this, [this] { RelayoutTools(); });
            return g;
        };
        auto button = [](QWidget* parent, const QString& text, int x, int y, int w, const TSkinUnit* skin) {
            auto* b = new QPushButton(text, parent);
            b->setGeometry(x, y, w, 24);
            TSkinUnit::Apply(skin, b);
            return b;
        };

        // Seat tools.
        m_gbTools = group("图标", 90);
        m_imgChairmanTool = new TFieldArrangeTool(0, m_gbTools);
        m_imgDelegateTool = new TFieldArrangeTool(1, m_gbTools);
        m_imgChairmanTool->setGeometry(10, 20, 60, 60);
        m_imgDelegateTool->setGeometry(80, 20, 60, 60);
        m_imgChairmanTool->setPixmap(plxui::LoadPicture(g_AppPath + "Images/Pic_Chief.bmp"));
        m_imgDelegateTool->setPixmap(plxui::LoadPicture(g_AppPath + "Images/Pic_Mem.bmp"));
        for (auto* t : {m_imgChairmanTool, m_imgDelegateTool}) {
            t->setScaledContents(true);
            t->OnDragMove = [this](TFieldArrangeTool* tool, QPoint g) { ToolDragMove(tool, g); };
            t->OnDragEnd = [this](TFieldArrangeTool* tool, QPoint g) { ToolDragEnd(tool, g); };
        }

        // Align and distribute.
        m_gbAlign = group("座位对齐方式", 60);
        // Buttons are 35 wide at steps of 33, so neighbours overlap by two pixels. The last one
        // starts at 5 + 33 * 7 = 236 and ends at 271, inside the panel's 310.
        for (int i = 0; i < 8; ++i) {
            auto* b = new QToolButton(m_gbAlign);
            b->setGeometry(5 + 33 * i, 20, 35, 35);
            b->setAutoRaise(true);
            b->setIcon(QIcon(plxui::LoadPicture(g_AppPath + "Images/" + kAlignPictures[i], true)));
            b->setIconSize(QSize(31, 31));
            b->setToolTip(U(kAlignHints[i]));
            connect(b, &QToolButton::clicked, this, [this, i] { AlignClick(i); });
            m_btnAlign[i] = b;
        }

        // Hall size and background.
        m_gbHall = group("会场大小与背景", 85);
        m_neHallWidth = NumberBox(m_gbHall, 0, 10000);
        m_neHallWidth->setGeometry(10, 25, 70, 24);
        m_lblHallX = new QLabel(QStringLiteral("X"), m_gbHall);
        m_lblHallX->setAlignment(Qt::AlignCenter);
        QFont big = m_lblHallX->font();
        big.setPointSize(14);
        m_lblHallX->setFont(big);
        m_lblHallX->setGeometry(80, 25, 30, 24);
        m_neHallHeight = NumberBox(m_gbHall, 0, 10000);
        m_neHallHeight->setGeometry(110, 25, 70, 24);
        m_btnHallEdit = button(m_gbHall, U("编辑"), 190, m_lblHallX->y() - 2, 80, g_SkinUnit2);
        // The width adds up to 260, so the button runs from 10 to 270 and ends level with the edit
        // button above it (190 + 80).
        m_btnBackground = button(m_gbHall, U("背景图片"), 10, 25 + 24 + 7, 70 + 30 + 70 + 90, g_SkinUnit2);
        for (auto* e : {m_neHallWidth, m_neHallHeight}) {
            // The size boxes start disabled. The event filter lets Enter in them apply the hall
            // size.
            e->setEnabled(false);
            TSkinUnit::Apply(g_SkinUnit2, e);
            e->installEventFilter(this);
        }
        connect(m_btnHallEdit, &QPushButton::clicked, this, [this] { HallEditClick(); });
        connect(m_btnBackground, &QPushButton::clicked, this, [this] { BackgroundClick(); });

        // The seat property panel: two columns of label and field, eight rows,
        // and the font button under them (as high as the skin makes buttons).
        m_gbSeat = group("座位基本设置", 250);
        QWidget* fields[16] = {};
        // Labels are numbered row by row. For example, i = 5 gives column 1 and row 2, so the
        // label is at x = 150, y = 20 + 25 * 2 = 70.
        for (int i = 0; i < 16; ++i) {
            const int col = i % 2, rowNo = i / 2;
            auto* l = new QLabel(U(kSeatLabels[i]), m_gbSeat);
            l->setGeometry(col == 0 ? 10 : 150, 20 + 25 * rowNo, kSeatLabelW, 20);
            l->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
            l->setAttribute(Qt::WA_TranslucentBackground);
            m_SeatLabels[i] = l;
        }
        m_neSeatNumber = NumberBox(m_gbSeat, 0, 10000);
        m_neUnitId = NumberBox(m_gbSeat, 0, 10000);
        m_edTitle = new QLineEdit(m_gbSeat);
        m_cbState = new QComboBox(m_gbSeat);
        // Positions take the whole int range, negative values included, while sizes are held to 0
        // to 10000.
        m_neTop = NumberBox(m_gbSeat, INT_MIN, INT_MAX);
        m_neLeft = NumberBox(m_gbSeat, INT_MIN, INT_MAX);
        m_neWidth = NumberBox(m_gbSeat, 0, 10000);
        m_neHeight = NumberBox(m_gbSeat, 0, 10000);
        m_cbPictureBack = new QComboBox(m_gbSeat);
        m_cbShowUnitId = new QComboBox(m_gbSeat);
        m_edSeatNo = new QLineEdit(m_gbSeat);
        m_edZone = new QLineEdit(m_gbSeat);
        m_edRow = new QLineEdit(m_gbSeat);
        m_edColumn = new QLineEdit(m_gbSeat);
        m_cbCaptionAlign = new QComboBox(m_gbSeat);
        m_cbDisplay = new QComboBox(m_gbSeat);
        // Must list the fields in the order of kSeatLabels, because field i is placed beside label
        // i: for i = 5 at x = 150 + 58 + 2 = 210, y = 69.
        QWidget* ordered[16] = {m_neSeatNumber, m_neUnitId, m_edTitle,  m_cbState,  m_neTop,         m_neLeft,
                                m_neWidth,      m_neHeight, m_cbPictureBack, m_cbShowUnitId, m_edSeatNo, m_edZone,
                                m_edRow,        m_edColumn, m_cbCaptionAlign, m_cbDisplay};
        for (int i = 0; i < 16; ++i) {
            fields[i] = ordered[i];
            QLabel* l = m_SeatLabels[i];
            fields[i]->setGeometry(l->x() + l->width() + 2, l->y() - 1, kSeatFieldW, 22);
            TSkinUnit::Apply(g_SkinUnit2, fields[i]);
            if (auto* e = qobject_cast<QLineEdit*>(fields[i])) {
                e->setAlignment(Qt::AlignCenter);
                e->setMaxLength(100);   // the width of these columns of L12
                // Text and number fields are applied when Enter is pressed, which eventFilter
                // sees. It recognises them by their parent, so they have to stay direct children
                // of m_gbSeat.
                e->installEventFilter(this);
            } else if (auto* n = qobject_cast<QSpinBox*>(fields[i])) {
                n->installEventFilter(this);
            } else if (auto* c = qobject_cast<QComboBox*>(fields[i])) {
                // Only a choice the operator makes is applied.
                connect(c, QOverload<int>::of(&QComboBox::activated), this, [this, c](int) { ApplySeatRow(c); });
            }
        }
        // The seat number is for display only. EnableSeatPanel leaves it out as well, so it stays
        // disabled when the other fields are opened.
        m_neSeatNumber->setReadOnly(true);
        m_neSeatNumber->setEnabled(false);
        // The list starts with text 66 and only then 65, so the index cannot be worked out from
        // the key number.
        FillList(m_cbState, {66, 65, 67, 68, 69});
        FillList(m_cbPictureBack, {71, 70});
        FillList(m_cbShowUnitId, {72, 73});
        FillList(m_cbCaptionAlign, {74, 75, 76});
        FillList(m_cbDisplay, {77, 78});
        // The width is 2 * (58 + 2 + 78) + 2 = 278, so the button spans both columns, from 10 to
        // 288.
        m_btnFont = button(m_gbSeat, U("字体设置"), 10, 220, 2 * (kSeatLabelW + 2 + kSeatFieldW) + 2, g_SkinUnit2);
        m_btnFont->setFixedHeight(m_cbState->height());
        connect(m_btnFont, &QPushButton::clicked, this, [this] { FontClick(); });

        // The five state groups.
        for (int s = 0; s < 5; ++s) {
            auto* g = group(kStateGroups[s], 75);
            m_gbState[s] = g;
            auto* l = new QLabel(U("字体颜色"), g);
            l->setGeometry(10, 20, 60, 20);
            l->setAttribute(Qt::WA_TranslucentBackground);
            m_lblStateColour[s] = l;
            auto* sw = new QLabel(g);
            sw->setGeometry(l->x() + l->width() + 2, 20, 100, 20);
            m_imgSwatch[s] = sw;
            // The swatch of index 3 is painted white whatever m_SwatchColour holds for it; the
            // other four show their stored colour.
            PaintColourSwatch(sw, s == 3 ? 0xFFFFFF : m_SwatchColour[s]);
            m_btnColour[s] = button(g, U("颜色"), sw->x() + sw->width() + 5, 18, 105, g_SkinUnit2);
            m_btnLoadPicture[s] = button(g, U("加载图片"), 10, 45, 125, g_SkinUnit2);
            m_btnClearPicture[s] = button(g, U("清除图片"), 10 + 125 + 10, 45, 125, g_SkinUnit2);
            connect(m_btnColour[s], &QPushButton::clicked, this, [this, s] { ColourClick(s); });
            connect(m_btnLoadPicture[s], &QPushButton::clicked, this, [this, s] { LoadPictureClick(s); });
            connect(m_btnClearPicture[s], &QPushButton::clicked, this, [this, s] { ClearPictureClick(s); });
        }

        // The commands.
        m_gbCommands = group("会议室配置", 185);
        const char* captions[8] = {"撤消", "还原", "会议室配置", "保存", "座位导入", "座位导出", "座位编排", "返回上级"};
        // Addresses of the members, so that the loop can create each button and store it in its
        // own field. Even indexes go left and odd ones right: index 5 lands at x = 145, y = 25 + 2
        // * 40 = 105.
        QPushButton** buttons[8] = {&m_btnUndo,   &m_btnRedo,   &m_btnQuickSetup, &m_btnSave,
                                    &m_btnImport, &m_btnExport, &m_btnSeatAssign, &m_btnBack};
        for (int i = 0; i < 8; ++i) {
            *buttons[i] = button(m_gbCommands, U(captions[i]), i % 2 ? 145 : 10, 25 + (i / 2) * 40, 125, g_SkinUnit1);
            (*buttons[i])->setFixedHeight(30);
        }
        connect(m_btnUndo, &QPushButton::clicked, this, [this] { UndoClick(); });
        connect(m_btnRedo, &QPushButton::clicked, this, [this] { RedoClick(); });
        connect(m_btnQuickSetup, &QPushButton::clicked, this, [this] { QuickSetupClick(); });
        connect(m_btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
        connect(m_btnImport, &QPushButton::clicked, this, [this] { ImportClick(); });
        connect(m_btnExport, &QPushButton::clicked, this, [this] { ExportClick(); });
        connect(m_btnSeatAssign, &QPushButton::clicked, this, [this] { SeatAssignClick(); });
        connect(m_btnBack, &QPushButton::clicked, this, [this] { BackClick(); });
        SetDialogButtons(nullptr, m_btnBack);
        // At the foot of the tool panel, under its scrolled groups, while the
        // plan has changes not saved: seen whatever the panel is scrolled to.
        // Its room is kept while it is hidden, so that nothing moves.
        m_lblUnsaved = new QLabel(U("有未保存的更改"), m_pnlTools);
        m_lblUnsaved->setFixedHeight(24);
        m_lblUnsaved->setContentsMargins(10, 0, 10, 0);
        m_lblUnsaved->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        QSizePolicy keep = m_lblUnsaved->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        m_lblUnsaved->setSizePolicy(keep);
        // The cast relies on the panel's layout being the QVBoxLayout created above. Added after
        // the scroll area, the label comes to lie below it.
        static_cast<QVBoxLayout*>(m_pnlTools->layout())->addWidget(m_lblUnsaved);
        m_lblUnsaved->setAttribute(Qt::WA_TranslucentBackground);
        m_lblUnsaved->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
        m_lblUnsaved->hide();

        // The hall group and the five state groups start rolled up.
        m_gbHall->SetRolledUp(true);
        for (auto* g : m_gbState)
            g->SetRolledUp(true);
        // Places the groups once all of them exist and have their starting heights.
        RelayoutTools();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Gives the controls their texts by key number. The ranges follow one another: 2 to 5 for the
// first four groups, 6 to 10 for the states, 11 to 22 for commands, hints and single buttons, 23
// to 37 for the state buttons, 38 to 43 for commands and 44 to 59 for seat labels. Returns false
// if an exception cut it short.
bool TFRM_FieldArrange::ApplyLanguageTexts()
{
    try {
        m_lblUnsaved->setText(Q(FA(83)));
        ShowUnsavedMark();
        TRollupGroup* groups[] = {m_gbTools, m_gbAlign, m_gbHall, m_gbSeat};
        for (int i = 0; i < 4; ++i)
            groups[i]->setTitle(Q(FA(2 + i)));
        for (int s = 0; s < 5; ++s) {
            m_gbState[s]->setTitle(Q(FA(6 + s)));
            // Each state has three consecutive keys, for colour, load and clear: s = 2 uses 29, 30
            // and 31, and s = 4 ends at 37.
            m_btnColour[s]->setText(Q(FA(23 + 3 * s)));
            m_btnLoadPicture[s]->setText(Q(FA(24 + 3 * s)));
            m_btnClearPicture[s]->setText(Q(FA(25 + 3 * s)));
            m_lblStateColour[s]->setText(Q(FA(60 + s)));
        }
        m_gbCommands->setTitle(Q(FA(11)));
        for (int i = 0; i < 8; ++i)
            m_btnAlign[i]->setToolTip(Q(FA(kAlignHintKeys[i])));
        m_btnHallEdit->setText(Q(FA(20)));
        m_btnBackground->setText(Q(FA(21)));
        m_btnFont->setText(Q(FA(22)));
        // Import and export are left out because their texts come from the other key family. This
        // order therefore differs from the one on screen: index 4 is seat assignment with key 42.
        QPushButton* cmds[] = {m_btnUndo, m_btnRedo, m_btnQuickSetup, m_btnSave, m_btnSeatAssign, m_btnBack};
        for (int i = 0; i < 6; ++i)
            cmds[i]->setText(Q(FA(38 + i)));
        m_btnImport->setText(Q(FANew(9)));
        m_btnExport->setText(Q(FANew(10)));
        for (int i = 0; i < 16; ++i)
            m_SeatLabels[i]->setText(Q(FA(44 + i)));
        m_miSelectAll->setText(Q(FA(81)));
        m_miClearSelection->setText(Q(FA(82)));
        // A text wider than its control is shown in a smaller font.
        for (QLabel* l : findChildren<QLabel*>())
            if (l != m_lblUnsaved)
                plxui::FitText(l, l->text(), l->width());
        // (placed by the panel's layout: as wide as the panel within its margins)
        plxui::FitText(m_lblUnsaved, m_lblUnsaved->text(), m_pnlTools->width() - 20);
        // Runs after the texts are set, because the font is chosen to fit them. The 20 pixels are
        // kept free for the button's edges.
        for (QPushButton* b : findChildren<QPushButton*>())
            plxui::FitText(b, b->text(), b->width() - 20);
        for (QComboBox* c : m_gbSeat->findChildren<QComboBox*>())
            plxui::FitComboEntries(c);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TFRM_FieldArrange::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They must not run FormShow, which would disable the seat panel in the middle of
    // work.
    if (!e->spontaneous())
        FormShow();
}

// Sets the title, the modified flag and the label at the foot of the tool panel from the editor's
// PlanChanged, so the marks agree. Without an editor the plan counts as unchanged.
void TFRM_FieldArrange::ShowUnsavedMark()
{
    // As desktop editors mark a document changed since it was saved: the
    // window-modified mark of the title ("*" in place of "[*]").
    const QString title = Q(FA(1)) + QStringLiteral("[*]");
    // The title has to contain "[*]" before the modified flag is set, as Qt shows the mark at that
    // place.
    if (windowTitle() != title)
        setWindowTitle(title);
    TEditArrange* m = Map();
    const bool unsaved = m && m->PlanChanged();
    setWindowModified(unsaved);
    if (m_lblUnsaved)
        m_lblUnsaved->setVisible(unsaved);
}

void TFRM_FieldArrange::FormShow()
{
    try {
        UpdateUndoButtons();
        EnableSeatPanel(false);
        SyncPlanSize();
    } catch (const std::exception&) {
    }
}

// Handles the messages about the plan and passes each message on to the base class as well, even
// when its handling threw an exception.
bool TFRM_FieldArrange::WndProc(TWinMsgEvent& msg)
{
    try {
        switch (msg.Msg) {
        case plxseats::kStepPlanDone:   // the editor's plan was loaded
            // The drag is ended first, before the undo steps are dropped and the view is rebuilt.
            // Those steps belong to the plan that has just been replaced.
            CancelDrag();
            if (g_UndoOpt)
                g_UndoOpt->Clear();
            PlanRefresh();
            break;
        case plxseats::kSeatImportDone:   // seats were imported (or not): L12 is what counts
            CancelDrag();
            if (Map())
                Map()->LoadSeats();
            if (g_UndoOpt)
                g_UndoOpt->Clear();
            // The plan shown is now the one in the project file: its seats,
            // and (PlanRefresh) its background and hall size.
            if (Map())
                Map()->SetPlanChanged(false);
            PlanRefresh();
            break;
        case plxseats::kSeatSaveFailed:
            ShowSaveFailure();
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::WndProc(msg);
}

// Brings the window in line with the editor's plan. The editor's picture is finished first, then
// the widget is resized and repainted. The seat panel is disabled after its refresh so that it
// ends up closed, and the undo buttons come last, when the undo steps are already cleared by
// WndProc.
void TFRM_FieldArrange::PlanRefresh()
{
    if (TEditArrange* m = Map()) {
        m->LoadBackground();
        m->GrowToExtent();
        m->Redraw();
    }
    SyncPlanSize();
    RefreshPlanView();
    RefreshSeatPanel();
    EnableSeatPanel(false);
    UpdateUndoButtons();
}

void TFRM_FieldArrange::keyPressEvent(QKeyEvent* e)
{
    // Delete deletes the selected seats only when the plan (or the window
    // itself) has the focus: a combo box or button of the tool panel does
    // not take the key and hands it on to here.
    if (e->key() == Qt::Key_Delete) {
        QWidget* f = focusWidget();
        // No focus widget at all counts as being on the plan. With the focus on the undo button,
        // for example, the test fails and no seat is deleted.
        const bool onPlan = !f || f == this || f == m_sbxPlan || m_sbxPlan->isAncestorOf(f);
        if (onPlan)
            DeleteSeatsClick();
        // Delete is used up here in both cases, so the base class does not see it.
        e->accept();
        return;
    }
    TPlxForm::keyPressEvent(e);
}

// Receives events of the toggle picture, the tool panel's content and the input boxes, and of the
// whole application while something is dragged. Returning true ends the handling of an event; what
// is not dealt with goes to the base class.
bool TFRM_FieldArrange::eventFilter(QObject* o, QEvent* e)
{
    try {
        // Esc while something is dragged cancels the drag (and only that).
        if (e->type() == QEvent::KeyPress && Dragging()
            && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            CancelDrag();
            return true;
        }
        if (o == m_ToolsContent && e->type() == QEvent::Resize) {
            RelayoutTools();
            // Returning false lets the widget handle its own resize too. The minimum height set by
            // RelayoutTools may cause one more resize, but the same width gives the same height,
            // so it settles.
            return false;
        }
        if (o == m_imgToggle && e->type() == QEvent::MouseButtonPress) {
            ToggleToolsClick();
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The filter sees Enter before the box does, so the typed text is turned into the
                // value first. ApplyHallSize and ApplySeatRow then work with the new number.
                if (auto* n = qobject_cast<QSpinBox*>(o))
                    CommitNumber(n);
                if (o == m_neHallWidth || o == m_neHallHeight) {
                    ApplyHallSize();
                    return true;
                }
                if (auto* w = qobject_cast<QWidget*>(o); w && w->parentWidget() == m_gbSeat) {
                    ApplySeatRow(w);
                    return true;
                }
            }
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::eventFilter(o, e);
}

// Stacks the groups with gaps of two pixels, using the height each has at the moment. With heights
// 90 and 60 the first lies at y = 2, the second at 94 and the next at 156.
void TFRM_FieldArrange::RelayoutTools()
{
    if (!m_ToolsContent)
        return;
    const int w = m_ToolsContent->width();
    int y = 2;
    for (TRollupGroup* g : m_Groups) {
        g->setGeometry(2, y, std::max(w - 4, 0), g->height());
        y += g->height() + 2;
    }
    // The scroll area resizes its content to the view but not below this minimum, which is what
    // makes the groups scroll when they do not fit.
    m_ToolsContent->setMinimumHeight(y);
}

void TFRM_FieldArrange::CommitNumber(QSpinBox* box)
{
    // What was typed counts when it is a whole number, brought into the
    // box's limits; anything else leaves the value as it was.
    bool ok = false;
    // Read as 64 bits so that a number too large for int is still clamped: 3000000000 in the top
    // box becomes 2147483647, and 99999 in a width box becomes 10000.
    const qlonglong v = box->cleanText().trimmed().toLongLong(&ok);
    if (ok)
        box->setValue(int(std::clamp<qlonglong>(v, box->minimum(), box->maximum())));
    else
        box->setValue(box->value());
}

int TFRM_FieldArrange::RefreshPlanView()
{
    // The plan widget shows the map's picture whenever it paints; a change
    // of the picture only needs a repaint.
    if (m_pbPlan)
        m_pbPlan->update();
    return 1;
}

// Makes the plan widget as large as the hall and shows the size in the hall boxes. Returns 1 also
// when there is no editor or its lock was not obtained; the widget then keeps its size. An
// exception gives -1.
int TFRM_FieldArrange::SyncPlanSize()
{
    try {
        TEditArrange* m = Map();
        if (!m)
            return 1;
        int w = 0, h = 0;
        {
            // Width and height are copied under one lock so that they belong together. The block
            // ends the lock before the widget is touched.
            TEditArrange::TScopedLock lock(*m);
            if (!lock.Held())
                return 1;
            // Comes before the sizes are read, so that growth of the hall is already included in
            // them.
            m->GrowToExtent();
            w = m->HallWidth();
            h = m->HallHeight();
        }
        m_pbPlan->resize(w, h);
        ShowHallSize();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Overwrites whatever is in the two boxes, including a number typed but not applied. The boxes
// hold at most 10000, so a hall 12000 wide would be shown as 10000.
int TFRM_FieldArrange::ShowHallSize()
{
    try {
        if (TEditArrange* m = Map()) {
            m_neHallWidth->setValue(m->HallWidth());
            m_neHallHeight->setValue(m->HallHeight());
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Switches the seat fields and the colour and picture buttons of the five states together. The
// seat number is left out on purpose of its being read-only, and the font button is not touched
// here either.
int TFRM_FieldArrange::EnableSeatPanel(bool enable)
{
    try {
        QWidget* controls[] = {m_neUnitId,      m_edTitle,      m_cbState,  m_neTop,  m_neLeft,
                               m_neWidth,       m_neHeight,     m_cbPictureBack, m_cbShowUnitId, m_edSeatNo,
                               m_edZone,        m_edRow,        m_edColumn, m_cbCaptionAlign, m_cbDisplay};
        for (QWidget* c : controls)
            c->setEnabled(enable);
        for (int s = 0; s < 5; ++s) {
            m_btnColour[s]->setEnabled(enable);
            m_btnLoadPicture[s]->setEnabled(enable);
            m_btnClearPicture[s]->setEnabled(enable);
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}
