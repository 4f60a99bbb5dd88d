/*
 * Builds the key sign-in settings window and keeps its controls in step with what the user is
 * doing. The constructor creates the controls, enters browse mode, sets the captions and then
 * registers the parts that grow with the window; the order matters because the later steps need
 * finished controls in settled positions. Clicks, drops and the Delete key are wired here to the
 * task and seat operations, while the browse, new and edit modes decide what can be used. The mode
 * code reads m_Open and the selected task, so both must be current before it runs. Showing the
 * window also fills a seat list whose loading was put off.
 */
#include "TFRM_SignSetU.h"

#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TGrowAnchorsU.h"
#include "SigninFormsU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TLanguageU.h"
#include "TRollGroupU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using plxui::Q;

namespace {
using TText = std::string TLanguage::*;

// Layout sizes of the window, in pixels.
constexpr int kDesignW = 1024, kDesignH = 700;
// These sizes depend on each other. Across, 5 + 350 + 5 + 335 + 5 + 322 = 1022, just inside
// kDesignW; down, 5 + 635 + 20 + 33 = 693, just inside kDesignH. Widening a column or raising the
// panel height means taking the pixels from somewhere else.
constexpr int kMargin = 5;
constexpr int kLeftW = 350, kPanelH = 635;
constexpr int kMiddleW = 335, kRightW = 322;
constexpr int kGap = 5;
constexpr int kBottomX = 280, kBottomGapY = 20, kBottomW = 100, kBottomH = 33, kBottomSpacing = 20;
}

// Held in a replaceable function object, so the picker can be swapped without touching the swatch
// code. It returns true only when a colour was chosen.
std::function<bool(QColor&)> TFRM_SignSet::ChooseColour = [](QColor& colour) {
    const QColor c = QColorDialog::getColor(colour, nullptr, QStringLiteral("选择颜色"));
    // Cancelling the Qt dialog gives an invalid colour; the caller's colour is then left as it
    // was.
    if (!c.isValid())
        return false;
    colour = c;
    return true;
};

TFRM_SignSet::TFRM_SignSet(QWidget* parent) : TSignTaskSetForm(parent)
{
    // AnchorControls comes last because SetLanguageTexts ends in FitButtons, which may still move
    // and widen the buttons. SetBrowseMode needs the controls and m_Entries, so BuildControls has
    // to come first.
    plxui::BuildForm(this, W_SignSet, QStringLiteral("按键签到设置"), [this] {
        BuildControls();
        SetBrowseMode();
        SetLanguageTexts();
        AnchorControls();
    });
}

TFRM_SignSet::~TFRM_SignSet()
{
    plxui::UnregisterForm(W_SignSet, this, FRM_SignSet);
}

int TFRM_SignSet::BuildControls()
{
    try {
        plxui::SkinMaximised(this, kDesignW, kDesignH);

        // Passing this as the connection's context makes Qt drop the connection when the window is
        // destroyed, so an action that captured this can't run afterwards.
        auto button = [&](QWidget* parent, const char* text, auto action) {
            auto* b = plxui::FormButton(parent, QString::fromUtf8(text));
            connect(b, &QPushButton::clicked, this, action);
            return b;
        };
        auto label = [](QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); };
        // Both seat lists share this column order, and the code that fills them relies on it: the
        // row caption is the seat number (L001), followed by L002, L004 and L009. The removal code
        // reads the seat number back from the caption, so column 0 has to stay the number.
        auto seatList = [&](QWidget* parent) {
            auto* l = new TFRM_MemberGupListView(parent);
            l->AddColumn("座位编号", 80);
            l->AddColumn("单元ID", 70);
            l->AddColumn("座位标题", 90);
            l->AddColumn("座位号", 85);
            l->SetImages({QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Seat.bmp", true))});
            return l;
        };

        // --- left column: a scrolled panel of stacked groups
        QVBoxLayout* stack = BuildLeftPanel();
        // The stack layout belongs to the panel's scrolled widget. The groups are made as children
        // of that widget, not of the window, so that they scroll with the panel.
        QWidget* content = stack->parentWidget();
        m_LeftPanel->setGeometry(kMargin, kMargin, kLeftW, kPanelH);

        // task list
        QHBoxLayout* tb = BuildTaskGroup(content, stack, 210, {{"编号", 80}, {"名称", 140}, {"状态", 100}});
        tb->setContentsMargins(9, 0, 0, 0);
        m_btnCancel->setEnabled(false);

        // basic information
        m_grpBasic = new TRollGroup(QStringLiteral("签到基本信息"), 123, content);
        stack->addWidget(m_grpBasic);
        auto* bg = new QGridLayout(m_grpBasic->Body());
        bg->setContentsMargins(0, 0, 0, 0);
        m_lblNumber = label(m_grpBasic->Body(), "编        号:");
        m_edNumber = new QLineEdit(m_grpBasic->Body());
        m_lblName = label(m_grpBasic->Body(), "名        称:");
        m_edName = new QLineEdit(m_grpBasic->Body());
        m_lblSeatSource = label(m_grpBasic->Body(), "座位来源:");
        m_cbSeatSource = new QComboBox(m_grpBasic->Body());
        for (QWidget* w : {static_cast<QWidget*>(m_edNumber), static_cast<QWidget*>(m_edName),
                           static_cast<QWidget*>(m_cbSeatSource)})
            w->setMinimumWidth(200);
        bg->addWidget(m_lblNumber, 0, 0);
        bg->addWidget(m_edNumber, 0, 1);
        bg->addWidget(m_lblName, 1, 0);
        bg->addWidget(m_edName, 1, 1);
        bg->addWidget(m_lblSeatSource, 2, 0);
        bg->addWidget(m_cbSeatSource, 2, 1);

        // display style
        m_grpStyle = new TRollGroup(QStringLiteral("签到显示方式"), 50, content);
        stack->addWidget(m_grpStyle);
        auto* sh = new QHBoxLayout(m_grpStyle->Body());
        sh->setContentsMargins(0, 0, 0, 0);
        m_rbText = new QRadioButton(QStringLiteral("文字方式"), m_grpStyle->Body());
        m_rbPie = new QRadioButton(QStringLiteral("饼型图方式"), m_grpStyle->Body());
        m_rbBar = new QRadioButton(QStringLiteral("柱型图方式"), m_grpStyle->Body());
        // Qt makes radio buttons exclusive among siblings, so all three need the same parent for
        // one choice to clear the others.
        for (QRadioButton* r : {m_rbText, m_rbPie, m_rbBar}) {
            r->setMinimumWidth(100);
            sh->addWidget(r);
        }
        // One style is ticked from the start, so the group never begins without a choice.
        m_rbText->setChecked(true);

        // colours: three swatches with their buttons under them
        m_grpColours = new TRollGroup(QStringLiteral("颜色设置"), 75, content);
        stack->addWidget(m_grpColours);
        auto* cg = new QGridLayout(m_grpColours->Body());
        cg->setContentsMargins(0, 0, 0, 0);
        cg->setHorizontalSpacing(10);
        cg->setVerticalSpacing(5);
        const char* colourTexts[3] = {"背景颜色", "标题颜色", "文字颜色"};
        MakeSwatches();
        // Swatches 0 to 2 are placed here and 3 to 5 in the caption group below; m_btnColour uses
        // the same indexes. The click action copies i, since it runs long after the loop has
        // ended.
        for (int i = 0; i < 3; ++i) {
            m_Swatch[i]->setParent(m_grpColours->Body());
            m_Swatch[i]->setFixedHeight(20);
            m_Swatch[i]->setMinimumWidth(80);
            m_btnColour[i] = button(m_grpColours->Body(), colourTexts[i], [this, i] { ChooseSwatchColour(i); });
            m_btnColour[i]->setMinimumSize(80, 20);
            cg->addWidget(m_Swatch[i], 0, i);
            cg->addWidget(m_btnColour[i], 1, i);
        }
        // The empty column 3 takes the spare width, which keeps the swatches and buttons together
        // on the left.
        cg->setColumnStretch(3, 1);

        // count captions (rolled up at first)
        m_grpCaptions = new TRollGroup(QStringLiteral("签到文字"), 105, content);
        stack->addWidget(m_grpCaptions);
        auto* kg = new QGridLayout(m_grpCaptions->Body());
        kg->setContentsMargins(0, 0, 0, 0);
        kg->setVerticalSpacing(4);
        // The members don't point to any control yet, so the tables hold their addresses and the
        // loop stores the new label and edit through them. Row i joins caption i with swatch 3 +
        // i: row 1, for example, has m_edArrivedCap beside swatch 4.
        QLabel** capLabels[3] = {&m_lblExpectedCap, &m_lblArrivedCap, &m_lblAbsentCap};
        QLineEdit** capEdits[3] = {&m_edExpectedCap, &m_edArrivedCap, &m_edAbsentCap};
        const char* capLabelTexts[3] = {"应到人数:", "已到人数:", "未到人数:"};
        const char* capTexts[3] = {"应到:", "已到:", "未到:"};
        for (int i = 0; i < 3; ++i) {
            *capLabels[i] = label(m_grpCaptions->Body(), capLabelTexts[i]);
            *capEdits[i] = new QLineEdit(QString::fromUtf8(capTexts[i]), m_grpCaptions->Body());
            (*capEdits[i])->setFixedWidth(90);
            m_Swatch[3 + i]->setParent(m_grpCaptions->Body());
            m_Swatch[3 + i]->setFixedSize(60, 20);
            m_btnColour[3 + i] = button(m_grpCaptions->Body(), "图形颜色", [this, i] { ChooseSwatchColour(3 + i); });
            m_btnColour[3 + i]->setMinimumSize(70, 20);
            kg->addWidget(*capLabels[i], i, 0);
            kg->addWidget(*capEdits[i], i, 1);
            kg->addWidget(m_Swatch[3 + i], i, 2);
            kg->addWidget(m_btnColour[3 + i], i, 3);
        }
        kg->setColumnStretch(4, 1);
        m_grpCaptions->SetRolledUp(true);

        // title and text fonts (rolled up at first)
        m_grpTitleFont = AddFontGroup(content, stack, "标题设置", m_lblTitleFont, "标题字体:", m_cbTitleFont,
                                      m_lblTitleSize, "标题大小:", m_neTitleSize, 50, m_ckTitleBold, true);
        m_grpTextFont = AddFontGroup(content, stack, "文字设置", m_lblTextFont, "文字字体:", m_cbTextFont,
                                     m_lblTextSize, "文字大小:", m_neTextSize, 40, m_ckTextBold, true);

        // mode and expected count
        m_grpMode = new TRollGroup(QStringLiteral("签到模式与人数设置"), 50, content);
        stack->addWidget(m_grpMode);
        auto* mh = new QHBoxLayout(m_grpMode->Body());
        mh->setContentsMargins(0, 0, 0, 0);
        m_ckNotBySeat = new QCheckBox(QStringLiteral("不按座位签到"), m_grpMode->Body());
        m_ckNotBySeat->setChecked(true);
        // QCheckBox emits clicked for user actions but not for setChecked. ShowTask and NewTask
        // tick or clear the box in code, so this handler doesn't run for them and they set the
        // expected count themselves.
        connect(m_ckNotBySeat, &QCheckBox::clicked, this, [this](bool on) { OnNotBySeatChange(on); });
        m_lblExpected = label(m_grpMode->Body(), "应到人数:");
        m_neExpected = new QSpinBox(m_grpMode->Body());
        // QSpinBox clamps what it is given: a stored count of 5000 would show as 4000, and that is
        // also the value TaskFromEditors would then read.
        m_neExpected->setRange(0, 4000);
        m_neExpected->setFixedWidth(100);
        mh->addWidget(m_ckNotBySeat);
        mh->addWidget(m_lblExpected);
        mh->addWidget(m_neExpected);
        mh->addStretch(1);
        stack->addStretch(1);

        // --- middle column: the title, then the task's seats
        const int midX = kMargin + kLeftW + kGap;
        BuildTitleEditor();
        m_grpTitle->setGeometry(midX, kMargin, kMiddleW, 75);

        m_grpDetails = new QGroupBox(QStringLiteral("座位明细"), this);
        // The group starts at y = 5 + 75 + 5 = 85 and is 635 - 75 - 5 = 555 high, so it ends level
        // with the side columns at 640. Inside it the list ends at 508 and the buttons take 520 to
        // 546.
        m_grpDetails->setGeometry(midX, kMargin + 75 + kGap, kMiddleW, kPanelH - 75 - kGap);
        m_lvDetails = seatList(m_grpDetails);
        m_lvDetails->setGeometry(6, 18, kMiddleW - 12, 490);
        // The dropped-on list passed in is not needed: OnDetailDragDrop reads the ticked rows of
        // m_lvAllSeats, adds those seats to the selected task in the store and then refills the
        // details from it.
        m_lvDetails->OnDrop = [this](TFRM_MemberGupListView*) { OnDetailDragDrop(); };
        m_lvDetails->OnDeleteKey = [this] { OnDetailKeyDown(); };
        m_btnSaveDetails = button(m_grpDetails, "保存明细", [this] { SaveDetailsClick(); });
        m_btnDeleteDetails = button(m_grpDetails, "删除明细", [this] { DeleteDetailsClick(); });
        m_btnSaveDetails->setGeometry(20, 18 + 490 + 12, 130, 26);
        m_btnDeleteDetails->setGeometry(20 + 130 + 10, 18 + 490 + 12, 130, 26);

        // --- right column: every seat of the hall plan
        const int rightX = midX + kMiddleW + kGap;
        m_grpAllSeats = new QGroupBox(QStringLiteral("全部座位列表"), this);
        m_grpAllSeats->setGeometry(rightX, kMargin, kRightW, kPanelH);
        auto* av = new QVBoxLayout(m_grpAllSeats);
        av->setContentsMargins(6, 16, 6, 6);
        m_lvAllSeats = seatList(m_grpAllSeats);
        // While the window is hidden, a seat load may be noted without making any rows. This hook
        // makes them when the list needs them; EnsureAllSeats returns at once if nothing is
        // waiting.
        m_lvAllSeats->OnRowsNeeded = [this] { EnsureAllSeats(); };
        // The two lists are tied together from both ends, so both have to exist by now; that is
        // why the details list is built before this column.
        m_lvAllSeats->SetDragTarget(m_lvDetails);
        m_lvDetails->SetAcceptedSource(m_lvAllSeats);
        av->addWidget(m_lvAllSeats);

        // --- bottom row
        m_btnSave = button(this, "保存数据", [this] { SaveTask(); });
        m_btnConfInfo = button(this, "会议参数", [this] { plxui::MoveToForm(this, W_ConferenceInfo); });
        m_btnCalendar = button(this, "会议日程", [this] { plxui::MoveToForm(this, W_Calendar); });
        m_btnProjectFile = button(this, "投影资料", [this] { plxui::MoveToForm(this, W_ProjectFile); });
        m_btnProposal = button(this, "议案编辑", [this] { plxui::MoveToForm(this, W_Proposal); });
        m_btnBack = button(this, "返回上级", [this] { close(); });
        SetDialogButtons(nullptr, m_btnBack);
        // The font is set before FitButtons runs, because the button widths are measured from size
        // hints that depend on it.
        for (QPushButton* b : {m_btnSave, m_btnConfInfo, m_btnCalendar, m_btnProjectFile, m_btnProposal, m_btnBack})
            b->setFont(plxui::SongTi(11));
        // Has to follow the creation of the controls and come before the constructor's
        // SetBrowseMode, which calls m_Entries.
        MakeEntryList();
        FitButtons();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Buttons keep their designed sizes unless a caption needs more; the bottom
// row then starts further left so that it stays on the window.
void TFRM_SignSet::FitButtons()
{
    std::vector<QPushButton*> row = {m_btnSave, m_btnConfInfo, m_btnCalendar, m_btnProjectFile, m_btnProposal,
                                     m_btnBack};
    int total = 0;
    std::vector<int> widths;
    for (QPushButton* b : row) {
        widths.push_back(std::max(kBottomW, b->sizeHint().width()));
        total += widths.back();
    }
    // Six buttons have five gaps. At the minimum width the total is 6 * 100 + 5 * 20 = 700.
    total += kBottomSpacing * int(row.size() - 1);
    const int rightEdge = kMargin + kLeftW + kGap + kMiddleW + kGap + kRightW;
    // With a total of 700 the row could start as far right as 1022 - 700 = 322, so the designed
    // 280 stands. With a total of 800 the limit is 222 and the row starts there. The outer max
    // keeps the start at the left margin however long the captions get.
    int x = std::max(kMargin, std::min(kBottomX, rightEdge - total));
    const int y = kMargin + kPanelH + kBottomGapY;
    for (size_t i = 0; i < row.size(); ++i) {
        row[i]->setGeometry(x, y, widths[i], kBottomH);
        x += widths[i] + kBottomSpacing;
    }
    for (QPushButton* b : {m_btnSaveDetails, m_btnDeleteDetails})
        b->setFixedWidth(std::max(130, b->sizeHint().width()));
    // The second button follows the real width of the first, so a long caption on the save button
    // pushes it right instead of covering it.
    m_btnDeleteDetails->move(m_btnSaveDetails->x() + m_btnSaveDetails->width() + 10, m_btnDeleteDetails->y());
    // The colour buttons share their rows with other controls in the narrow
    // left panel: a caption too long for the row gets a smaller font.
    const int avail = kLeftW - m_LeftPanel->verticalScrollBar()->sizeHint().width() - 4 - 12 - 4;
    for (TRollGroup* g : {m_grpColours, m_grpCaptions}) {
        QLayout* lay = g->Body()->layout();
        // Each pass takes half a point off the group's colour buttons until the layout's width
        // hint fits, with at most eight passes and never below 6.5 points. From 9 points, for
        // example, the floor is reached after five passes, and further ones change nothing.
        for (int step = 0; step < 8 && lay && lay->sizeHint().width() > avail; ++step) {
            for (QPushButton* b : m_btnColour) {
                // m_btnColour holds the buttons of both groups; those of the other group must not
                // shrink because this one is too wide.
                if (b->parentWidget() != g->Body())
                    continue;
                QFont f = b->font();
                f.setPointSizeF(std::max(6.5, f.pointSizeF() - 0.5));
                b->setFont(f);
            }
            // Drops the layout's cached sizes, so that the next test of the loop measures the
            // smaller font.
            lay->invalidate();
        }
    }
    // Done after the fonts are final, since the height a group needs may change with them.
    for (TRollGroup* g : {m_grpBasic, m_grpStyle, m_grpColours, m_grpCaptions, m_grpTitleFont, m_grpTextFont, m_grpMode})
        g->FitToContents();
    // A column is as wide as designed, or as its caption needs.
    for (TFRM_MemberGupListView* l : {m_lvTasks, m_lvDetails, m_lvAllSeats}) {
        const QFontMetrics fm(l->horizontalHeader()->font());
        for (int c = 0; c < l->columnCount(); ++c) {
            const QTableWidgetItem* h = l->horizontalHeaderItem(c);
            // The 16 pixels leave room around the caption. A caption 90 pixels wide needs 106, so
            // an 80 pixel column is widened to 106 while a 140 pixel one stays. A column without a
            // header item needs 0 and is left alone. Columns are never narrowed here.
            const int need = h ? fm.horizontalAdvance(h->text()) + 16 : 0;
            if (l->columnWidth(c) < need)
                l->setColumnWidth(c, need);
        }
    }
}

int TFRM_SignSet::SetLanguageTexts()
{
    try {
        // Each caption is looked up by a pointer to a TLanguage member, with the built-in text as
        // the fallback.
        auto q = [](TText m, const char* def) { return plxui::Cap(m, def); };
        using L = TLanguage;
        setWindowTitle(q(&L::TFRM_SignSetU_text1, "按键签到设置"));
        m_grpTasks->setTitle(q(&L::TFRM_SignSetU_text2, "签到任务列表"));
        m_grpBasic->setTitle(q(&L::TFRM_SignSetU_text3, "签到基本信息"));
        m_lblNumber->setText(q(&L::TFRM_SignSetU_text4, "编        号:"));
        m_lblName->setText(q(&L::TFRM_SignSetU_text5, "名        称:"));
        m_lblSeatSource->setText(q(&L::TFRM_SignSetU_text6, "座位来源:"));
        m_grpStyle->setTitle(q(&L::TFRM_SignSetU_text7, "签到显示方式"));
        m_grpColours->setTitle(q(&L::TFRM_SignSetU_text8, "颜色设置"));
        m_grpCaptions->setTitle(q(&L::TFRM_SignSetU_text9, "签到文字"));
        m_lblExpectedCap->setText(q(&L::TFRM_SignSetU_text10, "应到人数:"));
        m_lblArrivedCap->setText(q(&L::TFRM_SignSetU_text11, "已到人数:"));
        m_lblAbsentCap->setText(q(&L::TFRM_SignSetU_text12, "未到人数:"));
        m_grpTitleFont->setTitle(q(&L::TFRM_SignSetU_text122, "标题设置"));
        m_lblTitleFont->setText(q(&L::TFRM_SignSetU_text13, "标题字体:"));
        m_lblTitleSize->setText(q(&L::TFRM_SignSetU_text14, "标题大小:"));
        m_grpTextFont->setTitle(q(&L::TFRM_SignSetU_text15, "文字设置"));
        m_lblTextFont->setText(q(&L::TFRM_SignSetU_text16, "文字字体:"));
        m_lblTextSize->setText(q(&L::TFRM_SignSetU_text17, "文字大小:"));
        m_grpMode->setTitle(q(&L::TFRM_SignSetU_text18, "签到模式与人数设置"));
        m_lblExpected->setText(q(&L::TFRM_SignSetU_text19, "应到人数:"));
        m_grpTitle->setTitle(q(&L::TFRM_SignSetU_text20, "标题"));
        m_grpDetails->setTitle(q(&L::TFRM_SignSetU_text21, "座位明细"));
        m_grpAllSeats->setTitle(q(&L::TFRM_SignSetU_text22, "全部座位列表"));
        // The indexes follow the order the rows are filled in by RefreshTaskList: number, name,
        // state. The language entries are not numbered in that order, so match them by column and
        // list, not by sequence.
        m_lvTasks->SetColumnCaption(0, plxui::LangOr(&L::TFRM_SignSetU_text23, "编号"));
        m_lvTasks->SetColumnCaption(1, plxui::LangOr(&L::TFRM_SignSetU_text26, "名称"));
        m_lvTasks->SetColumnCaption(2, plxui::LangOr(&L::TFRM_SignSetU_text27, "状态"));
        m_lvDetails->SetColumnCaption(0, plxui::LangOr(&L::TFRM_SignSetU_text24, "座位编号"));
        m_lvAllSeats->SetColumnCaption(0, plxui::LangOr(&L::TFRM_SignSetU_text25, "座位编号"));
        m_lvDetails->SetColumnCaption(1, plxui::LangOr(&L::TFRM_SignSetU_text28, "单元ID"));
        m_lvAllSeats->SetColumnCaption(1, plxui::LangOr(&L::TFRM_SignSetU_text29, "单元ID"));
        m_lvDetails->SetColumnCaption(2, plxui::LangOr(&L::TFRM_SignSetU_text30, "座位标题"));
        m_lvAllSeats->SetColumnCaption(2, plxui::LangOr(&L::TFRM_SignSetU_text31, "座位标题"));
        m_lvDetails->SetColumnCaption(3, plxui::LangOr(&L::TFRM_SignSetU_text32, "座位号"));
        m_lvAllSeats->SetColumnCaption(3, plxui::LangOr(&L::TFRM_SignSetU_text33, "座位号"));
        m_btnNew->setText(q(&L::TFRM_SignSetU_text34, "新建"));
        m_btnEdit->setText(q(&L::TFRM_SignSetU_text35, "编辑"));
        m_btnDelete->setText(q(&L::TFRM_SignSetU_text36, "删除"));
        m_btnCancel->setText(q(&L::TFRM_SignSetU_text37, "取消"));
        m_btnColour[0]->setText(q(&L::TFRM_SignSetU_text38, "背景颜色"));
        m_btnColour[1]->setText(q(&L::TFRM_SignSetU_text39, "标题颜色"));
        m_btnColour[2]->setText(q(&L::TFRM_SignSetU_text40, "文字颜色"));
        m_btnColour[3]->setText(q(&L::TFRM_SignSetU_text41, "图形颜色"));
        m_btnColour[4]->setText(q(&L::TFRM_SignSetU_text42, "图形颜色"));
        m_btnColour[5]->setText(q(&L::TFRM_SignSetU_text43, "图形颜色"));
        m_btnSaveDetails->setText(q(&L::TFRM_SignSetU_text44, "保存明细"));
        m_btnDeleteDetails->setText(q(&L::TFRM_SignSetU_text45, "删除明细"));
        m_btnSave->setText(q(&L::TFRM_SignSetU_text46, "保存数据"));
        m_btnConfInfo->setText(q(&L::TFRM_SignSetU_text47, "会议参数"));
        m_btnCalendar->setText(q(&L::TFRM_SignSetU_text48, "会议日程"));
        m_btnProjectFile->setText(q(&L::TFRM_SignSetU_text49, "投影资料"));
        m_btnProposal->setText(q(&L::TFRM_SignSetU_text50, "议案编辑"));
        m_btnBack->setText(q(&L::TFRM_SignSetU_text51, "返回上级"));
        m_rbText->setText(q(&L::TFRM_SignSetU_text52, "文字方式"));
        m_rbPie->setText(q(&L::TFRM_SignSetU_text53, "饼型图方式"));
        m_rbBar->setText(q(&L::TFRM_SignSetU_text54, "柱型图方式"));
        m_ckTitleBold->setText(q(&L::TFRM_SignSetU_text55, "加粗"));
        m_ckTextBold->setText(q(&L::TFRM_SignSetU_text56, "加粗"));
        m_ckNotBySeat->setText(q(&L::TFRM_SignSetU_text57, "不按座位签到"));
        // These three are editable fields, not labels: calling SetLanguageTexts replaces whatever
        // text they hold at that moment.
        m_edExpectedCap->setText(q(&L::FRM_MiniCtrl_text22, "应到:"));
        m_edArrivedCap->setText(q(&L::FRM_MiniCtrl_text23, "已到:"));
        m_edAbsentCap->setText(q(&L::FRM_MiniCtrl_text24, "未到:"));
        // The three lists share the same two language entries for their popup menus; only the
        // fallback for the select-all item differs from list to list.
        m_lvTasks->SetPopupCaptions(plxui::LangOr(&L::FRM_Members_text53, "全选签到"), plxui::LangOr(&L::FRM_Members_text54, "清除选择"));
        m_lvDetails->SetPopupCaptions(plxui::LangOr(&L::FRM_Members_text53, "全选明细"),
                                      plxui::LangOr(&L::FRM_Members_text54, "清除选择"));
        m_lvAllSeats->SetPopupCaptions(plxui::LangOr(&L::FRM_Members_text53, "全选座位"),
                                       plxui::LangOr(&L::FRM_Members_text54, "清除选择"));
        // New captions can be wider or narrower than the ones measured in BuildControls, so
        // buttons, groups and columns are fitted again.
        FitButtons();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ----------------------------------------------------------- the modes ---

void TFRM_SignSet::SetEditorsEnabled(bool on)
{
    // m_edNumber is left out on purpose of this list, since it is open for a new task but not for
    // an existing one; each mode sets it separately.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_edName, m_cbSeatSource, m_rbText, m_rbPie, m_rbBar, m_edExpectedCap, m_edArrivedCap, m_edAbsentCap,
             m_cbTitleFont, m_neTitleSize, m_ckTitleBold, m_cbTextFont, m_neTextSize, m_ckTextBold, m_ckNotBySeat,
             m_meTitle})
        w->setEnabled(on);
    for (QPushButton* b : m_btnColour)
        b->setEnabled(on);
    // The expected count can be typed only while editing is on and the not-by-seat box is ticked.
    // OnNotBySeatChange applies the same rule when the user clicks the box, so the two have to be
    // changed together.
    m_neExpected->setEnabled(on && m_ckNotBySeat->isChecked());
}

void TFRM_SignSet::UpdateDetailButtons()
{
    // Seats are saved or removed for a stored, selected task. An open new or edited entry makes
    // m_Open non-empty and turns both buttons off, even if a task is selected.
    const bool on = m_Open.isEmpty() && !SelectedTaskId().empty();
    m_btnSaveDetails->setEnabled(on);
    m_btnDeleteDetails->setEnabled(on);
}

// Leaves the form readable but not editable. m_Open should already be empty when this is called,
// because UpdateDetailButtons reads it to decide on the seat buttons.
void TFRM_SignSet::SetBrowseMode()
{
    m_btnNew->setEnabled(true);
    m_btnCancel->setEnabled(false);
    m_btnSave->setEnabled(false);
    m_edNumber->setEnabled(false);
    SetEditorsEnabled(false);
    UpdateDetailButtons();
    m_Entries->UpdateActions();
}

// The counterpart of SetBrowseMode: save and cancel become available and New is blocked, so a
// second entry can't be started from that button while one is open.
void TFRM_SignSet::SetNewMode()
{
    m_btnNew->setEnabled(false);
    m_btnCancel->setEnabled(true);
    m_btnSave->setEnabled(true);
    m_edNumber->setEnabled(true);
    SetEditorsEnabled(true);
    UpdateDetailButtons();
    m_Entries->UpdateActions();
}

void TFRM_SignSet::SetEditMode()
{
    // Editing differs from a new task in one thing: the number stays locked. It is the id by which
    // the task and its seats are found in the store. The lock must come after SetNewMode, which
    // enables the field.
    SetNewMode();
    m_edNumber->setEnabled(false);
}

// ------------------------------------------------------------ swatches ---

QLineEdit* TFRM_SignSet::CaptionEdit(int i) const
{
    // The order matches swatches 3 to 5, which stand beside these edits. The index isn't checked,
    // so i has to be 0, 1 or 2.
    QLineEdit* const edits[3] = {m_edExpectedCap, m_edArrivedCap, m_edAbsentCap};
    return edits[i];
}

QComboBox* TFRM_SignSet::SeatSourceBox() const
{
    return m_cbSeatSource;
}

int TFRM_SignSet::ChooseSwatchColour(int swatch)
{
    try {
        // Passes the picker on to ChooseSwatch, so a replaced ChooseColour takes effect at the
        // next click. The swatch index runs from 0 to 5, as wired in BuildControls.
        return ChooseSwatch(swatch, ChooseColour);
    } catch (const std::exception&) {
        return -1;
    }
}

// -------------------------------------------------------------- events ---

void TFRM_SignSet::showEvent(QShowEvent* e)
{
    TSignTaskSetForm::showEvent(e);
    // From the first showing on, RefreshAllSeats fills the list directly instead of putting the
    // work off, even if the window is hidden again later. EnsureAllSeats then catches up on a load
    // that came in before.
    m_AllSeatsUnmade = false;
    EnsureAllSeats();
    // Qt marks show events from the window system, such as restoring a minimised window, as
    // spontaneous. The task is not shown again for those.
    if (e->spontaneous())
        return;
    // What the task list highlights is what the window shows and acts on: a
    // task still highlighted from before is shown again with its seats, and
    // the detail buttons are on, since a drop onto the details goes to it.
    // With no task highlighted the detail buttons stay off.
    m_Entries->ShowHighlighted();
}

// The four numbers are the shares of the window's growth added to a control's x, y, width and
// height. At 1224 by 800, which is 200 wider and 100 higher, the middle column grows from 335 to
// 435, the right one moves from 700 to 800 and grows from 322 to 422, and the bottom buttons move
// down by 100.
void TFRM_SignSet::AnchorControls()
{
    m_Grow = std::make_unique<TGrowAnchors>(QSize(kDesignW, kDesignH));
    m_Grow->Add(m_LeftPanel, {0, 0, 0, 1});
    m_Grow->Add(m_grpTitle, {0, 0, 0.5, 0});
    m_Grow->Add(m_grpDetails, {0, 0, 0.5, 1});
    m_Grow->Add(m_lvDetails, {0, 0, 0.5, 1});
    for (QPushButton* b : {m_btnSaveDetails, m_btnDeleteDetails})
        m_Grow->Add(b, {0, 1, 0, 0});
    m_Grow->Add(m_grpAllSeats, {0.5, 0, 0.5, 1});
    for (QPushButton* b : {m_btnSave, m_btnConfInfo, m_btnCalendar, m_btnProjectFile, m_btnProposal, m_btnBack})
        m_Grow->Add(b, {0, 1, 0, 0});
    // The window may already have another size than the design, and resize events before this
    // point found no m_Grow, so the current size is applied once here.
    m_Grow->Apply(size());
}

void TFRM_SignSet::resizeEvent(QResizeEvent* e)
{
    TSignTaskSetForm::resizeEvent(e);
    // Resize events can arrive while the controls are still being built, before AnchorControls has
    // made m_Grow.
    if (m_Grow)
        m_Grow->Apply(size());
}

void TFRM_SignSet::closeEvent(QCloseEvent* e)
{
    // The back button's close() comes through here too. AskSavePending deals with an open entry
    // first, and MayClose turns its result into the decision; if that is no, the base class never
    // sees the event.
    if (plxui::MayClose(e, AskSavePending()))
        TSignTaskSetForm::closeEvent(e);
}
