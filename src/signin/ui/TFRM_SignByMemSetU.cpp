/*
 * Builds the remote sign-in settings window and keeps its controls in step with the language, the
 * window size and the editing mode. The constructor creates the controls, shuts the editors and
 * then sets the captions, in that order, because the later steps use widgets the first one makes.
 * Captions decide how wide some controls must be, so a language change ends in a new layout pass,
 * the same one a resize runs. Buttons, drops and the Delete key only call task and delegate
 * operations. Closing first settles any entry still open.
 */
#include "TFRM_SignByMemSetU.h"

#include "TFormBuildU.h"
#include "SigninFormsU.h"
#include "TCheckListDlgU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TRollGroupU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using plxui::Q;

namespace {
using TText = std::string TLanguage::*;

std::string T(TText key, const char* def)
{
    return TCheckListDlg::Text(key, def);
}

// Pixel sizes. kLeftW serves twice: PlaceColumns uses it as the column width, and ApplyLanguage
// tests against it whether the three colour buttons still fit in a row.
constexpr int kMargin = 5, kGap = 5;
constexpr int kLeftW = 350, kMiddleW = 335;
constexpr int kColourW = 100, kCaptionLabelW = 96, kChartButtonW = 96, kRadioW = 96;
}

// Packs the colour as 0xRRGGBB for the dialog and unpacks the answer the same way: red 255, green
// 128, blue 0 travels as 0xFF8000. On cancel the caller's colour stays untouched. Alpha is not
// carried, so a chosen colour comes back opaque.
std::function<bool(QColor&)> TFRM_SignByMemSet::ChooseColour = [](QColor& colour) {
    unsigned rgb = (unsigned(colour.red()) << 16) | (unsigned(colour.green()) << 8) | unsigned(colour.blue());
    if (!plxmsg::ChooseColor("选择颜色", rgb))
        return false;
    colour = QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return true;
};

TFRM_SignByMemSet::TFRM_SignByMemSet(QWidget* parent) : TSignTaskSetForm(parent)
{
    // No Back button: Esc closes the window, with its close checks.
    SetEscapeCloses();
    plxui::BuildForm(this, W_SignByMemSet, QStringLiteral("远程签到设置"), [this] {
        BuildControls();
        // Needs the buttons and editors from BuildControls, as does ApplyLanguage after it;
        // neither checks the pointers.
        SetBrowseMode();
        ApplyLanguage();
    });
}

TFRM_SignByMemSet::~TFRM_SignByMemSet()
{
    plxui::UnregisterForm(W_SignByMemSet, this, FRM_SignByMemSet);
}

// Creates the widgets column by column, with built-in captions that ApplyLanguage replaces
// afterwards. Each widget gets a Qt parent, which deletes it, so the members are plain pointers
// that must not be deleted by hand.
int TFRM_SignByMemSet::BuildControls()
{
    plxui::SkinMaximised(this, 1024, 700);

    // The window is the context object of the connection, so Qt drops the connection when the
    // window goes and the action can't run on a dead object.
    auto button = [&](QWidget* parent, const char* text, auto action) {
        auto* b = plxui::FormButton(parent, QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    auto label = [](QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); };
    const std::vector<QIcon> sexIcons = {QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Male.bmp", true)),
                                         QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Female.bmp", true))};
    auto memberList = [&](QWidget* parent) {
        auto* l = new TFRM_MemberGupListView(parent);
        // Only the widths are set here. ApplyLanguage fills the captions by column index 0 to 3,
        // so a column added or moved here needs the same change in its caption tables.
        for (int w : {80, 100, 90, 85})
            l->AddColumn("", w);
        l->SetImages(sexIcons);
        return l;
    };

    // --- left column
    QVBoxLayout* stack = BuildLeftPanel();
    // The widget that carries the left column's layout; the groups below are created as its
    // children so that they move with it.
    QWidget* content = stack->parentWidget();

    BuildTaskGroup(content, stack, 255, {{"", 80}, {"", 140}, {"", 100}});

    m_grpBasic = new TRollGroup(QStringLiteral("签到任务基本信息"), 123, content);
    stack->addWidget(m_grpBasic);
    auto* bg = new QGridLayout(m_grpBasic->Body());
    bg->setContentsMargins(0, 0, 0, 0);
    bg->setVerticalSpacing(3);
    m_lblNumber = label(m_grpBasic->Body(), "签到任务编号:");
    m_edNumber = new QLineEdit(m_grpBasic->Body());
    m_lblName = label(m_grpBasic->Body(), "签到任务名称:");
    m_edName = new QLineEdit(m_grpBasic->Body());
    m_lblSource = label(m_grpBasic->Body(), "签到座位来源:");
    m_cbSource = new QComboBox(m_grpBasic->Body());
    // The casts give the list one element type; a braced list of different widget pointers would
    // not compile in a range for.
    for (QWidget* w : {static_cast<QWidget*>(m_edNumber), static_cast<QWidget*>(m_edName),
                       static_cast<QWidget*>(m_cbSource)})
        w->setFixedWidth(170);
    bg->addWidget(m_lblNumber, 0, 0);
    bg->addWidget(m_edNumber, 0, 1);
    bg->addWidget(m_lblName, 1, 0);
    bg->addWidget(m_edName, 1, 1);
    bg->addWidget(m_lblSource, 2, 0);
    bg->addWidget(m_cbSource, 2, 1);
    m_btnSave = button(m_grpBasic->Body(), "保存数据", [this] { SaveTask(); });
    m_btnSave->setFixedWidth(300);
    // Row 3, one row high and two columns wide: the button runs under both the labels and the
    // editors.
    bg->addWidget(m_btnSave, 3, 0, 1, 2);

    m_grpStyle = new TRollGroup(QStringLiteral("签到显示型式"), 50, content);
    stack->addWidget(m_grpStyle);
    auto* sh = new QHBoxLayout(m_grpStyle->Body());
    sh->setContentsMargins(0, 0, 0, 0);
    m_rbText = new QRadioButton(QStringLiteral("文字方式"), m_grpStyle->Body());
    m_rbPie = new QRadioButton(QStringLiteral("饼型图方式"), m_grpStyle->Body());
    m_rbBar = new QRadioButton(QStringLiteral("柱型图方式"), m_grpStyle->Body());
    // Qt makes radio buttons with the same parent exclusive, so sharing this body is what turns
    // the three into one choice.
    for (QRadioButton* r : {m_rbText, m_rbPie, m_rbBar}) {
        r->setFixedWidth(kRadioW);
        sh->addWidget(r);
    }
    sh->addStretch(1);
    m_rbText->setChecked(true);

    m_grpColours = new TRollGroup(QStringLiteral("颜色设置"), 75, content);
    stack->addWidget(m_grpColours);
    auto* cg = new QGridLayout(m_grpColours->Body());
    cg->setContentsMargins(0, 0, 0, 0);
    cg->setHorizontalSpacing(4);
    // Makes the swatches before the loops use them: 0 to 2 are placed in this group, 3 to 5 beside
    // the caption rows further down.
    MakeSwatches();
    const char* colourTexts[3] = {"背景颜色", "标题颜色", "文字颜色"};
    for (int i = 0; i < 3; ++i) {
        m_Swatch[i]->setParent(m_grpColours->Body());
        m_Swatch[i]->setFixedSize(kColourW, 20);
        // The index is captured by value because the click comes long after the loop variable is
        // gone.
        m_btnColour[i] = button(m_grpColours->Body(), colourTexts[i], [this, i] { PickColour(i); });
        m_btnColour[i]->setFixedWidth(kColourW);
        cg->addWidget(m_Swatch[i], 0, i);
        cg->addWidget(m_btnColour[i], 1, i);
    }

    m_grpCaptions = new TRollGroup(QStringLiteral("签到文字内容"), 105, content);
    stack->addWidget(m_grpCaptions);
    auto* kg = new QGridLayout(m_grpCaptions->Body());
    kg->setContentsMargins(0, 0, 0, 0);
    kg->setVerticalSpacing(4);
    const char* capLabels[3] = {"全部成员:", "已到成员:", "未到成员:"};
    for (int i = 0; i < 3; ++i) {
        m_lblCaption[i] = label(m_grpCaptions->Body(), capLabels[i]);
        m_edCaption[i] = new QLineEdit(m_grpCaptions->Body());
        m_lblCaption[i]->setFixedWidth(kCaptionLabelW);
        m_edCaption[i]->setFixedWidth(70);
        // Caption row i owns swatch and button 3 + i, so row 1 works with number 4. PickColour
        // gets the same shifted number.
        m_Swatch[3 + i]->setParent(m_grpCaptions->Body());
        m_Swatch[3 + i]->setFixedSize(30, 20);
        m_btnColour[3 + i] = button(m_grpCaptions->Body(), "图形颜色", [this, i] { PickColour(3 + i); });
        m_btnColour[3 + i]->setFixedWidth(kChartButtonW);
        kg->addWidget(m_lblCaption[i], i, 0);
        kg->addWidget(m_edCaption[i], i, 1);
        kg->addWidget(m_Swatch[3 + i], i, 2);
        kg->addWidget(m_btnColour[3 + i], i, 3);
    }
    m_grpCaptions->SetRolledUp(true);

    m_grpTitleFont = AddFontGroup(content, stack, "标题设置", m_lblTitleFont, "标题字体:", m_cbTitleFont,
                                  m_lblTitleSize, "标题大小:", m_neTitleSize, 50, m_ckTitleBold, false);
    m_grpTextFont = AddFontGroup(content, stack, "文字设置", m_lblTextFont, "文字字体:", m_cbTextFont, m_lblTextSize,
                                 "文字大小:", m_neTextSize, 40, m_ckTextBold, false);
    // Takes up the spare height at the bottom, so the groups stay together at the top when some
    // are rolled up.
    stack->addStretch(1);

    // --- middle column: the title and the task's delegates
    BuildTitleEditor();

    m_grpTaskMembers = new QGroupBox(QStringLiteral("签到任务的人员明细"), this);
    m_lvTaskMembers = memberList(m_grpTaskMembers);
    // The source list passed by the drop is ignored, as AddDroppedMembers finds what it needs
    // itself. The Delete key below and the remove button share one method, so both ways of
    // removing behave alike.
    m_lvTaskMembers->OnDrop = [this](TFRM_MemberGupListView*) { AddDroppedMembers(); };
    m_lvTaskMembers->OnDeleteKey = [this] { RemoveCheckedMembers(); };
    m_btnSaveMembers = button(m_grpTaskMembers, "保存明细", [this] { SaveMembers(); });
    m_btnRemoveMembers = button(m_grpTaskMembers, "删除明细", [this] { RemoveCheckedMembers(); });

    // --- right column: every delegate
    m_grpAllMembers = new QGroupBox(QStringLiteral("全部人员列表"), this);
    auto* av = new QVBoxLayout(m_grpAllMembers);
    av->setContentsMargins(6, 16, 6, 6);
    m_lvAllMembers = memberList(m_grpAllMembers);
    // The drag is set up from both ends, the source naming its target and the target its accepted
    // source, which is why both lists have to exist by now.
    m_lvAllMembers->SetDragTarget(m_lvTaskMembers);
    m_lvTaskMembers->SetAcceptedSource(m_lvAllMembers);
    av->addWidget(m_lvAllMembers);
    MakeEntryList();
    PlaceColumns();
    return 1;
}

// Three columns: the left 350 wide, the middle 335, the right the rest.
void TFRM_SignByMemSet::PlaceColumns()
{
    // A resize can arrive before the left panel is built, and then there is nothing to place. Once
    // the panel exists, the widgets of the other two columns are used without a check.
    if (!m_LeftPanel)
        return;
    // A window 700 high gives 700 - 10 = 690 for the columns; below 410 the height stops shrinking
    // at 400.
    const int h = std::max(400, height() - 2 * kMargin);
    m_LeftPanel->setGeometry(kMargin, kMargin, kLeftW, h);
    // 5 + 350 + 5 puts the middle column at x = 360, and the right one then starts at 360 + 335 +
    // 5 = 700.
    const int midX = kMargin + kLeftW + kGap;
    m_grpTitle->setGeometry(midX, kMargin, kMiddleW, 75);
    const int membersTop = kMargin + 75 + kGap;
    m_grpTaskMembers->setGeometry(midX, membersTop, kMiddleW, h - 75 - kGap);
    // Room is kept for the group's title (18), the gap above the buttons (30) and the buttons
    // (36). With h = 690 the group is 610 high and the list 526; from a group height of 634 on,
    // the list stays at 550.
    const int listH = std::min(550, m_grpTaskMembers->height() - 18 - 30 - 36);
    m_lvTaskMembers->setGeometry(6, 18, kMiddleW - 12, std::max(100, listH));
    // Continuing with a list 526 high, the buttons go to y = 18 + 526 + 30 = 574, just inside the
    // limit of 610 - 34 = 576 applied below.
    const int by = 18 + m_lvTaskMembers->height() + 30;
    // Both buttons get the width of the longer caption, at least 130, so this has to be worked out
    // again whenever the captions change.
    const int bw = std::max(130, std::max(m_btnSaveMembers->sizeHint().width(), m_btnRemoveMembers->sizeHint().width()));
    m_btnSaveMembers->setGeometry(20, std::min(by, m_grpTaskMembers->height() - 34), bw, 28);
    m_btnRemoveMembers->setGeometry(20 + bw + 10, m_btnSaveMembers->y(), bw, 28);
    const int rightX = midX + kMiddleW + kGap;
    // A window 1024 wide leaves 1024 - 700 - 5 = 319 for this column. It never gets narrower than
    // 200, even if it then runs past the window's edge.
    m_grpAllMembers->setGeometry(rightX, kMargin, std::max(200, width() - rightX - kMargin), h);
}

void TFRM_SignByMemSet::showEvent(QShowEvent* e)
{
    TSignTaskSetForm::showEvent(e);
    // Called for its effect, not its result: asking for the list fills it if a reload was put off
    // while the window was hidden.
    AllMembersList();
}

void TFRM_SignByMemSet::resizeEvent(QResizeEvent* e)
{
    TSignTaskSetForm::resizeEvent(e);
    PlaceColumns();
}

// Sets each caption from the language table, with the built-in text as fallback, then refits
// whatever depends on caption length. The fitting steps must stay below the texts they measure.
int TFRM_SignByMemSet::ApplyLanguage()
{
    using L = TLanguage;
    auto q = [](TText m, const char* def) { return Q(T(m, def)); };
    setWindowTitle(q(&L::FRM_SignByMemSet_text1, "远程签到设置"));
    m_grpTasks->setTitle(q(&L::FRM_SignByMemSet_text2, "签到任务列表"));
    m_grpBasic->setTitle(q(&L::FRM_SignByMemSet_text3, "签到任务基本信息"));
    m_lblNumber->setText(q(&L::FRM_SignByMemSet_text4, "签到任务编号:"));
    m_lblName->setText(q(&L::FRM_SignByMemSet_text5, "签到任务名称:"));
    m_lblSource->setText(q(&L::FRM_SignByMemSet_text6, "签到座位来源:"));
    m_grpStyle->setTitle(q(&L::FRM_SignByMemSet_text7, "签到显示型式"));
    m_grpColours->setTitle(q(&L::FRM_SignByMemSet_text8, "颜色设置"));
    m_grpCaptions->setTitle(q(&L::FRM_SignByMemSet_text9, "签到文字内容"));
    m_lblCaption[0]->setText(q(&L::FRM_SignByMemSet_text10, "全部成员:"));
    m_lblCaption[1]->setText(q(&L::FRM_SignByMemSet_text11, "已到成员:"));
    m_lblCaption[2]->setText(q(&L::FRM_SignByMemSet_text12, "未到成员:"));
    m_grpTitleFont->setTitle(q(&L::FRM_SignByMemSet_text13, "标题设置"));
    m_lblTitleFont->setText(q(&L::FRM_SignByMemSet_text14, "标题字体:"));
    m_lblTitleSize->setText(q(&L::FRM_SignByMemSet_text15, "标题大小:"));
    m_grpTextFont->setTitle(q(&L::FRM_SignByMemSet_text16, "文字设置"));
    m_lblTextFont->setText(q(&L::FRM_SignByMemSet_text17, "文字字体:"));
    m_lblTextSize->setText(q(&L::FRM_SignByMemSet_text18, "文字大小:"));
    m_grpTitle->setTitle(q(&L::FRM_SignByMemSet_text19, "标题"));
    m_grpTaskMembers->setTitle(q(&L::FRM_SignByMemSet_text20, "签到任务的人员明细"));
    m_grpAllMembers->setTitle(q(&L::FRM_SignByMemSet_text21, "全部人员列表"));
    const TText taskCols[3] = {&L::FRM_SignByMemSet_text22, &L::FRM_SignByMemSet_text23, &L::FRM_SignByMemSet_text24};
    // These columns, like those of the delegate lists, pass an empty fallback, so the built-in
    // wording offers nothing for a missing entry.
    for (int c = 0; c < 3; ++c)
        m_lvTasks->SetColumnCaption(c, T(taskCols[c], ""));
    const TText memberCols[4] = {&L::FRM_SignByMemSet_text25, &L::FRM_SignByMemSet_text26,
                                 &L::FRM_SignByMemSet_text27, &L::FRM_SignByMemSet_text28};
    const TText allCols[4] = {&L::FRM_SignByMemSet_text29, &L::FRM_SignByMemSet_text30, &L::FRM_SignByMemSet_text31,
                              &L::FRM_SignByMemSet_text32};
    for (int c = 0; c < 4; ++c) {
        m_lvTaskMembers->SetColumnCaption(c, T(memberCols[c], ""));
        m_lvAllMembers->SetColumnCaption(c, T(allCols[c], ""));
    }
    m_btnNew->setText(q(&L::FRM_SignByMemSet_text33, "新建"));
    m_btnEdit->setText(q(&L::FRM_SignByMemSet_text34, "编辑"));
    m_btnDelete->setText(q(&L::FRM_SignByMemSet_text35, "删除"));
    m_btnCancel->setText(q(&L::FRM_SignByMemSet_text36, "取消"));
    m_btnSave->setText(q(&L::FRM_SignByMemSet_text37, "保存数据"));
    m_btnColour[0]->setText(q(&L::FRM_SignByMemSet_text38, "背景颜色"));
    m_btnColour[1]->setText(q(&L::FRM_SignByMemSet_text39, "标题颜色"));
    m_btnColour[2]->setText(q(&L::FRM_SignByMemSet_text40, "文字颜色"));
    m_btnColour[3]->setText(q(&L::FRM_SignByMemSet_text41, "图形颜色"));
    m_btnColour[4]->setText(q(&L::FRM_SignByMemSet_text42, "图形颜色"));
    m_btnColour[5]->setText(q(&L::FRM_SignByMemSet_text43, "图形颜色"));
    m_btnSaveMembers->setText(q(&L::FRM_SignByMemSet_text44, "保存明细"));
    m_btnRemoveMembers->setText(q(&L::FRM_SignByMemSet_text45, "删除明细"));
    m_rbText->setText(q(&L::FRM_SignByMemSet_text46, "文字方式"));
    m_rbPie->setText(q(&L::FRM_SignByMemSet_text47, "饼型图方式"));
    m_rbBar->setText(q(&L::FRM_SignByMemSet_text48, "柱型图方式"));
    m_ckTitleBold->setText(q(&L::FRM_SignByMemSet_text49, "加粗"));
    m_ckTextBold->setText(q(&L::FRM_SignByMemSet_text50, "加粗"));
    // These go into the edit fields and not into labels: calling this method replaces whatever the
    // three caption editors hold with the default wording.
    m_edCaption[0]->setText(q(&L::FRM_MiniCtrl_text22, "应到:"));
    m_edCaption[1]->setText(q(&L::FRM_MiniCtrl_text23, "已到:"));
    m_edCaption[2]->setText(q(&L::FRM_MiniCtrl_text24, "未到:"));
    // All three lists read the same two language entries; only the built-in wording for selecting
    // all differs.
    m_lvTasks->SetPopupCaptions(T(&L::FRM_Members_text53, "全选签到"), T(&L::FRM_Members_text54, "清除选择"));
    m_lvTaskMembers->SetPopupCaptions(T(&L::FRM_Members_text53, "全选明细"), T(&L::FRM_Members_text54, "清除选择"));
    m_lvAllMembers->SetPopupCaptions(T(&L::FRM_Members_text53, "全选人员"), T(&L::FRM_Members_text54, "清除选择"));
    // Captions longer in another language: smaller fonts where a row is
    // narrow, and groups as tall as their contents need.
    // The three colour buttons stand side by side under their swatches
    // while their captions fit; longer captions put each swatch beside its
    // button, one pair a row.
    int need = 0;
    for (int i = 0; i < 3; ++i)
        need += m_btnColour[i]->sizeHint().width();
    // The 8 stands for the two 4-pixel gaps between three buttons. Three hints of 100 give 308,
    // which fits in 350 - 40 = 310; three of 101 give 311 and switch to one pair a row.
    if (need + 8 > kLeftW - 40) {
        // The cast is unchecked and relies on BuildControls having given this body a grid layout.
        auto* cg = static_cast<QGridLayout*>(m_grpColours->Body()->layout());
        for (int i = 0; i < 3; ++i) {
            // Both widgets leave their old cells first, otherwise the grid would hold a second
            // entry for the same widget.
            cg->removeWidget(m_Swatch[i]);
            cg->removeWidget(m_btnColour[i]);
            m_btnColour[i]->setFixedWidth(std::max(kColourW, m_btnColour[i]->sizeHint().width()));
            cg->addWidget(m_Swatch[i], i, 0);
            cg->addWidget(m_btnColour[i], i, 1);
        }
        // Column 2 is empty and takes the spare width, which keeps swatch and button together at
        // the left.
        cg->setColumnStretch(2, 1);
    }
    for (int i = 3; i < 6; ++i)
        plxui::FitText(m_btnColour[i], m_btnColour[i]->text(), m_btnColour[i]->width() - 24);   // the skin's padding
    for (QLabel* l : m_lblCaption)
        plxui::FitText(l, l->text(), kCaptionLabelW - 2);
    // The radio buttons are fixed at 96 wide, so the text has 96 - 24 = 72 pixels.
    for (QRadioButton* r : {m_rbText, m_rbPie, m_rbBar})
        plxui::FitText(r, r->text(), kRadioW - 24);
    // Comes after the fonts and the colour grid have settled, because both change the height a
    // group needs.
    for (TRollGroup* g : {m_grpBasic, m_grpStyle, m_grpColours, m_grpCaptions, m_grpTitleFont, m_grpTextFont})
        g->FitToContents();
    // The save and remove buttons take their width from the new captions, so the columns are
    // placed again.
    PlaceColumns();
    return 1;
}

// Switches the editors that are open in both New and Edit. The number field is left out because
// those two modes treat it differently, and each mode sets it itself.
void TFRM_SignByMemSet::SetEditorsEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_edName, m_cbSource, m_rbText, m_rbPie, m_rbBar, m_edCaption[0],
                                                       m_edCaption[1], m_edCaption[2], m_cbTitleFont, m_neTitleSize,
                                                       m_ckTitleBold, m_cbTextFont, m_neTextSize, m_ckTextBold})
        w->setEnabled(on);
    for (QPushButton* b : m_btnColour)
        b->setEnabled(on);
}

// Nothing is being entered: the editors, Save and Cancel are shut, while New and the delegate
// buttons are open.
void TFRM_SignByMemSet::SetBrowseMode()
{
    for (QPushButton* b : {m_btnNew, m_btnSaveMembers, m_btnRemoveMembers})
        b->setEnabled(true);
    m_btnCancel->setEnabled(false);
    m_btnSave->setEnabled(false);
    m_edNumber->setEnabled(false);
    SetEditorsEnabled(false);
    m_Entries->UpdateActions();
}

// The reverse of SetBrowseMode. The delegate buttons are shut as well, so a task's delegates can't
// be saved or removed by button while the task itself is being entered.
void TFRM_SignByMemSet::SetNewMode()
{
    for (QPushButton* b : {m_btnNew, m_btnSaveMembers, m_btnRemoveMembers})
        b->setEnabled(false);
    m_btnCancel->setEnabled(true);
    m_btnSave->setEnabled(true);
    m_edNumber->setEnabled(true);
    SetEditorsEnabled(true);
    m_Entries->UpdateActions();
}

void TFRM_SignByMemSet::SetEditMode()
{
    SetNewMode();
    // Must follow SetNewMode, which opens the number. Editing is the same as entering a new task
    // except that the number can't change.
    m_edNumber->setEnabled(false);
}

QLineEdit* TFRM_SignByMemSet::CaptionEdit(int i) const
{
    // The index is not checked; callers must stay within 0 to 2.
    return m_edCaption[i];
}

QComboBox* TFRM_SignByMemSet::SeatSourceBox() const
{
    return m_cbSource;
}

int TFRM_SignByMemSet::PickColour(int swatch)
{
    // Numbers 0 to 2 are background, title and text, 3 to 5 the chart colours of the caption rows.
    // ChooseColour is read at each call, so a replacement takes effect at once.
    return ChooseSwatch(swatch, ChooseColour);
}

void TFRM_SignByMemSet::closeEvent(QCloseEvent* e)
{
    // CancelEdit runs before MayClose, being its argument, and answers 0 when the operator keeps
    // the entry. The base class sees the event only if closing is allowed.
    if (plxui::MayClose(e, CancelEdit()))
        TSignTaskSetForm::closeEvent(e);
}
