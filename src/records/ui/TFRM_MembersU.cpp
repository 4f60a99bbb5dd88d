// The delegate editor's layout, texts and keys; its list and entry are in
// TFRM_MembersActionsU.cpp, its photo, pick-list, card and Excel tools in
// TFRM_MembersToolsU.cpp.
#include "TFRM_MembersU.h"

#include "TConfigU.h"
#include "TFRM_MembersImageU.h"
#include "TFRM_MembersPhotoU.h"
#include "TDeleteQuestionU.h"
#include "TFormTextU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

using plxui::Q;
using plxui::S;
using plxui::Lang;
using plxui::LangOr;
using plxui::Cap;

namespace {
// The fonts of the data groups and of the bottom row.
QFont SongFont()
{
    QFont f;
    // Qt tries the families in this order, so the later ones serve systems without the Song
    // typeface.
    f.setFamilies({QString::fromUtf8("宋体"), "SimSun", "WenQuanYi Micro Hei", "Droid Sans Fallback"});
    f.setPointSize(9);
    return f;
}

// The X11 key symbol of the left Control key. OnKey compares it with the native key code, because
// Qt::Key_Control is the same for the left and the right key.
constexpr unsigned kXK_Control_L = 0xFFE3;
// Where the card's title begins: right of the emblem of the card picture.
constexpr int kCardTitleLeft = 42;
}

// The order matters: FillCombos and SetCaptions write into the widgets BuildControls makes, and
// the event filters go on after that so that findChildren finds them all. The window is registered
// last, when the form is complete.
TFRM_Members::TFRM_Members(QWidget* parent) : TPlxForm(parent)
{
    setWindowTitle(QString::fromUtf8("代表资料"));
    resize(686, 446);
    BuildControls();
    FillCombos();
    SetCaptions();
    installEventFilter(this);
    // Key events go to the widget with the focus, so the form's own filter would not be enough for
    // the save key. The loop also reaches the list's viewport, whose resizing eventFilter watches.
    // A widget added later needs its own installEventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    plxwnd::Register(W_Members, Handle());
}

TFRM_Members::~TFRM_Members()
{
    // The same window id and handle as in the constructor, so that the registry does not keep a
    // form that is gone.
    plxwnd::Unregister(W_Members, Handle());
}

std::string TFRM_Members::NewRowCaption()
{
    return LangOr(&TLanguage::FRM_ProposalNew_Text6, "新建");
}

std::string TFRM_Members::TrimText(const QLineEdit* e)
{
    // A null field reads as empty text, the same as one holding only blanks.
    return e ? TrimStr(S(e->text())) : std::string();
}

std::string TFRM_Members::TrimText(const QComboBox* c)
{
    return c ? TrimStr(S(c->currentText())) : std::string();
}

std::string TFRM_Members::Sex1()
{
    // This text depends on the interface language. FillCombos puts it into the sex combo, and the
    // combo's text is later what picks the default photo, so the two must come from the same
    // source.
    return LangOr(&TLanguage::Global_Text1, "男");
}

std::string TFRM_Members::Sex2()
{
    return LangOr(&TLanguage::Global_Text2, "女");
}

// A line of the card preview: in the card's type (Arial 14), smaller down to
// 8 points for a long text, cut with an ellipsis only when that is not
// enough; the whole text is the tool tip then.
void TFRM_Members::SetCardLine(QLabel* l, const QString& text)
{
    plxui::SetFittedText(l, text, 14, 8);
}

// ---------------------------------------------------------------- building

int TFRM_Members::BuildControls()
{
    // Builds the widgets from top to bottom; members used by later steps, such as the fields and
    // buttons handed to the entry list, have to be made first. Most texts given here are only
    // starting values that SetCaptions replaces. An exception ends the building with -1.
    try {
        TSkinUnit::Apply(g_SkinUnit1, this);
        // The form opens maximised, whatever size the constructor asked for.
        setWindowState(Qt::WindowMaximized);
        const QFont song = SongFont();

        // Two columns: the list with its data groups on the left, the card area on the right, and
        // the bottom row across both.
        auto* root = new QGridLayout(this);
        root->setContentsMargins(6, 6, 6, 6);
        root->setHorizontalSpacing(6);
        root->setVerticalSpacing(4);

        // --- list area
        m_bsGBMemberList = new QGroupBox(QString::fromUtf8(" 与会人员资料列表"), this);
        auto* listLayout = new QVBoxLayout(m_bsGBMemberList);
        listLayout->setContentsMargins(6, 8, 6, 6);
        listLayout->setSpacing(4);
        root->addWidget(m_bsGBMemberList, 0, 0);

        m_bsPanelList = new QWidget(m_bsGBMemberList);
        auto* panelLayout = new QVBoxLayout(m_bsPanelList);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        m_bsLVMember = new QTableWidget(0, kListColumns, m_bsPanelList);
        m_bsLVMember->setObjectName(QStringLiteral("Entries"));
        // One whole row can be selected, which stands for the delegate shown. Choosing several
        // delegates is done with ticks, apart from the selection.
        m_bsLVMember->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_bsLVMember->setSelectionMode(QAbstractItemView::SingleSelection);
        // The cells are read-only; a delegate is changed through the fields below the list.
        m_bsLVMember->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_bsLVMember->setShowGrid(true);
        m_bsLVMember->setWordWrap(false);
        m_bsLVMember->setIconSize(QSize(16, 16));
        m_bsLVMember->verticalHeader()->hide();
        m_bsLVMember->verticalHeader()->setDefaultSectionSize(20);
        m_bsLVMember->horizontalHeader()->setHighlightSections(false);
        // With the scroll bar always there, the viewport keeps its width when rows come or go, and
        // the columns need not be shared out again for that.
        m_bsLVMember->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Without this policy the table would not send the customContextMenuRequested signal that
        // opens the popup menu below.
        m_bsLVMember->setContextMenuPolicy(Qt::CustomContextMenu);
        {
            // The selection stays visible when the list loses the focus.
            QPalette pal = m_bsLVMember->palette();
            pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
            pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         pal.color(QPalette::Active, QPalette::HighlightedText));
            m_bsLVMember->setPalette(pal);
        }
        // Starting widths, 680 pixels together. Once the filters are on, a resize of the viewport
        // makes FitListColumns share out the room.
        const int widths[kListColumns] = {80, 120, 110, 100, 150, 120};   // as in RefreshList
        QStringList heads;
        // Entry c here and in widths belong to the same column, so a new column needs a place in
        // both. The headings are set only here; SetCaptions does not touch them.
        std::string TLanguage::*const colKeys[kListColumns] = {
            &TLanguage::FRM_Members_text5, &TLanguage::FRM_Members_text6, &TLanguage::FRM_Members_text7,
            &TLanguage::FRM_Members_text8, &TLanguage::FRM_Members_text9, &TLanguage::FRM_Members_text10};
        for (int c = 0; c < kListColumns; ++c)
            heads << Q(Lang(colKeys[c]));
        m_bsLVMember->setHorizontalHeaderLabels(heads);
        for (int c = 0; c < kListColumns; ++c)
            m_bsLVMember->setColumnWidth(c, widths[c]);
        panelLayout->addWidget(m_bsLVMember);
        listLayout->addWidget(m_bsPanelList, 1);
        // A double-click on a delegate edits him (the entry list made him the
        // one shown with the first click).
        connect(m_bsLVMember, &QTableWidget::cellDoubleClicked, this, [this](int, int) { RowDoubleClicked(); });

        // These helpers hold the font by reference, which is fine only because they are used
        // inside this method and not kept in a connection.
        auto label = [&song](QWidget* parent, const char* text) {
            auto* l = new QLabel(QString::fromUtf8(text), parent);
            l->setFont(song);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return l;
        };
        auto edit = [&song](QWidget* parent, int maxChars) {
            auto* e = new QLineEdit(parent);
            e->setFont(song);
            // As long as the delegate table's column holds.
            e->setMaxLength(maxChars);
            // Fields start disabled, like the save, cancel and photo buttons: the form opens for
            // looking, not for typing.
            e->setEnabled(false);
            return e;
        };
        auto combo = [&song](QWidget* parent) {
            auto* c = new QComboBox(parent);
            c->setFont(song);
            // Only listed values can be picked by hand; other values have to come in through code.
            c->setEditable(false);
            c->setEnabled(false);
            c->setMinimumContentsLength(6);
            // The width follows the minimum of six characters and not the longest entry, so a long
            // name in a pick list does not push the form apart.
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            return c;
        };
        auto button = [this](QWidget* parent, const char* text, auto slot) {
            auto* b = new QPushButton(QString::fromUtf8(text), parent);
            // With the form as the receiver, Qt drops the connection when the form is destroyed,
            // so a slot does not run on a dead object.
            connect(b, &QPushButton::clicked, this, slot);
            return b;
        };

        // --- basic data
        m_bsGBBaseInfo = new QGroupBox(QString::fromUtf8("与会人员基本资料"), m_bsGBMemberList);
        auto* base = new QGridLayout(m_bsGBBaseInfo);
        base->setContentsMargins(6, 8, 6, 4);
        base->setHorizontalSpacing(4);
        base->setVerticalSpacing(3);
        m_LabID = label(m_bsGBBaseInfo, "编    号：");
        m_bsEdtID = edit(m_bsGBBaseInfo, 20);
        m_bsEdtID->setObjectName(QStringLiteral("FirstField"));
        m_LabName = label(m_bsGBBaseInfo, "代表姓名：");
        m_bsEdtName = edit(m_bsGBBaseInfo, 20);
        m_LabSex = label(m_bsGBBaseInfo, "性别：");
        m_bsCBSex = combo(m_bsGBBaseInfo);
        // The activated signal comes only from the operator's choice, not from setCurrentIndex.
        // Showing a delegate by code therefore does not replace his photo with the default one.
        connect(m_bsCBSex, &QComboBox::activated, this, [this](int) {
            // A sex chosen by the operator shows its default photo; the
            // photo name stays.
            const std::string sex = S(m_bsCBSex->currentText());
            if (!sex.empty())
                ShowDefaultPhoto(sex);
        });
        m_LabDeputation = label(m_bsGBBaseInfo, "代 表 团：");
        m_bsCBDeputation = combo(m_bsGBBaseInfo);
        m_LabNation = label(m_bsGBBaseInfo, "民    族：");
        m_bsCBNation = combo(m_bsGBBaseInfo);
        m_LabLanguage = label(m_bsGBBaseInfo, "语言：");
        m_bsCBLanguage = combo(m_bsGBBaseInfo);
        // Made here, beside the pick lists it edits, so that Tab reaches it
        // after the last of them.
        m_bsBtnEditList = button(m_bsGBBaseInfo, "定义选择列表", [this] { EditPickLists(); });
        m_bsBtnEditList->setFont(song);
        m_LabSeatNo = label(m_bsGBBaseInfo, "座位编号：");
        m_bsEdtSeatNo = edit(m_bsGBBaseInfo, 20);
        m_LabArea = label(m_bsGBBaseInfo, "区号：");
        m_bsEdtArea = edit(m_bsGBBaseInfo, 20);
        m_LabRow = label(m_bsGBBaseInfo, "行号：");
        m_bsEdtRow = edit(m_bsGBBaseInfo, 20);
        m_LabCol = label(m_bsGBBaseInfo, "列号：");
        m_bsEdtCol = edit(m_bsGBBaseInfo, 20);
        // Labels stand in the even columns and fields in the odd ones. The pick-list button takes
        // columns 6 and 7 of the second row, where the third row has the column number.
        base->addWidget(m_LabID, 0, 0);
        base->addWidget(m_bsEdtID, 0, 1);
        base->addWidget(m_LabName, 0, 2);
        base->addWidget(m_bsEdtName, 0, 3);
        base->addWidget(m_LabSex, 0, 4);
        base->addWidget(m_bsCBSex, 0, 5);
        base->addWidget(m_LabDeputation, 1, 0);
        base->addWidget(m_bsCBDeputation, 1, 1);
        base->addWidget(m_LabNation, 1, 2);
        base->addWidget(m_bsCBNation, 1, 3);
        base->addWidget(m_LabLanguage, 1, 4);
        base->addWidget(m_bsCBLanguage, 1, 5);
        base->addWidget(m_bsBtnEditList, 1, 6, 1, 2);
        base->addWidget(m_LabSeatNo, 2, 0);
        base->addWidget(m_bsEdtSeatNo, 2, 1);
        base->addWidget(m_LabArea, 2, 2);
        base->addWidget(m_bsEdtArea, 2, 3);
        base->addWidget(m_LabRow, 2, 4);
        base->addWidget(m_bsEdtRow, 2, 5);
        base->addWidget(m_LabCol, 2, 6);
        base->addWidget(m_bsEdtCol, 2, 7);
        // Only the field columns take up spare width, so each label stays close to its field.
        for (int c : {1, 3, 5, 7})
            base->setColumnStretch(c, 1);
        listLayout->addWidget(m_bsGBBaseInfo);

        // --- detailed data and photo
        m_bsGBDetailInfo = new QGroupBox(QString::fromUtf8("与会人员详细资料"), m_bsGBMemberList);
        auto* detailRow = new QHBoxLayout(m_bsGBDetailInfo);
        detailRow->setContentsMargins(6, 8, 6, 4);
        auto* detail = new QGridLayout();
        detail->setHorizontalSpacing(4);
        detail->setVerticalSpacing(3);
        m_LabUnit = label(m_bsGBDetailInfo, "单位：");
        m_bsEdtUnit = edit(m_bsGBDetailInfo, 100);
        m_LabAddress = label(m_bsGBDetailInfo, "地址：");
        m_bsEdtAddress = edit(m_bsGBDetailInfo, 100);
        m_LabPosition = label(m_bsGBDetailInfo, "职务：");
        m_bsEdtPosition = edit(m_bsGBDetailInfo, 50);
        m_LabPhone = label(m_bsGBDetailInfo, "电话：");
        m_bsEdtPhone = edit(m_bsGBDetailInfo, 50);
        m_LabEMail = label(m_bsGBDetailInfo, "EMail:");
        m_bsEdtEMail = edit(m_bsGBDetailInfo, 50);
        m_LabPostCode = label(m_bsGBDetailInfo, "邮编：");
        m_bsEdtPostCode = edit(m_bsGBDetailInfo, 50);
        detail->addWidget(m_LabUnit, 0, 0);
        // Unit and address run across columns 1 to 3, giving these two 100-character fields the
        // room that two short fields share further down.
        detail->addWidget(m_bsEdtUnit, 0, 1, 1, 3);
        detail->addWidget(m_LabAddress, 1, 0);
        detail->addWidget(m_bsEdtAddress, 1, 1, 1, 3);
        detail->addWidget(m_LabPosition, 2, 0);
        detail->addWidget(m_bsEdtPosition, 2, 1);
        detail->addWidget(m_LabPhone, 2, 2);
        detail->addWidget(m_bsEdtPhone, 2, 3);
        detail->addWidget(m_LabEMail, 3, 0);
        detail->addWidget(m_bsEdtEMail, 3, 1);
        detail->addWidget(m_LabPostCode, 3, 2);
        detail->addWidget(m_bsEdtPostCode, 3, 3);
        detail->setColumnStretch(1, 1);
        detail->setColumnStretch(3, 1);
        detailRow->addLayout(detail, 1);

        m_bsPanelPhoto = new QWidget(m_bsGBDetailInfo);
        // The style below selects by this name, which keeps the border off the picture inside the
        // panel. Renaming one without the other loses the frame.
        m_bsPanelPhoto->setObjectName("m_bsPanelPhoto");
        m_bsPanelPhoto->setStyleSheet("#m_bsPanelPhoto { border: 1px solid #7f8ea3; background: #ffffff; }");
        m_bsPanelPhoto->setFixedSize(92, 116);
        m_ImgPhoto = new TFRM_MembersImage(m_bsPanelPhoto);
        // Two pixels are left free on each side for the frame: 92 - 4 = 88 wide and 116 - 4 = 112
        // high.
        m_ImgPhoto->setGeometry(2, 2, 88, 112);
        // Qt sends no mouse presses to a disabled widget, so the right click below works only
        // while the picture is enabled.
        m_ImgPhoto->setEnabled(false);
        // A right click changes the picture only and keeps the photo's name, whereas the delete
        // button goes through ClearPhoto and drops the name too.
        connect(m_ImgPhoto, &TFRM_MembersImage::RightPressed, this, [this] {
            ShowDefaultPhoto(S(m_bsCBSex->currentText()));
        });
        detailRow->addWidget(m_bsPanelPhoto, 0, Qt::AlignTop);
        auto* photoButtons = new QVBoxLayout();
        photoButtons->setSpacing(4);
        m_bsBtnAddPhoto = button(m_bsGBDetailInfo, "加入", [this] { ChoosePhoto(); });
        m_bsBtnDelPhoto = button(m_bsGBDetailInfo, "删除", [this] { ClearPhoto(); });
        m_bsBtnBackground = button(m_bsGBDetailInfo, "自定义背景", [this] { ChooseBackground(); });
        for (QPushButton* b : {m_bsBtnAddPhoto, m_bsBtnDelPhoto, m_bsBtnBackground}) {
            b->setFont(song);
            photoButtons->addWidget(b);
        }
        // The background button is left enabled, since the background belongs to the config and
        // not to the delegate being edited.
        m_bsBtnAddPhoto->setEnabled(false);
        m_bsBtnDelPhoto->setEnabled(false);
        photoButtons->addStretch(1);
        detailRow->addLayout(photoButtons);
        // Holds the background kind (D019) between showing and saving.
        m_bsCBBackground = new QComboBox(m_bsGBDetailInfo);
        m_bsCBBackground->setEnabled(false);
        m_bsCBBackground->hide();
        listLayout->addWidget(m_bsGBDetailInfo);

        // --- editing buttons
        auto* editRow = new QHBoxLayout();
        editRow->setSpacing(4);
        m_bsBtnNew = button(m_bsGBMemberList, "新建", [this] { BeginNew(); });
        m_bsBtnEdit = button(m_bsGBMemberList, "编辑", [this] { BeginEdit(); });
        m_bsBtnDelete = button(m_bsGBMemberList, "删除", [this] { DeleteChecked(); });
        m_bsBtnCancel = button(m_bsGBMemberList, "取消", [this] { CancelPending(); });
        m_bsBtnPrev = button(m_bsGBMemberList, "上一位", [this] { SelectPrevious(); });
        m_bsBtnNext = button(m_bsGBMemberList, "下一位", [this] { SelectNext(); });
        m_bsBtnTemplate = button(m_bsGBMemberList, "模板", [this] { OpenTemplate(); });
        m_bsBtnImport = button(m_bsGBMemberList, "导入", [this] { ShowImport(); });
        m_bsBtnExport = button(m_bsGBMemberList, "导出", [this] { ExportMembers(); });
        // The order in this list is the order on the screen.
        for (QPushButton* b : {m_bsBtnNew, m_bsBtnEdit, m_bsBtnDelete, m_bsBtnCancel, m_bsBtnPrev, m_bsBtnNext,
                               m_bsBtnTemplate, m_bsBtnImport, m_bsBtnExport}) {
            b->setFont(song);
            editRow->addWidget(b);
        }
        m_bsBtnNew->setObjectName(QStringLiteral("New"));
        m_bsBtnEdit->setObjectName(QStringLiteral("Edit"));
        m_bsBtnDelete->setObjectName(QStringLiteral("Delete"));
        m_bsBtnCancel->setObjectName(QStringLiteral("Cancel"));
        // Nothing is being entered yet, so there is nothing to cancel.
        m_bsBtnCancel->setEnabled(false);
        listLayout->addLayout(editRow);

        // The list and the form as one (the first field and the buttons it
        // keeps are made by now): a delegate is known by his number.
        plxui::TEntryListSetup setup;
        setup.Noun = plxui::noun::Delegates;
        // Columns count from 0, so this is the second one, 120 pixels wide at the start.
        setup.NameColumn = 1;
        setup.NewCaption = NewRowCaption();
        setup.FirstField = m_bsEdtID;
        setup.Edit = m_bsBtnEdit;
        setup.Delete = m_bsBtnDelete;
        // From here on the entry list knows which delegate is shown and which are ticked;
        // IssueCard and LoseCard ask it instead of reading the table. The setup is moved from and
        // must not be used afterwards.
        m_Entries = new plxui::TEntryList(m_bsLVMember, *this, std::move(setup));

        // --- card area
        m_bsGBCard = new QGroupBox(this);
        // The margins of 10 on both sides leave 252 pixels, just enough for the card panel of 250.
        m_bsGBCard->setFixedWidth(272);
        auto* cardLayout = new QVBoxLayout(m_bsGBCard);
        cardLayout->setContentsMargins(10, 14, 10, 10);
        cardLayout->setSpacing(8);
        m_bsPanelCard = new QWidget(m_bsGBCard);
        // The panel has no layout: everything on the card is placed by pixel within 250 by 158, so
        // a changed size means new positions for all its parts.
        m_bsPanelCard->setFixedSize(250, 158);
        // Made first because Qt stacks later siblings above earlier ones; made after the title,
        // photo or lines, it would cover them.
        m_ImgCardBack = new TFRM_MembersImage(m_bsPanelCard);
        m_ImgCardBack->setGeometry(0, 0, 250, 158);
        // Without a config the preview simply starts with no background picture.
        if (g_Config)
            m_ImgCardBack->SetImage(TFRM_MembersPhoto::LoadPicture(g_Config->BgpicPath));
        // The title runs from 42 to 246 across, 204 pixels wide, and from 12 to 46 down, which
        // leaves 20 pixels before the photo and the lines at 66.
        m_LabCardTitle = new QLabel(m_bsPanelCard);
        // The title sits in the card's title band beside its emblem (the
        // picture's upper left corner); the photo and the three lines go
        // under the band's rule, so that nothing covers the emblem.
        m_LabCardTitle->setGeometry(kCardTitleLeft, 12, 246 - kCardTitleLeft, 34);
        m_LabCardTitle->setAlignment(Qt::AlignCenter);
        m_LabCardTitle->setWordWrap(false);
        {
            QFont f("Arial");
            f.setPointSize(kCardTitlePoints);
            m_LabCardTitle->setFont(f);
            m_LabCardTitle->setStyleSheet("QLabel { color: #ffffff; background: transparent; }");
        }
        m_bsPanelCardPhoto = new QWidget(m_bsPanelCard);
        // Named for the style rule below, as with the editor's photo panel, so that the white
        // border applies to this panel alone.
        m_bsPanelCardPhoto->setObjectName("m_bsPanelCardPhoto");
        m_bsPanelCardPhoto->setStyleSheet("#m_bsPanelCardPhoto { border: 1px solid #ffffff; }");
        m_bsPanelCardPhoto->setGeometry(14, 66, 70, 88);
        m_ImgCardPhoto = new TFRM_MembersImage(m_bsPanelCardPhoto);
        m_ImgCardPhoto->setGeometry(1, 1, 68, 86);
        // The male picture goes with the first entry of the sex combo, which FillCombos selects
        // right after the building.
        m_ImgCardPhoto->SetImage(TFRM_MembersPhoto::LoadPicture(g_AppPath + "Images/Pic_Men.bmp"));
        auto cardLine = [this](const char* text, int top) {
            auto* l = new QLabel(QString::fromUtf8(text), m_bsPanelCard);
            QFont f("Arial");
            f.setPointSize(14);
            l->setFont(f);
            l->setAlignment(Qt::AlignCenter);
            l->setStyleSheet("QLabel { background: #ffffff; color: #000000; }");
            // The lines start 10 pixels right of the photo, which ends at 14 + 70 = 84. Their tops
            // are 31 apart, so 5 pixels stay free between them, and the last one ends at 128 + 26
            // = 154, level with the photo's lower edge.
            l->setGeometry(94, top, 146, 26);
            return l;
        };
        m_LabCardName = cardLine("姓名", 66);
        m_LabCardDeputation = cardLine("代表团", 97);
        m_LabCardNo = cardLine("卡号", 128);
        cardLayout->addWidget(m_bsPanelCard, 0, Qt::AlignHCenter);
        m_bsBtnIssueCard = button(m_bsGBCard, "发卡", [this] { IssueCard(0); });
        m_bsBtnLoseCard = button(m_bsGBCard, "挂失", [this] { LoseCard(); });
        m_bsBtnCheckCard = button(m_bsGBCard, "查卡", [this] { CheckCard(); });
        // Batch issuing takes the same way as a single card; only the mode, 1 instead of 0, tells
        // the card window which is wanted.
        m_bsBtnBatchCard = button(m_bsGBCard, "成批发卡", [this] { IssueCard(1); });
        for (QPushButton* b : {m_bsBtnIssueCard, m_bsBtnLoseCard, m_bsBtnCheckCard, m_bsBtnBatchCard}) {
            b->setMinimumHeight(30);
            cardLayout->addWidget(b);
        }
        cardLayout->addStretch(1);
        root->addWidget(m_bsGBCard, 0, 1);

        // --- bottom row
        auto* bottom = new QHBoxLayout();
        bottom->addStretch(1);
        m_bsBtnSave = button(this, "保存资料", [this] { SaveMember(); });
        m_bsBtnSave->setObjectName(QStringLiteral("Save"));
        m_bsBtnGroup = button(this, "人员分组", [this] { ShowGroups(); });
        // Going back is an ordinary close, so closeEvent can still refuse it while an entry is
        // pending.
        m_bsBtnBack = button(this, "返回上级", [this] { close(); });
        SetDialogButtons(nullptr, m_bsBtnBack);
        for (QPushButton* b : {m_bsBtnSave, m_bsBtnGroup, m_bsBtnBack}) {
            b->setFont(song);
            b->setMinimumWidth(96);
            bottom->addWidget(b);
        }
        // Disabled only as a button: the save key in OnKey calls SaveMember without looking at
        // this state.
        m_bsBtnSave->setEnabled(false);
        root->addLayout(bottom, 1, 0, 1, 2);
        // Spare width goes to the list, as the card area is fixed, and spare height to the upper
        // row, so the bottom row keeps its own height.
        root->setColumnStretch(0, 1);
        root->setRowStretch(0, 1);

        // --- popup menu of the list
        m_bsPopMenu = new QMenu(this);
        m_MenuCheckAll = m_bsPopMenu->addAction(Cap(&TLanguage::FRM_MemberGup_text28, "全选"));
        m_MenuClearAll = m_bsPopMenu->addAction(Cap(&TLanguage::FRM_MemberGup_text29, "清除"));
        // Ticks only mark: Edit and Delete follow them through the entry list.
        connect(m_MenuCheckAll, &QAction::triggered, this, [this] { CheckAll(); });
        connect(m_MenuClearAll, &QAction::triggered, this, [this] { UncheckAll(); });
        // A scroll area reports this position relative to its viewport. Mapping it from the table
        // itself would shift the menu by the height of the header.
        connect(m_bsLVMember, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
            m_bsPopMenu->popup(m_bsLVMember->viewport()->mapToGlobal(p));
        });

        // --- the small pictures of the list
        m_IcoNoCard = QIcon(QPixmap::fromImage(TFRM_MembersPhoto::LoadPicture(g_AppPath + "Images/Ico_NoCard.bmp")));
        m_IcoSuperCard =
            QIcon(QPixmap::fromImage(TFRM_MembersPhoto::LoadPicture(g_AppPath + "Images/Ico_SuperCard.bmp")));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::FillCombos()
{
    try {
        // Cleared first, so that a second call does not double the entries. The first sex stays in
        // front, matching the picture the card starts with.
        m_bsCBSex->clear();
        m_bsCBSex->addItem(Q(Sex1()));
        m_bsCBSex->addItem(Q(Sex2()));
        // Setting the index by code does not send activated, so no default photo is loaded here.
        m_bsCBSex->setCurrentIndex(0);
        m_bsCBBackground->clear();
        m_bsCBBackground->addItem(Cap(&TLanguage::FRM_DoorInfo_text25, "人大背景"));
        m_bsCBBackground->addItem(Cap(&TLanguage::FRM_DoorInfo_text26, "政协背景"));
        // The combo is hidden, so its entries serve as a store and its index starts at the first
        // kind.
        m_bsCBBackground->setCurrentIndex(0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TFRM_Members::SetCaptions()
{
    // Makes no widgets, only writes texts. The combo entries, the list headings and the popup menu
    // get theirs where they are made. The three card lines receive placeholders, so calling this
    // with a delegate on the preview would overwrite his name, delegation and card number there.
    try {
        // A generic lambda because labels and buttons both have setText but no common base class
        // that declares it. Group boxes use setTitle and are handled separately.
        auto set = [](auto* w, std::string TLanguage::*key, const char* fallback) {
            if (w)
                w->setText(Cap(key, fallback));
        };
        setWindowTitle(Cap(&TLanguage::FRM_Members_text1, "代表资料"));
        m_bsGBMemberList->setTitle(Cap(&TLanguage::FRM_Members_text2, " 与会人员资料列表"));
        m_bsGBBaseInfo->setTitle(Cap(&TLanguage::FRM_Members_text3, "与会人员基本资料"));
        m_bsGBDetailInfo->setTitle(Cap(&TLanguage::FRM_Members_text4, "与会人员详细资料"));
        set(m_LabID, &TLanguage::FRM_Members_text11, "编    号：");
        set(m_LabName, &TLanguage::FRM_Members_text12, "代表姓名：");
        set(m_LabSex, &TLanguage::FRM_Members_text13, "性别：");
        set(m_LabDeputation, &TLanguage::FRM_Members_text14, "代 表 团：");
        set(m_LabNation, &TLanguage::FRM_Members_text15, "民    族：");
        set(m_LabLanguage, &TLanguage::FRM_Members_text16, "语言：");
        set(m_LabSeatNo, &TLanguage::FRM_Members_text17, "座位编号：");
        set(m_LabArea, &TLanguage::FRM_Members_text18, "区号：");
        set(m_LabRow, &TLanguage::FRM_Members_text19, "行号：");
        set(m_LabCol, &TLanguage::FRM_Members_text20, "列号：");
        set(m_LabUnit, &TLanguage::FRM_Members_text21, "单位：");
        set(m_LabAddress, &TLanguage::FRM_Members_text22, "地址：");
        set(m_LabPosition, &TLanguage::FRM_Members_text23, "职务：");
        set(m_LabPhone, &TLanguage::FRM_Members_text24, "电话：");
        set(m_LabEMail, &TLanguage::FRM_Members_text25, "EMail:");
        set(m_LabPostCode, &TLanguage::FRM_Members_text26, "邮编：");
        set(m_bsBtnEditList, &TLanguage::FRM_Members_text27, "定义选择列表");
        set(m_bsBtnNew, &TLanguage::FRM_Members_text28, "新建");
        set(m_bsBtnEdit, &TLanguage::FRM_Members_text29, "编辑");
        set(m_bsBtnDelete, &TLanguage::FRM_Members_text30, "删除");
        set(m_bsBtnCancel, &TLanguage::FRM_Members_text31, "取消");
        set(m_bsBtnPrev, &TLanguage::FRM_Members_text32, "上一位");
        set(m_bsBtnNext, &TLanguage::FRM_Members_text33, "下一位");
        set(m_bsBtnTemplate, &TLanguage::FRM_Members_text34, "模板");
        set(m_bsBtnImport, &TLanguage::FRM_Members_text35, "导入");
        set(m_bsBtnExport, &TLanguage::FRM_Members_text36, "导出");
        set(m_bsBtnBackground, &TLanguage::FRM_Members_text37, "自定义背景");
        set(m_bsBtnAddPhoto, &TLanguage::FRM_Members_text38, "加入");
        set(m_bsBtnDelPhoto, &TLanguage::FRM_Members_text39, "删除");
        set(m_bsBtnSave, &TLanguage::FRM_Members_text40, "保存资料");
        set(m_bsBtnGroup, &TLanguage::FRM_Members_text41, "人员分组");
        set(m_bsBtnBack, &TLanguage::FRM_Members_text42, "返回上级");
        set(m_bsBtnIssueCard, &TLanguage::FRM_Members_text43, "发卡");
        set(m_bsBtnLoseCard, &TLanguage::FRM_Members_text44, "挂失");
        set(m_bsBtnCheckCard, &TLanguage::FRM_Members_text45, "查卡");
        set(m_bsBtnBatchCard, &TLanguage::FRM_Members_text46, "成批发卡");
        set(m_LabCardName, &TLanguage::FRM_Members_text47, "姓名");
        set(m_LabCardDeputation, &TLanguage::FRM_Members_text48, "代表团");
        set(m_LabCardNo, &TLanguage::FRM_Members_text49, "卡号");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------- window

void TFRM_Members::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // Done at every showing, also when the window system brings the window back, unlike the refill
    // of the pick lists below.
    FillPendingRows();
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window. Only a showing by the program itself counts as opening the form.
    if (!e->spontaneous())
        FormShow();
}

void TFRM_Members::FormShow()
{
    // Lists that were changed in the config while the form was hidden appear this way; the values
    // shown in the combos are kept.
    FillPickListCombos();
}

void TFRM_Members::closeEvent(QCloseEvent* e)
{
    int r = 1;
    try {
        // A pending entry is settled before the window goes. A result of 0 or less means that the
        // window has to stay open.
        r = CancelPending();
    } catch (...) {
        // Any exception counts as leave to close, so that an error in cancelling cannot trap the
        // operator in the window.
        r = 1;
    }
    if (r <= 0) {
        // Returning here matters as much as ignoring the event: the base class must not go on with
        // a close that was refused.
        e->ignore();
        return;
    }
    TPlxForm::closeEvent(e);
}

bool TFRM_Members::OnKey(QEvent* e)
{
    // The cast is right only for key events; eventFilter calls this for KeyPress and KeyRelease
    // and nothing else.
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Control) {
        // Pressing the left key sets the flag and releasing it clears it, while the right key
        // leaves it alone. The event is passed on either way, so that Control keeps working in the
        // fields.
        if (k->nativeVirtualKey() == kXK_Control_L)
            m_LeftCtrlDown = e->type() == QEvent::KeyPress;
        return false;
    }
    if (e->type() != QEvent::KeyPress || k->key() != Qt::Key_S)
        return false;
    // An S without Control shows that the flag is out of date, as when the key was released while
    // another window had the focus. Clearing it keeps a later S with the right Control from
    // saving.
    if (!(k->modifiers() & Qt::ControlModifier)) {
        m_LeftCtrlDown = false;
        return false;
    }
    // Control is down, but not the left one as far as seen, so the right Control with S is left to
    // the focused widget.
    if (!m_LeftCtrlDown)
        return false;
    SaveMember();
    // True stops the key here. Otherwise it would go on to the focused field and perhaps up to its
    // parents, which carry the same filter and would save again.
    return true;
}

bool TFRM_Members::eventFilter(QObject* o, QEvent* e)
{
    // The resize is only watched, not consumed, so the table still lays itself out. Exceptions are
    // caught because Qt does not support them passing through its event delivery.
    try {
        // A list that changed its width shares its room out again.
        if (m_bsLVMember && o == m_bsLVMember->viewport() && e->type() == QEvent::Resize)
            FitListColumns();
        // The Delete key on the list is the entry list's.
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && OnKey(e))
            return true;
    } catch (const std::exception&) {
    }
    // Whatever was not used up here goes to the base class, also after an exception.
    return TPlxForm::eventFilter(o, e);
}
