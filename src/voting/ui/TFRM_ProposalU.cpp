/*
 * Builds the form for editing voting proposals and switches it between browsing, adding and
 * editing. The constructor creates the widgets, locks the inputs, puts in the language texts and
 * last fits the three scrolled columns. That order matters, because locking and captions need the
 * widgets and the fitting measures the captions. A mode change sets the bulk of the inputs alike,
 * then corrects the few that depend on the ticked proposal type or vote total source, while
 * m_Entries looks after Edit and Delete. On a resize m_Grow places the columns first, and the
 * proposal list then takes the spare height of its own. Closing goes through CancelEditing, which
 * can keep the form open.
 */
#include "TFRM_ProposalU.h"

#include "TColorSwatchU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TGrowAnchorsU.h"
#include "TLanguageU.h"
#include "TNumberEditU.h"
#include "TProposalRowsU.h"
#include "TRollGroupU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"
#include "VotingFormsU.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using plxui::Q;
using plxui::TText;
using plxui::Lang;
using plxui::LangOr;
using plxui::Cap;
using plxui::SongTi;

namespace {
// Layout sizes, in pixels.
constexpr int kDesignW = 1024, kDesignH = 740;
// The three widths add up to 1020, which fits the design width of 1024. AnchorControls treats them
// as minimums for the middle and right columns and takes any extra width they need from the left
// one.
constexpr int kLeftW = 330, kMiddleW = 350, kRightW = 340, kColumnH = 635;
// The proposal list's group, its list and its button row.
constexpr int kListGroupH = 260, kListTop = 18, kListH = 200 - 18, kListButtonsY = 200 + 25;
// The bottom row starts at 635 + 20 = 655 and ends at 688, inside the design height of 740.
// kBottomX and kBottomW are starting values that FitTexts changes when captions are longer.
constexpr int kBottomX = 300, kBottomGapY = 20, kBottomW = 100, kBottomH = 33, kBottomSpacing = 20;

// Default colours (stored as 0x00BBGGRR).
constexpr int kLightBlue = 0xDEB421, kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kLime = 0x00FF00, kRed = 0x0000FF,
              kSilver = 0xC0C0C0, kBlue = 0xFF0000, kOrange = 0x0080FF;

// A scrolled column of groups stacked from the top.
QVBoxLayout* Column(QWidget* owner, QScrollArea*& area, int x, int width, int spacing = 2)
{
    // The scroll area comes back through the reference and the layout as the result. Callers
    // parent their groups to stack->parentWidget(), which is the content widget because the layout
    // is installed on it.
    area = new QScrollArea(owner);
    area->setGeometry(x, 0, width, kColumnH);
    // With no horizontal bar, contents wider than the column would be cut off out of reach.
    // AnchorControls therefore widens a column to what its groups need.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Makes the content follow the width of the area. Without it the content would stay at its own
    // size hint and the groups would not fill the column.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(area);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(2, 2, 2, 2);
    stack->setSpacing(spacing);
    area->setWidget(content);
    return stack;
}

// A plain group box with a body widget laid out like a rolling group's.
QGroupBox* Plain(const char* title, int height, QVBoxLayout* stack, QWidget*& body)
{
    // The body is handed back through the reference, so a caller that reuses one variable for
    // several groups must fill each body before asking for the next group.
    auto* g = new QGroupBox(QString::fromUtf8(title), stack->parentWidget());
    auto* v = new QVBoxLayout(g);
    // FitTexts adds the same 16 above and 4 below when it works out the height a group needs, so
    // the two places must change together.
    v->setContentsMargins(6, 16, 6, 4);
    body = new QWidget(g);
    v->addWidget(body, 1);
    // The height is fixed so that spare room in the column goes to its stretch or, on the left, to
    // the proposal list. A group changes height only when code sets a new fixed height.
    g->setFixedHeight(height);
    stack->addWidget(g);
    return g;
}

TRollGroup* Rolling(const char* title, int height, QVBoxLayout* stack, bool rolledUp = false)
{
    // The group makes its own body, which callers reach through Body(), so no body is handed back
    // as Plain does.
    auto* g = new TRollGroup(QString::fromUtf8(title), height, stack->parentWidget());
    stack->addWidget(g);
    if (rolledUp)
        g->SetRolledUp(true);
    return g;
}

std::vector<QRadioButton*> Radios(QWidget* body, std::initializer_list<const char*> texts)
{
    // Qt makes radio buttons with the same parent exclusive, so each set needs a body of its own.
    // Two sets in one body would untick each other.
    auto* h = new QHBoxLayout(body);
    h->setContentsMargins(0, 0, 0, 0);
    std::vector<QRadioButton*> out;
    for (const char* t : texts) {
        auto* r = new QRadioButton(QString::fromUtf8(t), body);
        h->addWidget(r);
        out.push_back(r);
    }
    h->addStretch(1);
    // One choice is ticked from the start, so code that looks for the ticked button finds one. The
    // list of texts must not be empty, because front() needs an element.
    out.front()->setChecked(true);
    return out;
}

QTextEdit* TitleMemo(QWidget* body)
{
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto* m = new QTextEdit(body);
    m->setFixedHeight(48);
    m->setFont(SongTi(12));
    // Wrapping is switched off both here and in the text option below, so a line breaks only where
    // the user breaks it. Centring is set as the document's default, so it applies to text put in
    // later too.
    m->setLineWrapMode(QTextEdit::NoWrap);
    // Pasted text loses its formatting, which keeps the memo in the one font and alignment set
    // here.
    m->setAcceptRichText(false);
    QTextOption centred(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::NoWrap);
    m->document()->setDefaultTextOption(centred);
    v->addWidget(m);
    return m;
}
}

// The steps run in a fixed order. EnterBrowseMode uses m_Entries and the inputs made by
// BuildControls, SetCaptions needs the same widgets, and AnchorControls measures the columns once
// the final captions are in them. An exception is caught here and does not leave the constructor.
TFRM_Proposal::TFRM_Proposal(QWidget* parent) : TPlxForm(parent)
{
    try {
        setWindowTitle(QStringLiteral("议案编辑"));
        setAttribute(Qt::WA_StyledBackground, true);
        BuildControls();
        EnterBrowseMode();
        SetCaptions();
        AnchorControls();
    } catch (const std::exception&) {
    }
    plxwnd::Register(W_Proposal, this);
}

// Takes back the registration the constructor made under W_Proposal. The form's own pointer goes
// along with the window id, as it did in Register.
TFRM_Proposal::~TFRM_Proposal()
{
    plxui::UnregisterForm(W_Proposal, this, FRM_Proposal);
}

// Creates all widgets column by column, then the bottom bar, and returns 1, or -1 after an
// exception. The Chinese texts given here are starting captions that SetCaptions replaces. The
// local lambdas capture by reference and are used only inside this method, whereas the slots they
// connect capture by value because they outlive it.
int TFRM_Proposal::BuildControls()
{
    try {
        plxui::SkinMaximised(this, kDesignW, kDesignH);

        // Passing this as the context object ends the connection when the form is destroyed, so an
        // action cannot run on a form that is gone.
        auto button = [&](QWidget* parent, const char* text, auto action) {
            auto* b = plxui::FormButton(parent, QString::fromUtf8(text));
            connect(b, &QPushButton::clicked, this, action);
            return b;
        };
        auto label = [](QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); };
        // All swatches exist before any group is built, because colourTriple and captionRows pick
        // them by index and move them into their group. Until then the form is their parent.
        for (int i = 0; i < swCount; ++i)
            m_Swatch[i] = new TColorSwatch(this);
        // The index ties a button to its swatch: the button is stored at that place in m_btnColour
        // and hands the same number to PickColour. It is captured by value, since the parameter is
        // gone by the time of a click.
        auto colourButton = [&](QWidget* parent, int swatch, const char* text) {
            m_btnColour[swatch] = button(parent, text, [this, swatch] { PickColour(swatch); });
            return m_btnColour[swatch];
        };

        // ================================================== left column
        QVBoxLayout* left = Column(this, m_LeftColumn, 0, kLeftW, 0);

        m_grpList = new QGroupBox(QStringLiteral("议案任务列表"), left->parentWidget());
        m_grpList->setFixedHeight(kListGroupH);
        left->addWidget(m_grpList);
        // The list is placed by hand and not by a layout, so it does not follow its group by
        // itself. PlaceColumns sets its geometry again whenever the column changes size.
        m_lvProposals = new TFRM_MemberGupListView(m_grpList);
        m_lvProposals->setGeometry(4, kListTop, kLeftW - 16, kListH);
        m_lvProposals->AddColumn("", 80);
        m_lvProposals->AddColumn("", 140);
        m_lvProposals->AddColumn("", 100);
        m_lvProposals->SetImages(plxvoteui::StateIcons());
        // The bar is always shown, so the width left for the columns stays the same however many
        // proposals there are.
        m_lvProposals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_lvProposals->setObjectName(QStringLiteral("Entries"));
        // A double click opens the proposal it showed.
        m_lvProposals->OnDblClick = [this] {
            if (m_Open.isEmpty() && !m_Entries->ShownKey().isEmpty())
                EditProposal();
        };
        // These actions look up the form's members at the time of the click. That is why the
        // buttons can be connected here, before m_Entries has been created further down.
        m_btnNew = button(m_grpList, "新建", [this] { NewProposal(); });
        m_btnEdit = button(m_grpList, "编辑", [this] { EditProposal(); });
        m_btnDelete = button(m_grpList, "删除", [this] { DeleteProposal(); });
        m_btnCancel = button(m_grpList, "取消", [this] { CancelEditing(); });
        m_btnNew->setObjectName(QStringLiteral("New"));
        m_btnEdit->setObjectName(QStringLiteral("Edit"));
        m_btnDelete->setObjectName(QStringLiteral("Delete"));
        m_btnCancel->setObjectName(QStringLiteral("Cancel"));
        {
            // Places the four buttons at x = 15, 90, 165 and 240, the last ending at 305. FitTexts
            // works out the x positions again from the real captions.
            int x = 15;
            for (QPushButton* b : {m_btnNew, m_btnEdit, m_btnDelete, m_btnCancel}) {
                b->setGeometry(x, kListButtonsY, 65, 25);
                x += 65 + 10;
            }
        }

        QWidget* body = nullptr;
        // This group has to be built before the entry list below it, which is given m_edNumber
        // along with the Edit and Delete buttons.
        m_grpBasic = Plain("议案基本信息", 120, left, body);
        {
            auto* g = new QGridLayout(body);
            g->setContentsMargins(0, 0, 0, 0);
            m_lblNumber = label(body, "编        号:");
            m_edNumber = new QLineEdit(body);
            m_lblName = label(body, "名        称:");
            m_edName = new QLineEdit(body);
            m_lblSeatSource = label(body, "座位来源:");
            m_cbSeatSource = new QComboBox(body);
            // The box has a fixed width, so a long seat source may not show in full and the
            // tooltip carries the whole text. The activated signal comes only from a choice by the
            // user; setting the index in code leaves the tooltip as it was.
            connect(m_cbSeatSource, &QComboBox::activated, this, [this](int i) {
                if (i >= 0)
                    m_cbSeatSource->setToolTip(m_cbSeatSource->itemText(i));
            });
            // The casts give the braced list one element type. Without them the loop would not
            // compile, because the three pointers have different types.
            for (QWidget* w : {static_cast<QWidget*>(m_edNumber), static_cast<QWidget*>(m_edName),
                               static_cast<QWidget*>(m_cbSeatSource)})
                w->setFixedWidth(190);
            g->addWidget(m_lblNumber, 0, 0);
            g->addWidget(m_edNumber, 0, 1);
            g->addWidget(m_lblName, 1, 0);
            g->addWidget(m_edName, 1, 1);
            g->addWidget(m_lblSeatSource, 2, 0);
            g->addWidget(m_cbSeatSource, 2, 1);
            g->setColumnStretch(2, 1);
        }
        m_edNumber->setObjectName(QStringLiteral("FirstField"));
        // The list and the form as one: the part keeps the highlight, the
        // shown proposal, the ticks, Edit, Delete and the placeholder row.
        m_Entries = new plxui::TEntryList(m_lvProposals, *this,
                                          {plxui::noun::Proposals, 1, nullptr, PlaceholderCaption(), m_edNumber,
                                           m_btnEdit, m_btnDelete});
        m_grpType = Plain("议案类型", 50, left, body);
        // The first type is ticked inside Radios, before the handlers below are connected, so that
        // tick does not reach ShowKeyCaptions. SetCaptions makes up for it by calling it for the
        // ticked type.
        m_rbType = Radios(body, {"表决议案", "选举议案", "评级议案"});
        for (int t = 0; t < 3; ++t) {
            // Toggled fires for the button that goes off as well as for the one that goes on,
            // hence the test. A click that changes the type also fires clicked, so ShowKeyCaptions
            // runs twice then and must give the same result both times.
            connect(m_rbType[size_t(t)], &QRadioButton::toggled, this, [this, t](bool on) {
                if (on)
                    ShowKeyCaptions(t);
            });
            // Ticking the type that is ticked already brings its captions back.
            connect(m_rbType[size_t(t)], &QRadioButton::clicked, this, [this, t](bool on) {
                if (on)
                    ShowKeyCaptions(t);
            });
        }
        m_grpNamed = Plain("记名方式", 50, left, body);
        m_rbNamed = Radios(body, {"不记名投票", "记名投票"});
        m_grpCounting = Plain("计票方式", 50, left, body);
        m_rbCounting = Radios(body, {"最后一次有效", "第一次有效"});
        m_grpMode = Plain("议案模式", 50, left, body);
        m_rbMode = Radios(body, {"直接开始表决", "先签到后表决"});
        m_grpResultShow = Plain("结果显示方式", 50, left, body);
        m_rbResultShow = Radios(body, {"实时显示", "结束后显示"});
        // Takes up what little height the groups leave over, so that they stay packed at the top
        // at their fixed heights.
        left->addStretch(1);

        // ================================================ middle column
        QVBoxLayout* mid = Column(this, m_MiddleColumn, kLeftW, kMiddleW);
        // The groups of this column can be rolled up, unlike those on either side, since together
        // they are far higher than the column.
        m_grpProcTitle = Rolling("议案过程标题", 75, mid);
        m_meProcTitle = TitleMemo(m_grpProcTitle->Body());
        m_grpProcStyle = Rolling("议案过程显示方式", 50, mid);
        m_rbProcStyle = Radios(m_grpProcStyle->Body(), {"文字方式", "饼型图方式", "柱型图方式"});

        // Lays out three swatches with their colour buttons underneath, for the swatch indices
        // first, first + 1 and first + 2. The indices of such a triple must therefore follow one
        // another.
        auto colourTriple = [&](QWidget* b, int first, const char* t1, const char* t2, const char* t3) {
            auto* g = new QGridLayout(b);
            g->setContentsMargins(0, 0, 0, 0);
            g->setHorizontalSpacing(10);
            g->setVerticalSpacing(4);
            const char* texts[3] = {t1, t2, t3};
            for (int i = 0; i < 3; ++i) {
                // Moves the swatch from the form into this group. The layout would otherwise be
                // managing a widget that belongs to another parent.
                m_Swatch[first + i]->setParent(b);
                m_Swatch[first + i]->setFixedSize(80, 20);
                QPushButton* cb = colourButton(b, first + i, texts[i]);
                cb->setMinimumWidth(80);   // wider when its caption needs it
                g->addWidget(m_Swatch[first + i], 0, i);
                g->addWidget(cb, 1, i);
            }
            // The empty fourth column takes the spare width and keeps the three pairs together on
            // the left. The other grids in this form use an empty last column in the same way.
            g->setColumnStretch(3, 1);
        };
        m_grpProcColours = Rolling("颜色设置", 75, mid);
        colourTriple(m_grpProcColours->Body(), swProcBack, "背景颜色", "标题颜色", "文字颜色");

        // Builds one line for each row: label, edit, swatch and colour button. The label and edit
        // arrays must hold at least as many entries as there are rows, and the swatches are taken
        // in sequence. With 6 rows from swKey1, for example, the last swatch is swKey1 + 5.
        auto captionRows = [&](QWidget* b, int rows, QLabel** labels, QLineEdit** edits, int firstSwatch,
                               const char* const* labelTexts, const char* const* buttonTexts) {
            auto* g = new QGridLayout(b);
            g->setContentsMargins(0, 0, 0, 0);
            g->setVerticalSpacing(3);
            g->setHorizontalSpacing(4);
            for (int i = 0; i < rows; ++i) {
                labels[i] = label(b, labelTexts[i]);
                edits[i] = new QLineEdit(b);
                edits[i]->setFixedWidth(90);
                m_Swatch[firstSwatch + i]->setParent(b);
                m_Swatch[firstSwatch + i]->setFixedSize(60, 20);
                // This call also fills m_btnColour at the same index, which the last addWidget of
                // the row reads, so it has to come first.
                colourButton(b, firstSwatch + i, buttonTexts[i])->setFixedWidth(76);
                g->addWidget(labels[i], i, 0);
                g->addWidget(edits[i], i, 1);
                g->addWidget(m_Swatch[firstSwatch + i], i, 2);
                g->addWidget(m_btnColour[firstSwatch + i], i, 3);
            }
            g->setColumnStretch(4, 1);
        };
        m_grpProcTexts = Rolling("议案过程文字显示", 105, mid);
        {
            const char* labels[3] = {"应按人数:", "已按人数:", "未按人数:"};
            const char* buttons[3] = {"图形颜色", "图形颜色", "图形颜色"};
            captionRows(m_grpProcTexts->Body(), 3, m_lblProcCap, m_edProcCap, swExpected, labels, buttons);
        }

        // One layout for the four font groups. The widgets are handed back through references to
        // the form's members, so each call fills its own set of five.
        auto fontGroup = [&](QWidget* b, QLabel*& lblFont, const char* fontText, QFontComboBox*& font,
                             QLabel*& lblSize, const char* sizeText, TNumberEdit*& size, int sizeValue,
                             QCheckBox*& bold, const char* boldText) {
            auto* g = new QGridLayout(b);
            g->setContentsMargins(0, 0, 0, 0);
            lblFont = label(b, fontText);
            font = new QFontComboBox(b);
            font->setFixedWidth(150);
            font->setCurrentFont(QFont(QStringLiteral("Arial")));
            lblSize = label(b, sizeText);
            size = new TNumberEdit(1, 100, sizeValue, b);
            size->setFixedWidth(80);
            bold = new QCheckBox(QString::fromUtf8(boldText), b);
            bold->setChecked(true);
            g->addWidget(lblFont, 0, 0);
            g->addWidget(font, 0, 1, 1, 2);
            g->addWidget(lblSize, 1, 0);
            g->addWidget(size, 1, 1);
            g->addWidget(bold, 1, 2);
            g->setColumnStretch(3, 1);
        };
        m_grpProcTitleFont = Rolling("标题设置", 80, mid);
        fontGroup(m_grpProcTitleFont->Body(), m_lblProcTitleFont, "标题字体:", m_cbProcTitleFont, m_lblProcTitleSize,
                  "标题大小:", m_neProcTitleSize, 50, m_ckProcTitleBold, "加粗");
        m_grpProcTextFont = Rolling("文字设置", 80, mid);
        fontGroup(m_grpProcTextFont->Body(), m_lblProcTextFont, "文字字体:", m_cbProcTextFont, m_lblProcTextSize,
                  "文字大小:", m_neProcTextSize, 40, m_ckProcTextBold, "加粗");

        m_grpTotal = Rolling("议案总票数模式", 120, mid);
        {
            QWidget* b = m_grpTotal->Body();
            auto* g = new QGridLayout(b);
            g->setContentsMargins(0, 0, 0, 0);
            g->setVerticalSpacing(3);
            // The three buttons share the parent b, which makes them exclusive even though the
            // first sits in a nested row and the others directly in the grid.
            m_rbTotal = {new QRadioButton(QStringLiteral("自定义方式"), b), new QRadioButton(QStringLiteral("根据按键签到"), b),
                         new QRadioButton(QStringLiteral("根据远程签到"), b)};
            m_rbTotal[0]->setChecked(true);
            m_lblTotal = label(b, "议案总票数:");
            m_neTotal = new TNumberEdit(0, 4000, 0, b);
            m_neTotal->setFixedWidth(90);
            // 180 wide, narrower when longer captions of the buttons need the room.
            m_cbKeyTask = new QComboBox(b);
            m_cbKeyTask->setMinimumWidth(110);
            m_cbKeyTask->setMaximumWidth(180);
            m_cbRemoteTask = new QComboBox(b);
            m_cbRemoteTask->setMinimumWidth(110);
            m_cbRemoteTask->setMaximumWidth(180);
            auto* customRow = new QHBoxLayout();
            customRow->setSpacing(8);
            customRow->addWidget(m_rbTotal[0]);
            customRow->addWidget(m_lblTotal);
            customRow->addWidget(m_neTotal);
            customRow->addStretch(1);
            g->addLayout(customRow, 0, 0, 1, 2);
            g->addWidget(m_rbTotal[1], 1, 0);
            g->addWidget(m_cbKeyTask, 1, 1);
            g->addWidget(m_rbTotal[2], 2, 0);
            g->addWidget(m_cbRemoteTask, 2, 1);
            g->setColumnStretch(2, 1);
            // A press on a source's button sets which inputs it uses.
            connect(m_rbTotal[0], &QRadioButton::pressed, this, [this] {
                m_neTotal->setEnabled(true);
                m_cbKeyTask->setEnabled(false);
            });
            // This source also puts the total back to 0, so a number typed for the first source
            // does not stay on show. The pressed signal comes only from the user; when code ticks
            // a button, EnterNewMode has to set the dependent inputs from the choice.
            connect(m_rbTotal[1], &QRadioButton::pressed, this, [this] {
                m_cbKeyTask->setEnabled(true);
                m_neTotal->setEnabled(false);
                m_neTotal->setValue(0);
            });
            // With this source neither the typed total nor the key task applies, so both are off.
            // m_cbRemoteTask is not switched by any of the three handlers and follows the mode
            // alone.
            connect(m_rbTotal[2], &QRadioButton::pressed, this, [this] {
                m_neTotal->setEnabled(false);
                m_cbKeyTask->setEnabled(false);
            });
        }

        m_grpPage = Rolling("添加自定义投影文件", 100, mid);
        {
            QWidget* b = m_grpPage->Body();
            auto* v = new QVBoxLayout(b);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(3);
            m_mePreview = new QTextEdit(b);
            // The preview is for reading only. Its contents are not typed here, and the two
            // buttons below lead to the actions for the page.
            m_mePreview->setReadOnly(true);
            m_mePreview->setFixedHeight(40);
            v->addWidget(m_mePreview);
            auto* h = new QHBoxLayout();
            m_btnPage = button(b, "全屏投影数据", [this] { EditProjectionPage(); });
            m_btnOutput = button(b, "输出投影", [this] { OutputProjectionPage(); });
            h->addWidget(m_btnPage);
            h->addWidget(m_btnOutput);
            h->addStretch(1);
            v->addLayout(h);
        }

        m_grpRelated = Rolling("议案相关投影文件", 198, mid);
        {
            QWidget* b = m_grpRelated->Body();
            auto* g = new QGridLayout(b);
            g->setContentsMargins(0, 0, 0, 0);
            g->setVerticalSpacing(3);
            m_ckPageOnly = new QCheckBox(QStringLiteral("只使用投影文件:"), b);
            // Puts the tick box to the right of its text, in keeping with the rows below, where
            // the caption also comes before the input. The left alignment in the grid keeps the
            // pair from moving to the far edge.
            m_ckPageOnly->setLayoutDirection(Qt::RightToLeft);
            m_lblPromptFont = label(b, "提示标题字体:");
            m_cbPromptFont = new QFontComboBox(b);
            m_cbPromptFont->setFixedWidth(150);
            m_cbPromptFont->setCurrentFont(QFont(QStringLiteral("Arial")));
            m_lblPromptSize = label(b, "提示标题大小:");
            m_nePromptSize = new TNumberEdit(1, 100, 50, b);
            m_nePromptSize->setFixedWidth(80);
            m_ckPromptBold = new QCheckBox(QStringLiteral("加粗"), b);
            m_ckPromptBold->setChecked(true);
            m_lblPrompt = label(b, "提示标题的内容:");
            m_edPrompt = new QLineEdit(b);
            m_edPrompt->setAlignment(Qt::AlignCenter);
            m_lblSpaceAbove = label(b, "提示标题上间距:");
            m_neSpaceAbove = new TNumberEdit(1, 100, 30, b);
            m_neSpaceAbove->setFixedWidth(80);
            m_lblSpaceBelow = label(b, "提示标题下间距:");
            m_neSpaceBelow = new TNumberEdit(1, 100, 30, b);
            m_neSpaceBelow->setFixedWidth(80);
            g->addWidget(m_ckPageOnly, 0, 0, 1, 3, Qt::AlignLeft);
            g->addWidget(m_lblPromptFont, 1, 0);
            g->addWidget(m_cbPromptFont, 1, 1, 1, 2);
            g->addWidget(m_lblPromptSize, 2, 0);
            g->addWidget(m_nePromptSize, 2, 1);
            g->addWidget(m_ckPromptBold, 2, 2);
            g->addWidget(m_lblPrompt, 3, 0);
            g->addWidget(m_edPrompt, 3, 1, 1, 2);
            g->addWidget(m_lblSpaceAbove, 4, 0);
            g->addWidget(m_neSpaceAbove, 4, 1);
            g->addWidget(m_lblSpaceBelow, 5, 0);
            g->addWidget(m_neSpaceBelow, 5, 1);
            g->setColumnStretch(3, 1);
        }
        // The four detail groups start rolled up.
        for (TRollGroup* g : {m_grpProcColours, m_grpProcTexts, m_grpProcTitleFont, m_grpProcTextFont})
            g->SetRolledUp(true);
        mid->addStretch(1);

        // ================================================= right column
        QVBoxLayout* right = Column(this, m_RightColumn, kLeftW + kMiddleW, kRightW);
        m_grpResTitle = Plain("议案结果标题", 75, right, body);
        m_meResTitle = TitleMemo(body);
        m_grpResStyle = Plain("议案结果显示方式", 50, right, body);
        m_rbResStyle = Radios(body, {"文字方式", "饼型图方式", "柱型图方式"});
        m_grpResColours = Plain("颜色设置", 75, right, body);
        colourTriple(body, swResBack, "背景颜色", "标题颜色", "文字颜色");
        m_grpResTexts = Plain("议案结果文字", 210, right, body);
        {
            // The labels start empty because SetCaptions fills all six from the language texts.
            // The arrays have six entries to match the row count passed on.
            const char* labels[6] = {"", "", "", "", "", ""};
            const char* buttons[6] = {"图形颜色", "图形颜色", "图形颜色", "图形颜色", "图形颜色", "图形颜色"};
            captionRows(body, 6, m_lblKey, m_edKey, swKey1, labels, buttons);
        }
        m_grpResTitleFont = Plain("标题设置", 80, right, body);
        fontGroup(body, m_lblResTitleFont, "标题字体:", m_cbResTitleFont, m_lblResTitleSize, "标题大小:",
                  m_neResTitleSize, 40, m_ckResTitleBold, "加粗");
        m_grpResTextFont = Plain("文字设置", 80, right, body);
        fontGroup(body, m_lblResTextFont, "文字字体:", m_cbResTextFont, m_lblResTextSize, "文字大小:",
                  m_neResTextSize, 50, m_ckResTextBold, "加粗");
        m_grpPass = Plain("通过设置", 60, right, body);
        {
            auto* h = new QHBoxLayout(body);
            h->setContentsMargins(0, 0, 0, 0);
            m_lblPassCompare = label(body, "通过方式：");
            // Only this box and the rate next to it depend on the proposal type: EnterNewMode
            // enables them for the first type alone.
            m_cbPassCompare = new QComboBox(body);
            m_cbPassCompare->addItems({QStringLiteral(">"), QStringLiteral(">=")});
            m_cbPassCompare->setCurrentIndex(0);
            m_cbPassCompare->setFixedWidth(50);
            m_lblPassRate = label(body, "通过率按：");
            m_nePassRate = new TNumberEdit(1, 100, 50, body);
            m_nePassRate->setFixedWidth(75);
            m_lblPercent = label(body, "%");
            // The element type is spelled out because the list mixes labels, a combo box and a
            // number edit.
            for (QWidget* w : std::initializer_list<QWidget*>{m_lblPassCompare, m_cbPassCompare, m_lblPassRate,
                                                              m_nePassRate, m_lblPercent})
                h->addWidget(w);
            h->addStretch(1);
        }
        right->addStretch(1);

        // Default colours of the swatches.
        const int colours[swCount] = {kLightBlue, kWhite, kWhite, kYellow, kLime, kRed,    kLightBlue, kWhite,
                                      kWhite,     kLime,  kSilver, kRed,   kYellow, kBlue, kOrange};
        // The table above is in the order of the swatch indices, so a new index needs a colour at
        // the matching place. Values keep blue in the high byte: 0xDEB421 is blue DE, green B4,
        // red 21, and 0x0000FF is red.
        for (int i = 0; i < swCount; ++i)
            m_Swatch[i]->SetStored(colours[i]);

        // Key rows as built: keys 4 and 5 hidden until a type shows them.
        const char* keyEdits[5] = {nullptr, nullptr, nullptr, "及格:", "较差:"};
        // Only the edits of the fourth and fifth key get a text here. SetCaptions fills the first
        // three and the sixth and leaves these two to ShowKeyCaptions, so the texts set here last
        // until that changes them.
        for (int i = 3; i < 5; ++i)
            m_edKey[i]->setText(QString::fromUtf8(keyEdits[i]));
        for (int i = 3; i < 5; ++i)
            for (QWidget* w : std::initializer_list<QWidget*>{m_lblKey[i], m_edKey[i], m_Swatch[swKey1 + i],
                                                              m_btnColour[swKey1 + i]})
                w->setVisible(false);

        // ==================================================== bottom bar
        m_btnSave = button(this, "保存数据", [this] { SaveProposal(); });
        m_btnSave->setObjectName(QStringLiteral("Save"));
        m_btnConfInfo = button(this, "会议参数", [this] { plxui::MoveToForm(this, W_ConferenceInfo); });
        m_btnCalendar = button(this, "会议日程", [this] { plxui::MoveToForm(this, W_Calendar); });
        m_btnProjectFile = button(this, "投影资料", [this] { plxui::MoveToForm(this, W_ProjectFile); });
        m_btnSignSet = button(this, "签到设置", [this] { plxui::MoveToForm(this, W_SignSet); });
        // Goes through closeEvent like any other way of closing, so an edit in progress is asked
        // about or ended there and the window may stay open.
        m_btnBack = button(this, "返回上级", [this] { close(); });
        SetDialogButtons(nullptr, m_btnBack);
        // The font has to be set before FitTexts, which takes the button widths from their size
        // hints. The buttons have no geometry yet; FitTexts gives them their places.
        for (QPushButton* b : {m_btnSave, m_btnConfInfo, m_btnCalendar, m_btnProjectFile, m_btnSignSet, m_btnBack})
            b->setFont(SongTi(11));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Puts the texts of the current language on all captions, with a built-in text as the fallback for
// most of them, and then fits the widgets. It also writes into edit fields such as m_edProcCap,
// m_edPrompt and m_edKey, so calling it during an edit would replace what the user typed there.
// Returns false after an exception.
bool TFRM_Proposal::SetCaptions()
{
    try {
        using L = TLanguage;
        setWindowTitle(Cap(&L::TFRM_ProposalU_text1, "议案编辑"));
        m_grpList->setTitle(Cap(&L::TFRM_ProposalU_text2, "议案任务列表"));
        m_lvProposals->SetColumnCaption(0, Lang(&L::TFRM_ProposalU_text57));
        m_lvProposals->SetColumnCaption(1, Lang(&L::TFRM_ProposalU_text58));
        m_lvProposals->SetColumnCaption(2, Lang(&L::TFRM_ProposalU_text59));
        m_lvProposals->SetPopupCaptions(LangOr(&L::FRM_Members_text53, "全选签到"), LangOr(&L::FRM_Members_text54, "清除选择"));
        m_btnNew->setText(Cap(&L::TFRM_ProposalU_text60, "新建"));
        m_btnEdit->setText(Cap(&L::TFRM_ProposalU_text61, "编辑"));
        m_btnDelete->setText(Cap(&L::TFRM_ProposalU_text62, "删除"));
        m_btnCancel->setText(Cap(&L::TFRM_ProposalU_text63, "取消"));
        m_grpBasic->setTitle(Cap(&L::TFRM_ProposalU_text3, "议案基本信息"));
        m_lblNumber->setText(Cap(&L::TFRM_ProposalU_text4, "编        号:"));
        m_lblName->setText(Cap(&L::TFRM_ProposalU_text5, "名        称:"));
        m_lblSeatSource->setText(Cap(&L::TFRM_ProposalU_text6, "座位来源:"));
        m_grpType->setTitle(Cap(&L::TFRM_ProposalU_text7, "议案类型"));
        m_grpNamed->setTitle(Cap(&L::TFRM_ProposalU_text8, "记名方式"));
        m_grpCounting->setTitle(Cap(&L::TFRM_ProposalU_text9, "计票方式"));
        m_grpMode->setTitle(Cap(&L::TFRM_ProposalU_text10, "议案模式"));
        m_grpResultShow->setTitle(Cap(&L::TFRM_ProposalU_text11, "结果显示方式"));
        // Pairs each radio button with its language text and fallback, so the loop below can treat
        // all sets alike. A new radio button needs a row here, or it keeps the caption from
        // BuildControls.
        const std::pair<QRadioButton*, std::pair<TText, const char*>> radios[] = {
            {m_rbType[0], {&L::TFRM_ProposalU_text90, "表决议案"}},
            {m_rbType[1], {&L::TFRM_ProposalU_text91, "选举议案"}},
            {m_rbType[2], {&L::TFRM_ProposalU_text92, "评级议案"}},
            {m_rbNamed[0], {&L::TFRM_ProposalU_text93, "不记名投票"}},
            {m_rbNamed[1], {&L::TFRM_ProposalU_text94, "记名投票"}},
            {m_rbCounting[0], {&L::TFRM_ProposalU_text95, "最后一次有效"}},
            {m_rbCounting[1], {&L::TFRM_ProposalU_text96, "第一次有效"}},
            {m_rbMode[0], {&L::TFRM_ProposalU_text97, "直接开始表决"}},
            {m_rbMode[1], {&L::TFRM_ProposalU_text98, "先签到后表决"}},
            {m_rbResultShow[0], {&L::TFRM_ProposalU_text99, "实时显示"}},
            {m_rbResultShow[1], {&L::TFRM_ProposalU_text100, "结束后显示"}},
            {m_rbProcStyle[0], {&L::TFRM_ProposalU_text101, "文字方式"}},
            {m_rbProcStyle[1], {&L::TFRM_ProposalU_text102, "饼型图方式"}},
            {m_rbProcStyle[2], {&L::TFRM_ProposalU_text103, "柱型图方式"}},
            {m_rbTotal[0], {&L::TFRM_ProposalU_text104, "自定义方式"}},
            {m_rbTotal[1], {&L::TFRM_ProposalU_text105, "根据按键签到"}},
            {m_rbTotal[2], {&L::TFRM_ProposalU_text106, "根据远程签到"}},
            {m_rbResStyle[0], {&L::TFRM_ProposalU_text107, "文字方式"}},
            {m_rbResStyle[1], {&L::TFRM_ProposalU_text108, "饼型图方式"}},
            {m_rbResStyle[2], {&L::TFRM_ProposalU_text109, "柱型图方式"}}};
        for (const auto& [r, t] : radios)
            r->setText(Cap(t.first, t.second));

        m_grpProcTitle->setTitle(Cap(&L::TFRM_ProposalU_text12, "议案过程标题"));
        m_grpProcStyle->setTitle(Cap(&L::TFRM_ProposalU_text13, "议案过程显示方式"));
        m_grpProcColours->setTitle(Cap(&L::TFRM_ProposalU_text14, "颜色设置"));
        m_grpProcTexts->setTitle(Cap(&L::TFRM_ProposalU_text15, "议案过程文字显示"));
        m_lblProcCap[0]->setText(Cap(&L::TFRM_ProposalU_text16, "应按人数:"));
        m_lblProcCap[1]->setText(Cap(&L::TFRM_ProposalU_text17, "已按人数:"));
        m_lblProcCap[2]->setText(Cap(&L::TFRM_ProposalU_text18, "未按人数:"));
        // These are the contents of the edits and not the labels in front of them: they are the
        // default wording for the three counts, which the user can change in an edit.
        m_edProcCap[0]->setText(Cap(&L::FRM_MiniCtrl_text25, ""));
        m_edProcCap[1]->setText(Cap(&L::FRM_MiniCtrl_text26, ""));
        m_edProcCap[2]->setText(Cap(&L::TFRM_ProposalU_text47, ""));
        m_grpProcTitleFont->setTitle(Cap(&L::TFRM_ProposalU_text19, "标题设置"));
        m_lblProcTitleFont->setText(Cap(&L::TFRM_ProposalU_text21, "标题字体:"));
        m_lblProcTitleSize->setText(Cap(&L::TFRM_ProposalU_text20, "标题大小:"));
        m_ckProcTitleBold->setText(Cap(&L::TFRM_ProposalU_text110, "加粗"));
        m_grpProcTextFont->setTitle(Cap(&L::TFRM_ProposalU_text22, "文字设置"));
        m_lblProcTextFont->setText(Cap(&L::TFRM_ProposalU_text23, "文字字体:"));
        m_lblProcTextSize->setText(Cap(&L::TFRM_ProposalU_text24, "文字大小:"));
        m_ckProcTextBold->setText(Cap(&L::TFRM_ProposalU_text111, "加粗"));
        m_grpTotal->setTitle(Cap(&L::TFRM_ProposalU_text25, "议案总票数模式"));
        m_lblTotal->setText(Cap(&L::TFRM_ProposalU_text26, "议案总票数:"));
        m_grpPage->setTitle(Cap(&L::TFRM_ProposalU_text27, "添加自定义投影文件"));
        m_btnPage->setText(Cap(&L::TFRM_ProposalU_text71, "全屏投影数据"));
        m_btnOutput->setText(Cap(&L::TFRM_ProposalU_text72, "输出投影"));
        m_grpRelated->setTitle(Cap(&L::TFRM_ProposalU_text29, "议案相关投影文件"));
        m_ckPageOnly->setText(Cap(&L::TFRM_ProposalU_text115, "只使用投影文件:"));
        m_lblPromptFont->setText(Cap(&L::TFRM_ProposalU_text30, "提示标题字体:"));
        m_lblPromptSize->setText(Cap(&L::TFRM_ProposalU_text31, "提示标题大小:"));
        m_ckPromptBold->setText(Cap(&L::TFRM_ProposalU_text112, "加粗"));
        m_lblPrompt->setText(Cap(&L::TFRM_ProposalU_text32, "提示标题的内容:"));
        m_edPrompt->setText(Cap(&L::FRM_ProposalNew_Text5, ""));
        m_lblSpaceAbove->setText(Cap(&L::TFRM_ProposalU_text33, "提示标题上间距:"));
        m_lblSpaceBelow->setText(Cap(&L::TFRM_ProposalU_text34, "提示标题下间距:"));

        m_grpResTitle->setTitle(Cap(&L::TFRM_ProposalU_text35, "议案结果标题"));
        m_grpResStyle->setTitle(Cap(&L::TFRM_ProposalU_text36, "议案结果显示方式"));
        m_grpResColours->setTitle(Cap(&L::TFRM_ProposalU_text37, "颜色设置"));
        m_grpResTexts->setTitle(Cap(&L::TFRM_ProposalU_text38, "议案结果文字"));
        // The same five texts serve as labels for the first five key rows and as default contents
        // for the first three. ShowKeyCaptions must run after this, as it does below, or the
        // general texts would overwrite those of the ticked type.
        const TText keyTexts[5] = {&L::TFRM_ProposalU_text42, &L::TFRM_ProposalU_text43,
                                              &L::TFRM_ProposalU_text44, &L::TFRM_ProposalU_text45,
                                              &L::TFRM_ProposalU_text46};
        for (int i = 0; i < 5; ++i)
            m_lblKey[i]->setText(Q(Lang(keyTexts[i])));
        for (int i = 0; i < 3; ++i)
            m_edKey[i]->setText(Q(Lang(keyTexts[i])));
        // The sixth row is not one of the five keys. It takes the same text as the third count of
        // the process captions, so the two read alike.
        m_lblKey[5]->setText(Q(Lang(&L::TFRM_ProposalU_text47)));
        m_edKey[5]->setText(Q(Lang(&L::TFRM_ProposalU_text47)));
        // The key rows as the ticked type has them.
        for (int t = 0; t < int(m_rbType.size()); ++t)
            if (m_rbType[size_t(t)]->isChecked())
                ShowKeyCaptions(t);
        m_grpResTitleFont->setTitle(Cap(&L::TFRM_ProposalU_text48, "标题设置"));
        m_lblResTitleFont->setText(Cap(&L::TFRM_ProposalU_text49, "标题字体:"));
        m_lblResTitleSize->setText(Cap(&L::TFRM_ProposalU_text50, "标题大小:"));
        m_ckResTitleBold->setText(Cap(&L::TFRM_ProposalU_text113, "加粗"));
        m_grpResTextFont->setTitle(Cap(&L::TFRM_ProposalU_text51, "文字设置"));
        m_lblResTextFont->setText(Cap(&L::TFRM_ProposalU_text52, "文字字体:"));
        m_lblResTextSize->setText(Cap(&L::TFRM_ProposalU_text53, "文字大小:"));
        m_ckResTextBold->setText(Cap(&L::TFRM_ProposalU_text114, "加粗"));
        m_grpPass->setTitle(Cap(&L::TFRM_ProposalU_text54, "通过设置"));
        m_lblPassCompare->setText(Cap(&L::TFRM_ProposalU_text55, "通过方式："));
        m_lblPassRate->setText(Cap(&L::TFRM_ProposalU_text56, "通过率按："));

        // The order is that of the swatch indices, as in the colour table of BuildControls. A text
        // in the wrong place would end up on the button of another swatch.
        const TText colourTexts[swCount] = {
            &L::TFRM_ProposalU_text64, &L::TFRM_ProposalU_text65, &L::TFRM_ProposalU_text66,
            &L::TFRM_ProposalU_text67, &L::TFRM_ProposalU_text68, &L::TFRM_ProposalU_text69,
            &L::TFRM_ProposalU_text75, &L::TFRM_ProposalU_text76, &L::TFRM_ProposalU_text77,
            &L::TFRM_ProposalU_text78, &L::TFRM_ProposalU_text79, &L::TFRM_ProposalU_text80,
            &L::TFRM_ProposalU_text81, &L::TFRM_ProposalU_text82, &L::TFRM_ProposalU_text83};
        // The fallback is the caption the button has now: the one from BuildControls the first
        // time, the last one shown after that. The temporary byte array lives until the end of the
        // statement, so the pointer is good for the length of the call.
        for (int i = 0; i < swCount; ++i)
            m_btnColour[i]->setText(Cap(colourTexts[i], m_btnColour[i]->text().toUtf8().constData()));

        m_btnSave->setText(Cap(&L::TFRM_ProposalU_text84, "保存数据"));
        m_btnConfInfo->setText(Cap(&L::TFRM_ProposalU_text85, "会议参数"));
        m_btnCalendar->setText(Cap(&L::TFRM_ProposalU_text86, "会议日程"));
        m_btnProjectFile->setText(Cap(&L::TFRM_ProposalU_text87, "投影资料"));
        m_btnSignSet->setText(Cap(&L::TFRM_ProposalU_text88, "签到设置"));
        m_btnBack->setText(Cap(&L::TFRM_ProposalU_text89, "返回上级"));
        // Comes last because it measures the captions. Any text set after it would not be counted
        // in the widths and heights.
        FitTexts();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Captions of another language that need more room: buttons grow, groups
// grow to their contents, list columns to their captions.
void TFRM_Proposal::FitTexts()
{
    // First collects the widths of the bottom buttons, because the start of the row depends on
    // their sum. Each is at least 100 wide, or wider if its caption asks for it.
    std::vector<QPushButton*> row = {m_btnSave, m_btnConfInfo, m_btnCalendar, m_btnProjectFile, m_btnSignSet, m_btnBack};
    int total = 0;
    std::vector<int> widths;
    for (QPushButton* b : row) {
        widths.push_back(std::max(kBottomW, b->sizeHint().width()));
        total += widths.back();
    }
    total += kBottomSpacing * int(row.size() - 1);
    const int rightEdge = kLeftW + kMiddleW + kRightW;
    // Moves the row left when it would run past the columns. Six buttons of 100 with five gaps of
    // 20 make 700, and 1020 - 700 = 320, so the row starts at the usual 300. At a total of 800 it
    // starts at 220, and it never starts left of 0.
    int x = std::max(0, std::min(kBottomX, rightEdge - total));
    for (size_t i = 0; i < row.size(); ++i) {
        row[i]->setGeometry(x, kColumnH + kBottomGapY, widths[i], kBottomH);
        x += widths[i] + kBottomSpacing;
    }
    {
        int bx = 15;
        for (QPushButton* b : {m_btnNew, m_btnEdit, m_btnDelete, m_btnCancel}) {
            const int w = std::max(65, b->sizeHint().width());
            // Only x and width change here. The y position is kept because PlaceColumns moves
            // these buttons down as the list grows.
            b->setGeometry(bx, b->y(), w, b->height());
            // A widened button gets a gap of 4 in place of 10 to save room in the narrow group. A
            // button of 65 puts the next one 75 further on, and one of 80 puts it 84 further on.
            bx += w + (w > 65 ? 4 : 10);
        }
    }
    for (int i = 0; i < swCount; ++i) {
        // Tells the buttons that stand under their swatch in a triple from those at the end of a
        // caption row, which have less room. The test relies on the indices from swProcBack to
        // swProcText, and from swResBack to swResText, being consecutive.
        const bool triple = (i >= swProcBack && i <= swProcText) || (i >= swResBack && i <= swResText);
        plxui::FitText(m_btnColour[i], m_btnColour[i]->text(), triple ? 100 : 70);
    }
    for (TRollGroup* g : {m_grpProcTitle, m_grpProcStyle, m_grpProcColours, m_grpProcTexts, m_grpProcTitleFont,
                          m_grpProcTextFont, m_grpTotal, m_grpPage, m_grpRelated})
        g->FitToContents();
    for (QGroupBox* g : {m_grpBasic, m_grpType, m_grpNamed, m_grpCounting, m_grpMode, m_grpResultShow, m_grpResTitle,
                         m_grpResStyle, m_grpResColours, m_grpResTexts, m_grpResTitleFont, m_grpResTextFont, m_grpPass}) {
        // An empty name matches any widget, so this finds the group's direct child, which is the
        // body made by Plain. It suits only groups with that one child, and m_grpList, which holds
        // the list and its buttons directly, is left out of the loop.
        QWidget* body = g->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (!body)
            continue;
        const int need = body->minimumSizeHint().height() + 16 + 4 + g->contentsMargins().top() +
                         g->contentsMargins().bottom();
        // Groups only grow here. If the margins of the box came to 0, a body needing 60 would give
        // 60 + 20 = 80, and a group of 75 would become 80. A later, shorter language leaves it at
        // that height.
        if (need > g->height())
            g->setFixedHeight(need);
    }
    const QFontMetrics fm(m_lvProposals->horizontalHeader()->font());
    for (int c = 0; c < m_lvProposals->columnCount(); ++c) {
        const QTableWidgetItem* h = m_lvProposals->horizontalHeaderItem(c);
        // The 16 leaves room around the caption. A text 90 wide needs 106, so a column of 80 is
        // widened, while one of 140 stays as it is. A column without a header item needs nothing.
        const int need = h ? fm.horizontalAdvance(h->text()) + 16 : 0;
        if (m_lvProposals->columnWidth(c) < need)
            m_lvProposals->setColumnWidth(c, need);
    }
}

// ------------------------------------------------------------- the modes ---

void TFRM_Proposal::SetInputsEnabled(bool on)
{
    // Holds the inputs that every mode switches together. The number field, the total, the key
    // task and the two pass settings are missing on purpose, because their state depends on more
    // than the mode; callers set those themselves.
    std::vector<QWidget*> inputs = {m_edName,          m_cbSeatSource,    m_meProcTitle,     m_meResTitle,
                                    m_cbProcTitleFont, m_neProcTitleSize, m_ckProcTitleBold, m_cbProcTextFont,
                                    m_neProcTextSize,  m_ckProcTextBold,  m_cbResTitleFont,  m_neResTitleSize,
                                    m_ckResTitleBold,  m_cbResTextFont,   m_neResTextSize,   m_ckResTextBold,
                                    m_ckPageOnly,      m_cbPromptFont,    m_nePromptSize,    m_ckPromptBold,
                                    m_edPrompt,        m_neSpaceAbove,    m_neSpaceBelow,    m_cbRemoteTask,
                                    m_btnSave};
    // The sets are taken by address, so the loop reads the members themselves and does not copy
    // each vector first.
    for (auto* group : {&m_rbType, &m_rbNamed, &m_rbCounting, &m_rbMode, &m_rbResultShow, &m_rbProcStyle, &m_rbTotal,
                        &m_rbResStyle})
        inputs.insert(inputs.end(), group->begin(), group->end());
    for (int i = 0; i < 3; ++i)
        inputs.push_back(m_edProcCap[i]);
    for (int i = 0; i < 6; ++i)
        inputs.push_back(m_edKey[i]);
    for (QPushButton* b : m_btnColour)
        inputs.push_back(b);
    for (QWidget* w : inputs)
        w->setEnabled(on);
}

// Locks the form for looking at proposals: New is available, and Cancel and all inputs are off.
// The five inputs that SetInputsEnabled leaves out are switched off one by one, or they would keep
// their state from the last edit. Returns 1, or -1 after an exception.
int TFRM_Proposal::EnterBrowseMode()
{
    try {
        m_btnNew->setEnabled(true);
        m_btnCancel->setEnabled(false);
        m_edNumber->setEnabled(false);
        SetInputsEnabled(false);
        m_neTotal->setEnabled(false);
        m_cbKeyTask->setEnabled(false);
        m_cbPassCompare->setEnabled(false);
        m_nePassRate->setEnabled(false);
        // Edit and Delete are not set directly in any mode. The entry list decides about them, so
        // it is asked again after each change of mode.
        m_Entries->UpdateActions();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Opens the inputs for a new proposal and is also the base of EnterEditMode. It changes only what
// is enabled, not the values in the fields. Returns 1, or -1 after an exception.
int TFRM_Proposal::EnterNewMode()
{
    try {
        m_btnNew->setEnabled(false);
        m_btnCancel->setEnabled(true);
        m_edNumber->setEnabled(true);
        SetInputsEnabled(true);
        // The dependent inputs follow the choices once the mode's index is set.
        const bool total = m_rbTotal[0]->isChecked(), key = m_rbTotal[1]->isChecked(), vote = m_rbType[0]->isChecked();
        // The total is open only for the first source and the key task only for the second, so
        // with the third both stay off. This is the same outcome as the pressed handlers in
        // BuildControls give.
        m_neTotal->setEnabled(total);
        m_cbKeyTask->setEnabled(key);
        // The pass rule belongs to the first proposal type, so for the other two both inputs stay
        // locked.
        m_cbPassCompare->setEnabled(vote);
        m_nePassRate->setEnabled(vote);
        m_Entries->UpdateActions();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Proposal::EnterEditMode()
{
    const int r = EnterNewMode();
    // Must follow EnterNewMode, which enables this field. The number can be typed for a new
    // proposal but stays fixed for one that exists.
    m_edNumber->setEnabled(false);
    return r;
}

void TFRM_Proposal::AnchorControls()
{
    // Each column at least as wide as its groups need (a longer translation
    // widens the form columns rather than cutting their frames at the
    // window's edge); the list's column gives up that room, down to what it
    // needs itself.
    QScrollArea* columns[3] = {m_LeftColumn, m_MiddleColumn, m_RightColumn};
    int need[3] = {};
    for (int i = 0; i < 3; ++i) {
        QScrollArea* c = columns[i];
        // Counts the vertical bar even when it is not showing. If it appears later, as when groups
        // are unrolled, it then does not cover part of the contents.
        const int bar = c->verticalScrollBar()->sizeHint().width();
        need[i] = (c->widget() ? c->widget()->minimumSizeHint().width() : 0) + bar + 2 * c->frameWidth();
    }
    const int middle = std::max(kMiddleW, need[1]), right = std::max(kRightW, need[2]);
    // If the middle column needs 380, it takes 30 more than designed and the left gets 330 - 30 =
    // 300, so the sum stays 1020. If the left needs 320 itself, it keeps 320 and the three
    // together come to 1040.
    const int left = std::max(need[0], kLeftW - (middle - kMiddleW) - (right - kRightW));
    m_LeftColumn->setGeometry(0, 0, left, kColumnH);
    m_MiddleColumn->setGeometry(left, 0, middle, kColumnH);
    m_RightColumn->setGeometry(left + middle, 0, right, kColumnH);

    // PlaceColumns does nothing until this exists, so it is made only after the columns have their
    // adjusted places. The bottom buttons were placed earlier, by FitTexts.
    m_Grow = std::make_unique<TGrowAnchors>(QSize(kDesignW, kDesignH));
    m_Grow->Add(m_LeftColumn, {0, 0, 1, 1});
    m_Grow->Add(m_MiddleColumn, {1, 0, 0, 1});
    m_Grow->Add(m_RightColumn, {1, 0, 0, 1});
    for (QPushButton* b : {m_btnSave, m_btnConfInfo, m_btnCalendar, m_btnProjectFile, m_btnSignSet, m_btnBack})
        m_Grow->Add(b, {0, 1, 0, 0});
    // Resize events that came before m_Grow existed had no effect, so the current window size is
    // applied here once.
    PlaceColumns();
}

void TFRM_Proposal::PlaceColumns()
{
    // Resize events can arrive before AnchorControls has run, and there is nothing to place by
    // then.
    if (!m_Grow)
        return;
    // Has to come first, because the height and width of the left column are read below.
    m_Grow->Apply(size());
    // The list's group takes what its column holds beyond the other groups
    // (never less than designed); the list and its buttons follow it.
    QWidget* content = m_LeftColumn->widget();
    QLayout* stack = content ? content->layout() : nullptr;
    if (!stack)
        return;
    // The layout's minimum includes the list group at its present fixed height, so taking that off
    // leaves the other groups and the margins. At the designed heights that is 120 + 5 * 50 + 4 =
    // 374.
    const int others = stack->minimumSize().height() - m_grpList->height();
    const int room = m_LeftColumn->height() - 2 * m_LeftColumn->frameWidth();
    // With 374 for the others and a column 835 high, the group gets 461 and grow is 201. The list
    // becomes 382 - 200 + 201 = 383 high and the buttons move to 225 + 201 = 426. In a low window
    // the group stays at 260 and the column scrolls.
    const int groupH = std::max(kListGroupH, room - others);
    const int grow = groupH - kListGroupH;
    m_grpList->setFixedHeight(groupH);
    // The width is taken from the column as it is now, less 16, as in BuildControls: 330 gives
    // 314.
    m_lvProposals->setGeometry(4, kListTop, m_LeftColumn->width() - 16, kListH + grow);
    for (QPushButton* b : {m_btnNew, m_btnEdit, m_btnDelete, m_btnCancel})
        b->move(b->x(), kListButtonsY + grow);
}

void TFRM_Proposal::resizeEvent(QResizeEvent* e)
{
    // The base class handles the new size first, and the columns are placed after that.
    TPlxForm::resizeEvent(e);
    PlaceColumns();
}

void TFRM_Proposal::closeEvent(QCloseEvent* e)
{
    // Any result of 0 or less keeps the window open: the event is ignored and the base class never
    // sees it. The Back button ends up here too, since it calls close().
    if (CancelEditing() <= 0) {
        e->ignore();
        return;
    }
    TPlxForm::closeEvent(e);
}
