/*
 * Keeps the login accounts: a list above, and below it a group that rolls open to show, create or
 * change one account. Showing the window queues a load; its answer makes FillList copy the store's
 * accounts into m_Accounts and refresh the rows. Save and delete put records into the store's own
 * add, edit or delete list, then queue a request, and WndProc reports the answer and queues a new
 * load. m_Open tells whether an entry is being created or changed, and m_EditName holds the name
 * of the one being changed. The store's lists are reached under their locks.
 */
#include "TFRM_UserU.h"

#include "TConfigU.h"
#include "TCoreHandlersU.h"
#include "TDeleteQuestionU.h"
#include "TFormTextU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TLoginVectorOperatorU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

using plxui::Q;
using plxui::S;
using plxui::LangOrBuiltIn;

namespace {
constexpr int kListH = 200;
constexpr int kBtnW = 100;
constexpr int kBtnH = 25;
constexpr int kLabelW = 100;
constexpr int kLabelH = 21;
constexpr int kFieldW = 180;
// Column lengths of the accounts table.
constexpr int kNameMax = 200;
constexpr int kRightTextMax = 100;

std::string Trim(const std::string& s)
{
    return TrimStr(s);
}

}

TFRM_User::TFRM_User(QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    try {
        setAttribute(Qt::WA_StyledBackground, true);
        setWindowTitle("用户管理");
        setFixedSize(kClientW, kClientH);
        SetCentred(this);
        TSkinUnit::Apply(g_SkinUnit1, this);
        // BuildControls comes before SetCaptions, which writes to the controls without testing
        // them.
        BuildControls();
        SetCaptions();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    // This runs after a failed build too, so that the destructor's Unregister has its counterpart.
    plxwnd::Register(W_User, this);
}

TFRM_User::~TFRM_User()
{
    plxwnd::Unregister(W_User, this);
}

// Returns 1 when all was built and -1 after an exception. The parts are made from top to bottom
// because each takes its place from the one above it: list, buttons, detail group. The entry list
// comes near the end, as it is given the table, the name field and two of the buttons.
int TFRM_User::BuildControls()
{
    try {
        // --- the account list
        m_PnlList = new QWidget(this);
        m_PnlList->setGeometry(10, 10, kClientW - 20, kListH);
        m_LvwUser = new QTableWidget(0, 3, m_PnlList);
        m_LvwUser->setObjectName("Entries");
        m_LvwUser->setGeometry(0, 0, m_PnlList->width(), m_PnlList->height());
        m_LvwUser->setShowGrid(true);
        m_LvwUser->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_LvwUser->setSelectionMode(QAbstractItemView::SingleSelection);
        m_LvwUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_LvwUser->verticalHeader()->hide();
        m_LvwUser->verticalHeader()->setDefaultSectionSize(20);
        m_LvwUser->horizontalHeader()->setHighlightSections(false);
        m_LvwUser->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_LvwUser->horizontalHeader()->setStretchLastSection(false);
        m_LvwUser->setIconSize(QSize(16, 16));
        m_LvwUser->setWordWrap(false);
        // The selection stays visible while another control has the focus.
        QPalette pal = m_LvwUser->palette();
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
        m_LvwUser->setPalette(pal);
        // Each column a third of the list's inner width.
        const int colW = (m_LvwUser->width() - 2 * m_LvwUser->frameWidth()) / 3;
        // The header items are created empty here because SetCaptions later fetches them and sets
        // their texts; without them it would use a null pointer.
        for (int c = 0; c < 3; ++c) {
            m_LvwUser->setHorizontalHeaderItem(c, new QTableWidgetItem());
            m_LvwUser->setColumnWidth(c, colW);
        }

        // --- the buttons
        const int btnTop = m_PnlList->y() + m_PnlList->height() + 15;
        // btnTop is 10 + 200 + 15 = 225. With left at 10, the three upper buttons start at 10, 120
        // and 230, and Cancel, at 260, spans their whole width of 3 * 100 + 20 = 320.
        const int left = m_PnlList->x();
        m_BtnNew = new QPushButton("建立", this);
        m_BtnNew->setGeometry(left, btnTop, kBtnW, kBtnH);
        m_BtnEdit = new QPushButton("编辑", this);
        m_BtnEdit->setGeometry(left + kBtnW + 10, btnTop, kBtnW, kBtnH);
        m_BtnDelete = new QPushButton("删除", this);
        m_BtnDelete->setGeometry(left + 2 * (kBtnW + 10), btnTop, kBtnW, kBtnH);
        m_BtnCancel = new QPushButton("取消", this);
        m_BtnCancel->setGeometry(left, btnTop + kBtnH + 10, 3 * kBtnW + 20, kBtnH);
        for (QPushButton* b : {m_BtnNew, m_BtnEdit, m_BtnDelete, m_BtnCancel})
            b->setAutoDefault(false);
        connect(m_BtnNew, &QPushButton::clicked, this, [this] { NewClick(); });
        connect(m_BtnEdit, &QPushButton::clicked, this, [this] { EditClick(); });
        connect(m_BtnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
        connect(m_BtnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
        // No default button is named; Enter in the fields is handled by FieldKeyPress instead.
        SetDialogButtons(nullptr, m_BtnCancel);

        // --- the detail group
        m_PnlDetail = new QWidget(this);
        m_PnlDetail->setGeometry(left, m_BtnCancel->y() + kBtnH + 5, m_BtnCancel->width(), kDetailOpenH);
        m_GbxDetail = new QGroupBox("点击查看", m_PnlDetail);
        m_GbxDetail->setObjectName("m_GbxDetail");
        m_GbxDetail->setGeometry(0, 0, m_PnlDetail->width(), kDetailOpenH);
        // The filter lets eventFilter see mouse clicks on the group's title.
        m_GbxDetail->installEventFilter(this);
        m_BtnRoll = new QToolButton(m_GbxDetail);
        m_BtnRoll->setObjectName("m_BtnRoll");
        m_BtnRoll->setAutoRaise(true);
        m_BtnRoll->setGeometry(m_GbxDetail->width() - 24, 4, 18, 16);
        connect(m_BtnRoll, &QToolButton::clicked, this, [this] { SetRolledUp(!m_RolledUp); });

        const int labX = 10, edtX = labX + kLabelW + 10;
        // The row helper takes the label pointer by reference, so it fills in the member itself,
        // and moves top on by 21 + 10 = 31. The five rows therefore start at 25, 56, 87, 118 and
        // 149, and the Save button at 180. The order in m_Fields does not matter: FitLabels treats
        // all fields alike.
        int top = 25;
        auto row = [&](QLabel*& lab, const char* text, QWidget* field) {
            lab = new QLabel(text, m_GbxDetail);
            lab->setGeometry(labX, top, kLabelW, kLabelH);
            lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            field->setGeometry(edtX, top, kFieldW, kLabelH);
            m_Fields.push_back(field);
            top += kLabelH + 10;
        };
        m_EdtName = new QLineEdit(m_GbxDetail);
        m_EdtName->setMaxLength(kNameMax);
        row(m_LabName, "登陆用户", m_EdtName);
        m_EdtPassword = new QLineEdit(m_GbxDetail);
        m_EdtPassword->setEchoMode(QLineEdit::Password);
        row(m_LabPassword, "用户密码", m_EdtPassword);
        m_EdtConfirm = new QLineEdit(m_GbxDetail);
        m_EdtConfirm->setEchoMode(QLineEdit::Password);
        row(m_LabConfirm, "确认密码", m_EdtConfirm);
        m_CbxRight = new QComboBox(m_GbxDetail);
        // This is the one right on offer. SaveClick tests that something is chosen but passes the
        // fixed kRightCode on, so a second entry here would also need a code of its own there.
        m_CbxRight->addItem("超级管理员");
        m_CbxRight->setCurrentIndex(0);
        m_CbxRight->installEventFilter(this);
        row(m_LabRight, "选择权限", m_CbxRight);
        m_EdtRightText = new QLineEdit(m_GbxDetail);
        m_EdtRightText->setMaxLength(kRightTextMax);
        row(m_LabRightText, "权限描述", m_EdtRightText);
        m_BtnSave = new QPushButton("保存", m_GbxDetail);
        m_BtnSave->setAutoDefault(false);
        m_BtnSave->setGeometry(labX, m_LabRightText->y() + kLabelH + 10, edtX + kFieldW - labX, kBtnH);
        connect(m_BtnSave, &QPushButton::clicked, this, [this] { SaveClick(); });

        for (QLineEdit* e : {m_EdtName, m_EdtPassword, m_EdtConfirm, m_EdtRightText})
            connect(e, &QLineEdit::returnPressed, this, [this, e] { FieldKeyPress(e, 13); });

        // The account icon of the list rows; rows go without one when the
        // picture cannot be read.
        m_Icon = QIcon(plxui::LoadPicture(g_AppPath + "Images/UserIco2.bmp", true));

        // The entry list: the group follows the highlighted account.
        m_Entries = new plxui::TEntryList(m_LvwUser, *this,
                                          {plxui::noun::Users, 0, nullptr,
                                           LangOrBuiltIn(&TLanguage::FRM_UserNew_Text3, "新建用户"), m_EdtName,
                                           m_BtnEdit, m_BtnDelete});
        m_BtnNew->setObjectName("New");
        m_BtnEdit->setObjectName("Edit");
        m_BtnDelete->setObjectName("Delete");
        m_BtnCancel->setObjectName("Cancel");
        m_BtnSave->setObjectName("Save");
        m_EdtName->setObjectName("FirstField");

        ClearFields();
        // Idle at first: the group shows its title only.
        m_RolledUp = false;
        // The flag was set to false just before because SetRolledUp does nothing when the state is
        // unchanged; this call therefore really applies the rolled-up sizes.
        SetRolledUp(true);
        // Brings the window to its idle state: fields read-only and Save disabled.
        EndEntry();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// True also when no language is loaded, in which case the built-in Chinese texts stay; false after
// an exception, with the texts set up to that point kept.
bool TFRM_User::SetCaptions()
{
    try {
        if (!g_Language)
            return true;
        const TLanguage& l = *g_Language;
        setWindowTitle(Q(l.FRM_User_Text0));
        m_LvwUser->horizontalHeaderItem(0)->setText(Q(l.FRM_User_Text1));
        m_LvwUser->horizontalHeaderItem(1)->setText(Q(l.FRM_User_Text2));
        m_LvwUser->horizontalHeaderItem(2)->setText(Q(l.FRM_User_Text3));
        m_BtnNew->setText(Q(l.FRM_User_Text4));
        m_BtnEdit->setText(Q(l.FRM_User_Text5));
        m_BtnDelete->setText(Q(l.FRM_User_Text6));
        m_BtnCancel->setText(Q(l.FRM_User_Text7));
        m_BtnSave->setText(Q(l.FRM_User_Text8));
        m_GbxDetail->setTitle(Q(l.FRM_User_Text9));
        m_LabName->setText(Q(l.FRM_User_Text10));
        m_LabPassword->setText(Q(l.FRM_User_Text11));
        m_LabConfirm->setText(Q(l.FRM_User_Text12));
        m_LabRight->setText(Q(l.FRM_User_Text13));
        m_LabRightText->setText(Q(l.FRM_User_Text14));
        // The entry's text is replaced in place, which keeps the current choice; clearing and
        // refilling the box would not.
        m_CbxRight->setItemText(0, Q(l.FRM_UserNew_Text1));
        // Must follow the label texts, since it measures them.
        FitLabels();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TFRM_User::FitLabels()
{
    // The labels widen when a language's texts need it; the fields keep
    // their right edge.
    QLabel* labels[] = {m_LabName, m_LabPassword, m_LabConfirm, m_LabRight, m_LabRightText};
    int w = kLabelW;
    for (QLabel* l : labels)
        w = std::max(w, l->fontMetrics().horizontalAdvance(l->text()) + 2);
    // The right edge is 10 + 100 + 10 + 180 = 300, computed from constants and not from the
    // present sizes, so repeated calls do not drift. If the widest label needs 130, the fields
    // start at 10 + 130 + 10 = 150 and are 150 wide; with the default 100 they start at 120 and
    // are 180 wide.
    const int right = m_LabName->x() + kLabelW + 10 + kFieldW;
    for (QLabel* l : labels)
        l->setFixedWidth(w);
    for (QWidget* f : m_Fields) {
        const int left = m_LabName->x() + w + 10;
        f->setGeometry(left, f->y(), right - left, f->height());
    }
}

void TFRM_User::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // A restore from the minimised state also brings a show event, but a spontaneous one; it does
    // not reload the list.
    if (!e->spontaneous())
        FormShow();
}

void TFRM_User::FormShow()
{
    // This only queues the load; the rows appear when kUsersLoaded reaches WndProc.
    QueueRequest(plxcore::kUsersLoad);
}

void TFRM_User::QueueRequest(int code)
{
    plxui::Put(code);
}

void TFRM_User::ShowBox(bool error, const std::string& text)
{
    plxmsg::Show(error ? plxmsg::TKind::Error : plxmsg::TKind::Warning, LangOrBuiltIn(&TLanguage::Msg0, "提示"), text,
                 plxmsg::mbOK);
}

// Receives the answers to the requests this window queues. The answers to a change, good or bad,
// queue a new load, so the list ends up showing what the store holds and not what was asked for.
// Handled codes return true; other messages, and those during which an exception was thrown, go on
// to the base class.
bool TFRM_User::WndProc(TWinMsgEvent& msg)
{
    using namespace plxcore;
    try {
        switch (msg.Msg) {
        case kUsersLoaded:
            FillList();
            return true;
        // No new load is queued here: with a lasting fault each failure would bring the next box.
        case kUsersLoadFailed:
            ShowBox(true, LangOrBuiltIn(&TLanguage::Msg21, "读取用户资料失败!"));
            return true;
        case kUsersInserted:
        case kUsersUpdated:
            // Every save is told, as in the other windows; the box gives the
            // focus back to where the operator was when it closes.
            plxmsg::Show(plxmsg::TKind::Information, LangOrBuiltIn(&TLanguage::Msg0, "提示"),
                         LangOrBuiltIn(&TLanguage::FRM_UserNew_Text5, "用户已保存。"), plxmsg::mbOK);
            QueueRequest(kUsersLoad);
            return true;
        case kUsersRemoved:
            QueueRequest(kUsersLoad);
            return true;
        case kUsersInsertFailed:
            ShowBox(true, LangOrBuiltIn(&TLanguage::Msg22, "添加用户失败!"));
            QueueRequest(kUsersLoad);
            return true;
        case kUsersRemoveFailed:
            ShowBox(true, LangOrBuiltIn(&TLanguage::Msg23, "删除用户失败!"));
            QueueRequest(kUsersLoad);
            return true;
        case kUsersUpdateFailed:
            ShowBox(true, LangOrBuiltIn(&TLanguage::Msg24, "修改用户失败!"));
            QueueRequest(kUsersLoad);
            return true;
        // This code does not say which change failed, so the text is chosen by m_LastWrite, which
        // SaveClick and RemoveEntries set just before they queue a request. With None no change
        // has been asked for yet, and the general text is used.
        case kUsersError:
            // A change that failed in the database: said like the change
            // that was asked for last, and the list shows what is stored.
            switch (m_LastWrite) {
            case TWrite::Insert: ShowBox(true, LangOrBuiltIn(&TLanguage::Msg22, "添加用户失败!")); break;
            case TWrite::Remove: ShowBox(true, LangOrBuiltIn(&TLanguage::Msg23, "删除用户失败!")); break;
            case TWrite::Update: ShowBox(true, LangOrBuiltIn(&TLanguage::Msg24, "修改用户失败!")); break;
            case TWrite::None: ShowBox(true, LangOrBuiltIn(&TLanguage::Msg8, "操作失败!")); break;
            }
            QueueRequest(kUsersLoad);
            return true;
        default:
            break;
        }
    } catch (const std::exception&) {
        // the message is still passed on
    }
    return TPlxForm::WndProc(msg);
}

// Returns 1 when the list was refreshed, 0 when there is no store or its lock was not obtained,
// and -1 after an exception. It works in two stages: the names and descriptions are copied under
// the store's lock, then the table is updated from the copy with the lock released, so the lock is
// not held during widget work.
int TFRM_User::FillList()
{
    TLoginVectorOperator* store = g_LoginVectorOperator;
    if (!store)
        return 0;
    if (store->LockItems() != 0)
        return 0;
    ++m_FillCount;
    int result = 1;
    try {
        m_Accounts.clear();
        for (const auto& item : store->Items())
            m_Accounts.push_back({item->UserName, item->RightText});
    } catch (const std::exception&) {
        result = -1;
    }
    // The catch above notes the failure instead of returning, so the lock is released after a
    // failed copy as well. The table is then left as it was.
    store->UnlockItems();
    if (result < 0)
        return result;
    try {
        // Needs the new m_Accounts, as it looks there for the account being edited.
        CloseGoneAccount();
        // The right column shows this same text in all rows; the stored right code is not read.
        const QString right = Q(LangOrBuiltIn(&TLanguage::FRM_UserNew_Text1, "超级管理员"));
        // An account is known by its name (not changed once stored).
        m_Entries->Refresh(int(m_Accounts.size()), [&](int r, bool add) {
            // Serves one row per call. With add set, the row is inserted and gets its three cells;
            // the returned name is the key by which the row is known.
            const TAccount& a = m_Accounts[size_t(r)];
            const QString texts[3] = {Q(a.Name), right, Q(a.RightText)};
            if (add) {
                m_LvwUser->insertRow(r);
                for (int c = 0; c < 3; ++c) {
                    auto* it = new QTableWidgetItem(texts[c]);
                    // Only the name cell has a check box and an icon; a new row starts without a
                    // tick. No cell is editable.
                    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (c == 0 ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
                    if (c == 0) {
                        it->setIcon(m_Icon);
                        it->setCheckState(Qt::Unchecked);
                    }
                    m_LvwUser->setItem(r, c, it);
                }
            }
            // Existing rows keep their cells, and with them their ticks; just the texts that
            // differ are replaced. For a row added a moment ago nothing differs.
            for (int c = 0; c < 3; ++c)
                if (QTableWidgetItem* it = m_LvwUser->item(r, c); it && it->text() != texts[c])
                    it->setText(texts[c]);
            return texts[0];
        });
    } catch (const std::exception&) {
        result = -1;
    }
    // Each column as wide as its texts need, the room left shared out.
    plxui::FitColumns(m_LvwUser);
    return result;
}

void TFRM_User::SetFieldsReadOnly(bool readOnly)
{
    // The right box is missing here because a QComboBox has no read-only state; with its single
    // entry there is nothing to change in it.
    for (QLineEdit* e : {m_EdtName, m_EdtPassword, m_EdtConfirm, m_EdtRightText})
        e->setReadOnly(readOnly);
}

void TFRM_User::ClearFields()
{
    for (QLineEdit* e : {m_EdtName, m_EdtPassword, m_EdtConfirm, m_EdtRightText})
        e->clear();
}

void TFRM_User::SetRolledUp(bool rolledUp)
{
    // Besides saving work, this test is why BuildControls has to preset the flag before its first
    // call.
    if (rolledUp == m_RolledUp)
        return;
    m_RolledUp = rolledUp;
    DetailRollUpChange();
}

void TFRM_User::DetailRollUpChange()
{
    // The window's height shrinks by this amount when the group rolls up. kClientH is the height
    // with the group open, so both sizes are worked out from the constants and repeated rolling
    // adds no error.
    const int change = kDetailOpenH - 10;
    if (m_RolledUp) {
        m_PnlDetail->setFixedHeight(kDetailRolledH);
        m_GbxDetail->setFixedHeight(kDetailRolledH);
        setFixedSize(kClientW, kClientH - change);
    } else {
        m_PnlDetail->setFixedHeight(kDetailOpenH);
        m_GbxDetail->setFixedHeight(kDetailOpenH);
        setFixedSize(kClientW, kClientH);
    }
    // The window grows downwards as the group opens: it stays wholly on
    // its screen.
    if (isVisible())
        KeepWhollyOnScreen(this);
    // Nothing of a rolled-up group can take the focus.
    for (QWidget* w : m_GbxDetail->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != m_BtnRoll)
            w->setVisible(!m_RolledUp);
    // The arrow shows which way the next click moves the group. The roll button is the one child
    // left visible above, as it must be able to open the group again.
    m_BtnRoll->setArrowType(m_RolledUp ? Qt::DownArrow : Qt::UpArrow);
}

// Fills the group from m_Accounts, not from the store, so no lock is needed. An empty or unknown
// key leaves the fields cleared and rolls the group up.
void TFRM_User::ShowEntry(const QString& key)
{
    const std::string name = S(key);
    const auto a = std::find_if(m_Accounts.begin(), m_Accounts.end(),
                                [&](const TAccount& x) { return !name.empty() && x.Name == name; });
    m_GbxDetail->setTitle(Q(LangOrBuiltIn(&TLanguage::FRM_User_Text9, "点击查看")));
    // Clearing comes first because the password boxes are not filled afterwards: m_Accounts holds
    // names and descriptions but no passwords.
    ClearFields();
    if (a == m_Accounts.end()) {
        // Nothing shown: the group shows its title only.
        SetRolledUp(true);
        return;
    }
    SetRolledUp(false);
    m_EdtName->setText(Q(a->Name));
    m_EdtRightText->setText(Q(a->RightText));
    if (m_CbxRight->currentIndex() < 0)
        m_CbxRight->setCurrentIndex(0);
}

// The key of the entry being worked on: the special new-entry key, the name of the account being
// changed, or an empty string when nothing is open.
QString TFRM_User::OpenEntry() const
{
    switch (m_Open) {
    case TOpen::New: return plxui::TEntryList::NewKey();
    case TOpen::Edit: return Q(m_EditName);
    case TOpen::None: break;
    }
    return QString();
}

// Gives up the open entry after asking the operator, with a different question for a new account
// than for a change. False means the operator wants to go on with it and nothing was altered. With
// nothing open no question is asked and the result is true.
bool TFRM_User::DropOpenEntry()
{
    if (m_Open == TOpen::New && !plxui::Confirmed(&TLanguage::Msg93))
        return false;
    if (m_Open == TOpen::Edit && !plxui::Confirmed(&TLanguage::Msg94))
        return false;
    EndEntry();
    return true;
}

// Takes the names to delete and also hands back, in the same list, the names without the account
// that had to stay. Example: logged in as user2 with user1 and user2 given, keys ends up holding
// user1, the request is queued and a box says that user2 was kept. With user2 alone nothing is
// queued, yet the result is true, since being kept is not a failure.
bool TFRM_User::RemoveEntries(QStringList& keys)
{
    const int r = PushToDelete(keys);
    if (m_KeptLoggedIn && g_Config)
        keys.removeAll(Q(g_Config->LastUser));
    if (r >= 0 && !keys.isEmpty()) {
        // Set together with the request, so that a later kUsersError is worded as a failed
        // deletion.
        m_LastWrite = TWrite::Remove;
        QueueRequest(plxcore::kUsersRemove);
    }
    if (m_KeptLoggedIn)
        ShowBox(false, LoggedInKeptText());
    return r >= 0;
}

// The common way back to idle after a save, a dropped entry or the loss of the edited account.
void TFRM_User::EndEntry()
{
    m_Open = TOpen::None;
    m_EditName.clear();
    SetFieldsReadOnly(true);
    // The typed passwords are wiped, while the name and description stay because the group may go
    // on showing that account.
    m_EdtPassword->clear();
    m_EdtConfirm->clear();
    m_BtnSave->setEnabled(false);
    if (m_Entries)
        m_Entries->UpdateActions();
}

void TFRM_User::NewClick()
{
    // A new account being typed stays as it is.
    if (m_Open == TOpen::Edit && !DropOpenEntry())
        return;
    // A second click while a new account is open skips this block, so no second row is added and
    // the typed text survives; the lines below then merely bring the name field back into view and
    // focus.
    if (m_Open == TOpen::None) {
        m_Open = TOpen::New;
        m_Entries->AddNewRow();
        ClearFields();
    }
    SetRolledUp(false);
    m_GbxDetail->setTitle(Q(LangOrBuiltIn(&TLanguage::FRM_UserNew_Text3, "新建用户")));
    SetFieldsReadOnly(false);
    m_BtnSave->setEnabled(true);
    m_Entries->UpdateActions();
    m_EdtName->setFocus();
}

void TFRM_User::CloseGoneAccount()
{
    // The account open for a change was deleted: nothing is left that its
    // Save could change, so the entry closes instead of saving nothing.
    if (m_Open != TOpen::Edit)
        return;
    for (const TAccount& a : m_Accounts)
        if (a.Name == m_EditName)
            return;
    // The entry ends without the question DropOpenEntry would ask, because keeping it open is no
    // longer a choice.
    EndEntry();
}

// Does nothing while another entry is open, or when the shown key is empty, the new-entry key or a
// name missing from m_Accounts.
void TFRM_User::EditClick()
{
    if (m_Open != TOpen::None)
        return;
    const QString key = m_Entries->ShownKey();
    const std::string name = S(key);
    if (name.empty() || key == plxui::TEntryList::NewKey()
        || std::none_of(m_Accounts.begin(), m_Accounts.end(), [&](const TAccount& a) { return a.Name == name; }))
        return;
    // The group shows the account that is changed, as stored.
    ShowEntry(key);
    m_Open = TOpen::Edit;
    m_EditName = name;
    SetRolledUp(false);
    m_GbxDetail->setTitle(Q(LangOrBuiltIn(&TLanguage::TFRM_SignSetU_New_Text4, "编辑/修改用户")));
    // The name stays locked because it identifies the account; an update under another name would
    // not point at the stored one.
    m_EdtName->setReadOnly(true);
    m_EdtPassword->setReadOnly(false);
    m_EdtConfirm->setReadOnly(false);
    m_EdtRightText->setReadOnly(false);
    m_BtnSave->setEnabled(true);
    m_Entries->UpdateActions();
    m_EdtPassword->setFocus();
}

void TFRM_User::ListClick()
{
    m_Entries->ShowHighlighted();
}

void TFRM_User::ListKeyDown(int key)
{
    if (key == Qt::Key_Delete)
        DeleteClick();
}

void TFRM_User::FieldKeyPress(QWidget* field, int ch)
{
    // 13 is the character code of Enter. The Enter signal of the line edits and the event filter
    // of the right box both pass it.
    if (ch != 13)
        return;
    if (field == m_EdtName || field == m_EdtPassword || field == m_CbxRight || field == m_EdtRightText)
        SaveClick();
}

// Returns 1 when the save was queued, 0 when nothing is open or an entry was refused, and -1 after
// an exception. A 1 does not mean stored: the outcome arrives later in WndProc. The checks run one
// by one, and the first that fails shows its box and leaves the entry open with its text.
int TFRM_User::SaveClick()
{
    try {
        // Nothing open: nothing to save.
        if (m_Open == TOpen::None)
            return 0;
        // For a change the name comes from m_EditName and not from the field, so it matches the
        // stored account exactly; a new name is trimmed.
        const std::string name = m_Open == TOpen::Edit ? m_EditName : Trim(S(m_EdtName->text()));
        if (name.empty()) {
            ShowBox(false, LangOrBuiltIn(&TLanguage::Msg25, "用户名不能为空!"));
            return 0;
        }
        if (m_CbxRight->currentIndex() < 0) {
            ShowBox(false, LangOrBuiltIn(&TLanguage::Msg26, "请选择用户权限!"));
            return 0;
        }
        const std::string rightText = Trim(S(m_EdtRightText->text()));
        if (rightText.empty()) {
            ShowBox(false, LangOrBuiltIn(&TLanguage::Msg27, "权限描述不能为空!"));
            return 0;
        }
        const std::string password = Trim(S(m_EdtPassword->text()));
        // Both boxes are trimmed before they are compared, so "abc" and "abc " count as equal, and
        // the trimmed form is what is passed on.
        if (Trim(S(m_EdtConfirm->text())) != password) {
            ShowBox(false, LangOrBuiltIn(&TLanguage::Msg28, "两次输入的密码不一致!"));
            return 0;
        }
        // The account saved is highlighted and shown once the reload holds it.
        m_Entries->ExpectSaved(name);
        // The record is put in the store's list before the request is queued, because the request
        // carries only a code and no data.
        if (m_Open == TOpen::Edit) {
            PushToUpdate(name, password, kRightCode, rightText);
            m_LastWrite = TWrite::Update;
            QueueRequest(plxcore::kUsersUpdate);
        } else {
            PushToInsert(name, password, kRightCode, rightText);
            m_LastWrite = TWrite::Insert;
            QueueRequest(plxcore::kUsersInsert);
            // The temporary row goes now; the stored account gets its own row with the reload that
            // follows the answer.
            m_Entries->RemoveNewRow();
        }
        // Comes last because it resets m_Open, which the branch above depends on.
        EndEntry();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Adds one record to the store's add list, which owns it from then on. Returns 1, or -1 when there
// is no store, the lock was refused or an exception occurred. It queues nothing; that is the
// caller's part.
int TFRM_User::PushToInsert(const std::string& name, const std::string& password, const std::string& rightCode,
                            const std::string& rightText)
{
    TLoginVectorOperator* store = g_LoginVectorOperator;
    if (!store || store->LockAddList() != 0)
        return -1;
    int result = 1;
    try {
        store->AddList().push_back(std::make_unique<TOneLogin>(name, password, rightCode, rightText));
    } catch (const std::exception&) {
        result = -1;
    }
    store->UnlockAddList();
    return result;
}

int TFRM_User::PushToUpdate(const std::string& name, const std::string& password, const std::string& rightCode,
                            const std::string& rightText)
{
    // Works like PushToInsert, but on the edit list with its own lock; mixing up the two would
    // turn a change into a new account.
    TLoginVectorOperator* store = g_LoginVectorOperator;
    if (!store || store->LockEditList() != 0)
        return -1;
    int result = 1;
    try {
        store->EditList().push_back(std::make_unique<TOneLogin>(name, password, rightCode, rightText));
    } catch (const std::exception&) {
        result = -1;
    }
    // Reached after a failed push too, since the catch sets the result and does not return.
    store->UnlockEditList();
    return result;
}

// Returns the account's index, -1 for a blank name and -2 for one that is not found. The caller
// must have checked the store and hold its items lock, as PushToDelete does, and the index is
// valid only while that lock is held.
int TFRM_User::FindAccount(const std::string& name)
{
    const std::string n = Trim(name);
    if (n.empty())
        return -1;
    const TOneLoginVector& items = g_LoginVectorOperator->Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->UserName == n)
            return int(i);
    return -2;
}

// Works in two steps so that the items lock and the delete-list lock are not held together: the
// chosen records are copied under the first, then the copies are added under the second. Names no
// longer in the store are skipped. Returns 1 or, on a failure, -1.
int TFRM_User::PushToDelete(const QStringList& names)
{
    TLoginVectorOperator* store = g_LoginVectorOperator;
    if (!store)
        return -1;
    // Despite its name this holds the records to be deleted. They are copies by value, as the
    // store's own records may change once its lock is released.
    std::vector<TOneLogin> kept;
    // Reset for this run; RemoveEntries reads it afterwards to decide whether to show the box.
    m_KeptLoggedIn = false;
    if (store->LockItems() != 0)
        return -1;
    int result = 1;
    try {
        for (const QString& key : names) {
            const int at = FindAccount(S(key));
            if (at < 0)
                continue;
            // The account this session logged in with stays, so that the
            // operator cannot lock the program away from the person using it.
            if (g_Config && store->Items()[at]->UserName == g_Config->LastUser) {
                m_KeptLoggedIn = true;
                continue;
            }
            kept.push_back(*store->Items()[at]);
        }
    } catch (const std::exception&) {
        result = -1;
    }
    store->UnlockItems();
    // Having nothing to delete is no failure: the result is still 1, for instance when the
    // logged-in account was the only one given.
    if (result < 0 || kept.empty())
        return result;
    if (store->LockDelList() != 0)
        return -1;
    try {
        for (const TOneLogin& rec : kept)
            store->DelList().push_back(std::make_unique<TOneLogin>(rec));
    } catch (const std::exception&) {
        result = -1;
    }
    store->UnlockDelList();
    return result;
}

void TFRM_User::DeleteClick()
{
    // A deleted account cannot be brought back: the operator is asked first.
    m_Entries->DeleteTicked();
}

std::string TFRM_User::LoggedInKeptText()
{
    // The English text needs the language file to be exactly "English"; any other value, or no
    // configuration, gives the Chinese one.
    if (g_Config && g_Config->LanguageFile == "English")
        return "The user you are logged in as cannot be deleted!";
    return "不能删除当前登录的用户!";
}

void TFRM_User::CancelClick()
{
    close();
}

bool TFRM_User::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A QComboBox has no signal for Enter as the line edits do, so the key is caught here and
        // passed on as 13. Returning true keeps it from the box itself.
        if (o == m_CbxRight && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            FieldKeyPress(m_CbxRight, 13);
            return true;
        }
    } else if (o == m_GbxDetail && e->type() == QEvent::MouseButtonPress) {
        // A click on the group's title rolls it up or down.
        auto* m = static_cast<QMouseEvent*>(e);
        // Just the top 20 pixels count as the title. The first row of fields begins at 25, so a
        // click between the fields does not roll the group up.
        if (m->position().y() < 20) {
            SetRolledUp(!m_RolledUp);
            return true;
        }
    }
    return TPlxForm::eventFilter(o, e);
}
