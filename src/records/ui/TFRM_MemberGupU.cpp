/*
 * Runs the window in which delegate groups are created, renamed and deleted and delegates are
 * assigned to them by dragging. Data comes in through WndProc: a worker's code makes the window
 * copy a shared store into m_MemberCopy, m_GroupCopy or m_DetailCopy, and the show methods fill
 * the lists from these copies. Changes go out the other way, as an entry appended to one of
 * g_MemberGupOpt's request lists and a code sent with Put, whose reply leads to a reload. m_Open
 * holds the key of the group being entered or renamed and is empty otherwise; it decides what the
 * buttons may do.
 */
#include "TFRM_MemberGupU.h"

#include "RecordsFormsU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFormBuildU.h"
#include "TDeleteQuestionU.h"
#include "TEditRowsU.h"
#include "TKeyedRowsU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMemberFilterU.h"
#include "TMemberGupOptU.h"
#include "TMemberVectorOptU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TNaturalOrderU.h"
#include "TPendingStoreU.h"
#include "TRecordsCodesU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using plxui::Q;
using plxui::S;
using plxui::TText;
using plxui::Lang;
using plxui::LangOr;
using plxui::Cap;
using plxui::SongTi;
using plxui::Box;
using plxui::Confirmed;
using plxui::Put;

namespace {
// The seven filter kinds, in the order of the filter's column kinds.
struct TKindText {
    // Points to the member of TLanguage rather than holding its text, so the caption is looked up
    // when it is needed and not when the table is set up.
    TText Member;
    const char* Default;
};
// The position in the table is the filter kind: FilterMembers casts the combo box index straight
// to TMemberFilterKind. Table and enumeration have to change together, and a table with too few
// rows still compiles, with empty entries at its end.
const TKindText kKinds[mfkCount] = {
    {&TLanguage::TFRM_SeatByMem_text15, "全部包含"}, {&TLanguage::TFRM_SeatByMem_text16, "名字包含"},
    {&TLanguage::TFRM_SeatByMem_text17, "代表团包含"}, {&TLanguage::TFRM_SeatByMem_text18, "民族包含"},
    {&TLanguage::TFRM_SeatByMem_text19, "语言包含"}, {&TLanguage::TFRM_SeatByMem_text20, "单位包含"},
    {&TLanguage::TFRM_SeatByMem_text21, "职务包含"},
};

// Shows a progress window modally; false when it is not part of this build.
bool ShowProgress(TWndId id)
{
    return plxui::ShowFormModal(id);
}
}

std::string TFRM_MemberGup::NewRowCaption()
{
    return LangOr(&TLanguage::FRM_ProposalNew_Text6, "新建");
}

// Also serves as a mark: WndProc passes this text to ShowMembers after a full load, and
// ShowMembers compares it to decide whether the filter kind goes back to the first one.
std::string TFRM_MemberGup::AllKindText()
{
    return LangOr(kKinds[mfkAll].Member, kKinds[mfkAll].Default);
}

// Joins eight fields with hyphens for the tool tip. An empty field keeps its place, so two hyphens
// then stand side by side.
std::string TFRM_MemberGup::MemberHint(const TOneMember& m)
{
    return m.D001 + "-" + m.D002 + "-" + m.D003 + "-" + m.D004 + "-" + m.D005 + "-" + m.D006 + "-" + m.D011 + "-"
         + m.D012;
}

TFRM_MemberGup::TFRM_MemberGup(QWidget* parent) : TPlxForm(parent)
{
    // The order within the callback matters. BuildControls creates the widgets and m_Entries,
    // which SetIdleState uses at once; FillFilterKinds needs the combo box; ApplyCaptions comes
    // last and widens the finished buttons to their captions.
    plxui::BuildForm(this, W_MemberGup, QStringLiteral("人员分组"), [this] {
        BuildControls();
        SetIdleState();
        FillFilterKinds();
        ApplyCaptions();
    });
}

TFRM_MemberGup::~TFRM_MemberGup()
{
    plxui::UnregisterForm(W_MemberGup, this, FRM_MemberGup);
}

int TFRM_MemberGup::BuildControls()
{
    try {
        plxui::SkinMaximised(this, kDesignW, kDesignH);

        const QFont font = SongTi(11);
        auto box = [&](QWidget* parent, const char* title) {
            return plxui::FormGroup(parent, QString::fromUtf8(title), font);
        };
        auto button = [&](QWidget* parent, const char* text, auto action) {
            auto* b = plxui::FormButton(parent, QString::fromUtf8(text), font, 26);
            connect(b, &QPushButton::clicked, this, action);
            return b;
        };
        const QIcon groupIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_PriorityGup.bmp", true));
        // The order is fixed by MemberImage, which answers 1 for the second icon and 0 for the
        // first.
        const std::vector<QIcon> sexIcons = {QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Male.bmp", true)),
                                             QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Female.bmp", true))};
        // Both delegate lists are made here with the same columns and images. AddDroppedMembers
        // relies on that when it copies sub-items 0 and 1 and the image index from one list to the
        // other.
        auto memberList = [&](QWidget* parent) {
            auto* l = new TFRM_MemberGupListView(parent);
            l->setFont(font);
            l->AddColumn("编号", 80);
            l->AddColumn("姓名", 90);
            l->AddColumn("代表团", 180);
            l->SetImages(sexIcons);
            return l;
        };

        auto* root = new QHBoxLayout(this);
        root->setContentsMargins(10, 10, 10, 10);
        root->setSpacing(10);

        // --- left: the groups, and the editor of one group under them
        auto* left = new QVBoxLayout();
        root->addLayout(left, 3);
        m_GrpGroups = box(this, "人员分组列表");
        left->addWidget(m_GrpGroups, 1);
        auto* gv = new QVBoxLayout(m_GrpGroups);
        gv->setContentsMargins(8, 14, 8, 8);
        m_LstGroups = new TFRM_MemberGupListView(m_GrpGroups);
        m_LstGroups->setObjectName(QStringLiteral("Entries"));
        m_LstGroups->setFont(font);
        m_LstGroups->AddColumn("分组编号", 80);
        m_LstGroups->AddColumn("分组名称", 155);
        m_LstGroups->SetImages({groupIcon});
        m_LstGroups->OnDblClick = [this] {
            if (m_LstGroups->Selected() >= 0)
                EditGroup();
        };
        gv->addWidget(m_LstGroups, 1);
        auto* gb = new QHBoxLayout();
        gv->addLayout(gb);
        m_BtnNew = button(m_GrpGroups, "新建", [this] { NewGroup(); });
        m_BtnEdit = button(m_GrpGroups, "编辑", [this] { EditGroup(); });
        m_BtnDelete = button(m_GrpGroups, "删除", [this] { DeleteGroups(); });
        m_BtnCancel = button(m_GrpGroups, "取消", [this] { CancelEdit(); });
        for (QPushButton* b : {m_BtnNew, m_BtnEdit, m_BtnDelete, m_BtnCancel})
            gb->addWidget(b);
        m_BtnNew->setObjectName(QStringLiteral("New"));
        m_BtnEdit->setObjectName(QStringLiteral("Edit"));
        m_BtnDelete->setObjectName(QStringLiteral("Delete"));
        m_BtnCancel->setObjectName(QStringLiteral("Cancel"));

        m_GrpEdit = box(this, "编辑分组");
        left->addWidget(m_GrpEdit);
        auto* eg = new QGridLayout(m_GrpEdit);
        eg->setContentsMargins(8, 14, 8, 8);
        m_LblNumber = new QLabel(QStringLiteral("编    号："), m_GrpEdit);
        m_EdtNumber = new QLineEdit(m_GrpEdit);
        m_EdtNumber->setObjectName(QStringLiteral("FirstField"));
        m_LblName = new QLabel(QStringLiteral("名    称："), m_GrpEdit);
        m_EdtName = new QLineEdit(m_GrpEdit);
        for (QWidget* w : {static_cast<QWidget*>(m_LblNumber), static_cast<QWidget*>(m_EdtNumber),
                           static_cast<QWidget*>(m_LblName), static_cast<QWidget*>(m_EdtName)})
            w->setFont(font);
        eg->addWidget(m_LblNumber, 0, 0);
        eg->addWidget(m_EdtNumber, 0, 1);
        eg->addWidget(m_LblName, 1, 0);
        eg->addWidget(m_EdtName, 1, 1);

        // The group list and the group's form: a group is known by its number.
        plxui::TEntryListSetup setup;
        // The setup hands over pointers to the number field and to the Edit and Delete buttons, so
        // it can be filled only once these exist.
        setup.Noun = plxui::noun::Groups;
        setup.NameColumn = 1;
        setup.NothingTicked = &TLanguage::FRM_MemberGup_text31;
        setup.NewCaption = NewRowCaption();
        setup.FirstField = m_EdtNumber;
        setup.Edit = m_BtnEdit;
        setup.Delete = m_BtnDelete;
        m_Entries = new plxui::TEntryList(m_LstGroups, *this, std::move(setup));

        // --- middle: the members of the selected group
        m_GrpDetails = box(this, "分组明细");
        root->addWidget(m_GrpDetails, 4);
        auto* dv = new QVBoxLayout(m_GrpDetails);
        dv->setContentsMargins(8, 14, 8, 8);
        m_LstDetails = memberList(m_GrpDetails);
        m_LstDetails->OnDrop = [this](TFRM_MemberGupListView* source) { AddDroppedMembers(source); };
        m_LstDetails->OnDeleteKey = [this] { DeleteDetails(); };
        // The hook runs after the selection has followed the press, so Selected() already means
        // the row under the pointer. A left press on a delegate thus switches on the buttons that
        // showEvent had switched off.
        m_LstDetails->OnMouseDown = [this](Qt::MouseButton button, int) {
            if (button == Qt::LeftButton && m_LstDetails->Selected() >= 0)
                EnableDetailButtons(true);
        };
        dv->addWidget(m_LstDetails, 1);
        // One above the other, so that long captions keep the window narrow.
        auto* db = new QVBoxLayout();
        db->setSpacing(4);
        dv->addLayout(db);
        m_BtnSaveDetails = button(m_GrpDetails, "保存分组明细", [this] { SaveDetails(); });
        m_BtnDeleteDetails = button(m_GrpDetails, "删除分组明细", [this] { DeleteDetails(); });
        db->addWidget(m_BtnSaveDetails);
        db->addWidget(m_BtnDeleteDetails);

        // --- right: every delegate, the filter, and the three large buttons
        auto* right = new QVBoxLayout();
        root->addLayout(right, 4);
        m_GrpMembers = box(this, "全部与会人员列表");
        right->addWidget(m_GrpMembers, 1);
        auto* mv = new QVBoxLayout(m_GrpMembers);
        mv->setContentsMargins(8, 14, 8, 8);
        m_LstMembers = memberList(m_GrpMembers);
        // A drag needs both settings: the source has to know its target, or a press does not arm
        // the drag, and the target has to name the source it accepts, or AcceptsDropAt refuses the
        // drop.
        m_LstMembers->SetDragTarget(m_LstDetails);
        m_LstDetails->SetAcceptedSource(m_LstMembers);
        m_LstMembers->OnMouseDown = [this](Qt::MouseButton button, int row) { BeginMemberDrag(button, row); };
        mv->addWidget(m_LstMembers, 1);
        auto* fl = new QHBoxLayout();
        mv->addLayout(fl);
        m_CmbFilterKind = new QComboBox(m_GrpMembers);
        m_CmbFilterKind->setFont(font);
        m_EdtFilter = new QLineEdit(m_GrpMembers);
        m_EdtFilter->setFont(font);
        m_BtnFilter = button(m_GrpMembers, "开始筛选", [this] { FilterMembers(); });
        fl->addWidget(m_CmbFilterKind);
        fl->addWidget(m_EdtFilter, 1);
        fl->addWidget(m_BtnFilter);

        auto* big = new QHBoxLayout();
        big->addStretch(1);
        right->addLayout(big);
        m_BtnSaveGroup = button(this, "保存分组", [this] { SaveGroup(); });
        m_BtnSaveGroup->setObjectName(QStringLiteral("Save"));
        m_BtnMembers = button(this, "代表资料", [this] { plxui::MoveToForm(this, W_Members); });
        m_BtnBack = button(this, "返回上级", [this] { close(); });
        SetDialogButtons(nullptr, m_BtnBack);
        for (QPushButton* b : {m_BtnSaveGroup, m_BtnMembers, m_BtnBack}) {
            b->setMinimumSize(90, 33);
            big->addWidget(b);
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MemberGup::ApplyCaptions()
{
    try {
        setWindowTitle(Cap(&TLanguage::FRM_MemberGup_text1, "人员分组"));
        m_GrpGroups->setTitle(Cap(&TLanguage::FRM_MemberGup_text2, "人员分组列表"));
        m_GrpEdit->setTitle(Cap(&TLanguage::FRM_MemberGup_text3, "编辑分组"));
        m_GrpDetails->setTitle(Cap(&TLanguage::FRM_MemberGup_text4, "分组明细"));
        m_GrpMembers->setTitle(Cap(&TLanguage::FRM_MemberGup_text5, "全部与会人员列表"));
        m_LstGroups->SetColumnCaption(0, LangOr(&TLanguage::FRM_MemberGup_text6, "分组编号"));
        m_LstGroups->SetColumnCaption(1, LangOr(&TLanguage::FRM_MemberGup_text7, "分组名称"));
        // The two delegate lists share their column captions, as they share their columns.
        for (TFRM_MemberGupListView* l : {m_LstDetails, m_LstMembers}) {
            l->SetColumnCaption(0, LangOr(&TLanguage::FRM_MemberGup_text10, "编号"));
            l->SetColumnCaption(1, LangOr(&TLanguage::FRM_MemberGup_text11, "姓名"));
            l->SetColumnCaption(2, LangOr(&TLanguage::FRM_MemberGup_text12, "代表团"));
        }
        m_LblNumber->setText(Cap(&TLanguage::FRM_MemberGup_text13, "编    号："));
        m_LblName->setText(Cap(&TLanguage::FRM_MemberGup_text14, "名    称："));
        m_BtnSaveDetails->setText(Cap(&TLanguage::FRM_MemberGup_text15, "保存分组明细"));
        m_BtnDeleteDetails->setText(Cap(&TLanguage::FRM_MemberGup_text16, "删除分组明细"));
        m_BtnFilter->setText(Cap(&TLanguage::FRM_MemberGup_text17, "开始筛选"));
        m_BtnSaveGroup->setText(Cap(&TLanguage::FRM_MemberGup_text18, "保存分组"));
        m_BtnMembers->setText(Cap(&TLanguage::FRM_MemberGup_text19, "代表资料"));
        m_BtnBack->setText(Cap(&TLanguage::FRM_MemberGup_text20, "返回上级"));
        m_BtnNew->setText(Cap(&TLanguage::FRM_Members_text28, "新建"));
        m_BtnEdit->setText(Cap(&TLanguage::FRM_Members_text29, "编辑"));
        m_BtnDelete->setText(Cap(&TLanguage::FRM_Members_text30, "删除"));
        m_BtnCancel->setText(Cap(&TLanguage::FRM_Members_text31, "取消"));
        // These two captions also enable the lists' popup menus, which do not open while both
        // texts are empty.
        const std::string tickAll = LangOr(&TLanguage::FRM_MemberGup_text28, "全选");
        const std::string untickAll = LangOr(&TLanguage::FRM_MemberGup_text29, "清除");
        for (TFRM_MemberGupListView* l : {m_LstGroups, m_LstDetails, m_LstMembers})
            l->SetPopupCaptions(tickAll, untickAll);
        // Every caption stays whole; the window grows rather than cut one.
        for (QPushButton* b : {m_BtnNew, m_BtnEdit, m_BtnDelete, m_BtnCancel, m_BtnSaveDetails, m_BtnDeleteDetails,
                               m_BtnFilter, m_BtnSaveGroup, m_BtnMembers, m_BtnBack})
            b->setMinimumWidth(std::max(b->minimumWidth(), b->sizeHint().width()));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Adds the kinds in the order of kKinds, so that the index of the combo box can be read as the
// kind. It may be called again, since the box is emptied first.
int TFRM_MemberGup::FillFilterKinds()
{
    m_CmbFilterKind->clear();
    for (const TKindText& k : kKinds)
        m_CmbFilterKind->addItem(Cap(k.Member, k.Default));
    m_CmbFilterKind->setCurrentIndex(0);
    return 1;
}

// ----------------------------------------------------------- the states ---

void TFRM_MemberGup::EnableDetailButtons(bool on)
{
    m_BtnSaveDetails->setEnabled(on);
    m_BtnDeleteDetails->setEnabled(on);
}

// Nothing is being entered: both fields are locked and New is free. Edit and Delete are not set
// here; m_Entries received them in its setup, and UpdateActions sees to them at the end of each of
// the three state methods.
void TFRM_MemberGup::SetIdleState()
{
    m_BtnNew->setEnabled(true);
    m_BtnCancel->setEnabled(false);
    m_EdtNumber->setEnabled(false);
    m_EdtName->setEnabled(false);
    m_BtnSaveGroup->setEnabled(false);
    EnableDetailButtons(true);
    m_Entries->UpdateActions();
}

// The only state in which the number can be typed, since a new group still needs one. The detail
// buttons are off because the group is not stored yet and has no members to save or delete.
void TFRM_MemberGup::SetNewState()
{
    m_BtnNew->setEnabled(false);
    m_BtnCancel->setEnabled(true);
    m_EdtNumber->setEnabled(true);
    m_EdtName->setEnabled(true);
    m_BtnSaveGroup->setEnabled(true);
    EnableDetailButtons(false);
    m_Entries->UpdateActions();
}

// Only the name is open. The number identifies the group in the update request and in the lists,
// so it stays locked during a rename.
void TFRM_MemberGup::SetEditState()
{
    m_BtnNew->setEnabled(false);
    m_BtnCancel->setEnabled(true);
    m_EdtNumber->setEnabled(false);
    m_EdtName->setEnabled(true);
    m_BtnSaveGroup->setEnabled(true);
    EnableDetailButtons(false);
    m_Entries->UpdateActions();
}

// ------------------------------------------------------------ the lists ---

int TFRM_MemberGup::CopyMembers()
{
    TMemberVector& copy = m_MemberCopy.m_Items;
    // Both flags go down before the copy is tried. After a failure the copy is empty and no longer
    // waiting, so EnsureMemberCopy does not try again; the next reload does.
    m_MemberCopy.m_Waiting = false;
    m_MemberCopyUnmade = false;
    try {
        copy.clear();
        // Without a store the copy stays empty, which counts as success. The sort is stable, so
        // delegates whose numbers compare equal keep the store's order.
        if (g_MemberVectorOpt)
            g_MemberVectorOpt->Items.CopyAll(copy);
        // The list shows the delegates by their numbers' values.
        std::stable_sort(copy.begin(), copy.end(), TOneMember::NumberLess);
        return 1;
    } catch (const std::exception&) {
        copy.clear();
        return -1;
    }
}

int TFRM_MemberGup::FollowMembers()
{
    // While the window is hidden and no copy has been made, a reload is merely noted and showEvent
    // makes the copy. Once the flag is down, each reload copies at once, even with the window
    // hidden.
    if (m_MemberCopyUnmade && !isVisible()) {
        m_MemberCopy.m_Waiting = true;
        return 1;
    }
    return CopyMembers();
}

void TFRM_MemberGup::EnsureMemberCopy()
{
    if (m_MemberCopy.m_Waiting)
        CopyMembers();
}

int TFRM_MemberGup::CopyGroups()
{
    try {
        m_GroupCopy.clear();
        // An answer other than 0 means that the lock is not held, so nothing is unlocked on this
        // way out. The copy is then empty and the result is still 1.
        if (!g_MemberGupOpt || g_MemberGupOpt->LockItems() != 0)
            return 1;
        // The inner try exists for the lock. If an append throws, the items are unlocked first,
        // and the outer handler then empties the copy and answers -1.
        try {
            for (const TOneMemberGup& g : g_MemberGupOpt->Items)
                m_GroupCopy.emplace_back(g.J001, g.J002);
        } catch (...) {
            g_MemberGupOpt->UnlockItems();
            throw;
        }
        // Unlocked before the sort, which works on the copy alone and need not keep others waiting
        // for the store.
        g_MemberGupOpt->UnlockItems();
        // Numbers in the order of their values (1, 2, 10), not as text.
        std::stable_sort(m_GroupCopy.begin(), m_GroupCopy.end(), [](const TOneMemberGup& a, const TOneMemberGup& b) {
            return plxorder::NaturalLess(a.J001, b.J001);
        });
        return 1;
    } catch (const std::exception&) {
        m_GroupCopy.clear();
        return -1;
    }
}

// The members of the groups come from Details, apart from the numbers and names that CopyGroups
// reads from Items. A failure leaves the copy empty rather than half sorted.
int TFRM_MemberGup::CopyDetails()
{
    try {
        m_DetailCopy.clear();
        if (g_MemberGupOpt)
            g_MemberGupOpt->Details.CopyAll(m_DetailCopy);
        // A group's delegates by their numbers' values, as in the list beside it.
        for (TOneMemberGup& g : m_DetailCopy)
            std::stable_sort(g.Members.begin(), g.Members.end(), TOneMember::NumberLess);
        return 1;
    } catch (const std::exception&) {
        m_DetailCopy.clear();
        return -1;
    }
}

int TFRM_MemberGup::MemberImage(const TOneMember& m) const
{
    // D003 holds a displayed word, not a code, and is compared with the word of the current
    // language. Another value, an empty one included, gets image 0.
    return m.D003 == LangOr(&TLanguage::Global_Text2, "女") ? 1 : 0;
}

int TFRM_MemberGup::ShowMembers(const std::string& kind)
{
    try {
        m_LstMembers->ClearRows();
        // The filter kind is reset even when the window is hidden and the rows have to wait. The
        // later call from showEvent can therefore pass an empty text and leave the box as it is.
        if (kind == AllKindText())
            m_CmbFilterKind->setCurrentIndex(0);
        // Filling a hidden list is put off. The flag makes showEvent call this method again, and
        // by then isVisible() is true, so the same line lowers the flag.
        m_MembersPending = !isVisible();
        if (m_MembersPending)
            return 1;
        // Rows are added in the order of the copy, so row r is m_MemberCopy[r]. BeginMemberDrag
        // depends on this; sorting or deleting rows in the list alone would make it show the wrong
        // delegate.
        for (const TOneMember& m : m_MemberCopy)
            m_LstMembers->AddRow(m.D001, {m.D002, m.D004}, MemberImage(m));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MemberGup::RefreshGroups()
{
    // The result needs no check here: after a failed copy m_GroupCopy is empty, and the list then
    // shows no stored groups.
    CopyGroups();
    return ShowGroups();
}

int TFRM_MemberGup::ShowGroups()
{
    try {
        // The number serves both as the caption and as the key. A group with J001 "10" and J002
        // "A" becomes the caption "10", the sub-item "A" and the key "10", the text that FindGroup
        // later looks up.
        plxui::RefreshRows(*m_Entries, m_LstGroups, int(m_GroupCopy.size()), [this](int i) {
            const TOneMemberGup& g = m_GroupCopy[size_t(i)];
            return plxui::TRowText{g.J001, {g.J002}, g.J001};
        });
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_MemberGup::ShowEntry(const QString& key)
{
    // An empty key, or one that is not among the stored groups, gives -1 and empties both fields.
    // The detail buttons are switched on for a stored group, but never switched off here.
    const int k = key.isEmpty() ? -1 : FindGroup(S(key));
    m_EdtNumber->setText(k >= 0 ? Q(m_GroupCopy[size_t(k)].J001) : QString());
    m_EdtName->setText(k >= 0 ? Q(m_GroupCopy[size_t(k)].J002) : QString());
    ShowGroupDetails();
    if (k >= 0)
        EnableDetailButtons(true);
}

int TFRM_MemberGup::ShowGroupDetails()
{
    try {
        // The group comes from m_Entries, not from a parameter, so the same method serves a change
        // of selection and a reload. The rows are rebuilt from m_DetailCopy alone, which means
        // that delegates dropped in but not yet saved disappear.
        const std::string number = ShownGroup();
        m_LstDetails->ClearRows();
        for (const TOneMemberGup& g : m_DetailCopy) {
            if (number.empty() || g.J001 != number)
                continue;
            for (const TOneMember& m : g.Members)
                m_LstDetails->AddRow(m.D001, {m.D002, m.D004}, MemberImage(m));
            // A number stands for one group, so the search ends at the first match.
            break;
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MemberGup::FindGroup(const std::string& number) const
{
    // Only the argument is trimmed. The comparison is by text: " 12 " finds the group "12", but
    // "012" does not.
    const std::string t = TPendingStore::Trim(number);
    if (t.empty())
        return -1;
    for (size_t i = 0; i < m_GroupCopy.size(); ++i)
        if (m_GroupCopy[i].J001 == t)
            return int(i);
    return -1;
}

std::string TFRM_MemberGup::ShownGroup() const
{
    // The key counts only while its group is in m_GroupCopy. The row of a group still being
    // entered, or of one that a reload took away, therefore gives an empty text, which callers
    // treat as no group.
    const QString key = m_Entries->ShownKey();
    return !key.isEmpty() && FindGroup(S(key)) >= 0 ? S(key) : std::string();
}

int TFRM_MemberGup::NewRow() const
{
    return m_Open == plxui::TEntryList::NewKey() ? plxui::TKeyedRows::FindRow(m_LstGroups, m_Open) : -1;
}

int TFRM_MemberGup::EditRow() const
{
    // Three cases: nothing open gives -1, a new group gives -1 because NewRow answers for it, and
    // a rename gives the row whose key is the number in m_Open.
    return m_Open.isEmpty() || m_Open == plxui::TEntryList::NewKey() ? -1
                                                                      : plxui::TKeyedRows::FindRow(m_LstGroups, m_Open);
}

// ------------------------------------------------------- group editing ---

int TFRM_MemberGup::SelectGroup()
{
    // The entry list asks once the press that moved the highlight is over.
    QCoreApplication::sendPostedEvents(m_Entries, QEvent::MetaCall);
    // The calls queued for m_Entries have run by now, so ShownGroup answers for the new highlight
    // and not for the one before it.
    return ShownGroup().empty() ? 0 : 1;
}

int TFRM_MemberGup::NewGroup()
{
    try {
        // One entry at a time: a group being entered or renamed has to be saved or cancelled
        // before another one is begun.
        if (!m_Open.isEmpty())
            return 0;
        // A new group is numbered and named anew, and has no members yet.
        m_Entries->RemoveNewRow();
        m_Open = plxui::TEntryList::NewKey();
        m_Entries->AddNewRow();
        m_EdtNumber->clear();
        m_EdtName->clear();
        m_LstDetails->ClearRows();
        // Has to come before the focus is set, because the number field is locked until then and a
        // disabled widget takes no focus.
        SetNewState();
        if (m_EdtNumber->isVisible() && m_EdtNumber->isEnabled())
            m_EdtNumber->setFocus();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MemberGup::EditGroup()
{
    try {
        // Not while a new group is typed; the group being renamed stays so.
        if (!m_Open.isEmpty())
            return m_Open == plxui::TEntryList::NewKey() ? 0 : 1;
        // The stored group the form shows is the one renamed.
        const std::string number = ShownGroup();
        if (number.empty()) {
            Box(plxmsg::TKind::Warning, &TLanguage::Msg127);
            return 0;
        }
        // From here on SaveGroup takes the entry for a rename, since m_Open is neither empty nor
        // the key of a new group.
        m_Open = Q(number);
        SetEditState();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MemberGup::CancelEdit()
{
    try {
        return m_Entries->CancelOpen();
    } catch (const std::exception&) {
        return -1;
    }
}

// With nothing open no question is asked, and the buttons still return to the idle state.
// Otherwise the question depends on whether a new group or a rename would be lost. A refusal
// answers false and leaves the fields, m_Open and the buttons as they are.
bool TFRM_MemberGup::DropOpenEntry()
{
    if (!m_Open.isEmpty()
        && !Confirmed(m_Open == plxui::TEntryList::NewKey() ? &TLanguage::Msg93 : &TLanguage::Msg94))
        return false;
    m_Open.clear();
    SetIdleState();
    return true;
}

int TFRM_MemberGup::SaveGroup()
{
    try {
        const bool isNew = m_Open == plxui::TEntryList::NewKey();
        const bool isEdit = !isNew && !m_Open.isEmpty();
        if (!isNew && !isEdit)
            return 0;
        const std::string number = TPendingStore::Trim(S(m_EdtNumber->text()));
        if (number.empty()) {
            Box(plxmsg::TKind::Warning, Lang(&TLanguage::Msg128));
            return 0;
        }
        // Only a new group is checked for a number in use; a renamed one would find its own row.
        // The texts are compared as they stand, so "1" and "01" count as two numbers.
        if (isNew)
            for (int r = 0; r < m_LstGroups->RowCount(); ++r)
                if (m_LstGroups->Caption(r) == number) {
                    Box(plxmsg::TKind::Warning,
                        LangOr(&TLanguage::FRM_MemberGup_text30, "已存在相同编号,请使用另外的编号"));
                    return 0;
                }
        const std::string name = TPendingStore::Trim(S(m_EdtName->text()));
        if (name.empty()) {
            Box(plxmsg::TKind::Warning, Lang(&TLanguage::Msg129));
            return 0;
        }
        // The entry goes into its list before Put sends the code, so that it is there when the
        // request is carried out.
        if (g_MemberGupOpt) {
            if (isNew)
                g_MemberGupOpt->AddList.Append(TOneMemberGup(number, name));
            else
                g_MemberGupOpt->EditList.Append(TOneMemberGup(number, name));
        }
        Put(isNew ? plxrec::kGupInsert : plxrec::kGupUpdate);
        // The list holds the stored groups only; the reload adds the new one.
        m_Entries->RemoveNewRow();
        m_Open.clear();
        // The stored row does not exist yet. It comes with the reload that the reply to the insert
        // or update asks for, so the number is announced to m_Entries ahead of it.
        m_Entries->ExpectSaved(number);
        SetIdleState();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MemberGup::DeleteGroups()
{
    // As the Delete button: not while a group is being entered or renamed.
    if (!m_Open.isEmpty())
        return 0;
    return m_Entries->DeleteTicked();
}

bool TFRM_MemberGup::RemoveEntries(QStringList& keys)
{
    // Keys without a stored group are passed over. Each number may appear in keys only once,
    // because the copy is searched for it again when the groups are erased below.
    TMemberGupVector gone;
    for (const QString& key : keys)
        if (const int k = FindGroup(S(key)); k >= 0)
            gone.emplace_back(m_GroupCopy[size_t(k)].J001, m_GroupCopy[size_t(k)].J002);
    // Both lists have to be filled before anything is sent. If there is no store or an append is
    // refused, the method answers false, no request goes out and m_GroupCopy stays whole.
    if (!g_MemberGupOpt || !g_MemberGupOpt->DelList.AppendAll(gone) || !g_MemberGupOpt->DelDetailsList.AppendAll(gone))
        return false;
    // The assignments are removed before the groups they belong to, so the order of these two
    // requests matters.
    Put(plxrec::kGupRemoveDetails);
    Put(plxrec::kGupRemove);
    // The copy follows the list, whose rows go now.
    for (const TOneMemberGup& g : gone)
        m_GroupCopy.erase(m_GroupCopy.begin() + FindGroup(g.J001));
    return true;
}

// ------------------------------------------------------------- members ---

int TFRM_MemberGup::SaveDetails()
{
    try {
        const std::string number = ShownGroup();
        if (number.empty())
            return 0;
        // The request carries the group's number and, for each member, D001; the other fields stay
        // empty. Each row of the list is taken, ticked or not.
        TOneMemberGup group(number, "");
        for (int r = 0; r < m_LstDetails->RowCount(); ++r) {
            TOneMember m;
            m.D001 = m_LstDetails->Caption(r);
            group.Members.push_back(std::move(m));
        }
        // Has to come before the progress window opens, since that window sends the request as
        // soon as it is shown.
        if (g_MemberGupOpt)
            g_MemberGupOpt->SaveDetailsList.Append(std::move(group));
        // The progress window puts the request when it is shown.
        if (!ShowProgress(W_MakeMemberGuptDetail))
            Put(plxrec::kGupSaveDetails);
        // A result of 1 means that the save was requested. Its outcome arrives later in WndProc,
        // which reloads the details or reports the failure.
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MemberGup::DeleteDetails()
{
    try {
        const std::string number = ShownGroup();
        if (number.empty()) {
            Box(plxmsg::TKind::Warning, LangOr(&TLanguage::FRM_MemberGup_text31, "请选择要删除的分组"));
            return 0;
        }
        // A highlighted row and at least one tick are both required, but the ticks alone decide
        // what is deleted. With row 2 highlighted and rows 4 and 5 ticked, rows 4 and 5 go and row
        // 2 stays.
        if (m_LstDetails->Selected() < 0) {
            Box(plxmsg::TKind::Warning, LangOr(&TLanguage::FRM_MemberGup_text32, "请选择要删除的分组明细"));
            return 0;
        }
        if (m_LstDetails->CheckedCount() == 0) {
            Box(plxmsg::TKind::Warning, LangOr(&TLanguage::FRM_MemberGup_text33, "请选择要删除的分组明细"));
            return 0;
        }
        TOneMemberGup group(number, "");
        for (int r = 0; r < m_LstDetails->RowCount(); ++r) {
            if (!m_LstDetails->Checked(r))
                continue;
            TOneMember m;
            m.D001 = m_LstDetails->Caption(r);
            group.Members.push_back(std::move(m));
        }
        if (g_MemberGupOpt)
            g_MemberGupOpt->DelDetailsList.Append(std::move(group));
        if (!ShowProgress(W_DelMemberGupOptdetail))
            Put(plxrec::kGupRemoveDetails);
        // The rows leave the list without waiting for the reply, and only after their numbers have
        // been gathered from it. When the removal is reported as done, WndProc reloads the details
        // and the list is built again from the store.
        m_LstDetails->DeleteCheckedRows();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Takes the ticked delegates of the source, not the row the drag began on; a drag with nothing
// ticked adds no row. The new rows stand only in the list until SaveDetails sends them.
int TFRM_MemberGup::AddDroppedMembers(TFRM_MemberGupListView* source)
{
    try {
        if (ShownGroup().empty()) {
            Box(plxmsg::TKind::Information, LangOr(&TLanguage::FRM_MemberGup_text34, "请选择要分配明细的人员分组."));
            return 0;
        }
        if (!source)
            return 0;
        for (int r = 0; r < source->RowCount(); ++r) {
            if (!source->Checked(r))
                continue;
            const std::string caption = source->Caption(r);
            bool present = false;
            // Rows added earlier in this drop are searched too, so a number enters the group once.
            // If the group shows 3 and 5 and the ticked ones are 5 and 8, only 8 is appended, at
            // the end of the list.
            for (int d = 0; d < m_LstDetails->RowCount() && !present; ++d)
                present = m_LstDetails->Caption(d) == caption;
            if (!present)
                m_LstDetails->AddRow(caption, {source->SubItem(r, 0), source->SubItem(r, 1)}, source->ImageOf(r));
        }
        EnableDetailButtons(true);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Starts no drag; it gives the list the pressed delegate's details as its tool tip, whichever
// button was used. A press below the last row arrives as -1 and leaves the previous tip in place.
int TFRM_MemberGup::BeginMemberDrag(Qt::MouseButton, int row)
{
    // The drag itself is the list's (a left press and a move of one pixel).
    if (row >= 0 && row < int(m_MemberCopy.size()))
        m_LstMembers->setToolTip(Q(MemberHint(m_MemberCopy[size_t(row)])));
    return 1;
}

// Sends the filter and returns; the list changes when the reply to the query reaches WndProc. An
// empty or blank text sends nothing and answers 0, so it does not bring back the full list.
int TFRM_MemberGup::FilterMembers()
{
    try {
        const int kind = m_CmbFilterKind->currentIndex();
        // An empty combo box answers -1. The check keeps the cast to TMemberFilterKind within the
        // known kinds.
        if (kind < 0 || kind >= mfkCount)
            return 0;
        const std::string text = TPendingStore::Trim(S(m_EdtFilter->text()));
        if (text.empty())
            return 0;
        // The kind and the typed text go to the delegate store as they are;
        // the store matches the text literally in the kind's column.
        return plxfilter::PutMemberFilter(TMemberFilterKind(kind), text) > 0 ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// -------------------------------------------------------------- events ---

void TFRM_MemberGup::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // Lowered before the copy is made, so from the first showing on FollowMembers no longer puts a
    // copy off.
    m_MemberCopyUnmade = false;
    // The copy has to be up to date before ShowMembers reads it a few lines below.
    EnsureMemberCopy();
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. The detail buttons then keep their state; they are switched off only when the
    // program shows the window.
    if (!e->spontaneous())
        EnableDetailButtons(false);
    if (m_MembersPending)
        ShowMembers(std::string());
}

void TFRM_MemberGup::closeEvent(QCloseEvent* e)
{
    // CancelEdit runs first, as an argument, so an open entry is dealt with before the close is
    // decided. The base class sees the event only when the close may go on.
    if (plxui::MayClose(e, CancelEdit()))
        TPlxForm::closeEvent(e);
}

bool TFRM_MemberGup::WndProc(TWinMsgEvent& msg)
{
    try {
        switch (msg.Msg) {
        case plxrec::kStepMemberDone:                       // 0x813E
        case plxrec::Done(plxrec::kMemberLoad):             // 0x8141
            // The copy has to follow the store before the list is filled from it. A full load also
            // returns the filter kind to its first entry.
            FollowMembers();
            ShowMembers(AllKindText());
            return true;
        case plxrec::Done(plxrec::kMemberQuery):            // 0x819A
            FollowMembers();
            // The empty text keeps the chosen filter kind, so the box still tells which filter
            // produced these rows.
            ShowMembers(std::string());
            return true;
        case plxrec::kStepGupDone:                          // 0x817F
        case plxrec::Done(plxrec::kGupLoad):                // 0x8182
            // The form shows the highlighted group as reloaded; an open
            // group keeps what is typed.
            RefreshGroups();
            return true;
        case plxrec::kStepGupDetailsDone:                   // 0x818E
        case plxrec::Done(plxrec::kGupLoadDetails):         // 0x8191
            // Only the details are copied again; the groups and whatever is being typed stay
            // untouched.
            CopyDetails();
            ShowGroupDetails();
            return true;
        case plxrec::Done(plxrec::kGupSaveDetails):         // 0x8194
        case plxrec::Done(plxrec::kGupRemoveDetails):       // 0x8197
            // Saving or removing assignments is followed by a reload and no message. Failures of
            // either are reported by the table further down.
            Put(plxrec::kGupLoadDetails);
            return true;
        default:
            break;
        }
        using plxmsg::TKind;
        using plxrec::Done;
        using plxrec::Failed;
        // Each entry ties a code to a message. The entries for a finished insert, update or
        // removal also name kGupLoad, the request that brings the group list up to date
        // afterwards.
        if (plxui::AnswerReply({{plxrec::kStepGupFail, TKind::Error, &TLanguage::Msg123},
                                {Failed(plxrec::kGupLoad), TKind::Error, &TLanguage::Msg123},
                                {plxrec::kStepGupDetailsFail, TKind::Error, &TLanguage::Msg124},
                                {Failed(plxrec::kGupLoadDetails), TKind::Error, &TLanguage::Msg124},
                                {Done(plxrec::kGupInsert), TKind::Information, &TLanguage::Msg78, plxrec::kGupLoad},
                                {Failed(plxrec::kGupInsert), TKind::Error, &TLanguage::Msg79},
                                {Done(plxrec::kGupUpdate), TKind::Information, &TLanguage::Msg82, plxrec::kGupLoad},
                                {Failed(plxrec::kGupUpdate), TKind::Error, &TLanguage::Msg83},
                                {Done(plxrec::kGupRemove), TKind::Information, &TLanguage::Msg80, plxrec::kGupLoad},
                                {Failed(plxrec::kGupRemove), TKind::Error, &TLanguage::Msg81},
                                {Failed(plxrec::kGupSaveDetails), TKind::Error, &TLanguage::Msg58},
                                {Failed(plxrec::kGupRemoveDetails), TKind::Error, &TLanguage::Msg81}},
                               msg.Msg))
            return true;
    } catch (const std::exception&) {
    }
    // Reached by codes that neither the switch nor the table handles, and also after an exception
    // above, so the base class still gets the message then.
    return TPlxForm::WndProc(msg);
}
