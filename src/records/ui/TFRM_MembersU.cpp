#include "TFRM_MembersU.h"

#include "TConfigU.h"
#include "TExcelFileU.h"
#include "TFRM_ExcelProcBaseU.h"
#include "TFRM_MembersCardLinksU.h"
#include "TFRM_MembersImageU.h"
#include "TFRM_MembersPhotoU.h"
#include "TFRM_SelectListU.h"
#include "TFileOpsU.h"
#include "TDeleteQuestionU.h"
#include "TFormTextU.h"
#include "TKeyedRowsU.h"
#include "TGbkTextU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TMemberVectorOptU.h"
#include "TMemberRuleU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TRecordsCodesU.h"
#include "TReportTextU.h"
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
#include <filesystem>
#include <set>

using plxui::Q;
using plxui::S;
using plxui::Lang;
using plxui::LangOr;
using plxui::Cap;
using plxui::Box;
using plxui::Confirmed;
using plxui::Put;
using plxui::Lang;
using plxui::Box;
using plxui::Confirmed;

namespace {
std::string Trim(const std::string& s)
{
    return TrimStr(s);
}

std::string TrimText(const QLineEdit* e)
{
    return e ? Trim(S(e->text())) : std::string();
}

std::string TrimText(const QComboBox* c)
{
    return c ? Trim(S(c->currentText())) : std::string();
}

std::string Sex1()
{
    return LangOr(&TLanguage::Global_Text1, "男");
}

std::string Sex2()
{
    return LangOr(&TLanguage::Global_Text2, "女");
}

// A line of the card preview: in the card's type (Arial 14), smaller down to
// 8 points for a long text, cut with an ellipsis only when that is not
// enough; the whole text is the tool tip then.
void SetCardLine(QLabel* l, const QString& text)
{
    plxui::SetFittedText(l, text, 14, 8);
}

// The fonts of the data groups and of the bottom row.
QFont SongFont()
{
    QFont f;
    f.setFamilies({QString::fromUtf8("宋体"), "SimSun", "WenQuanYi Micro Hei", "Droid Sans Fallback"});
    f.setPointSize(9);
    return f;
}

const char* const kDupNumber = "已存在相同编号,请使用另外的编号";
const char* const kPictureFilter = "Image file(*.bmp *.jpg *.jpeg *.png)";
// The longest photo file name a door terminal takes, in GBK bytes (its text field).
constexpr size_t kDoorNameBytes = 30;
constexpr unsigned kXK_Control_L = 0xFFE3;
constexpr int kListColumns = 6;
// Where the card's title begins: right of the emblem of the card picture.
constexpr int kCardTitleLeft = 42;
constexpr int kCardTitlePoints = 13;
constexpr int kCardTitleMinPoints = 8;
// The card-issuing window's steps forward and back.
constexpr int kCardNext = 0x816D;
constexpr int kCardPrevious = 0x816E;
}

TFRM_Members::TFRM_Members(QWidget* parent) : TPlxForm(parent)
{
    setWindowTitle(QString::fromUtf8("代表资料"));
    resize(686, 446);
    BuildControls();
    FillCombos();
    SetCaptions();
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    plxwnd::Register(W_Members, Handle());
}

TFRM_Members::~TFRM_Members()
{
    plxwnd::Unregister(W_Members, Handle());
}

std::string TFRM_Members::NewRowCaption()
{
    return LangOr(&TLanguage::FRM_ProposalNew_Text6, "新建");
}

// ---------------------------------------------------------------- building

int TFRM_Members::BuildControls()
{
    try {
        TSkinUnit::Apply(g_SkinUnit1, this);
        setWindowState(Qt::WindowMaximized);
        const QFont song = SongFont();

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
        m_bsLVMember->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_bsLVMember->setSelectionMode(QAbstractItemView::SingleSelection);
        m_bsLVMember->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_bsLVMember->setShowGrid(true);
        m_bsLVMember->setWordWrap(false);
        m_bsLVMember->setIconSize(QSize(16, 16));
        m_bsLVMember->verticalHeader()->hide();
        m_bsLVMember->verticalHeader()->setDefaultSectionSize(20);
        m_bsLVMember->horizontalHeader()->setHighlightSections(false);
        m_bsLVMember->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_bsLVMember->setContextMenuPolicy(Qt::CustomContextMenu);
        {
            // The selection stays visible when the list loses the focus.
            QPalette pal = m_bsLVMember->palette();
            pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
            pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         pal.color(QPalette::Active, QPalette::HighlightedText));
            m_bsLVMember->setPalette(pal);
        }
        const int widths[kListColumns] = {80, 120, 110, 100, 150, 120};   // as in RefreshList
        QStringList heads;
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
        connect(m_bsLVMember, &QTableWidget::cellClicked, this, [this](int row, int) { RowClicked(row); });
        connect(m_bsLVMember, &QTableWidget::cellDoubleClicked, this, [this](int, int) { RowDoubleClicked(); });
        // The form and the card follow the highlight the arrow keys move.
        plxui::TKeyedRows::FollowHighlight(m_bsLVMember, [this] { RowClicked(SelectedRow()); });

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
            e->setEnabled(false);
            return e;
        };
        auto combo = [&song](QWidget* parent) {
            auto* c = new QComboBox(parent);
            c->setFont(song);
            c->setEditable(false);
            c->setEnabled(false);
            c->setMinimumContentsLength(6);
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            return c;
        };
        auto button = [this](QWidget* parent, const char* text, auto slot) {
            auto* b = new QPushButton(QString::fromUtf8(text), parent);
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
        m_LabName = label(m_bsGBBaseInfo, "代表姓名：");
        m_bsEdtName = edit(m_bsGBBaseInfo, 20);
        m_LabSex = label(m_bsGBBaseInfo, "性别：");
        m_bsCBSex = combo(m_bsGBBaseInfo);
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
        m_bsPanelPhoto->setObjectName("m_bsPanelPhoto");
        m_bsPanelPhoto->setStyleSheet("#m_bsPanelPhoto { border: 1px solid #7f8ea3; background: #ffffff; }");
        m_bsPanelPhoto->setFixedSize(92, 116);
        m_ImgPhoto = new TFRM_MembersImage(m_bsPanelPhoto);
        m_ImgPhoto->setGeometry(2, 2, 88, 112);
        m_ImgPhoto->setEnabled(false);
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
        for (QPushButton* b : {m_bsBtnNew, m_bsBtnEdit, m_bsBtnDelete, m_bsBtnCancel, m_bsBtnPrev, m_bsBtnNext,
                               m_bsBtnTemplate, m_bsBtnImport, m_bsBtnExport}) {
            b->setFont(song);
            editRow->addWidget(b);
        }
        m_bsBtnEdit->setEnabled(false);
        m_bsBtnDelete->setEnabled(false);
        m_bsBtnCancel->setEnabled(false);
        listLayout->addLayout(editRow);

        // --- card area
        m_bsGBCard = new QGroupBox(this);
        m_bsGBCard->setFixedWidth(272);
        auto* cardLayout = new QVBoxLayout(m_bsGBCard);
        cardLayout->setContentsMargins(10, 14, 10, 10);
        cardLayout->setSpacing(8);
        m_bsPanelCard = new QWidget(m_bsGBCard);
        m_bsPanelCard->setFixedSize(250, 158);
        m_ImgCardBack = new TFRM_MembersImage(m_bsPanelCard);
        m_ImgCardBack->setGeometry(0, 0, 250, 158);
        if (g_Config)
            m_ImgCardBack->SetImage(TFRM_MembersPhoto::LoadPicture(g_Config->BgpicPath));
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
        m_bsPanelCardPhoto->setObjectName("m_bsPanelCardPhoto");
        m_bsPanelCardPhoto->setStyleSheet("#m_bsPanelCardPhoto { border: 1px solid #ffffff; }");
        m_bsPanelCardPhoto->setGeometry(14, 66, 70, 88);
        m_ImgCardPhoto = new TFRM_MembersImage(m_bsPanelCardPhoto);
        m_ImgCardPhoto->setGeometry(1, 1, 68, 86);
        m_ImgCardPhoto->SetImage(TFRM_MembersPhoto::LoadPicture(g_AppPath + "Images/Pic_Men.bmp"));
        auto cardLine = [this](const char* text, int top) {
            auto* l = new QLabel(QString::fromUtf8(text), m_bsPanelCard);
            QFont f("Arial");
            f.setPointSize(14);
            l->setFont(f);
            l->setAlignment(Qt::AlignCenter);
            l->setStyleSheet("QLabel { background: #ffffff; color: #000000; }");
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
        m_bsBtnGroup = button(this, "人员分组", [this] { ShowGroups(); });
        m_bsBtnBack = button(this, "返回上级", [this] { close(); });
        SetDialogButtons(nullptr, m_bsBtnBack);
        for (QPushButton* b : {m_bsBtnSave, m_bsBtnGroup, m_bsBtnBack}) {
            b->setFont(song);
            b->setMinimumWidth(96);
            bottom->addWidget(b);
        }
        m_bsBtnSave->setEnabled(false);
        root->addLayout(bottom, 1, 0, 1, 2);
        root->setColumnStretch(0, 1);
        root->setRowStretch(0, 1);

        // --- popup menu of the list
        m_bsPopMenu = new QMenu(this);
        m_MenuCheckAll = m_bsPopMenu->addAction(Cap(&TLanguage::FRM_MemberGup_text28, "全选"));
        m_MenuClearAll = m_bsPopMenu->addAction(Cap(&TLanguage::FRM_MemberGup_text29, "清除"));
        connect(m_MenuCheckAll, &QAction::triggered, this, [this] {
            CheckAll();
            if (RowCount() > 0 && m_NewIndex < 0 && m_EditIndex < 0) {
                m_bsBtnEdit->setEnabled(true);
                m_bsBtnDelete->setEnabled(true);
            }
        });
        connect(m_MenuClearAll, &QAction::triggered, this, [this] {
            UncheckAll();
            if (RowCount() > 0 && m_NewIndex < 0 && m_EditIndex < 0) {
                m_bsBtnEdit->setEnabled(false);
                m_bsBtnDelete->setEnabled(false);
            }
        });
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
        m_bsCBSex->clear();
        m_bsCBSex->addItem(Q(Sex1()));
        m_bsCBSex->addItem(Q(Sex2()));
        m_bsCBSex->setCurrentIndex(0);
        m_bsCBBackground->clear();
        m_bsCBBackground->addItem(Cap(&TLanguage::FRM_DoorInfo_text25, "人大背景"));
        m_bsCBBackground->addItem(Cap(&TLanguage::FRM_DoorInfo_text26, "政协背景"));
        m_bsCBBackground->setCurrentIndex(0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TFRM_Members::SetCaptions()
{
    try {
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

// ---------------------------------------------------------------- list rows

void TFRM_Members::FillPendingRows() const
{
    if (!m_RowsPending)
        return;
    m_RowsPending = false;
    auto* self = const_cast<TFRM_Members*>(this);
    self->SyncListRows(false);
    self->FitListColumns();
}

int TFRM_Members::RowCount() const
{
    FillPendingRows();
    return m_bsLVMember ? m_bsLVMember->rowCount() : 0;
}

int TFRM_Members::SelectedRow() const
{
    // Rows that wait have never been selected.
    if (!m_bsLVMember || m_RowsPending)
        return -1;
    const auto rows = m_bsLVMember->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TFRM_Members::SelectRow(int row)
{
    FillPendingRows();
    if (!m_bsLVMember)
        return;
    if (row < 0 || row >= RowCount()) {
        m_bsLVMember->clearSelection();
        return;
    }
    m_bsLVMember->selectRow(row);
    m_bsLVMember->scrollToItem(m_bsLVMember->item(row, 0));
}

bool TFRM_Members::RowChecked(int row) const
{
    FillPendingRows();
    const QTableWidgetItem* it = m_bsLVMember && row >= 0 ? m_bsLVMember->item(row, 0) : nullptr;
    return it && it->checkState() == Qt::Checked;
}

void TFRM_Members::SetRowChecked(int row, bool checked)
{
    FillPendingRows();
    QTableWidgetItem* it = m_bsLVMember && row >= 0 ? m_bsLVMember->item(row, 0) : nullptr;
    if (it)
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

std::string TFRM_Members::RowText(int row, int column) const
{
    FillPendingRows();
    const QTableWidgetItem* it = m_bsLVMember ? m_bsLVMember->item(row, column) : nullptr;
    return it ? S(it->text()) : std::string();
}

int TFRM_Members::RowIcon(int row) const
{
    FillPendingRows();
    const QTableWidgetItem* it = m_bsLVMember ? m_bsLVMember->item(row, 0) : nullptr;
    if (!it)
        return -1;
    return it->data(Qt::UserRole).toInt();
}

void TFRM_Members::SetRow(int row, const TOneMember& m, bool isNew)
{
    const std::string texts[kListColumns] = {m.D001, m.D002, m.D004, m.D007, m.D011, m.D012};
    for (int c = 0; c < kListColumns; ++c) {
        QTableWidgetItem* it = m_bsLVMember->item(row, c);
        if (!it) {
            it = new QTableWidgetItem();
            if (c == 0) {
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                it->setCheckState(Qt::Unchecked);
            } else {
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            m_bsLVMember->setItem(row, c, it);
        }
        const QString text = Q(isNew && c == 0 ? NewRowCaption() : isNew ? std::string() : texts[c]);
        if (it->text() != text)
            it->setText(text);
    }
    QTableWidgetItem* first = m_bsLVMember->item(row, 0);
    // A delegate is known by his number (it is not edited once stored).
    plxui::TKeyedRows::SetKey(m_bsLVMember, row, isNew ? QString() : Q(m.D001));
    if (isNew) {
        first->setIcon(QIcon());
        first->setData(Qt::UserRole, -1);
    } else {
        const bool card = !m.D018.empty();
        first->setIcon(card ? m_IcoSuperCard : m_IcoNoCard);
        first->setData(Qt::UserRole, card ? 1 : 0);
    }
}

int TFRM_Members::CopyMembers()
{
    m_Members.clear();
    if (!g_MemberVectorOpt)
        return 1;
    bool locked = false;
    try {
        if (g_MemberVectorOpt->LockItems() != 0)
            return 1;
        locked = true;
        for (const TOneMember& m : g_MemberVectorOpt->Items) {
            TOneMember copy;
            copy.CopyFrom(&m);
            m_Members.push_back(std::move(copy));
        }
        g_MemberVectorOpt->UnlockItems();
        return 1;
    } catch (const std::exception&) {
        if (locked)
            g_MemberVectorOpt->UnlockItems();
        return -1;
    }
}

int TFRM_Members::SyncListRows(bool emptyForm)
{
    try {
        // A delegate is known by his number (SetRow gives the row its key).
        plxui::TKeyedRows::Follow(
            m_bsLVMember, int(m_Members.size()),
            [this](int k, bool add) {
                if (add)
                    m_bsLVMember->insertRow(k);
                SetRow(k, m_Members[size_t(k)], false);
                return plxui::TKeyedRows::KeyOf(m_bsLVMember, k);
            },
            // No delegate is highlighted (the one shown left the list): the
            // form is emptied (an open entry keeps what is typed).
            [this, emptyForm] {
                if (emptyForm && m_NewIndex < 0 && m_EditIndex < 0)
                    ShowNoMember();
            });
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_Members::FitListColumns()
{
    // The design widths, or more where a number, a name or a header needs it.
    if (m_bsLVMember)
        plxui::FitColumns(m_bsLVMember, {80, 120, 110, 100, 150, 120});
}

int TFRM_Members::RefreshList()
{
    const int r = CopyMembers();
    // A window never shown has no rows yet: they are made when the window
    // is shown or something asks for them (the rows of a large project take
    // more memory than the delegates themselves).
    m_RowsPending = m_RowsPending || (!isVisible() && m_bsLVMember && m_bsLVMember->rowCount() == 0 &&
                                      m_NewIndex < 0 && m_EditIndex < 0);
    if (m_RowsPending)
        return r < 0 ? -1 : 1;
    const int s = SyncListRows();
    FitListColumns();
    return r < 0 || s < 0 ? -1 : 1;
}

void TFRM_Members::RestoreOpenEntry(const std::string& editNumber)
{
    if (m_NewIndex >= 0) {
        // The reload wrote the delegates over the new-entry row: it goes
        // back to the end of the list, still selected.
        const int row = RowCount();
        m_bsLVMember->insertRow(row);
        SetRow(row, TOneMember(), true);
        m_NewIndex = row;
        SelectRow(row);
    } else if (m_EditIndex >= 0) {
        const int k = FindMemberIndex(editNumber);
        if (k >= 0)
            m_EditIndex = k;
        if (m_EditIndex < RowCount())
            SelectRow(m_EditIndex);
    } else {
        UpdatePrevNext();
    }
}

int TFRM_Members::FindMemberIndex(const std::string& number) const
{
    const std::string n = Trim(number);
    if (n.empty())
        return -1;
    for (size_t k = 0; k < m_Members.size(); ++k)
        if (m_Members[k].D001 == n)
            return int(k);
    return -2;
}

void TFRM_Members::CheckAll()
{
    for (int r = 0; r < RowCount(); ++r)
        SetRowChecked(r, true);
}

void TFRM_Members::UncheckAll()
{
    for (int r = 0; r < RowCount(); ++r)
        SetRowChecked(r, false);
}

// ---------------------------------------------------------------- showing

int TFRM_Members::LoadPhotoFile(const std::string& path)
{
    try {
        const std::string p = Trim(path);
        if (p.empty() || !plxfile::FileExists(p))
            return 0;
        return ShowPhoto(TFRM_MembersPhoto::LoadPicture(p));
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::ShowPhoto(const QImage& img)
{
    if (img.isNull())
        return 0;
    m_ImgPhoto->SetImage(img);
    m_ImgCardPhoto->SetImage(img);
    return 1;
}

int TFRM_Members::ShowDefaultPhoto(const std::string& sex)
{
    try {
        QImage img = TFRM_MembersPhoto::LoadPicture(TFRM_MembersPhoto::DefaultPhotoPath(g_AppPath, sex));
        if (img.isNull())
            return -1;
        m_ImgPhoto->SetImage(img);
        m_ImgCardPhoto->SetImage(img);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_Members::SelectPickValue(QComboBox* combo, const std::string& value)
{
    if (!combo)
        return;
    // The extra item of the delegate shown before goes.
    for (int k = combo->count() - 1; k >= 0; --k)
        if (combo->itemData(k).toBool())
            combo->removeItem(k);
    if (value.empty()) {
        combo->setCurrentIndex(-1);
        return;
    }
    int i = combo->findText(Q(value), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
        combo->addItem(Q(value), QVariant(true));
        i = combo->count() - 1;
    }
    combo->setCurrentIndex(i);
}

int TFRM_Members::ShowMember()
{
    try {
        const int row = SelectedRow();
        if (row < 0 || row >= int(m_Members.size()))
            return 0;
        const TOneMember& m = m_Members[size_t(row)];
        m_bsEdtID->setText(Q(m.D001));
        m_bsEdtName->setText(Q(m.D002));
        SetCardLine(m_LabCardName, Q(m.D002));
        m_bsEdtSeatNo->setText(Q(m.D007));
        m_bsEdtArea->setText(Q(m.D008));
        m_bsEdtRow->setText(Q(m.D009));
        m_bsEdtCol->setText(Q(m.D010));
        m_bsEdtUnit->setText(Q(m.D011));
        m_bsEdtPosition->setText(Q(m.D012));
        m_bsEdtAddress->setText(Q(m.D013));
        m_bsEdtPostCode->setText(Q(m.D014));
        m_bsEdtPhone->setText(Q(m.D015));
        m_bsEdtEMail->setText(Q(m.D016));
        SetCardLine(m_LabCardNo, Q(m.D018));
        // A sex text the list does not hold (one of the other language) is
        // shown and kept as stored.
        SelectPickValue(m_bsCBSex, m.D003);
        SelectPickValue(m_bsCBDeputation, m.D004);
        SelectPickValue(m_bsCBNation, m.D005);
        SelectPickValue(m_bsCBLanguage, m.D006);
        SetCardLine(m_LabCardDeputation, Q(m.D004.empty() ? m.D011 : m.D004));
        m_bsCBBackground->setCurrentIndex(m.D019 == "0" ? 0 : m.D019 == "1" ? 1 : -1);
        // The photo file (only a plain name inside the photo folder is
        // read), else the stored picture bytes, else the default by sex.
        if (ShowPhoto(TFRM_MembersPhoto::DelegatePhoto(m, g_PhotoPath)) <= 0)
            ShowDefaultPhoto(m.D003);
        m_PhotoFile = m.D020;
        m_PhotoSource.clear();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::ShowConferenceTitle()
{
    try {
        m_ConfInfo = g_ConferenceInfoOpt ? g_ConferenceInfoOpt->CopyFirst() : nullptr;
        // Another project may have no title: the previous one goes. A long
        // title is set smaller, as the card window sets it, and cut only when
        // even that is not enough.
        plxui::SetFittedText(m_LabCardTitle, m_ConfInfo ? Q(m_ConfInfo->Title) : QString(), kCardTitlePoints,
                             kCardTitleMinPoints);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ---------------------------------------------------------------- editor states

void TFRM_Members::UpdatePrevNext()
{
    const int sel = SelectedRow();
    const int n = sel >= 0 ? RowCount() : 0;
    bool prev = false, next = false;
    if (sel >= 0) {
        if (sel == 0) {
            next = true;
        } else if (sel == n - 1) {
            prev = true;
        } else {
            prev = next = true;
        }
    }
    m_bsBtnPrev->setEnabled(prev);
    m_bsBtnNext->setEnabled(next);
}

void TFRM_Members::LockEditor()
{
    try {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 m_bsEdtID, m_bsEdtName, m_bsEdtSeatNo, m_bsEdtArea, m_bsEdtRow, m_bsEdtCol, m_bsEdtUnit,
                 m_bsEdtAddress, m_bsEdtPosition, m_bsEdtPhone, m_bsEdtEMail, m_bsEdtPostCode, m_bsCBSex,
                 m_bsCBDeputation, m_bsCBNation, m_bsCBLanguage, m_bsCBBackground, m_ImgPhoto, m_bsBtnAddPhoto,
                 m_bsBtnDelPhoto, m_bsBtnEdit, m_bsBtnDelete, m_bsBtnCancel, m_bsBtnSave})
            w->setEnabled(false);
        m_bsBtnNew->setEnabled(true);
        m_bsBtnImport->setEnabled(true);
        m_bsBtnExport->setEnabled(true);
        UpdatePrevNext();
    } catch (const std::exception&) {
    }
}

void TFRM_Members::ApplyOpenState(bool isNew)
{
    m_bsEdtID->setEnabled(isNew);
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_bsEdtName, m_bsEdtSeatNo, m_bsEdtArea, m_bsEdtRow, m_bsEdtCol, m_bsEdtUnit, m_bsEdtAddress,
             m_bsEdtPosition, m_bsEdtPhone, m_bsEdtEMail, m_bsEdtPostCode, m_bsCBSex, m_bsCBDeputation,
             m_bsCBNation, m_bsCBLanguage, m_bsCBBackground, m_ImgPhoto, m_bsBtnAddPhoto, m_bsBtnDelPhoto,
             m_bsBtnCancel, m_bsBtnSave})
        w->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{m_bsBtnNew, m_bsBtnEdit, m_bsBtnDelete, m_bsBtnPrev,
                                                      m_bsBtnNext, m_bsBtnImport, m_bsBtnExport})
        w->setEnabled(false);
}

int TFRM_Members::BeginNew()
{
    try {
        if (m_EditIndex >= 0 || m_NewIndex >= 0)
            return 0;
        m_Saved.Forget();
        ApplyOpenState(true);
        const int row = RowCount();
        m_bsLVMember->insertRow(row);
        SetRow(row, TOneMember(), true);
        m_NewIndex = row;
        SelectRow(row);
        ShowDefaultPhoto(Sex1());
        m_PhotoFile.clear();
        m_PhotoSource.clear();
        // What is the delegate's own is typed anew; the other fields keep
        // what they show.
        for (QLineEdit* e : {m_bsEdtID, m_bsEdtName, m_bsEdtPhone, m_bsEdtEMail})
            e->clear();
        m_bsEdtSeatNo->setText(QString::number(row + 1));
        m_bsEdtID->setFocus();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::BeginEdit()
{
    try {
        if (m_NewIndex >= 0 || m_EditIndex >= 0)
            return 0;
        const int row = SelectedRow();
        if (row < 0 || row >= int(m_Members.size())) {
            Box(plxmsg::TKind::Warning, &TLanguage::Msg64);
            return 0;
        }
        m_Saved.Forget();
        // The fields must show the delegate that is edited.
        if (TrimText(m_bsEdtID) != m_Members[size_t(row)].D001)
            ShowMember();
        ApplyOpenState(false);
        m_EditIndex = row;
        m_bsEdtName->setFocus();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::CancelPending()
{
    try {
        if (m_NewIndex >= 0) {
            if (!Confirmed(&TLanguage::Msg65))
                return 0;
            m_NewIndex = -1;
        }
        const int last = RowCount() - 1;
        if (last >= int(m_Members.size()) && RowText(last, 0) == NewRowCaption())
            m_bsLVMember->removeRow(last);
        if (m_EditIndex >= 0) {
            if (!Confirmed(&TLanguage::Msg66))
                return 0;
            m_EditIndex = -1;
        }
        m_PhotoSource.clear();
        LockEditor();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::SaveMember()
{
    try {
        // Nothing is open: there is nothing to save (the save button is
        // disabled too, and the fields may hold values the operator dropped).
        if (m_NewIndex < 0 && m_EditIndex < 0)
            return 0;
        // The entry is checked by the rule the delegate import checks every
        // row of a sheet by; the first fault is named.
        const std::string number = TrimText(m_bsEdtID);
        TOneMember typed;
        typed.D001 = number;
        typed.D002 = TrimText(m_bsEdtName);
        typed.D004 = TrimText(m_bsCBDeputation);
        typed.D011 = TrimText(m_bsEdtUnit);
        typed.D012 = TrimText(m_bsEdtPosition);
        const std::vector<TMemberRule::TFault> faults = TMemberRule::Faults(typed);
        auto refuse = [&](TMemberRule::TFault f) {
            switch (f) {
            case TMemberRule::mfNoNumber: Box(plxmsg::TKind::Warning, &TLanguage::Msg67); break;
            case TMemberRule::mfNoName: Box(plxmsg::TKind::Warning, &TLanguage::Msg68); break;
            case TMemberRule::mfNoDelegationOrUnit: Box(plxmsg::TKind::Warning, &TLanguage::Msg69); break;
            case TMemberRule::mfNoPosition: Box(plxmsg::TKind::Warning, &TLanguage::Msg70); break;
            case TMemberRule::mfBadCard: break;   // the entry types no card
            }
            return 0;
        };
        if (!faults.empty() && faults.front() == TMemberRule::mfNoNumber)
            return refuse(TMemberRule::mfNoNumber);
        if (m_NewIndex >= 0) {
            // Numbers are told apart as the delegate table tells them apart.
            for (int r = 0; r < RowCount(); ++r) {
                if (TMemberRule::SameKey(RowText(r, 0), number)) {
                    Box(plxmsg::TKind::Warning, kDupNumber);
                    return 0;
                }
            }
        }
        if (!faults.empty())
            return refuse(faults.front());

        const bool isAdd = m_NewIndex >= 0;
        const int last = RowCount() - 1;
        if (last >= int(m_Members.size()) && RowText(last, 0) == NewRowCaption())
            m_bsLVMember->removeRow(last);

        const int bg = m_bsCBBackground->currentIndex();
        const std::string d019 = bg == 0 ? "0" : bg == 1 ? "1" : "2";
        // The photo name the delegate had before this entry: kept when the
        // chosen picture cannot be stored.
        std::string previousPhoto;
        if (!isAdd && m_EditIndex >= 0 && m_EditIndex < int(m_Members.size()))
            previousPhoto = m_Members[size_t(m_EditIndex)].D020;
        if (!m_PhotoSource.empty() && !m_PhotoFile.empty()) {
            const std::string stored = TFRM_MembersPhoto::StorePhoto(m_PhotoSource, g_PhotoPath, m_PhotoFile);
            m_PhotoFile = stored.empty() ? previousPhoto : stored;
        }
        m_PhotoSource.clear();

        m_Saved.Expect(number);
        const std::string empty;
        TOneMember rec(number, TrimText(m_bsEdtName), Trim(S(m_bsCBSex->currentText())), TrimText(m_bsCBDeputation),
                       TrimText(m_bsCBNation), TrimText(m_bsCBLanguage), TrimText(m_bsEdtSeatNo),
                       TrimText(m_bsEdtArea), TrimText(m_bsEdtRow), TrimText(m_bsEdtCol), TrimText(m_bsEdtUnit),
                       TrimText(m_bsEdtPosition), TrimText(m_bsEdtAddress), TrimText(m_bsEdtPostCode),
                       TrimText(m_bsEdtPhone), TrimText(m_bsEdtEMail), &empty, std::string(), d019, m_PhotoFile);
        if (isAdd) {
            if (g_MemberVectorOpt)
                g_MemberVectorOpt->AddList.Append(std::move(rec));
            Put(plxrec::kMemberInsert);
            m_NewIndex = -1;
        } else {
            if (g_MemberVectorOpt)
                g_MemberVectorOpt->EditList.Append(std::move(rec));
            Put(plxrec::kMemberUpdate);
            m_EditIndex = -1;
        }
        LockEditor();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_Members::ShowNoMember()
{
    ClearEditor();
    SetCardLine(m_LabCardName, Cap(&TLanguage::FRM_Members_text47, "姓名"));
    SetCardLine(m_LabCardDeputation, Cap(&TLanguage::FRM_Members_text48, "代表团"));
    SetCardLine(m_LabCardNo, Cap(&TLanguage::FRM_Members_text49, "卡号"));
    ShowDefaultPhoto(Sex1());
    m_PhotoFile.clear();
    m_PhotoSource.clear();
}

void TFRM_Members::ClearEditor()
{
    for (QLineEdit* e : {m_bsEdtID, m_bsEdtName, m_bsEdtSeatNo, m_bsEdtArea, m_bsEdtRow, m_bsEdtCol, m_bsEdtUnit,
                         m_bsEdtAddress, m_bsEdtPosition, m_bsEdtPhone, m_bsEdtEMail, m_bsEdtPostCode})
        e->clear();
    for (QComboBox* c : {m_bsCBSex, m_bsCBDeputation, m_bsCBNation, m_bsCBLanguage})
        c->setCurrentIndex(-1);
}

int TFRM_Members::DeleteChecked()
{
    try {
        FillPendingRows();
        const std::vector<std::string> entries = plxui::TickedEntries(m_bsLVMember, 1);
        if (entries.empty() || !plxui::ConfirmDelete(plxui::noun::Delegates, entries))
            return 0;
        // The ticked delegates by their identities.
        const QStringList keys = plxui::TKeyedRows::TickedKeys(m_bsLVMember);
        std::set<std::string> ticked;
        TMemberVector doomed;
        for (const QString& key : keys) {
            ticked.insert(S(key));
            const int k = FindMemberIndex(S(key));
            if (k >= 0)
                doomed.push_back(m_Members[size_t(k)]);
        }
        if (g_MemberVectorOpt)
            g_MemberVectorOpt->DelList.AppendAll(std::move(doomed));
        // The progress window queues the removal when it shows and closes
        // when the store reports its end.
        if (!plxui::ShowFormModal(W_DelMember))
            Put(plxrec::kMemberRemove);
        // The store's reload may have refreshed the list while the progress
        // window was up; the ticked delegates go from the copy by identity and
        // the rows follow through the keyed refresh: the delegate shown stays
        // shown when he was not ticked; when he goes, no row is highlighted
        // and the form is empty.
        for (const std::string& key : ticked)
            if (const int k = FindMemberIndex(key); k >= 0)
                m_Members.erase(m_Members.begin() + k);
        SyncListRows();
        // The ticked delegates are gone: nothing is left for Edit or Delete
        // until the operator clicks or ticks a delegate.
        m_bsBtnEdit->setEnabled(false);
        m_bsBtnDelete->setEnabled(false);
        UpdatePrevNext();
        // The Delete button went off under the operator's hands: the focus
        // goes back to the list, not on to the next button.
        plxui::TKeyedRows::FocusAfterDelete(m_bsLVMember, m_bsEdtID);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ---------------------------------------------------------------- photos

int TFRM_Members::ChoosePhoto()
{
    try {
        plxmsg::TFileDialog dlg;
        dlg.Title = LangOr(&TLanguage::FRM_Members_text50, "打开图片");
        dlg.Filter = kPictureFilter;
        if (g_Config)
            dlg.InitialDir = g_Config->PhotoPicPath;
        const std::string chosen = Trim(plxmsg::ChooseFile(dlg));
        if (chosen.empty() || !plxfile::FileExists(chosen))
            return 0;
        if (g_Config) {
            // The folder of the chosen picture: where the next choice starts.
            g_Config->PhotoPicPath = std::filesystem::path(chosen).parent_path().string() + "/";
            g_Config->WritePhotoPicPath(g_Config->PhotoPicPath);
        }
        if (LoadPhotoFile(chosen) > 0) {
            m_PhotoSource = chosen;
            m_PhotoFile = std::filesystem::path(chosen).filename().string();
            // The doors are not sent a photo whose name does not fit their
            // 30-byte text field (GBK), nor one with a character GBK lacks
            // (it would reach them as '?'): the photo is kept, and the user told.
            if (!plxgbk::Holds(m_PhotoFile))
                Box(plxmsg::TKind::Warning,
                    LangOr(&TLanguage::FRM_Members_text56,
                           "相片文件名含有门禁终端无法显示的字符,门禁终端将收不到此相片。"));
            else if (plxgbk::FromUtf8(m_PhotoFile).size() > kDoorNameBytes)
                Box(plxmsg::TKind::Warning,
                    LangOr(&TLanguage::FRM_Members_text55,
                           "相片文件名超过30个字节(一个汉字占2个字节),门禁终端将收不到此相片。"));
            return 1;
        }
        Box(plxmsg::TKind::Warning, &TLanguage::Msg71);
        ShowDefaultPhoto(S(m_bsCBSex->currentText()));
        return 0;
    } catch (const std::exception&) {
        Box(plxmsg::TKind::Warning, &TLanguage::Msg71);
        ShowDefaultPhoto(S(m_bsCBSex->currentText()));
        return -1;
    }
}

int TFRM_Members::ClearPhoto()
{
    try {
        ShowDefaultPhoto(S(m_bsCBSex->currentText()));
        m_PhotoFile.clear();
        m_PhotoSource.clear();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::ChooseBackground()
{
    try {
        plxmsg::TFileDialog dlg;
        dlg.Title = LangOr(&TLanguage::FRM_Members_text50, "打开图片");
        dlg.Filter = kPictureFilter;
        const std::string chosen = Trim(plxmsg::ChooseFile(dlg));
        if (chosen.empty() || !plxfile::FileExists(chosen))
            return 0;
        if (g_Config) {
            g_Config->BgpicPath = chosen;
            g_Config->WriteBgpicPath(chosen);
        }
        QImage img = TFRM_MembersPhoto::LoadPicture(chosen);
        if (img.isNull())
            return -1;
        m_ImgCardBack->SetImage(img);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ---------------------------------------------------------------- pick lists

int TFRM_Members::FillPickListCombo(QComboBox* combo, const std::string& setting)
{
    try {
        if (!combo)
            return -1;
        // The shown value stays shown (it is the delegate's, whatever the
        // list now holds).
        const std::string shown = combo->currentIndex() >= 0 ? S(combo->currentText()) : std::string();
        combo->clear();
        for (const std::string& item : TFRM_SelectList::SplitItems(setting))
            combo->addItem(Q(item));
        SelectPickValue(combo, shown);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::FillPickListCombos()
{
    if (!g_Config)
        return 0;
    const int a = FillPickListCombo(m_bsCBNation, g_Config->NationPath);
    const int b = FillPickListCombo(m_bsCBDeputation, g_Config->DeputationPath);
    const int c = FillPickListCombo(m_bsCBLanguage, g_Config->LanguagePath);
    return a < 0 || b < 0 || c < 0 ? -1 : 1;
}

int TFRM_Members::EditPickLists()
{
    try {
        auto* dlg = qobject_cast<TFRM_SelectList*>(plxui::FormOf(W_SelectList));
        if (!dlg)
            return 0;
        dlg->ShowModal();
        if (dlg->Cancelled != 0)
            return 0;
        return FillPickListCombos();
    } catch (const std::exception&) {
        return -1;
    }
}

// ---------------------------------------------------------------- card issuing

int TFRM_Members::CardCurrentMember()
{
    if (m_CardIndex < 0 || m_CardIndex >= int(m_Members.size()))
        return 0;
    if (g_MembersCardLinks.SetMember)
        g_MembersCardLinks.SetMember(m_Members[size_t(m_CardIndex)]);
    return 1;
}

int TFRM_Members::CardNextMember()
{
    try {
        if (m_CardIndex >= int(m_Members.size()) - 1)
            return 0;
        ++m_CardIndex;
        if (m_CardIndex < 0)
            m_CardIndex = 0;
        CardCurrentMember();
        if (m_CardIndex < RowCount()) {
            SelectRow(m_CardIndex);
            ShowMember();
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::CardPreviousMember()
{
    try {
        if (m_CardIndex <= 0)
            return 0;
        --m_CardIndex;
        if (m_CardIndex >= int(m_Members.size()))
            m_CardIndex = int(m_Members.size()) - 1;
        CardCurrentMember();
        if (m_CardIndex >= 0 && m_CardIndex < RowCount()) {
            SelectRow(m_CardIndex);
            ShowMember();
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_Members::IssueCard(unsigned char mode)
{
    try {
        const int k = SelectedRow();
        m_CardIndex = k;
        if (k < 0)
            CardNextMember();
        else
            CardCurrentMember();
        if (g_MembersCardLinks.SetStartMode)
            g_MembersCardLinks.SetStartMode(mode);
        if (g_MembersCardLinks.ShowIssueLayout)
            g_MembersCardLinks.ShowIssueLayout();
        plxui::ShowFormModal(W_SaveCard);
    } catch (const std::exception&) {
    }
}

void TFRM_Members::CheckCard()
{
    try {
        if (g_MembersCardLinks.SetLookupMode)
            g_MembersCardLinks.SetLookupMode(1);
        if (g_MembersCardLinks.ShowLookupLayout)
            g_MembersCardLinks.ShowLookupLayout();
        plxui::ShowFormModal(W_SaveCard);
    } catch (const std::exception&) {
    }
}

void TFRM_Members::LoseCard()
{
    try {
        // The cards go for good: the operator is asked first, told whose.
        // Only the ticked delegates who hold a card are named and cleared.
        FillPendingRows();
        std::vector<std::string> entries;
        std::vector<size_t> holders;
        bool ticked = false;
        for (const QString& key : plxui::TKeyedRows::TickedKeys(m_bsLVMember)) {
            ticked = true;
            const int k = FindMemberIndex(S(key));
            if (k < 0 || Trim(m_Members[size_t(k)].D018).empty())
                continue;
            holders.push_back(size_t(k));
            const TOneMember& m = m_Members[size_t(k)];
            entries.push_back(m.D002.empty() ? m.D001 : m.D001 + " " + m.D002);
        }
        if (!ticked)
            return;
        if (entries.empty()) {
            Box(plxmsg::TKind::Information,
                LangOr(&TLanguage::FRM_DeleteAsk_Text21, "所勾选的代表都没有卡，没有可挂失的卡。"));
            return;
        }
        if (!Confirmed(plxui::EntriesQuestion(&TLanguage::FRM_DeleteAsk_Text20, plxui::noun::Delegates, entries),
                       plxmsg::TKind::Warning, plxmsg::mbCancel))
            return;
        for (const size_t k : holders) {
            const TOneMember& m = m_Members[k];
            if (g_MembersCardLinks.ClearMemberCard) {
                g_MembersCardLinks.ClearMemberCard(m);
                continue;
            }
            TOneMember pair;
            pair.D001 = m.D001;
            if (g_MemberVectorOpt)
                g_MemberVectorOpt->CardList.Append(std::move(pair));
            Put(plxrec::kMemberSaveCards);
        }
    } catch (const std::exception&) {
    }
}

int TFRM_Members::ShowCardSaveFailure()
{
    try {
        std::vector<TCardResult> results;
        if (!g_MemberVectorOpt || !g_MemberVectorOpt->CardResults.CopyAll(results))
            return 0;
        bool failed = false;
        std::string taken, missing;
        auto add = [](std::string& list, const std::string& item) {
            list += (list.empty() ? "" : ", ") + item;
        };
        for (const TCardResult& c : results) {
            if (c.Outcome == coFailed)
                failed = true;
            else if (c.Outcome == coCardTaken)
                add(taken, c.D018 + " (" + c.D001 + ")");
            else if (c.Outcome == coNoDelegate || c.Outcome == coNoNumber)
                add(missing, c.D001.empty() ? "-" : c.D001);
        }
        // A card that the delegate already held is no failure to report.
        std::string text;
        if (failed)
            text = LangOr(&TLanguage::FRM_SaveCard_New_Text1, "保存卡号失败！");
        if (!taken.empty())
            text += (text.empty() ? "" : "\n") + LangOr(&TLanguage::FRM_SaveCard_New_Text2, "以下卡号已分配给其他代表，未再次发卡：") + "\n" + taken;
        if (!missing.empty())
            text += (text.empty() ? "" : "\n") + LangOr(&TLanguage::FRM_SaveCard_New_Text3, "以下代表已不存在，卡号未保存：") + "\n" + missing;
        if (text.empty())
            return 0;
        Box(failed ? plxmsg::TKind::Error : plxmsg::TKind::Warning, text);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ---------------------------------------------------------------- Excel

int TFRM_Members::ExportMembers()
{
    try {
        auto* proc = qobject_cast<TFRM_ExcelProcBase*>(plxui::FormOf(W_ExcelSaveProc));
        if (!proc)
            return 0;
        return proc->RunExport(LangOr(&TLanguage::FRM_MembersNew_Text3, "导出人员数据"),
                               LangOr(&TLanguage::FRM_MembersNew_Text4, "Excel文件"));
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::OpenTemplate()
{
    try {
        // The blank workbook of the interface language: its headers are the
        // ones the import looks for.
        std::string source = g_AppPath + "Delegate Info Template.xlsx";
        if (plxreports::EnglishInUse())
            source = g_AppPath + "Delegate Info Template (English).xlsx";
        if (!plxfile::FileExists(source))
            return 0;
        plxmsg::TFileDialog dlg;
        dlg.Save = true;
        dlg.Title = LangOr(&TLanguage::FRM_MembersNew_Text1, "新建模板");
        dlg.Filter = Lang(&TLanguage::FRM_MainForm_Text1) + "(*.xlsx)";
        dlg.DefaultExt = "xlsx";
        const std::string name = TExcelFile::CompleteFileName(plxmsg::ChooseFile(dlg));
        if (name.empty())
            return 0;
        if (plxfile::FileExists(name)) {
            const int a = plxmsg::Show(plxmsg::TKind::Error, LangOr(&TLanguage::FRM_MembersNew_Text2, "提示"),
                                       LangOr(&TLanguage::FRM_MembersNew_Msg1, "文件已存在,是否覆盖?"),
                                       plxmsg::mbYes | plxmsg::mbNo);
            if (a == plxmsg::mrNo)
                return 0;
        }
        std::string why;
        if (!plxfile::CopyFileOverwrite(source, name, &why)) {
            // Opening whatever the chosen file held before would pass for
            // the blank template.
            Box(plxmsg::TKind::Error, plxreports::UiText("无法保存模板文件：", "The template could not be saved: ") + why);
            return -1;
        }
        plxfile::ShellOpen(name);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::ShowImport()
{
    return plxui::ShowForm(W_Import) ? 1 : 0;
}

int TFRM_Members::ShowGroups()
{
    return plxui::ShowForm(W_MemberGup) ? 1 : 0;
}

// ---------------------------------------------------------------- list events

void TFRM_Members::RowClicked(int row)
{
    try {
        if (row < 0 || row >= RowCount())
            return;
        if ((m_NewIndex >= 0 && row == m_NewIndex) || (m_EditIndex >= 0 && row == m_EditIndex))
            return;
        m_Saved.Forget();
        if (CancelPending() <= 0) {
            SelectRow(m_NewIndex >= 0 ? m_NewIndex : m_EditIndex);
            return;
        }
        SelectRow(row);
        UpdatePrevNext();
        ShowMember();
        const bool ticked = RowChecked(row);
        m_bsBtnEdit->setEnabled(ticked);
        m_bsBtnDelete->setEnabled(ticked);
    } catch (const std::exception&) {
    }
}

void TFRM_Members::RowDoubleClicked()
{
    if (SelectedRow() >= 0)
        BeginEdit();
}

void TFRM_Members::ListDeleteKey()
{
    // An open entry is dropped first (the operator is asked), so that the
    // rows removed cannot take the entry's row with them.
    if ((m_NewIndex >= 0 || m_EditIndex >= 0) && CancelPending() <= 0)
        return;
    DeleteChecked();
}

void TFRM_Members::SelectPrevious()
{
    const int sel = SelectedRow();
    if (sel <= 0)
        return;
    SelectRow(sel - 1);
    if (sel - 1 == m_NewIndex || sel - 1 == m_EditIndex)
        return;
    if (CancelPending() <= 0) {
        SelectRow(m_NewIndex >= 0 ? m_NewIndex : m_EditIndex);
        return;
    }
    ShowMember();
}

void TFRM_Members::SelectNext()
{
    const int sel = SelectedRow();
    if (sel < 0 || sel >= RowCount() - 1)
        return;
    SelectRow(sel + 1);
    if (sel + 1 == m_NewIndex || sel + 1 == m_EditIndex)
        return;
    if (CancelPending() <= 0) {
        SelectRow(m_NewIndex >= 0 ? m_NewIndex : m_EditIndex);
        return;
    }
    ShowMember();
}

// ---------------------------------------------------------------- window

void TFRM_Members::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    FillPendingRows();
    if (!e->spontaneous())
        FormShow();
}

void TFRM_Members::FormShow()
{
    FillPickListCombos();
}

void TFRM_Members::closeEvent(QCloseEvent* e)
{
    int r = 1;
    try {
        r = CancelPending();
    } catch (...) {
        r = 1;
    }
    if (r <= 0) {
        e->ignore();
        return;
    }
    TPlxForm::closeEvent(e);
}

bool TFRM_Members::OnKey(QEvent* e)
{
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Control) {
        if (k->nativeVirtualKey() == kXK_Control_L)
            m_LeftCtrlDown = e->type() == QEvent::KeyPress;
        return false;
    }
    if (e->type() != QEvent::KeyPress || k->key() != Qt::Key_S)
        return false;
    if (!(k->modifiers() & Qt::ControlModifier)) {
        m_LeftCtrlDown = false;
        return false;
    }
    if (!m_LeftCtrlDown)
        return false;
    SaveMember();
    return true;
}

bool TFRM_Members::eventFilter(QObject* o, QEvent* e)
{
    try {
        // A list that changed its width shares its room out again.
        if (m_bsLVMember && o == m_bsLVMember->viewport() && e->type() == QEvent::Resize)
            FitListColumns();
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            if (o == m_bsLVMember && e->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
                ListDeleteKey();
                return true;
            }
            if (OnKey(e))
                return true;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::eventFilter(o, e);
}

bool TFRM_Members::WndProc(TWinMsgEvent& msg)
{
    try {
        switch (msg.Msg) {
        case plxrec::kStepMemberDone:
        case plxrec::Done(plxrec::kMemberLoad): {
            const std::string editNumber = m_EditIndex >= 0 ? TrimText(m_bsEdtID) : std::string();
            RefreshList();
            RestoreOpenEntry(editNumber);
            // An open entry keeps what the operator typed; else the form
            // shows the highlighted delegate as reloaded (with none
            // highlighted, the refresh emptied it).
            if (m_NewIndex < 0 && m_EditIndex < 0)
                ShowMember();
            if (m_NewIndex < 0 && m_EditIndex < 0 && m_Saved.Expecting()) {
                FillPendingRows();
                // Edit acts on the delegate saved without a tick of his row.
                m_Saved.Follow(m_bsLVMember, [this] {
                    RowClicked(SelectedRow());
                    m_bsBtnEdit->setEnabled(true);
                });
            }
            Put(plxrec::kGupLoadDetails);
            return true;
        }
        case plxrec::kMembersReplaced:
            // The delegates ticked before the import are gone, even where
            // one that came instead has the same number.
            UncheckAll();
            return true;
        case plxrec::Failed(plxrec::kMemberLoad):
            Box(plxmsg::TKind::Error, &TLanguage::Msg56);
            return true;
        case plxrec::kStepConfInfoDone:
        case plxrec::Done(plxrec::kConfInfoLoad):
            ShowConferenceTitle();
            return true;
        case plxrec::Done(plxrec::kMemberInsert):
            Box(plxmsg::TKind::Information, &TLanguage::Msg57);
            Put(plxrec::kMemberLoad);
            return true;
        case plxrec::Failed(plxrec::kMemberInsert):
            // The store refuses a number that exists (another window or an
            // import may have added it since this list was loaded).
            if (msg.WParam > 0) {
                Box(plxmsg::TKind::Warning, kDupNumber);
                Put(plxrec::kMemberLoad);
            } else {
                Box(plxmsg::TKind::Error, &TLanguage::Msg58);
            }
            return true;
        case plxrec::Done(plxrec::kMemberUpdate):
            Box(plxmsg::TKind::Information, &TLanguage::Msg59);
            Put(plxrec::kMemberLoad);
            return true;
        case plxrec::Failed(plxrec::kMemberUpdate):
            // Another operator or an import removed the delegate meanwhile.
            if (msg.WParam > 0) {
                Box(plxmsg::TKind::Warning,
                    LangOr(&TLanguage::FRM_MembersNew_Msg3, "该代表已不存在（已被删除），修改未保存！"));
                Put(plxrec::kMemberLoad);
            } else {
                Box(plxmsg::TKind::Error, &TLanguage::Msg60);
            }
            return true;
        case plxrec::Done(plxrec::kMemberRemove):
            Put(plxrec::kMemberLoad);
            return true;
        case plxrec::Failed(plxrec::kMemberRemove): {
            // The progress window, if it still waits, offers its close.
            if (QWidget* w = plxui::FormOf(W_DelMember); w && w->isVisible())
                plxwnd::Post(W_DelMember, msg.Msg);
            Box(plxmsg::TKind::Error, &TLanguage::Msg62);
            // The rows taken out of the list may still be stored.
            Put(plxrec::kMemberLoad);
            return true;
        }
        case plxrec::Done(plxrec::kMemberSaveCards):
            Put(plxrec::kMemberLoad);
            return true;
        case plxrec::Failed(plxrec::kMemberSaveCards):
            ShowCardSaveFailure();
            if (msg.WParam > 0)
                Put(plxrec::kMemberLoad);   // the cards that were written show
            return true;
        case kCardNext:
            CardNextMember();
            return true;
        case kCardPrevious:
            CardPreviousMember();
            return true;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::WndProc(msg);
}
