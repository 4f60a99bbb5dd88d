/*
 * Lets an operator list, add, change and delete door terminals. The list shows m_Doors, a sorted
 * copy of the store's rows, while m_Adding and m_EditNumber say whether an entry is open and which
 * one. Saving and deleting write nothing here: they append rows to the store's pending lists and
 * put a code, and the answer comes back through WndProc, which reports it and, after a success,
 * asks for a reload. The answer to that reload runs RefreshList. The entry list (m_Entries) works
 * the rows through ShowEntry, OpenEntry, DropOpenEntry and RemoveEntries.
 */
#include "TFRM_DoorInfoU.h"

#include "DoorsFormsU.h"
#include "TDoorCodesU.h"
#include "TDoorInfoOptU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFormBuildU.h"
#include "TDeleteQuestionU.h"
#include "TFormTextU.h"
#include "TEditRowsU.h"
#include "TGrowAnchorsU.h"
#include "TLanguageU.h"
#include "TNaturalOrderU.h"
#include "TNumberEditU.h"
#include "TPendingStoreU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QCloseEvent>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTextEdit>

#include <algorithm>
#include <exception>

using plxui::Q;
using plxui::S;
using plxui::Cap;
using plxui::LangOr;
using plxui::SongTi;
using plxui::Box;
using plxui::Confirmed;
using plxui::Put;

namespace {
// Layout of the client area.
constexpr int kListX = 10, kListY = 10, kListW = 345, kListH = 620, kListPanelH = 550;
constexpr int kRightX = kListX + kListW + 10, kRightW = 620;
constexpr int kDoorH = 150, kSettingsH = 460;
constexpr int kFieldH = 24;
// With the values above this is 365 + 620 + 10 = 995 wide and 150 + 460 + 90 = 700 high.
// BuildControls places everything within that size, and AnchorControls takes it as the base from
// which growth is shared out.
constexpr int kDesignW = kRightX + kRightW + 10, kDesignH = kDoorH + kSettingsH + 90;
// The list's share of the width beyond the design size; the right side
// takes the rest.
constexpr double kListShare = 1.0 / 3.0;
// The number is shown as it stands; every other text of a door is checked
// trimmed, as the store keeps it.
const char* const kNumberTaken = "已存在相同编号,请使用另外的编号";
// The stored values of H004, in the order of the radio buttons: index i belongs to m_RadTitle[i].
// ShowDoor and CheckFields both go through this table, and CheckFields compares with "2" directly
// for the custom title.
const char* const kTitleSources[3] = {"0", "1", "2"};

std::string Trimmed(const QString& s)
{
    return TPendingStore::Trim(S(s));
}
}

std::string TFRM_DoorInfo::NewRowCaption()
{
    return LangOr(&TLanguage::FRM_ProposalNew_Text6, "新建");
}

TFRM_DoorInfo::TFRM_DoorInfo(QWidget* parent) : TPlxForm(parent)
{
    try {
        setWindowTitle(QStringLiteral("门禁编辑"));
        setAttribute(Qt::WA_StyledBackground, true);
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                       | Qt::WindowMaximizeButtonHint);
        // The order counts: captions and looks write to controls that BuildControls has made, and
        // the anchors are added to controls that already stand at their design places.
        BuildControls();
        SetCaptions();
        SetIdleLook();
        AnchorControls();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    // Outside the try, so the window is registered even when a step above threw.
    plxwnd::Register(W_DoorInfo, this);
}

TFRM_DoorInfo::~TFRM_DoorInfo()
{
    plxui::UnregisterForm(W_DoorInfo, this, FRM_DoorInfo);
}

// Makes the controls at their design places with built-in captions, which SetCaptions then
// replaces by the language's texts. The entry list comes last because it is given the list, the
// number field and the Edit and Delete buttons. Returns 1, or -1 when a step threw.
int TFRM_DoorInfo::BuildControls()
{
    try {
        plxui::SkinMaximised(this, kDesignW, kDesignH);
        const QFont song = SongTi(10);
        auto button = [&](QWidget* parent, const char* text, auto action) {
            auto* b = plxui::FormButton(parent, QString::fromUtf8(text), song, 30);
            // The form is the connection's context object, so the action, which captures the form,
            // is not called after the form is gone.
            connect(b, &QPushButton::clicked, this, action);
            return b;
        };
        auto field = [&](QWidget* parent) {
            auto* e = new QLineEdit(parent);
            plxui::FormField(e, song);
            return e;
        };

        // --- the list
        m_GrpList = plxui::FormGroup(this, QStringLiteral("门禁列表"), song);
        m_GrpList->setGeometry(kListX, kListY, kListW, kListH);
        m_LstDoors = new TFRM_MemberGupListView(m_GrpList);
        m_LstDoors->setGeometry(6, 20, kListW - 12, kListPanelH);
        m_LstDoors->AddColumn("编号", 110);
        m_LstDoors->AddColumn("名称", 120);
        m_LstDoors->AddColumn("IP地址", 135);
        m_LstDoors->SetImages({QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Device.bmp", true))});
        // A double-click on a door opens it for a change (the first click
        // showed it).
        m_LstDoors->OnDblClick = [this] {
            // Nothing happens while an entry is open, so a double-click cannot replace what is
            // being typed, nor when no row is shown (empty key).
            if (OpenEntry().isEmpty() && !m_Entries->ShownKey().isEmpty())
                EditSelected();
        };
        m_BtnNew = button(m_GrpList, "新建", [this] { NewDoor(); });
        m_BtnEdit = button(m_GrpList, "编辑", [this] { EditSelected(); });
        m_BtnDelete = button(m_GrpList, "删除", [this] { DeleteChecked(); });
        m_BtnCancel = button(m_GrpList, "取消", [this] { CancelEdit(); });
        int x = 5;
        // The buttons start at 5, 90, 175 and 260, so the last ends at 340 within the group's 345.
        // They stand at 20 + 550 + 12 = 582, just below the list.
        for (QPushButton* b : {m_BtnNew, m_BtnEdit, m_BtnDelete, m_BtnCancel}) {
            b->setGeometry(x, 20 + kListPanelH + 12, 80, 30);
            x += 85;
        }

        // --- the door
        m_GrpDoor = plxui::FormGroup(this, QStringLiteral("编辑门禁"), song);
        m_GrpDoor->setGeometry(kRightX, kListY, kRightW, kDoorH);
        m_LblNumber = plxui::FormLabel(m_GrpDoor, QStringLiteral("门禁编号："), song);
        m_LblName = plxui::FormLabel(m_GrpDoor, QStringLiteral("门禁名称："), song);
        m_LblAddress = plxui::FormLabel(m_GrpDoor, QStringLiteral("门禁IP："), song);
        m_EdtNumber = field(m_GrpDoor);
        m_EdtName = field(m_GrpDoor);
        m_EdtAddress = field(m_GrpDoor);
        // The columns' widths: H001 20, H002 100, H003 50 characters.
        m_EdtNumber->setMaxLength(20);
        m_EdtName->setMaxLength(100);
        // Tighter than the column: the longest dotted IPv4 address, four groups of three digits
        // with three dots, has 15 characters.
        m_EdtAddress->setMaxLength(15);
        int y = 30;
        // Rows at 30, 68 and 106 (24 high plus a gap of 14); the last ends at 130 within the
        // group's 150.
        for (auto [label, edit] : {std::pair{m_LblNumber, m_EdtNumber}, std::pair{m_LblName, m_EdtName},
                                   std::pair{m_LblAddress, m_EdtAddress}}) {
            label->setGeometry(10, y, 160, kFieldH);
            edit->setGeometry(175, y, 430, kFieldH);
            y += kFieldH + 14;
        }

        // --- the settings
        m_GrpSettings = plxui::FormGroup(this, QStringLiteral("设置"), song);
        m_GrpSettings->setGeometry(kRightX, kListY + kDoorH + 10, kRightW, kSettingsH);
        m_PnlTitleSource = new QWidget(m_GrpSettings);
        m_PnlTitleSource->setGeometry(10, 25, 420, 190);
        const char* sources[3] = {"标题内容选择整个会议的总标题", "标题内容选择开始签到的日程标题",
                                  "标题内容选择自定义标题"};
        // The three buttons share one parent, so Qt keeps them exclusive: checking one clears the
        // others. They stand at 5, 35 and 65, and the last ends at 91, above the custom title at
        // 100.
        for (int i = 0; i < 3; ++i) {
            m_RadTitle[i] = new QRadioButton(QString::fromUtf8(sources[i]), m_PnlTitleSource);
            m_RadTitle[i]->setFont(song);
            m_RadTitle[i]->setGeometry(5, 5 + i * 30, 410, 26);
        }
        m_RadTitle[0]->setChecked(true);
        m_EdtCustomTitle = new QTextEdit(m_PnlTitleSource);
        m_EdtCustomTitle->setGeometry(10, 100, 400, 55);
        // Pasted formatting is dropped; only the plain text is stored, as CheckFields reads it
        // with toPlainText.
        m_EdtCustomTitle->setAcceptRichText(false);
        {
            QFont f = m_EdtCustomTitle->font();
            f.setPointSize(14);
            m_EdtCustomTitle->setFont(f);
            m_EdtCustomTitle->setAlignment(Qt::AlignCenter);
        }
        m_LblFontName = plxui::FormLabel(m_GrpSettings, QStringLiteral("标题字体名称："), song);
        m_LblFontName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_LblFontName->setGeometry(440, 30, 170, kFieldH);
        m_CmbFontName = new QFontComboBox(m_GrpSettings);
        m_CmbFontName->setGeometry(440, 30 + kFieldH + 4, 170, kFieldH + 2);
        m_CmbFontName->setCurrentFont(QFont("Arial"));
        // The edit text is set apart from the current font because CheckFields saves the text,
        // whatever font the box could select.
        m_CmbFontName->setEditText("Arial");
        m_LblFontSize = plxui::FormLabel(m_GrpSettings, QStringLiteral("标题字体大小："), song);
        m_LblFontSize->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_LblFontSize->setGeometry(440, 100, 170, kFieldH);
        m_EdtFontSize = new TNumberEdit(1, 100, 46, m_GrpSettings);
        m_EdtFontSize->setGeometry(440, 100 + kFieldH + 4, 100, kFieldH + 2);
        m_EdtFontSize->setAlignment(Qt::AlignCenter);

        m_LblWaiting = plxui::FormLabel(m_GrpSettings, QStringLiteral("等待签到时显示："), song);
        m_LblUnregistered = plxui::FormLabel(m_GrpSettings, QStringLiteral("发现未登记卡时显示："), song);
        m_LblNotAttending = plxui::FormLabel(m_GrpSettings, QStringLiteral("发现非与会卡时显示："), song);
        m_EdtWaiting = field(m_GrpSettings);
        m_EdtUnregistered = field(m_GrpSettings);
        m_EdtNotAttending = field(m_GrpSettings);
        y = 240;
        // Rows at 240, 284 and 328 (24 high plus a gap of 20), below the title panel, which ends
        // at 25 + 190 = 215.
        for (auto [label, edit] : {std::pair{m_LblWaiting, m_EdtWaiting}, std::pair{m_LblUnregistered, m_EdtUnregistered},
                                   std::pair{m_LblNotAttending, m_EdtNotAttending}}) {
            label->setGeometry(10, y, 260, kFieldH);
            edit->setGeometry(275, y, 200, kFieldH);
            edit->setMaxLength(50);
            y += kFieldH + 20;
        }

        // --- Save and Back
        const int bottom = kListY + kDoorH + 10 + kSettingsH + 15;
        m_BtnSave = button(this, "保存数据", [this] { Save(); });
        // Both buttons stand at 10 + 150 + 10 + 460 + 15 = 645 and end at 678, within the design
        // height of 700. Save covers 795 to 885 and Back 895 to 985, level with the right edge of
        // the groups.
        m_BtnSave->setGeometry(kRightX + kRightW - 190, bottom, 90, 33);
        // Closing goes through closeEvent, so an open entry is asked about before the window goes.
        m_BtnBack = button(this, "返回上级", [this] { close(); });
        SetDialogButtons(nullptr, m_BtnBack);
        m_BtnBack->setGeometry(kRightX + kRightW - 90, bottom, 90, 33);

        // --- the entry list: the form follows the highlighted door
        m_Entries = new plxui::TEntryList(
            m_LstDoors, *this,
            {plxui::noun::Doors, 1, nullptr, NewRowCaption(), m_EdtNumber, m_BtnEdit, m_BtnDelete});
        // Object names stay the same in every language, unlike the captions, so a control can be
        // looked up by them.
        m_LstDoors->setObjectName(QStringLiteral("Entries"));
        m_BtnNew->setObjectName(QStringLiteral("New"));
        m_BtnEdit->setObjectName(QStringLiteral("Edit"));
        m_BtnDelete->setObjectName(QStringLiteral("Delete"));
        m_BtnCancel->setObjectName(QStringLiteral("Cancel"));
        m_BtnSave->setObjectName(QStringLiteral("Save"));
        m_EdtNumber->setObjectName(QStringLiteral("FirstField"));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_DoorInfo::SetCaptions()
{
    try {
        setWindowTitle(Cap(&TLanguage::FRM_DoorInfo_text1, "门禁编辑"));
        m_GrpList->setTitle(Cap(&TLanguage::FRM_DoorInfo_text2, "门禁列表"));
        m_GrpDoor->setTitle(Cap(&TLanguage::FRM_DoorInfo_text3, "编辑门禁"));
        m_LblNumber->setText(Cap(&TLanguage::FRM_DoorInfo_text4, "门禁编号："));
        m_LblName->setText(Cap(&TLanguage::FRM_DoorInfo_text5, "门禁名称："));
        m_LblAddress->setText(Cap(&TLanguage::FRM_DoorInfo_text6, "门禁IP："));
        m_GrpSettings->setTitle(Cap(&TLanguage::FRM_DoorInfo_text7, "设置"));
        m_LblFontName->setText(Cap(&TLanguage::FRM_DoorInfo_text8, "标题字体名称："));
        m_LblFontSize->setText(Cap(&TLanguage::FRM_DoorInfo_text9, "标题字体大小："));
        m_LblWaiting->setText(Cap(&TLanguage::FRM_DoorInfo_text10, "等待签到时显示："));
        m_LblUnregistered->setText(Cap(&TLanguage::FRM_DoorInfo_text11, "发现未登记卡时显示："));
        m_LblNotAttending->setText(Cap(&TLanguage::FRM_DoorInfo_text12, "发现非与会卡时显示："));
        m_LstDoors->SetColumnCaption(0, S(Cap(&TLanguage::FRM_DoorInfo_text13, "编号")));
        m_LstDoors->SetColumnCaption(1, S(Cap(&TLanguage::FRM_DoorInfo_text14, "名称")));
        m_LstDoors->SetColumnCaption(2, S(Cap(&TLanguage::FRM_DoorInfo_text15, "IP地址")));
        m_BtnNew->setText(Cap(&TLanguage::FRM_DoorInfo_text16, "新建"));
        m_BtnEdit->setText(Cap(&TLanguage::FRM_DoorInfo_text17, "编辑"));
        m_BtnDelete->setText(Cap(&TLanguage::FRM_DoorInfo_text18, "删除"));
        m_BtnCancel->setText(Cap(&TLanguage::FRM_DoorInfo_text19, "取消"));
        m_BtnSave->setText(Cap(&TLanguage::FRM_DoorInfo_text20, "保存数据"));
        m_BtnBack->setText(Cap(&TLanguage::FRM_DoorInfo_text21, "返回上级"));
        m_RadTitle[0]->setText(Cap(&TLanguage::FRM_DoorInfo_text22, "标题内容选择整个会议的总标题"));
        m_RadTitle[1]->setText(Cap(&TLanguage::FRM_DoorInfo_text23, "标题内容选择开始签到的日程标题"));
        m_RadTitle[2]->setText(Cap(&TLanguage::FRM_DoorInfo_text24, "标题内容选择自定义标题"));
        // These three are contents of fields, not captions: the default texts of a door, the same
        // as in BlankDoor. SetCaptions therefore belongs before a door is shown; called during an
        // entry it would overwrite what was typed.
        m_EdtWaiting->setText(Cap(&TLanguage::FRM_DoorInfo_text28, "请签到！"));
        m_EdtUnregistered->setText(Cap(&TLanguage::FRM_DoorInfo_text29, "未登记人员"));
        m_EdtNotAttending->setText(Cap(&TLanguage::FRM_DoorInfo_text30, "非与会人员"));
        m_LstDoors->SetPopupCaptions(S(Cap(&TLanguage::FRM_DoorInfo_text31, "全选")),
                                     S(Cap(&TLanguage::FRM_DoorInfo_text32, "清除")));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Each set of four numbers gives the share of the extra window size that goes to a control's left,
// top, width and height. In a window 1295 wide, 300 beyond the design, the list group widens by
// 100 to 445, and the right groups move by 100 to 465 and widen by 200 to 820. They end at 1285,
// which keeps the margin of 10.
void TFRM_DoorInfo::AnchorControls()
{
    constexpr double list = kListShare, right = 1.0 - kListShare;
    m_Grow = std::make_unique<TGrowAnchors>(QSize(kDesignW, kDesignH));
    m_Grow->Add(m_GrpList, {0, 0, list, 1});
    m_Grow->Add(m_LstDoors, {0, 0, list, 1});
    for (QPushButton* b : {m_BtnNew, m_BtnEdit, m_BtnDelete, m_BtnCancel})
        m_Grow->Add(b, {0, 1, 0, 0});
    m_Grow->Add(m_GrpDoor, {list, 0, right, 0});
    // A child's place is relative to its group, which has moved already, so these fields only
    // widen.
    for (QLineEdit* e : {m_EdtNumber, m_EdtName, m_EdtAddress})
        m_Grow->Add(e, {0, 0, right, 0});
    m_Grow->Add(m_GrpSettings, {list, 0, right, 1});
    m_Grow->Add(m_PnlTitleSource, {0, 0, right, 0});
    m_Grow->Add(m_EdtCustomTitle, {0, 0, right, 0});
    // The title panel to their left widens by the same share, so moving these by it keeps the gap
    // between the panel's end at 430 and their start at 440.
    for (QWidget* w : {static_cast<QWidget*>(m_LblFontName), static_cast<QWidget*>(m_CmbFontName),
                       static_cast<QWidget*>(m_LblFontSize), static_cast<QWidget*>(m_EdtFontSize)})
        m_Grow->Add(w, {right, 0, 0, 0});
    for (QLineEdit* e : {m_EdtWaiting, m_EdtUnregistered, m_EdtNotAttending})
        m_Grow->Add(e, {0, 0, right, 0});
    // Children of the form itself, so they move by the whole extra width and height to stay in the
    // lower right corner.
    for (QPushButton* b : {m_BtnSave, m_BtnBack})
        m_Grow->Add(b, {1, 1, 0, 0});
    // Resizes that came before m_Grow was made were not applied, so the present size is applied
    // here.
    m_Grow->Apply(size());
}

// A resize may arrive while the form is still being built, before AnchorControls has made m_Grow,
// hence the test.
void TFRM_DoorInfo::resizeEvent(QResizeEvent* e)
{
    TPlxForm::resizeEvent(e);
    if (m_Grow)
        m_Grow->Apply(size());
}

// ---------------------------------------------------------------- looks

void TFRM_DoorInfo::SetFieldsEnabled(bool numberOn, bool othersOn)
{
    m_EdtNumber->setEnabled(numberOn);
    // Disabling the title panel also disables its children, the radio buttons and the custom
    // title, so they are not listed.
    for (QWidget* w : {static_cast<QWidget*>(m_EdtName), static_cast<QWidget*>(m_EdtAddress),
                       static_cast<QWidget*>(m_PnlTitleSource), static_cast<QWidget*>(m_CmbFontName),
                       static_cast<QWidget*>(m_EdtFontSize), static_cast<QWidget*>(m_EdtWaiting),
                       static_cast<QWidget*>(m_EdtUnregistered), static_cast<QWidget*>(m_EdtNotAttending)})
        w->setEnabled(othersOn);
}

// Edit and Delete follow the entry list's rule in every look.
void TFRM_DoorInfo::SetIdleLook()
{
    SetFieldsEnabled(false, false);
    m_BtnNew->setEnabled(true);
    m_BtnCancel->setEnabled(false);
    m_BtnSave->setEnabled(false);
    // The entry list is the last thing BuildControls makes, and the constructor calls this even
    // after a build that stopped early, hence the test.
    if (m_Entries)
        m_Entries->UpdateActions();
}

void TFRM_DoorInfo::SetAddingLook()
{
    SetFieldsEnabled(true, true);
    m_BtnNew->setEnabled(false);
    m_BtnCancel->setEnabled(true);
    m_BtnSave->setEnabled(true);
    if (m_Entries)
        m_Entries->UpdateActions();
}

void TFRM_DoorInfo::SetEditingLook()
{
    SetAddingLook();
    // Must follow SetAddingLook, which enables the number. The number is the key by which a stored
    // door is found, so a change may not touch it.
    m_EdtNumber->setEnabled(false);
}

// ---------------------------------------------------------------- the list

int TFRM_DoorInfo::IndexOfNumber(const std::string& number) const
{
    // Trimmed first, so " 12 " finds door "12"; the comparison is then exact, and "012" does not.
    // An empty number finds nothing (-1). The index holds only until RefreshList fills m_Doors
    // again.
    const std::string n = TPendingStore::Trim(number);
    if (n.empty())
        return -1;
    for (size_t i = 0; i < m_Doors.size(); ++i)
        if (m_Doors[i].H001 == n)
            return int(i);
    return -1;
}

// Copies the store's doors, sorts them, closes an entry whose door is gone and fills the rows
// again. An entry open on a door that is still stored stays open. Without a store the list becomes
// empty. Returns 1, or -1 on a failure.
int TFRM_DoorInfo::RefreshList()
{
    try {
        m_Doors.clear();
        if (g_DoorInfoOpt)
            g_DoorInfoOpt->CopyDoors(m_Doors);
        // Sorted before the rows are filled, because row k is made from m_Doors[k].
        std::stable_sort(m_Doors.begin(), m_Doors.end(), [](const TOneDoorInfo& a, const TOneDoorInfo& b) {
            return plxorder::NaturalLess(a.H001, b.H001);
        });
        // The door open for a change went away: nothing is left that its
        // Save could change, so the entry closes and the form empties.
        if (!m_EditNumber.empty() && IndexOfNumber(m_EditNumber) < 0)
            EndEntry();
        m_LstDoors->setUpdatesEnabled(false);
        // A door is known by its number (not changed once stored).
        plxui::RefreshRows(*m_Entries, m_LstDoors, int(m_Doors.size()), [this](int k) {
            // The number is the row's key and also the text of its first column; name and address
            // fill the other two.
            const TOneDoorInfo& d = m_Doors[size_t(k)];
            return plxui::TRowText{d.H001, {d.H002, d.H003}, d.H001};
        });
        m_LstDoors->setUpdatesEnabled(true);
        return 1;
    } catch (const std::exception&) {
        // Painting was switched off above and has to come back on this way out too, or the list
        // would stay frozen on the screen.
        m_LstDoors->setUpdatesEnabled(true);
        return -1;
    }
}

// The door ShowEntry shows when a key has no stored door: number, name and address are left as a
// new record has them, and the rest gets defaults. These repeat what BuildControls and SetCaptions
// put into the fields, so a change of a default has to be made in both places.
TOneDoorInfo TFRM_DoorInfo::BlankDoor()
{
    TOneDoorInfo d;
    d.H004 = kTitleSources[0];
    d.H006 = "Arial";
    d.H007 = 46;
    d.H008 = LangOr(&TLanguage::FRM_DoorInfo_text28, "请签到！");
    d.H009 = LangOr(&TLanguage::FRM_DoorInfo_text29, "未登记人员");
    d.H010 = LangOr(&TLanguage::FRM_DoorInfo_text30, "非与会人员");
    return d;
}

void TFRM_DoorInfo::ShowDoor(const TOneDoorInfo& d)
{
    m_EdtNumber->setText(Q(d.H001));
    m_EdtName->setText(Q(d.H002));
    m_EdtAddress->setText(Q(d.H003));
    for (int i = 0; i < 3; ++i)
        if (d.H004 == kTitleSources[i])
            m_RadTitle[i]->setChecked(true);
    m_EdtCustomTitle->setPlainText(Q(d.H005));
    // setAlignment works on the paragraphs of the selection, and the new text may have several
    // lines, so all of it is selected before it is centred. Moving the cursor to the end then
    // drops the selection.
    m_EdtCustomTitle->selectAll();
    m_EdtCustomTitle->setAlignment(Qt::AlignCenter);
    m_EdtCustomTitle->moveCursor(QTextCursor::End);
    m_CmbFontName->setCurrentFont(QFont(Q(d.H006)));
    // When the stored font is not installed here, the box may select another one. Writing the
    // stored name back keeps the next Save from replacing it.
    m_CmbFontName->setEditText(Q(d.H006));
    m_EdtFontSize->setValue(d.H007);
    m_EdtWaiting->setText(Q(d.H008));
    m_EdtUnregistered->setText(Q(d.H009));
    m_EdtNotAttending->setText(Q(d.H010));
}

// An empty key, or one that no stored door has, shows the blank door. The index is looked up anew
// on each call because a reload can move the doors.
void TFRM_DoorInfo::ShowEntry(const QString& key)
{
    try {
        const int i = IndexOfNumber(S(key));
        ShowDoor(i >= 0 ? m_Doors[size_t(i)] : BlankDoor());
    } catch (const std::exception&) {
    }
}

// An empty answer means that no entry is open, which is how NewDoor, EditSelected and Save test
// for it. At most one of m_Adding and m_EditNumber is set, since both openers refuse while an
// entry is open.
QString TFRM_DoorInfo::OpenEntry() const
{
    if (m_Adding)
        return plxui::TEntryList::NewKey();
    return Q(m_EditNumber);
}

// Asks before typed work is given up, with a question of its own for a new door and for a change.
// A refusal returns false and leaves the entry open. With nothing open no question is asked and
// the answer is true.
bool TFRM_DoorInfo::DropOpenEntry()
{
    if (m_Adding && !Confirmed(&TLanguage::Msg93))
        return false;
    if (!m_EditNumber.empty() && !Confirmed(&TLanguage::Msg94))
        return false;
    EndEntry();
    return true;
}

// Passes copies of the whole rows to the delete list; a key without a stored door is skipped. The
// result of the deletion comes later, as a message to WndProc.
bool TFRM_DoorInfo::RemoveEntries(QStringList& keys)
{
    // m_Doors stays the store's copy until the reload that follows.
    TDoorInfoVector batch;
    for (const QString& key : keys)
        if (const int i = IndexOfNumber(S(key)); i >= 0)
            batch.push_back(m_Doors[size_t(i)]);
    if (g_DoorInfoOpt)
        g_DoorInfoOpt->DelList.AppendAll(std::move(batch));
    // Put after the rows were appended, so that they are in the list when the code is handled.
    Put(plxdoor::kRemove);
    return true;
}

// ---------------------------------------------------------------- entries

int TFRM_DoorInfo::NewDoor()
{
    try {
        // One entry at a time: 0 while a new door or a change is open.
        if (!OpenEntry().isEmpty())
            return 0;
        // A new door starts from the texts and fonts of the door shown last
        // (or the defaults); its number, name and address are typed anew.
        m_Adding = true;
        // m_Adding is set before this, so OpenEntry already names the new door while the buttons
        // and the entry list are brought up to date.
        SetAddingLook();
        for (QLineEdit* e : {m_EdtNumber, m_EdtName, m_EdtAddress})
            e->clear();
        m_Entries->AddNewRow();
        m_EdtNumber->setFocus();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_DoorInfo::EditSelected()
{
    try {
        if (!OpenEntry().isEmpty())
            return 0;
        const QString key = m_Entries->ShownKey();
        // The row of an unsaved door has a key but nothing stored behind it, so it counts as not
        // found, as does an empty key, and the operator gets the warning.
        const int i = key == plxui::TEntryList::NewKey() ? -1 : IndexOfNumber(S(key));
        if (i < 0) {
            Box(plxmsg::TKind::Warning, &TLanguage::Msg64);
            return 0;
        }
        // The fields show the door that is changed, as stored.
        ShowDoor(m_Doors[size_t(i)]);
        // From here on the entry is open and Save means a change. It is set after ShowDoor, so a
        // failure there leaves no entry open. The number comes from the stored row, not from the
        // field.
        m_EditNumber = m_Doors[size_t(i)].H001;
        SetEditingLook();
        m_EdtName->setFocus();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// The result also decides in closeEvent whether the window may close: 0 or less keeps it open.
int TFRM_DoorInfo::CancelEdit()
{
    try {
        return m_Entries->CancelOpen();
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_DoorInfo::DeleteChecked()
{
    return m_Entries->DeleteTicked();
}

// Reads the fields into d from top to bottom and returns the text of the first fault found, or an
// empty string when all is well; only then is d complete. Save passes a fresh record, so a column
// not set here goes out with its default value, in a change too.
std::string TFRM_DoorInfo::CheckFields(TOneDoorInfo& d) const
{
    // A change keeps the number it was opened with, whatever the field holds.
    d.H001 = !m_EditNumber.empty() ? m_EditNumber : Trimmed(m_EdtNumber->text());
    if (d.H001.empty())
        return LangOr(&TLanguage::Msg114, "门禁编号不能为空！");
    // Only a new door is checked for a taken number; a changed door would find itself.
    if (m_Adding && IndexOfNumber(d.H001) >= 0)
        return kNumberTaken;
    d.H002 = Trimmed(m_EdtName->text());
    if (d.H002.empty())
        return LangOr(&TLanguage::Msg115, "门禁名称不能为空！");
    d.H003 = Trimmed(m_EdtAddress->text());
    if (d.H003.empty())
        return LangOr(&TLanguage::Msg116, "门禁IP不能为空！");
    if (!TDoorInfoOpt::IsIPv4(d.H003))
        return LangOr(&TLanguage::FRM_DoorInfo_New_Text1, "门禁IP地址无效，请输入IPv4地址，例如 192.168.1.20！");
    // The door's own row is left out by its number: door 3 may keep its address but not take that
    // of door 5. The check runs on the rows of the last reload, so the store can still refuse the
    // address later (drAddressTaken in ShowWriteFailure).
    for (const TOneDoorInfo& other : m_Doors)
        if (other.H003 == d.H003 && other.H001 != d.H001)
            return LangOr(&TLanguage::FRM_DoorInfo_New_Text2, "已有门禁使用该IP地址，请使用另外的IP地址！");
    d.H004.clear();
    for (int i = 0; i < 3; ++i)
        if (m_RadTitle[i]->isChecked())
            d.H004 = kTitleSources[i];
    if (d.H004.empty())
        return LangOr(&TLanguage::Msg117, "请选择标题内容！");
    // The custom title is stored with every title source, so it is kept while another source is
    // chosen; it must be filled in only for source "2".
    d.H005 = Trimmed(m_EdtCustomTitle->toPlainText());
    if (d.H004 == "2" && d.H005.empty())
        return LangOr(&TLanguage::Msg118, "自定义标题不能为空！");
    d.H006 = Trimmed(m_CmbFontName->currentText());
    d.H007 = m_EdtFontSize->IntValue();
    d.H008 = Trimmed(m_EdtWaiting->text());
    if (d.H008.empty())
        return LangOr(&TLanguage::Msg119, "等待签到时显示的内容不能为空！");
    d.H009 = Trimmed(m_EdtUnregistered->text());
    if (d.H009.empty())
        return LangOr(&TLanguage::Msg120, "发现未登记卡时显示的内容不能为空！");
    d.H010 = Trimmed(m_EdtNotAttending->text());
    if (d.H010.empty())
        return LangOr(&TLanguage::Msg121, "发现非与会卡时显示的内容不能为空！");
    d.H011 = "2";
    return std::string();
}

// Checks the fields, queues the door and closes the entry without waiting for the write; success
// or refusal arrives later in WndProc. Returns 1 when queued, 0 when nothing is open or a check
// failed (the entry then stays open), -1 on a failure.
int TFRM_DoorInfo::Save()
{
    try {
        // Nothing open: nothing to save.
        if (OpenEntry().isEmpty())
            return 0;
        TOneDoorInfo door;
        const std::string why = CheckFields(door);
        if (!why.empty()) {
            Box(plxmsg::TKind::Warning, why);
            return 0;
        }
        const bool adding = m_Adding;
        // The door saved is highlighted and shown once the reload holds it.
        m_Entries->ExpectSaved(door.H001);
        // The door is moved away here, so ExpectSaved had to take its number before. The same flag
        // picks the list here and the code below; the two must agree.
        if (g_DoorInfoOpt)
            (adding ? g_DoorInfoOpt->AddList : g_DoorInfoOpt->EditList).Append(std::move(door));
        Put(adding ? plxdoor::kInsert : plxdoor::kUpdate);
        m_Entries->RemoveNewRow();
        EndEntry();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Clears both marks before the look is set, so that the entry list finds no open entry when it
// updates Edit and Delete. The texts in the fields are left as they are.
void TFRM_DoorInfo::EndEntry()
{
    m_Adding = false;
    m_EditNumber.clear();
    SetIdleLook();
}

// ---------------------------------------------------------------- window

void TFRM_DoorInfo::ShowWriteFailure(int refusal, std::string TLanguage::*failed)
{
    // A refusal with a known reason gets its own text, and a reload follows. Any other value shows
    // the general text of the write that failed and returns without a reload.
    switch (refusal) {
    case drNumberTaken:
        Box(plxmsg::TKind::Warning, kNumberTaken);
        break;
    case drBadAddress:
        Box(plxmsg::TKind::Warning,
            LangOr(&TLanguage::FRM_DoorInfo_New_Text1, "门禁IP地址无效，请输入IPv4地址，例如 192.168.1.20！"));
        break;
    case drAddressTaken:
        Box(plxmsg::TKind::Warning,
            LangOr(&TLanguage::FRM_DoorInfo_New_Text2, "已有门禁使用该IP地址，请使用另外的IP地址！"));
        break;
    default:
        Box(plxmsg::TKind::Error, failed);
        return;
    }
    // The list shows again what is stored.
    Put(plxdoor::kLoad);
}

void TFRM_DoorInfo::closeEvent(QCloseEvent* e)
{
    // CancelEdit deals with an open entry first; when it answers 0 or less, the close is ignored
    // and the window stays.
    int r = 1;
    try {
        r = CancelEdit();
    } catch (...) {
        // Only what CancelEdit does not catch itself gets here, and then the window closes.
        r = 1;
    }
    if (r <= 0) {
        e->ignore();
        return;
    }
    TPlxForm::closeEvent(e);
}

// Returns true for the messages handled here. Everything else goes to the base class, as does a
// message whose handling threw.
bool TFRM_DoorInfo::WndProc(TWinMsgEvent& msg)
{
    // The writes: the box of success (after which the list is reloaded)
    // and the text of a failure with no reason of its own.
    struct TWrite {
        int Code;
        // Pointers to members rather than texts: the table is built once, but each text is read
        // from the language when its box is shown.
        std::string TLanguage::*Done;
        std::string TLanguage::*Failed;
    };
    static const TWrite kWrites[] = {{plxdoor::kInsert, &TLanguage::Msg78, &TLanguage::Msg79},
                                     {plxdoor::kUpdate, &TLanguage::Msg82, &TLanguage::Msg83},
                                     {plxdoor::kRemove, &TLanguage::Msg80, &TLanguage::Msg81}};
    try {
        // The codes of success and failure are derived from the request's code, so one row of the
        // table covers both answers to a write.
        for (const TWrite& w : kWrites) {
            if (msg.Msg == plxdoor::Done(w.Code)) {
                Box(plxmsg::TKind::Information, w.Done);
                // Put once the box has returned; the rows change only when the load's own answer
                // reaches RefreshList below.
                Put(plxdoor::kLoad);
                return true;
            }
            if (msg.Msg == plxdoor::Failed(w.Code)) {
                // WParam carries the reason of the refusal, which ShowWriteFailure turns into a
                // text.
                ShowWriteFailure(int(msg.WParam), w.Failed);
                return true;
            }
        }
        switch (msg.Msg) {
        case plxdoor::kStepDone:
        case plxdoor::Done(plxdoor::kLoad):
            RefreshList();
            return true;
        case plxdoor::kStepFail:
        case plxdoor::Failed(plxdoor::kLoad):
            Box(plxmsg::TKind::Error, &TLanguage::Msg113);
            return true;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::WndProc(msg);
}
