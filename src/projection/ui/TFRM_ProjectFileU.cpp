/*
 * Edits the list of projection items: it shows the stored items, draws the chosen one in the
 * content pages and passes additions, edits, removals and moves to the store. m_Items is the
 * form's own copy of the store's items, taken under the store's lock. A write is first appended to
 * one of the store's lists and then announced with Put; the answer arrives in WndProc, which asks
 * for a new load, and that load refreshes the rows. m_OpenKey rules the form's state: empty while
 * browsing, otherwise the key of the item being edited or the new row's key. Removals and moves
 * change the copy at once, and m_RenumberingWrites holds back loads until the store has answered
 * them.
 */
#include "TFRM_ProjectFileU.h"

#include "ProjectionFormsU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFormBuildU.h"
#include "TDeleteQuestionU.h"
#include "TFormTextU.h"
#include "TEditRowsU.h"
#include "TKeyedRowsU.h"
#include "TGrowAnchorsU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TPendingStoreU.h"
#include "TProjectFileOptU.h"
#include "TProjectPictureU.h"
#include "TProjectionCodesU.h"
#include "TRichTextAreaU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

using plxui::Q;
using plxui::S;
using plxui::LangOr;
using plxui::Cap;
using plxui::SongTi;
using plxui::Box;
using plxui::Confirmed;
using plxui::Put;

// Optional hook, called by SetTextFont with the chosen font's name and its rounded size. It may
// stay empty; the caller tests it first.
std::function<void(const std::string&, int)> TFRM_ProjectFile::s_SetDisplayFont;

namespace {
// Layout of the client area.
constexpr int kListX = 10, kListY = 10, kListW = 310, kListH = 620;
// The numbers depend on each other: the pages start 10 right of the list (10 + 310 + 10 = 330),
// and the pages, a gap of 10 and the preview box (530 + 10 + 80) add up to the list's height of
// 620, so both columns end level.
constexpr int kPagesX = 330, kPagesW = 650, kPagesH = 530;
constexpr int kPreviewH = 80;
constexpr int kNavLeft = 280, kNavW = 90, kNavH = 33;
}

std::string TFRM_ProjectFile::NewRowCaption()
{
    return LangOr(&TLanguage::FRM_ProposalNew_Text6, "新建");
}

// The three steps must keep this order: the captions need the controls, and the anchors are set up
// once SetCaptions has given the field row and the navigation row their places. An exception is
// swallowed and the form is still registered.
TFRM_ProjectFile::TFRM_ProjectFile(QWidget* parent) : TPlxForm(parent)
{
    try {
        setWindowTitle(QStringLiteral("投影资料编辑"));
        // Lets a plain widget subclass paint a background that comes from a style sheet.
        setAttribute(Qt::WA_StyledBackground, true);
        m_OpenDir = std::filesystem::current_path().string();
        BuildControls();
        SetCaptions();
        AnchorControls();
        // At creation: only New of the list buttons (Edit and Delete are the
        // entry list's); the type box and the subtitle popup usable, Load
        // not, the text read-only.
        for (QWidget* w : {static_cast<QWidget*>(m_BtnUp), static_cast<QWidget*>(m_BtnDown),
                           static_cast<QWidget*>(m_BtnCancel), static_cast<QWidget*>(m_EdtTitle),
                           static_cast<QWidget*>(m_ChkPlay), static_cast<QWidget*>(m_BtnSave),
                           static_cast<QWidget*>(m_BtnLoad)})
            w->setEnabled(false);
    } catch (const std::exception&) {
        // used as far as it was built
    }
    plxwnd::Register(W_ProjectFile, this);
}

TFRM_ProjectFile::~TFRM_ProjectFile()
{
    plxui::UnregisterForm(W_ProjectFile, this, FRM_ProjectFile);
}

// Creates every control with a built-in caption, which SetCaptions replaces afterwards. The entry
// list comes last because it is handed controls made before it. Returns 1, or -1 when an exception
// stopped the building halfway.
int TFRM_ProjectFile::BuildControls()
{
    try {
        TSkinUnit::Apply(g_SkinUnit1, this);
        // 990 by 693 with the present constants. AnchorControls gives the same sum to TGrowAnchors
        // as the base size, so a change here must be made there too.
        resize(kPagesX + kPagesW + 10, kListY + kListH + kNavH + 30);
        const QFont song = SongTi(11);

        // Makes a button and ties its click to the action, with the form as context, so that Qt
        // drops the connection when the form goes.
        auto button = [&](QWidget* parent, const char* text, auto action) {
            auto* b = plxui::FormButton(parent, QString::fromUtf8(text));
            connect(b, &QPushButton::clicked, this, action);
            return b;
        };

        // --- the list
        m_GrpList = new QGroupBox(QStringLiteral("投影资料列表"), this);
        m_GrpList->setGeometry(kListX, kListY, kListW, kListH);
        m_LstItems = new TFRM_MemberGupListView(m_GrpList);
        m_LstItems->setGeometry(6, 20, kListW - 12, 510);
        m_LstItems->AddColumn("编号", 80);
        m_LstItems->AddColumn("标题", 170);
        m_LstItems->AddColumn("类型", 100);
        m_LstItems->AddColumn("播放", 50);
        m_LstItems->SetImages({QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Command.bmp", true))});
        m_LstItems->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_LstItems->setObjectName(QStringLiteral("Entries"));
        // A double click edits the item its press showed.
        m_LstItems->OnDblClick = [this] {
            // Without this test a double click while no item is shown would reach EditItem and
            // bring up its warning.
            if (m_Entries && !m_Entries->ShownKey().isEmpty())
                EditItem();
        };
        // A row dragged onto another row moves the item there.
        m_LstItems->SetDragTarget(m_LstItems);
        m_LstItems->SetAcceptedSource(m_LstItems);
        m_LstItems->OnDrop = [this](TFRM_MemberGupListView* source) {
            // Row numbers serve directly as indexes into m_Items, which holds because ShowRows
            // lists the items in the copy's order. MoveItem checks the range.
            if (source == m_LstItems)
                MoveItem(m_LstItems->DragRow(), m_LstItems->DropRow());
        };
        // Two buttons with 6 between and at both sides: (310 - 12 - 6) / 2 = 146, so the second
        // starts at 158 and ends at 304.
        const int half = (kListW - 12 - 6) / 2;
        m_BtnUp = button(m_GrpList, "上移", [this] { MoveUp(); });
        m_BtnUp->setGeometry(6, 536, half, 30);
        m_BtnDown = button(m_GrpList, "下移", [this] { MoveDown(); });
        m_BtnDown->setGeometry(12 + half, 536, half, 30);
        // Four buttons with gaps of 4: (298 - 12) / 4 gives 71 in whole numbers, so they start at
        // 6, 81, 156 and 231.
        const int quarter = (kListW - 12 - 3 * 4) / 4;
        m_BtnNew = button(m_GrpList, "新建", [this] { NewItem(); });
        m_BtnEdit = button(m_GrpList, "编辑", [this] { EditItem(); });
        m_BtnDelete = button(m_GrpList, "删除", [this] { DeleteChecked(); });
        m_BtnCancel = button(m_GrpList, "取消", [this] { LeaveEntry(); });
        m_BtnNew->setObjectName(QStringLiteral("New"));
        m_BtnEdit->setObjectName(QStringLiteral("Edit"));
        m_BtnDelete->setObjectName(QStringLiteral("Delete"));
        m_BtnCancel->setObjectName(QStringLiteral("Cancel"));
        int x = 6;
        for (QPushButton* b : {m_BtnNew, m_BtnEdit, m_BtnDelete, m_BtnCancel}) {
            b->setGeometry(x, 576, quarter, 30);
            x += quarter + 4;
        }

        // --- the content pages
        m_GrpPages = new QGroupBox(this);
        m_GrpPages->setGeometry(kPagesX, kListY, kPagesW, kPagesH);
        m_Pages = new QStackedWidget(m_GrpPages);
        m_Pages->setGeometry(6, 8, kPagesW - 12, kPagesH - 14);
        m_Picture = new TProjectPicture(m_Pages);
        m_Picture->SetDefaultPath(g_AppPath + "Images/Pic_BackGround.bmp");
        // Loaded now, so that the form has a picture to show before any item is chosen.
        m_Picture->LoadDefault();
        m_Pages->addWidget(m_Picture);
        m_RichText = new TRichTextArea(m_Pages);
        m_Pages->addWidget(m_RichText);
        m_Pages->setCurrentWidget(m_Picture);

        m_TextPopup = new QMenu(this);
        m_ActLoad = m_TextPopup->addAction(QStringLiteral("加载字幕"), this, [this] { LoadSubtitle(); });
        m_ActFont = m_TextPopup->addAction(QStringLiteral("字体设置"), this, [this] { SetTextFont(); });
        m_ActBack = m_TextPopup->addAction(QStringLiteral("背景颜色"), this, [this] { SetBackgroundColor(); });
        m_TextPopup->addSeparator();
        m_ActLeft = m_TextPopup->addAction(QStringLiteral("左对齐"), this,
                                           [this] { m_RichText->AlignSelection(Qt::AlignLeft); });
        m_ActCenter = m_TextPopup->addAction(QStringLiteral("居中"), this,
                                             [this] { m_RichText->AlignSelection(Qt::AlignHCenter); });
        m_ActRight = m_TextPopup->addAction(QStringLiteral("右对齐"), this,
                                            [this] { m_RichText->AlignSelection(Qt::AlignRight); });
        m_TextPopup->addSeparator();
        m_ActSaveAs = m_TextPopup->addAction(QStringLiteral("另存为"), this, [this] { SaveTextAs(); });
        m_RichText->SetPopup(m_TextPopup);

        // --- the field row
        m_GrpPreview = new QGroupBox(QStringLiteral("预览"), this);
        m_GrpPreview->setGeometry(kPagesX, kListY + kPagesH + 10, kPagesW, kPreviewH);
        m_LblTitle = new QLabel(QStringLiteral("标题："), m_GrpPreview);
        m_EdtTitle = new QLineEdit(m_GrpPreview);
        m_EdtTitle->setObjectName(QStringLiteral("FirstField"));
        // The title column holds 200 characters.
        m_EdtTitle->setMaxLength(200);
        // Return in the title saves the item. SaveItem does nothing while no entry is open.
        connect(m_EdtTitle, &QLineEdit::returnPressed, this, [this] { SaveItem(); });
        m_ChkPlay = new QCheckBox(QStringLiteral("播放"), m_GrpPreview);
        m_ChkPlay->setChecked(true);
        m_LblType = new QLabel(QStringLiteral("类型："), m_GrpPreview);
        m_CmbType = new QComboBox(m_GrpPreview);
        // The order of these two entries is part of the data: index 0 is the subtitle and 1 the
        // picture, the same numbers that PageKind returns and an item keeps in C005. Swapping them
        // would misread stored items.
        m_CmbType->addItem(QStringLiteral("字幕"));
        m_CmbType->addItem(QStringLiteral("图片"));
        m_CmbType->setCurrentIndex(0);
        // Connected only after the box has its entries, so that filling it does not turn the page
        // away from the picture set above. Later code that sets the index without meaning to turn
        // the page blocks this signal.
        connect(m_CmbType, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (i == 0)
                ShowSubtitlePage();
            else
                ShowPicturePage();
        });
        m_BtnLoad = button(m_GrpPreview, "加载", [this] { LoadFile(); });
        m_BtnFull = button(m_GrpPreview, "全屏", [this] { PreviewFullScreen(); });
        m_BtnOutput = button(m_GrpPreview, "输出投影", [this] { OutputProjection(); });
        for (QWidget* w : {static_cast<QWidget*>(m_LblTitle), static_cast<QWidget*>(m_EdtTitle),
                           static_cast<QWidget*>(m_ChkPlay), static_cast<QWidget*>(m_LblType),
                           static_cast<QWidget*>(m_CmbType)})
            w->setFont(song);

        // --- the navigation row
        m_BtnSave = button(this, "保存资料", [this] { SaveItem(); });
        m_BtnSave->setObjectName(QStringLiteral("Save"));
        m_BtnConferenceInfo = button(this, "会议参数", [this] { Navigate(W_ConferenceInfo); });
        m_BtnCalendar = button(this, "会议日程", [this] { Navigate(W_Calendar); });
        m_BtnProposal = button(this, "议案编辑", [this] { Navigate(W_Proposal); });
        m_BtnSignSet = button(this, "签到设置", [this] { Navigate(W_SignSet); });
        m_BtnMembers = button(this, "代表资料", [this] { Navigate(W_Members); });
        m_BtnMembers->hide();   // created hidden and never shown
        // Closes only when the entry was really left. closeEvent then asks LeaveEntry again, which
        // finds m_OpenKey empty and puts no second question.
        m_BtnBack = button(this, "返回上级", [this] {
            if (LeaveEntry() == 1)
                close();
        });
        SetDialogButtons(nullptr, m_BtnBack);
        for (QPushButton* b : {m_BtnSave, m_BtnConferenceInfo, m_BtnCalendar, m_BtnProposal, m_BtnSignSet,
                               m_BtnMembers, m_BtnBack})
            b->setFont(song);

        // The list's entries, once the form's first field and the Edit and
        // Delete buttons it keeps are there.
        plxui::TEntryListSetup setup;
        setup.Noun = plxui::noun::ProjectionItems;
        // Column 1 is the title; column 0 holds the item's number and its tick.
        setup.NameColumn = 1;
        setup.NothingTicked = &TLanguage::TFRM_ProjectFileU_text40;
        setup.NewCaption = NewRowCaption();
        setup.FirstField = m_EdtTitle;
        setup.Edit = m_BtnEdit;
        setup.Delete = m_BtnDelete;
        m_Entries = new plxui::TEntryList(m_LstItems, *this, std::move(setup));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Puts the language's texts over the built-in ones, which stay as the fallback given to Cap. The
// rows are laid out here and not in BuildControls because their widths depend on the captions. It
// needs every control to exist.
int TFRM_ProjectFile::SetCaptions()
{
    try {
        setWindowTitle(Cap(&TLanguage::TFRM_ProjectFileU_text1, "投影资料编辑"));
        m_GrpList->setTitle(Cap(&TLanguage::TFRM_ProjectFileU_text2, "投影资料列表"));
        m_GrpPreview->setTitle(Cap(&TLanguage::TFRM_ProjectFileU_text3, "预览"));
        m_LblTitle->setText(Cap(&TLanguage::TFRM_ProjectFileU_text4, "标题："));
        m_ChkPlay->setText(Cap(&TLanguage::TFRM_ProjectFileU_text5, "播放"));
        m_LstItems->SetColumnCaption(0, S(Cap(&TLanguage::TFRM_ProjectFileU_text6, "编号")));
        m_LstItems->SetColumnCaption(1, S(Cap(&TLanguage::TFRM_ProjectFileU_text7, "标题")));
        m_LstItems->SetColumnCaption(2, S(Cap(&TLanguage::TFRM_ProjectFileU_text39, "类型")));
        m_LstItems->SetColumnCaption(3, S(Cap(&TLanguage::TFRM_ProjectFileU_text8, "播放")));
        m_BtnUp->setText(Cap(&TLanguage::TFRM_ProjectFileU_text9, "上移"));
        m_BtnDown->setText(Cap(&TLanguage::TFRM_ProjectFileU_text10, "下移"));
        m_BtnNew->setText(Cap(&TLanguage::TFRM_ProjectFileU_text11, "新建"));
        m_BtnEdit->setText(Cap(&TLanguage::TFRM_ProjectFileU_text12, "编辑"));
        m_BtnDelete->setText(Cap(&TLanguage::TFRM_ProjectFileU_text13, "删除"));
        m_BtnCancel->setText(Cap(&TLanguage::TFRM_ProjectFileU_text14, "取消"));
        m_BtnLoad->setText(Cap(&TLanguage::TFRM_ProjectFileU_text15, "加载"));
        m_BtnFull->setText(Cap(&TLanguage::TFRM_ProjectFileU_text16, "全屏"));
        m_BtnOutput->setText(Cap(&TLanguage::TFRM_ProjectFileU_text17, "输出投影"));
        m_BtnSave->setText(Cap(&TLanguage::TFRM_ProjectFileU_text18, "保存资料"));
        m_BtnConferenceInfo->setText(Cap(&TLanguage::TFRM_ProjectFileU_text19, "会议参数"));
        m_BtnCalendar->setText(Cap(&TLanguage::TFRM_ProjectFileU_text20, "会议日程"));
        m_BtnProposal->setText(Cap(&TLanguage::TFRM_ProjectFileU_text21, "议案编辑"));
        m_BtnSignSet->setText(Cap(&TLanguage::TFRM_ProjectFileU_text22, "签到设置"));
        m_BtnBack->setText(Cap(&TLanguage::TFRM_ProjectFileU_text23, "返回上级"));
        m_LblType->setText(Cap(&TLanguage::TFRM_ProjectFileU_text36, "类型："));
        m_CmbType->setItemText(0, Cap(&TLanguage::TFRM_ProjectFileU_text37, "字幕"));
        m_CmbType->setItemText(1, Cap(&TLanguage::TFRM_ProjectFileU_text38, "图片"));
        m_LstItems->SetPopupCaptions(S(Cap(&TLanguage::TFRM_ProjectFileU_text28, "全选")),
                                     S(Cap(&TLanguage::TFRM_ProjectFileU_text29, "清除")));
        m_ActLoad->setText(Cap(&TLanguage::TFRM_SignSetU_New_Text5, "加载字幕"));
        m_ActFont->setText(Cap(&TLanguage::TFRM_ProjectFileU_text30, "字体设置"));
        m_ActBack->setText(Cap(&TLanguage::TFRM_ProjectFileU_text31, "背景颜色"));
        m_ActLeft->setText(Cap(&TLanguage::TFRM_ProjectFileU_text32, "左对齐"));
        m_ActCenter->setText(Cap(&TLanguage::TFRM_ProjectFileU_text33, "居中"));
        m_ActRight->setText(Cap(&TLanguage::TFRM_ProjectFileU_text34, "右对齐"));
        m_ActSaveAs->setText(Cap(&TLanguage::TFRM_ProjectFileU_text35, "另存为"));

        // The field row, left to right, in its widths; a caption that needs
        // more room widens its control rather than being cut.
        const int y = 32, h = 28;
        int x = 10;
        // Places one control and moves x on by its real width plus 6: a control given 60 whose
        // caption needs 74 takes 74, and the next one starts 80 further right.
        auto place = [&](QWidget* w, int width) {
            width = std::max(width, w->sizeHint().width());
            w->setGeometry(x, y, width, h);
            x += width + 6;
        };
        place(m_LblTitle, 0);
        place(m_EdtTitle, 100);
        // The title box is the exception to widening: the size hint of a line edit may exceed 100
        // and would push the rest of the row along. It is set back to 100, and x is reset to
        // match, 100 plus the gap of 6.
        m_EdtTitle->setGeometry(m_EdtTitle->x(), y, 100, h);
        x = m_EdtTitle->x() + 106;
        place(m_ChkPlay, 60);
        place(m_LblType, 0);
        place(m_CmbType, 80);
        place(m_BtnLoad, 40);
        place(m_BtnFull, 80);
        place(m_BtnOutput, 120);
        PlaceNavigation();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_ProjectFile::PlaceNavigation()
{
    // From left 280 below the list box: Save, conference parameters, agenda,
    // proposals, sign-in settings, back.
    int x = kNavLeft;
    const int y = kListY + kListH + 8;
    // While no caption needs more than 90, the six buttons start at 280, 376, 472, 568, 664 and
    // 760 and end at 850. A wider one moves those after it to the right.
    for (QPushButton* b : {m_BtnSave, m_BtnConferenceInfo, m_BtnCalendar, m_BtnProposal, m_BtnSignSet, m_BtnBack}) {
        const int w = std::max(kNavW, b->sizeHint().width());
        b->setGeometry(x, y, w, kNavH);
        x += w + 6;
    }
    m_BtnMembers->setGeometry(kListX, y, kNavW, kNavH);
}

// Only the change from hidden to visible maximizes. Showing a window that is already visible
// leaves the size the operator gave it.
void TFRM_ProjectFile::setVisible(bool visible)
{
    // Every show opens maximized: marked before it shows, so that the window
    // covers the screen also where no window manager maximizes it.
    if (visible && !isVisible())
        setWindowState(windowState() | Qt::WindowMaximized);
    TPlxForm::setVisible(visible);
}

// Must run after the controls have their places for the base size. Controls inside a group box are
// placed relative to that box, so they need rules of their own besides the group's.
void TFRM_ProjectFile::AnchorControls()
{
    // The list grows downwards, the pages to the right and downwards; the
    // buttons under them and the field row follow.
    m_Grow = std::make_unique<TGrowAnchors>(QSize(kPagesX + kPagesW + 10, kListY + kListH + kNavH + 30));
    // The four numbers are the shares of the extra room taken by left, top, width and height. With
    // a window 100 higher, this group becomes 100 taller, while the buttons with 0, 1, 0, 0 move
    // 100 down and keep their size.
    m_Grow->Add(m_GrpList, {0, 0, 0, 1});
    m_Grow->Add(m_LstItems, {0, 0, 0, 1});
    for (QPushButton* b : {m_BtnUp, m_BtnDown, m_BtnNew, m_BtnEdit, m_BtnDelete, m_BtnCancel})
        m_Grow->Add(b, {0, 1, 0, 0});
    m_Grow->Add(m_GrpPages, {0, 0, 1, 1});
    m_Grow->Add(m_Pages, {0, 0, 1, 1});
    m_Grow->Add(m_GrpPreview, {0, 1, 1, 0});
    for (QPushButton* b : {m_BtnSave, m_BtnConferenceInfo, m_BtnCalendar, m_BtnProposal, m_BtnSignSet, m_BtnMembers,
                           m_BtnBack})
        m_Grow->Add(b, {0, 1, 0, 0});
    m_Grow->Apply(size());
}

void TFRM_ProjectFile::resizeEvent(QResizeEvent* e)
{
    TPlxForm::resizeEvent(e);
    // The resize in BuildControls comes before m_Grow exists, so a resize event may find it null.
    if (m_Grow)
        m_Grow->Apply(size());
}

void TFRM_ProjectFile::Navigate(int target)
{
    // The other window first, then this one closes (it may keep an entry).
    if (plxui::ShowForm(TWndId(target)))
        close();
}

// ------------------------------------------------------------- the list ---

QString TFRM_ProjectFile::KeyOfItem(size_t k) const
{
    // An item's key as the list uses it: Key 42 gives "42". An index out of range or an item
    // without a positive key gives an empty string, which stands for no item throughout this form.
    return k < m_Items.size() && m_Items[k].Key > 0 ? QString::number(m_Items[k].Key) : QString();
}

int TFRM_ProjectFile::IndexOfKey(const QString& key) const
{
    // Refused before the search, because KeyOfItem also returns an empty string for an item
    // without a key, and the two would match.
    if (key.isEmpty())
        return -1;
    for (size_t k = 0; k < m_Items.size(); ++k)
        if (KeyOfItem(k) == key)
            return int(k);
    return -1;
}

// The list row of the entry being created, or -1 while none is.
int TFRM_ProjectFile::NewRow() const
{
    return m_OpenKey == plxui::TEntryList::NewKey() ? plxui::TKeyedRows::FindRow(m_LstItems, m_OpenKey) : -1;
}

// The list row of the stored item being edited. It is -1 while browsing and for a new entry, which
// NewRow answers for.
int TFRM_ProjectFile::EditRow() const
{
    return m_OpenKey.isEmpty() || m_OpenKey == plxui::TEntryList::NewKey()
               ? -1
               : plxui::TKeyedRows::FindRow(m_LstItems, m_OpenKey);
}

// Enables Up and Down for the highlighted item while no entry is open. With three items, index 0
// allows only Down, 1 allows both and 2 only Up; without a highlight k is -1 and both are off.
void TFRM_ProjectFile::FollowSelection()
{
    const int k = m_Entries ? IndexOfKey(m_Entries->HighlightedKey()) : -1;
    const bool browsing = m_OpenKey.isEmpty();
    m_BtnUp->setEnabled(browsing && k > 0);
    m_BtnDown->setEnabled(browsing && k >= 0 && k < int(m_Items.size()) - 1);
}

// Takes a fresh copy of the store's items and draws it. Without a store, or when the lock is not
// obtained, the copy stays empty and so does the list. The result is that of ShowRows.
int TFRM_ProjectFile::RefreshList()
{
    try {
        m_Items.clear();
        if (g_ProjectFileOpt && g_ProjectFileOpt->LockItems() == 0) {
            try {
                // The copy is made under the lock, as load threads fill the store's list. The
                // inner catch takes every exception, so that the unlock below is reached even when
                // copying fails.
                m_Items.assign(g_ProjectFileOpt->Items.begin(), g_ProjectFileOpt->Items.end());
            } catch (...) {
                m_Items.clear();
            }
            g_ProjectFileOpt->UnlockItems();
        }
        const int r = ShowRows();
        // Items whose removal the store refused are back: with their ticks.
        if (m_RenumberingWrites == 0) {
            // Done only once no removal or move is waiting for its answer, so the rows come from a
            // load that followed them all. After a removal that succeeded, the keys are just
            // forgotten; after a refusal, each row found again is ticked.
            for (const QString& key : std::as_const(m_Removing)) {
                const int row = m_RemovalRefused ? plxui::TKeyedRows::FindRow(m_LstItems, key) : -1;
                if (QTableWidgetItem* it = row >= 0 ? m_LstItems->item(row, 0) : nullptr)
                    it->setCheckState(Qt::Checked);
            }
            m_Removing.clear();
            m_RemovalRefused = false;
        }
        return r;
    } catch (const std::exception&) {
        return -1;
    }
}

// Draws m_Items into the list, one row for each item and in the same order, with the item's key
// attached to the row. It does not ask the store, so it also serves to show an order the store has
// not yet confirmed.
int TFRM_ProjectFile::ShowRows()
{
    if (!m_Entries)
        return -1;
    try {
        // A kind other than 0 and 1 gives an empty cell.
        auto kindText = [](int kind) {
            if (kind == 0)
                return S(Cap(&TLanguage::TFRM_ProjectFileU_text37, "字幕"));
            if (kind == 1)
                return S(Cap(&TLanguage::TFRM_ProjectFileU_text38, "图片"));
            return std::string();
        };
        // Painting is held while the rows change. It must be switched on again on both ways out,
        // or the list would stay frozen.
        m_LstItems->setUpdatesEnabled(false);
        plxui::RefreshRows(*m_Entries, m_LstItems, int(m_Items.size()), [&](int k) {
            const TOneProjectFile& f = m_Items[size_t(k)];
            return plxui::TRowText{std::to_string(f.C001),
                                   {f.C002, kindText(f.C005), f.C006 != 0 ? "√" : ""},
                                   S(KeyOfItem(size_t(k)))};
        });
        m_LstItems->setUpdatesEnabled(true);
        FollowSelection();
        return 1;
    } catch (const std::exception&) {
        m_LstItems->setUpdatesEnabled(true);
        return -1;
    }
}

int TFRM_ProjectFile::ShowItem(const TOneProjectFile& item)
{
    try {
        // Cleared before anything is drawn: if drawing fails halfway, the form does not pass for
        // showing this item, and ShowEntry draws it again next time.
        m_FormKey.clear();
        m_EdtTitle->setText(Q(item.C002));
        m_ChkPlay->setChecked(item.C006 != 0);
        // The page is turned by ShowPicture or ShowSubtitle below, so the box must not turn it as
        // well. A kind other than 1 is shown as a subtitle.
        const QSignalBlocker block(m_CmbType);
        m_CmbType->setCurrentIndex(item.C005 == 1 ? 1 : 0);
        return item.C005 == 1 ? ShowPicture(item.C003) : ShowSubtitle(item.C003, item.C004);
    } catch (const std::exception&) {
        return -1;
    }
}

// The form without an item: play ticked, type on subtitle, text empty on white. The picture page
// is in front although the box says subtitle; NewItem brings the two together again.
void TFRM_ProjectFile::ClearForm()
{
    m_FormKey.clear();
    m_EdtTitle->clear();
    m_ChkPlay->setChecked(true);
    {
        const QSignalBlocker block(m_CmbType);
        m_CmbType->setCurrentIndex(0);
    }
    m_RichText->clear();
    m_RichText->SetBackgroundColor(TOneProjectFile::kWhite);
    m_Picture->LoadDefault();
    ShowPicturePage();
}

void TFRM_ProjectFile::ShowEntry(const QString& key)
{
    try {
        const int k = IndexOfKey(key);
        if (k < 0) {
            ClearForm();
        } else {
            const TOneProjectFile& item = m_Items[size_t(k)];
            // Compares with what was last drawn, so that a reload that changed nothing does not
            // load the content again or repeat the message for empty content. C001 is left out on
            // purpose: a new number alone needs no redrawing. The content, which may be long, is
            // compared last.
            const bool same = key == m_FormKey && item.C002 == m_FormItem.C002 && item.C004 == m_FormItem.C004
                && item.C005 == m_FormItem.C005 && item.C006 == m_FormItem.C006
                && item.C003 == m_FormItem.C003;
            if (!same) {
                ShowItem(item);
                // Set after ShowItem, which clears it. m_FormItem is a copy of its own, because
                // m_Items is replaced at each refresh.
                m_FormKey = key;
                m_FormItem.CopyFrom(item);
            }
        }
    } catch (const std::exception&) {
        m_FormKey.clear();
    }
    FollowSelection();
}

int TFRM_ProjectFile::NewItem()
{
    try {
        // One entry at a time: a second New while something is open does nothing.
        if (!m_OpenKey.isEmpty() || !m_Entries)
            return 0;
        // Set before the state changes, as FollowSelection keeps Up and Down off only while this
        // key is not empty.
        m_OpenKey = plxui::TEntryList::NewKey();
        SetEntryState();
        // The page of the type the box shows (at first the subtitle, while
        // the banner picture is what shows): the new item is edited there,
        // starting from what the form showed.
        if (m_CmbType->currentIndex() == 0)
            ShowSubtitlePage();
        else
            ShowPicturePage();
        m_Entries->AddNewRow();
        // The title names the new item: typed anew.
        m_EdtTitle->clear();
        m_EdtTitle->setFocus();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Opens the item the form shows, which is the one the entry list calls shown and not necessarily a
// ticked one. A key that is no longer in m_Items brings a warning and leaves the form browsing.
int TFRM_ProjectFile::EditItem()
{
    try {
        if (!m_OpenKey.isEmpty() || !m_Entries)
            return 0;
        const QString key = m_Entries->ShownKey();
        if (IndexOfKey(key) < 0) {
            Box(plxmsg::TKind::Warning, &TLanguage::Msg89);
            return 0;
        }
        m_OpenKey = key;
        SetEntryState();
        m_EdtTitle->setFocus();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Checks the title and the content, queues the item and tells the store. Each refusal returns 0
// and leaves the entry open with what was typed. A return of 1 means queued, not stored: the
// store's answer comes later through WndProc.
int TFRM_ProjectFile::SaveItem()
{
    try {
        if (m_OpenKey.isEmpty() || !m_Entries)
            return 0;
        const std::string title = TPendingStore::Trim(S(m_EdtTitle->text()));
        if (title.empty()) {
            Box(plxmsg::TKind::Warning, &TLanguage::Msg90);
            return 0;
        }
        std::string content;
        if (!PageContentThatOpens(content))
            return 0;
        // A subtitle without any text is empty content too.
        const bool empty = content.empty() || (PageKind() == 0 && m_RichText->toPlainText().trimmed().isEmpty());
        if (empty) {
            Box(plxmsg::TKind::Warning, &TLanguage::Msg91);
            return 0;
        }
        const int color = PageColor();
        const int kind = PageKind();
        const int play = m_ChkPlay->isChecked() ? 1 : 0;
        if (m_OpenKey == plxui::TEntryList::NewKey()) {
            // Queued before Put announces it, so that the item is already in the list when the
            // store starts on the insert.
            if (QueueAddition(title, content, color, kind, play) != 1) {
                Box(plxmsg::TKind::Error, &TLanguage::Msg79);
                return -1;
            }
            Put(plxproj::kInsert);
            // The store gives the item its key: it is the row the reload adds.
            EndEntry();
            m_Entries->ExpectAdded();
            return 1;
        }
        // Looked up by key at this moment, because a refresh during the editing may have moved the
        // item to another index.
        const int k = IndexOfKey(m_OpenKey);
        if (k < 0)
            return 0;
        const int r = QueueEdit(m_Items[size_t(k)].Key, title, content, color, kind, play);
        if (r == 0)
            return 0;
        if (r != 1) {
            Box(plxmsg::TKind::Error, &TLanguage::Msg83);
            return -1;
        }
        Put(plxproj::kUpdate);
        // Must come before EndEntry, which clears m_OpenKey.
        m_Entries->ExpectSaved(S(m_OpenKey));
        return EndEntry();
    } catch (const std::exception&) {
        return -1;
    }
}

// Only puts the item on the store's list; the caller must follow with Put. No key is set here.
// Returns 1 when queued and -1 without a store or when the list did not take it.
int TFRM_ProjectFile::QueueAddition(const std::string& title, const std::string& content, int color, int kind,
                                    int play)
{
    if (!g_ProjectFileOpt)
        return -1;
    return g_ProjectFileOpt->AddList.Append(TOneProjectFile(0, title, content, color, kind, play)) ? 1 : -1;
}

// The same for a stored item, which the store finds by its key. A key that is not positive or an
// empty title gives 0 with nothing queued, which SaveItem passes on without a message.
int TFRM_ProjectFile::QueueEdit(long long key, const std::string& title, const std::string& content, int color,
                                int kind, int play)
{
    if (key <= 0 || title.empty())
        return 0;
    if (!g_ProjectFileOpt)
        return -1;
    TOneProjectFile f(0, title, content, color, kind, play);
    f.Key = key;
    return g_ProjectFileOpt->EditList.Append(std::move(f)) ? 1 : -1;
}

int TFRM_ProjectFile::EndEntry()
{
    // Cleared first, so that SetBrowseState finds the form browsing and can enable Up and Down
    // again.
    m_OpenKey.clear();
    if (m_Entries)
        m_Entries->RemoveNewRow();
    SetBrowseState();
    return 1;
}

int TFRM_ProjectFile::DeleteChecked()
{
    return m_Entries ? m_Entries->DeleteTicked() : -1;
}

// Takes the items with these keys out of the copy and hands them to the store as one batch. False
// means that nothing was changed: no such item, no store, or a list that did not take the batch.
// The rows go before the store has answered; on a refusal WndProc reloads them.
bool TFRM_ProjectFile::RemoveEntries(QStringList& keys)
{
    try {
        TProjectFileVector gone;
        TProjectFileVector kept;
        // Each item goes to exactly one of the two lists and both keep the old order.
        for (size_t k = 0; k < m_Items.size(); ++k)
            (keys.contains(KeyOfItem(k)) ? gone : kept).push_back(m_Items[k]);
        if (gone.empty())
            return false;
        if (!g_ProjectFileOpt || !g_ProjectFileOpt->DelList.AppendAll(std::move(gone))) {
            Box(plxmsg::TKind::Error, &TLanguage::Msg81);
            return false;
        }
        Put(plxproj::kRemove);
        // From here until the store answers, WndProc ignores finished loads, which could bring the
        // removed items back. The keys are remembered so that a refusal can restore their ticks.
        ++m_RenumberingWrites;
        m_Removing += keys;
        // The copy as the store will number it; the rows show the new
        // numbers once the entry list has taken the deleted rows away.
        m_Items = std::move(kept);
        // Numbers run from 1 without gaps: removing the second of four items turns 1, 3, 4 into 1,
        // 2, 3.
        for (size_t k = 0; k < m_Items.size(); ++k)
            m_Items[k].C001 = int(k + 1);
        // Queued, so it runs only after control is back in the event loop. With the form as
        // context, Qt drops the call if the form is destroyed before that.
        QMetaObject::invokeMethod(this, [this] { ShowRows(); }, Qt::QueuedConnection);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Asks before an open entry is given up, with one question for a new item and another for an
// edited one. True means that nothing is open any more. The typed values need no undoing here:
// SetEntryState cleared m_FormKey, so ShowEntry draws the stored item afresh.
bool TFRM_ProjectFile::DropOpenEntry()
{
    if (m_OpenKey.isEmpty())
        return true;
    if (!Confirmed(m_OpenKey == plxui::TEntryList::NewKey() ? &TLanguage::Msg93 : &TLanguage::Msg94))
        return false;
    m_OpenKey.clear();
    SetBrowseState();
    return true;
}

// Returns 1 when the form is free to go on. closeEvent takes 0 as the operator staying with the
// entry; an exception gives -1, which does not hold the window open.
int TFRM_ProjectFile::LeaveEntry()
{
    try {
        if (m_OpenKey.isEmpty()) {
            SetBrowseState();
            return 1;
        }
        return m_Entries ? m_Entries->CancelOpen() : 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Moves the highlighted item, not the ticked ones. Without a highlight there is a message; the
// first item simply stays where it is.
int TFRM_ProjectFile::MoveUp()
{
    const int k = m_Entries ? IndexOfKey(m_Entries->HighlightedKey()) : -1;
    if (k < 0) {
        Box(plxmsg::TKind::Warning, &TLanguage::Msg95, plxmsg::mbOK | plxmsg::mbCancel);
        return 0;
    }
    if (k == 0)
        return 0;
    return MoveItem(k, k - 1);
}

int TFRM_ProjectFile::MoveDown()
{
    const int k = m_Entries ? IndexOfKey(m_Entries->HighlightedKey()) : -1;
    if (k < 0) {
        Box(plxmsg::TKind::Warning, &TLanguage::Msg95, plxmsg::mbOK | plxmsg::mbCancel);
        return 0;
    }
    // The last item has nowhere to go; with three items that is index 2.
    if (k >= int(m_Items.size()) - 1)
        return 0;
    return MoveItem(k, k + 1);
}

int TFRM_ProjectFile::MoveItem(int from, int to)
{
    try {
        // Both rows must hold stored items (never the new row), and no entry
        // may be open (a drag reaches here as well as the buttons).
        const int n = int(m_Items.size());
        if (from < 0 || to < 0 || from == to || from >= n || to >= n || !m_OpenKey.isEmpty())
            return 0;
        return Reorder(from, to);
    } catch (const std::exception&) {
        return -1;
    }
}

// Builds the new order on the side and adopts it only once the store's list has taken it, so a
// failure leaves m_Items and the rows unchanged.
int TFRM_ProjectFile::Reorder(int from, int to)
{
    try {
        if (!g_ProjectFileOpt)
            return -1;
        // The copy takes the new order at once; every item keeps its key, so
        // its tick and the highlight go with it.
        TProjectFileVector order = m_Items;
        // Copied out before the erase. The target index is used as it is in both directions: in A
        // B C D, moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C. The item always
        // ends at index to.
        TOneProjectFile item = order[size_t(from)];
        order.erase(order.begin() + from);
        order.insert(order.begin() + to, std::move(item));
        // The store gets the whole order, each item by its key: a removal or
        // an insert it runs first cannot turn it into another order.
        TProjectFileVector numbers;
        for (size_t k = 0; k < order.size(); ++k) {
            order[k].C001 = int(k + 1);
            // Only the key and the new number are filled in. Titles and contents are not sent,
            // since a move does not change them.
            TOneProjectFile f;
            f.Key = order[k].Key;
            f.C001 = order[k].C001;
            numbers.push_back(std::move(f));
        }
        // One batch, so that the order is written whole or not at all.
        if (!g_ProjectFileOpt->MoveList.AppendAll(std::move(numbers)))
            return -1;
        Put(plxproj::kReorder);
        // Counted so that a load already under way cannot put the old order back on the screen
        // before the store has answered.
        ++m_RenumberingWrites;
        m_Items = std::move(order);
        ShowRows();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Ticking all rows changes what the list's buttons may do, so the entry list is told to update
// them.
int TFRM_ProjectFile::CheckAll()
{
    m_LstItems->TickAll(true);
    if (m_Entries)
        m_Entries->UpdateActions();
    return 1;
}

int TFRM_ProjectFile::UncheckAll()
{
    m_LstItems->TickAll(false);
    if (m_Entries)
        m_Entries->UpdateActions();
    return 1;
}

// The form while no entry is open: fields, Save and Cancel off, pages read-only. m_OpenKey must be
// empty before this is called, or FollowSelection leaves Up and Down disabled. Edit and Delete are
// left to the entry list's UpdateActions.
void TFRM_ProjectFile::SetBrowseState()
{
    FollowSelection();
    m_BtnNew->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(m_BtnCancel), static_cast<QWidget*>(m_EdtTitle),
                       static_cast<QWidget*>(m_ChkPlay), static_cast<QWidget*>(m_BtnSave)})
        w->setEnabled(false);
    SetPagesEditable(false);
    if (m_Entries)
        m_Entries->UpdateActions();
}

// The counterpart for an open entry, new or stored. The caller sets m_OpenKey first; the list's
// moving buttons and New stay off until SetBrowseState.
void TFRM_ProjectFile::SetEntryState()
{
    // The form is the operator's from now on: the item is drawn again when
    // it is shown next.
    m_FormKey.clear();
    for (QWidget* w : {static_cast<QWidget*>(m_BtnUp), static_cast<QWidget*>(m_BtnDown),
                       static_cast<QWidget*>(m_BtnNew)})
        w->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(m_BtnCancel), static_cast<QWidget*>(m_EdtTitle),
                       static_cast<QWidget*>(m_ChkPlay), static_cast<QWidget*>(m_BtnSave)})
        w->setEnabled(true);
    SetPagesEditable(true);
    if (m_Entries)
        m_Entries->UpdateActions();
}

void TFRM_ProjectFile::closeEvent(QCloseEvent* e)
{
    // Only 0 keeps the window open. It covers every way of closing, including the close in
    // Navigate.
    if (LeaveEntry() == 0) {
        e->ignore();
        return;
    }
    TPlxForm::closeEvent(e);
}

// Receives the store's answers to what was announced with Put. A successful write leads to a new
// load, and only the finished load redraws the list. Each message also goes on to the base class,
// even when handling it threw an exception.
bool TFRM_ProjectFile::WndProc(TWinMsgEvent& msg)
{
    using namespace plxproj;
    try {
        switch (msg.Msg) {
        case kStepDone:                 // 0x812C loaded by a load thread
        case Done(kLoad):               // 0x812F
            // A load from before a renumbering write the store has not yet
            // answered shows the old numbers: the copy, renumbered already,
            // waits for the load that follows the write.
            if (m_RenumberingWrites > 0)
                break;
            // Refreshing does not close an open entry: m_OpenKey and the typed fields are not
            // touched by it.
            RefreshList();
            break;
        case Failed(kLoad):             // 0x8130
            // The list keeps the rows it had, as the copy is replaced only in RefreshList.
            Box(plxmsg::TKind::Error, &TLanguage::Msg77);
            break;
        case Done(kInsert):             // 0x8132
            Box(plxmsg::TKind::Information, &TLanguage::Msg78);
            Put(kLoad);
            break;
        case Failed(kInsert):
            Box(plxmsg::TKind::Error, &TLanguage::Msg79);
            break;
        case Done(kUpdate):
            Box(plxmsg::TKind::Information, &TLanguage::Msg82);
            Put(kLoad);
            break;
        case Failed(kUpdate):
            Box(plxmsg::TKind::Error, &TLanguage::Msg83);
            break;
        case Done(kRemove):
            // One answer for one write, never below 0. After two quick moves the count is 2: the
            // first answer makes it 1 and the load it asks for is ignored if it finishes then; the
            // second makes it 0, and the next finished load is shown.
            m_RenumberingWrites = std::max(0, m_RenumberingWrites - 1);
            Box(plxmsg::TKind::Information, &TLanguage::Msg80);
            Put(kLoad);
            break;
        case Failed(kRemove):
            m_RenumberingWrites = std::max(0, m_RenumberingWrites - 1);
            // Set before the load is asked for, because RefreshList reads it to decide whether the
            // remembered keys get their ticks back.
            m_RemovalRefused = true;
            Box(plxmsg::TKind::Error, &TLanguage::Msg81);
            // The list took the items out already: it shows the store's,
            // the items refused with their ticks.
            Put(kLoad);
            break;
        case Done(kReorder):
            m_RenumberingWrites = std::max(0, m_RenumberingWrites - 1);
            Put(kLoad);
            break;
        case Failed(kReorder):
            m_RenumberingWrites = std::max(0, m_RenumberingWrites - 1);
            // The list showed the new order already: it shows the store's,
            // every item with its tick and the highlight where they were.
            Put(kLoad);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::WndProc(msg);
}
