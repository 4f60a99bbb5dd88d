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
#include <map>

using plxui::Q;
using plxui::S;
using plxui::LangOr;
using plxui::Cap;
using plxui::SongTi;
using plxui::Box;
using plxui::Confirmed;
using plxui::Put;

std::function<void(const std::string&, int)> TFRM_ProjectFile::s_SetDisplayFont;

namespace {
// Layout of the client area.
constexpr int kListX = 10, kListY = 10, kListW = 310, kListH = 620;
constexpr int kPagesX = 330, kPagesW = 650, kPagesH = 530;
constexpr int kPreviewH = 80;
constexpr int kNavLeft = 280, kNavW = 90, kNavH = 33;
}

std::string TFRM_ProjectFile::NewRowCaption()
{
    return LangOr(&TLanguage::FRM_ProposalNew_Text6, "新建");
}

TFRM_ProjectFile::TFRM_ProjectFile(QWidget* parent) : TPlxForm(parent)
{
    try {
        setWindowTitle(QStringLiteral("投影资料编辑"));
        setAttribute(Qt::WA_StyledBackground, true);
        m_OpenDir = std::filesystem::current_path().string();
        BuildControls();
        SetCaptions();
        AnchorControls();
        // At creation: only New of the list buttons; the type box and the
        // subtitle popup usable, Load not, the text read-only.
        for (QWidget* w : {static_cast<QWidget*>(m_BtnUp), static_cast<QWidget*>(m_BtnDown),
                           static_cast<QWidget*>(m_BtnEdit), static_cast<QWidget*>(m_BtnDelete),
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

int TFRM_ProjectFile::BuildControls()
{
    try {
        TSkinUnit::Apply(g_SkinUnit1, this);
        resize(kPagesX + kPagesW + 10, kListY + kListH + kNavH + 30);
        const QFont song = SongTi(11);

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
        m_LstItems->OnClick = [this] { SelectRow(); };
        m_LstItems->OnDblClick = [this] {
            if (m_LstItems->Selected() >= 0)
                EditItem();
        };
        m_LstItems->OnDeleteKey = [this] { DeleteChecked(); };
        m_LstItems->OnTickAll = [this](bool ticked) {
            if (m_LstItems->RowCount() > 0 && m_NewRow < 0 && m_EditRow < 0) {
                m_BtnEdit->setEnabled(ticked);
                m_BtnDelete->setEnabled(ticked);
            }
        };
        // A row dragged onto another row moves the item there.
        m_LstItems->SetDragTarget(m_LstItems);
        m_LstItems->SetAcceptedSource(m_LstItems);
        m_LstItems->OnDrop = [this](TFRM_MemberGupListView* source) {
            if (source == m_LstItems)
                MoveItem(m_LstItems->DragRow(), m_LstItems->DropRow());
        };
        const int half = (kListW - 12 - 6) / 2;
        m_BtnUp = button(m_GrpList, "上移", [this] { MoveUp(); });
        m_BtnUp->setGeometry(6, 536, half, 30);
        m_BtnDown = button(m_GrpList, "下移", [this] { MoveDown(); });
        m_BtnDown->setGeometry(12 + half, 536, half, 30);
        const int quarter = (kListW - 12 - 3 * 4) / 4;
        m_BtnNew = button(m_GrpList, "新建", [this] { NewItem(); });
        m_BtnEdit = button(m_GrpList, "编辑", [this] { EditItem(); });
        m_BtnDelete = button(m_GrpList, "删除", [this] { DeleteChecked(); });
        m_BtnCancel = button(m_GrpList, "取消", [this] { LeaveEntry(); });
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
        // The title column holds 200 characters.
        m_EdtTitle->setMaxLength(200);
        connect(m_EdtTitle, &QLineEdit::returnPressed, this, [this] { SaveItem(); });
        m_ChkPlay = new QCheckBox(QStringLiteral("播放"), m_GrpPreview);
        m_ChkPlay->setChecked(true);
        m_LblType = new QLabel(QStringLiteral("类型："), m_GrpPreview);
        m_CmbType = new QComboBox(m_GrpPreview);
        m_CmbType->addItem(QStringLiteral("字幕"));
        m_CmbType->addItem(QStringLiteral("图片"));
        m_CmbType->setCurrentIndex(0);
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
        m_BtnConferenceInfo = button(this, "会议参数", [this] { Navigate(W_ConferenceInfo); });
        m_BtnCalendar = button(this, "会议日程", [this] { Navigate(W_Calendar); });
        m_BtnProposal = button(this, "议案编辑", [this] { Navigate(W_Proposal); });
        m_BtnSignSet = button(this, "签到设置", [this] { Navigate(W_SignSet); });
        m_BtnMembers = button(this, "代表资料", [this] { Navigate(W_Members); });
        m_BtnMembers->hide();   // created hidden and never shown
        m_BtnBack = button(this, "返回上级", [this] {
            if (LeaveEntry() == 1)
                close();
        });
        SetDialogButtons(nullptr, m_BtnBack);
        for (QPushButton* b : {m_BtnSave, m_BtnConferenceInfo, m_BtnCalendar, m_BtnProposal, m_BtnSignSet,
                               m_BtnMembers, m_BtnBack})
            b->setFont(song);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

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
        auto place = [&](QWidget* w, int width) {
            width = std::max(width, w->sizeHint().width());
            w->setGeometry(x, y, width, h);
            x += width + 6;
        };
        place(m_LblTitle, 0);
        place(m_EdtTitle, 100);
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
    for (QPushButton* b : {m_BtnSave, m_BtnConferenceInfo, m_BtnCalendar, m_BtnProposal, m_BtnSignSet, m_BtnBack}) {
        const int w = std::max(kNavW, b->sizeHint().width());
        b->setGeometry(x, y, w, kNavH);
        x += w + 6;
    }
    m_BtnMembers->setGeometry(kListX, y, kNavW, kNavH);
}

void TFRM_ProjectFile::setVisible(bool visible)
{
    // Every show opens maximized: marked before it shows, so that the window
    // covers the screen also where no window manager maximizes it.
    if (visible && !isVisible())
        setWindowState(windowState() | Qt::WindowMaximized);
    TPlxForm::setVisible(visible);
}

void TFRM_ProjectFile::AnchorControls()
{
    // The list grows downwards, the pages to the right and downwards; the
    // buttons under them and the field row follow.
    m_Grow = std::make_unique<TGrowAnchors>(QSize(kPagesX + kPagesW + 10, kListY + kListH + kNavH + 30));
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

bool TFRM_ProjectFile::IsNewRow(int row) const
{
    return row >= 0 && row == m_LstItems->RowCount() - 1 && m_LstItems->Caption(row) == NewRowCaption();
}

void TFRM_ProjectFile::FollowSelection()
{
    const int sel = m_LstItems->Selected();
    const int n = m_LstItems->RowCount();
    m_BtnUp->setEnabled(sel > 0 && sel < n);
    m_BtnDown->setEnabled(sel >= 0 && sel < n - 1);
}

int TFRM_ProjectFile::RefreshList()
{
    try {
        m_Items.clear();
        if (g_ProjectFileOpt && g_ProjectFileOpt->LockItems() == 0) {
            try {
                m_Items.assign(g_ProjectFileOpt->Items.begin(), g_ProjectFileOpt->Items.end());
            } catch (...) {
                m_Items.clear();
            }
            g_ProjectFileOpt->UnlockItems();
        }
        return ShowRows();
    } catch (const std::exception&) {
        return -1;
    }
}

QString TFRM_ProjectFile::KeyOfItem(size_t k) const
{
    const auto it = k < m_Items.size() ? m_ItemKeys.find(m_Items[k].C001) : m_ItemKeys.end();
    return it != m_ItemKeys.end() ? it->second : QString();
}

void TFRM_ProjectFile::RenumberKeys(const std::vector<QString>& keysInOrder, const std::vector<int>& numbers)
{
    // The window's copy gets the numbers the store gives (1..n in its order
    // unless given), and each item keeps its identity.
    m_ItemKeys.clear();
    for (size_t k = 0; k < m_Items.size(); ++k) {
        m_Items[k].C001 = k < numbers.size() ? numbers[k] : int(k + 1);
        if (k < keysInOrder.size() && !keysInOrder[k].isEmpty())
            m_ItemKeys[m_Items[k].C001] = keysInOrder[k];
    }
}

int TFRM_ProjectFile::ShowRows()
{
    try {
        auto kindText = [](int kind) {
            if (kind == 0)
                return S(Cap(&TLanguage::TFRM_ProjectFileU_text37, "字幕"));
            if (kind == 1)
                return S(Cap(&TLanguage::TFRM_ProjectFileU_text38, "图片"));
            return std::string();
        };
        // An item is known by an identity of the window's own: its number
        // changes with Move up and down and with a delete above it, and the
        // window renumbers its copy as the store does. An item the window
        // has not seen before gets a new identity.
        std::map<int, QString> keys;
        for (const TOneProjectFile& f : m_Items) {
            const auto had = m_ItemKeys.find(f.C001);
            keys[f.C001] = had != m_ItemKeys.end() ? had->second : QString("item-%1").arg(++m_LastKey);
        }
        m_ItemKeys = std::move(keys);
        // The row of a new entry stays the last row: a reload that arrives
        // while it is open must not turn it into a stored item's row (a save
        // would then overwrite that item).
        const bool newRowOpen = m_NewRow >= 0 && IsNewRow(m_LstItems->RowCount() - 1);
        m_LstItems->setUpdatesEnabled(false);
        {
            if (newRowOpen)
                m_LstItems->DeleteRow(m_LstItems->RowCount() - 1);
            plxui::FollowRows(m_LstItems, int(m_Items.size()), [&](int k) {
                const TOneProjectFile& f = m_Items[size_t(k)];
                return plxui::TRowText{std::to_string(f.C001),
                                       {f.C002, kindText(f.C005), f.C006 != 0 ? "√" : ""},
                                       S(KeyOfItem(size_t(k)))};
            });
        }
        if (newRowOpen) {
            m_NewRow = m_LstItems->AddRow(NewRowCaption(), {"", "", ""});
            m_LstItems->Select(m_NewRow);
        }
        m_LstItems->setUpdatesEnabled(true);
        return 1;
    } catch (const std::exception&) {
        m_LstItems->setUpdatesEnabled(true);
        return -1;
    }
}

int TFRM_ProjectFile::ShowItem(const TOneProjectFile& item)
{
    try {
        m_EdtTitle->setText(Q(item.C002));
        m_ChkPlay->setChecked(item.C006 != 0);
        const QSignalBlocker block(m_CmbType);
        m_CmbType->setCurrentIndex(item.C005 == 1 ? 1 : 0);
        return item.C005 == 1 ? ShowPicture(item.C003) : ShowSubtitle(item.C003, item.C004);
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ProjectFile::SelectRow()
{
    try {
        const int r = m_LstItems->Selected();
        if (r < 0 || r == m_NewRow || r == m_EditRow)
            return 0;
        m_Saved.Forget();
        if (LeaveEntry() == 0) {
            m_LstItems->Select(m_NewRow >= 0 ? m_NewRow : m_EditRow);
            return 0;
        }
        if (r < int(m_Items.size()))
            ShowItem(m_Items[size_t(r)]);
        const bool checked = m_LstItems->Checked(r);
        m_BtnEdit->setEnabled(checked);
        m_BtnDelete->setEnabled(checked);
        FollowSelection();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ProjectFile::NewItem()
{
    try {
        if (m_EditRow >= 0 || m_NewRow >= 0)
            return 0;
        m_Saved.Forget();
        SetEntryState();
        // The page of the type the box shows (at first the subtitle, while
        // the banner picture is what shows): the new item is edited there.
        if (m_CmbType->currentIndex() == 0)
            ShowSubtitlePage();
        else
            ShowPicturePage();
        m_NewRow = m_LstItems->AddRow(NewRowCaption(), {"", "", ""});
        m_LstItems->Select(m_NewRow);
        // The title names the new item: typed anew.
        m_EdtTitle->clear();
        m_EdtTitle->setFocus();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ProjectFile::EditItem()
{
    try {
        if (m_NewRow >= 0 || m_EditRow >= 0)
            return 0;
        const int sel = m_LstItems->Selected();
        if (sel < 0) {
            Box(plxmsg::TKind::Warning, &TLanguage::Msg89);
            return 0;
        }
        m_Saved.Forget();
        SetEntryState();
        m_EditRow = sel;
        m_EdtTitle->setFocus();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ProjectFile::SaveItem()
{
    try {
        const int last = m_LstItems->RowCount() - 1;
        if (last < 0 || (m_NewRow < 0 && m_EditRow < 0))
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
        if (m_LstItems->Caption(last) == NewRowCaption() && m_NewRow >= 0) {
            if (QueueAddition(title, content, color, kind, play) != 1) {
                Box(plxmsg::TKind::Error, &TLanguage::Msg79);
                return -1;
            }
            Put(plxproj::kInsert);
            // The store numbers the item: it is the row the reload adds.
            EndEntry();
            m_Saved.ExpectAdded(m_LstItems);
            return 1;
        } else {
            const int sel = m_LstItems->Selected();
            if (sel < 0)
                return 0;
            const std::string cell = TPendingStore::Trim(m_LstItems->Caption(sel));
            int id = 0;
            try {
                size_t used = 0;
                id = std::stoi(cell, &used);
                if (used != cell.size())
                    id = 0;
            } catch (...) {
                id = 0;
            }
            const int r = QueueEdit(id, title, content, color, kind, play);
            if (r == 0)
                return 0;
            if (r != 1) {
                Box(plxmsg::TKind::Error, &TLanguage::Msg83);
                return -1;
            }
            Put(plxproj::kUpdate);
            m_Saved.Expect(S(plxui::TKeyedRows::KeyOf(m_LstItems, sel)));
        }
        return EndEntry();
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ProjectFile::QueueAddition(const std::string& title, const std::string& content, int color, int kind,
                                    int play)
{
    if (!g_ProjectFileOpt)
        return -1;
    return g_ProjectFileOpt->AddList.Append(TOneProjectFile(0, title, content, color, kind, play)) ? 1 : -1;
}

int TFRM_ProjectFile::QueueEdit(int id, const std::string& title, const std::string& content, int color, int kind,
                                int play)
{
    if (id == 0 || title.empty())
        return 0;
    if (!g_ProjectFileOpt)
        return -1;
    return g_ProjectFileOpt->EditList.Append(TOneProjectFile(id, title, content, color, kind, play)) ? 1 : -1;
}

int TFRM_ProjectFile::EndEntry()
{
    m_NewRow = -1;
    m_EditRow = -1;
    const int last = m_LstItems->RowCount() - 1;
    if (IsNewRow(last))
        m_LstItems->DeleteRow(last);
    SetBrowseState();
    return 1;
}

int TFRM_ProjectFile::DeleteChecked()
{
    try {
        // Not while an entry is open (the Delete key reaches here as well as
        // the button): the entry's row could go and its save land on another
        // item.
        if (m_NewRow >= 0 || m_EditRow >= 0)
            return 0;
        if (m_LstItems->CheckedCount() == 0)
            return 0;
        if (!plxui::ConfirmDelete(plxui::noun::ProjectionItems, plxui::TickedEntries(m_LstItems, 1)))
            return 0;
        // The ticked items by their identities: the rows' numbers may have
        // changed since the ticks were given.
        const QStringList ticked = plxui::TKeyedRows::TickedKeys(m_LstItems);
        TProjectFileVector gone;
        std::vector<QString> stay;
        TProjectFileVector kept;
        for (size_t k = 0; k < m_Items.size(); ++k) {
            if (ticked.contains(KeyOfItem(k))) {
                gone.push_back(m_Items[k]);
            } else {
                stay.push_back(KeyOfItem(k));
                kept.push_back(m_Items[k]);
            }
        }
        if (!g_ProjectFileOpt || !g_ProjectFileOpt->DelList.AppendAll(std::move(gone))) {
            Box(plxmsg::TKind::Error, &TLanguage::Msg81);
            return -1;
        }
        Put(plxproj::kRemove);
        ++m_RenumberingWrites;
        m_Items = std::move(kept);
        RenumberKeys(stay);
        ShowRows();
        FollowSelection();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ProjectFile::LeaveEntry()
{
    try {
        if (m_NewRow >= 0) {
            if (!Confirmed(&TLanguage::Msg93))
                return 0;
            m_NewRow = -1;
        }
        const int last = m_LstItems->RowCount() - 1;
        if (IsNewRow(last))
            m_LstItems->DeleteRow(last);
        if (m_EditRow >= 0) {
            if (!Confirmed(&TLanguage::Msg94))
                return 0;
            m_EditRow = -1;
        }
        SetBrowseState();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ProjectFile::MoveUp()
{
    const int sel = m_LstItems->Selected();
    if (sel < 0) {
        Box(plxmsg::TKind::Warning, &TLanguage::Msg95, plxmsg::mbOK | plxmsg::mbCancel);
        return 0;
    }
    if (sel == 0)
        return 0;
    return MoveItem(sel, sel - 1);
}

int TFRM_ProjectFile::MoveDown()
{
    const int sel = m_LstItems->Selected();
    if (sel < 0) {
        Box(plxmsg::TKind::Warning, &TLanguage::Msg95, plxmsg::mbOK | plxmsg::mbCancel);
        return 0;
    }
    if (sel >= m_LstItems->RowCount() - 1)
        return 0;
    return MoveItem(sel, sel + 1);
}

int TFRM_ProjectFile::MoveItem(int from, int to)
{
    try {
        // Both rows must hold stored items (never the new row), and no entry
        // may be open (a drag reaches here as well as the buttons): the move
        // would select another row, and the entry's save would land there.
        const int n = int(m_Items.size());
        if (from < 0 || to < 0 || from == to || from >= n || to >= n || m_NewRow >= 0 || m_EditRow >= 0)
            return 0;
        const int r = Reorder(from, to);
        m_LstItems->Select(to);
        FollowSelection();
        return r;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ProjectFile::Reorder(int from, int to)
{
    try {
        if (!g_ProjectFileOpt)
            return -1;
        TProjectFileVector edits;
        TOneProjectFile moved = m_Items[size_t(from)];
        moved.C001 = m_Items[size_t(to)].C001;
        if (to < from) {
            for (int k = to; k <= from - 1; ++k) {
                TOneProjectFile f = m_Items[size_t(k)];
                f.C001 += 1;
                edits.push_back(std::move(f));
            }
        } else {
            for (int k = from + 1; k <= to; ++k) {
                TOneProjectFile f = m_Items[size_t(k)];
                f.C001 -= 1;
                edits.push_back(std::move(f));
            }
        }
        edits.push_back(std::move(moved));
        // One batch, so that the rotation is written whole or not at all.
        if (!g_ProjectFileOpt->EditList.AppendAll(std::move(edits)))
            return -1;
        Put(plxproj::kReorder);
        ++m_RenumberingWrites;
        // The copy takes the new order at once, each item with its identity,
        // so that its tick and the highlight go with it.
        std::vector<QString> keys;
        std::vector<int> numbers;   // a Move leaves the numbers where they stand
        for (size_t k = 0; k < m_Items.size(); ++k) {
            keys.push_back(KeyOfItem(k));
            numbers.push_back(m_Items[k].C001);
        }
        TOneProjectFile item = m_Items[size_t(from)];
        const QString key = keys[size_t(from)];
        m_Items.erase(m_Items.begin() + from);
        m_Items.insert(m_Items.begin() + to, std::move(item));
        keys.erase(keys.begin() + from);
        keys.insert(keys.begin() + to, key);
        RenumberKeys(keys, numbers);
        ShowRows();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_ProjectFile::CheckAll()
{
    m_LstItems->TickAll(true);
    if (m_LstItems->RowCount() > 0 && m_NewRow < 0 && m_EditRow < 0) {
        m_BtnEdit->setEnabled(true);
        m_BtnDelete->setEnabled(true);
    }
    return 1;
}

int TFRM_ProjectFile::UncheckAll()
{
    m_LstItems->TickAll(false);
    if (m_LstItems->RowCount() > 0 && m_NewRow < 0 && m_EditRow < 0) {
        m_BtnEdit->setEnabled(false);
        m_BtnDelete->setEnabled(false);
    }
    return 1;
}

void TFRM_ProjectFile::SetBrowseState()
{
    FollowSelection();
    m_BtnNew->setEnabled(true);
    m_BtnEdit->setEnabled(false);
    m_BtnDelete->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(m_BtnCancel), static_cast<QWidget*>(m_EdtTitle),
                       static_cast<QWidget*>(m_ChkPlay), static_cast<QWidget*>(m_BtnSave)})
        w->setEnabled(false);
    SetPagesEditable(false);
}

void TFRM_ProjectFile::SetEntryState()
{
    for (QWidget* w : {static_cast<QWidget*>(m_BtnUp), static_cast<QWidget*>(m_BtnDown),
                       static_cast<QWidget*>(m_BtnNew), static_cast<QWidget*>(m_BtnEdit),
                       static_cast<QWidget*>(m_BtnDelete)})
        w->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(m_BtnCancel), static_cast<QWidget*>(m_EdtTitle),
                       static_cast<QWidget*>(m_ChkPlay), static_cast<QWidget*>(m_BtnSave)})
        w->setEnabled(true);
    SetPagesEditable(true);
}

void TFRM_ProjectFile::closeEvent(QCloseEvent* e)
{
    if (LeaveEntry() == 0) {
        e->ignore();
        return;
    }
    TPlxForm::closeEvent(e);
}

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
            RefreshList();
            if (m_NewRow < 0 && m_EditRow < 0)
                m_Saved.Follow(m_LstItems, [this] { SelectRow(); }, m_BtnEdit);
            break;
        case Failed(kLoad):             // 0x8130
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
            m_RenumberingWrites = std::max(0, m_RenumberingWrites - 1);
            Box(plxmsg::TKind::Information, &TLanguage::Msg80);
            Put(kLoad);
            break;
        case Failed(kRemove):
            m_RenumberingWrites = std::max(0, m_RenumberingWrites - 1);
            Box(plxmsg::TKind::Error, &TLanguage::Msg81);
            // The list took the items out already: it shows the store's.
            Put(kLoad);
            break;
        case Done(kReorder):
            m_RenumberingWrites = std::max(0, m_RenumberingWrites - 1);
            Put(kLoad);
            break;
        case Failed(kReorder):
            m_RenumberingWrites = std::max(0, m_RenumberingWrites - 1);
            // The list showed the new order already: it shows the store's.
            Put(kLoad);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::WndProc(msg);
}
