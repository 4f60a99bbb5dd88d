/*
 * Keeps a conference's agenda in one window: a list of entries on the left and a form for one
 * entry on the right. m_Open is the state most actions turn on: it is empty while browsing, holds
 * the new-row key while an entry is typed, and otherwise holds the number of the entry being
 * edited. The list and the form read from m_CaldrList, a sorted copy of g_ConfCaldrOpt->Items.
 * Saving and deleting put entries on that shared object's pending lists first and then send a
 * request code with Put. The answers come back through WndProc, where a finished load copies and
 * lists the agenda again.
 */
#include "TFRM_CalendarU.h"

#include "RecordsFormsU.h"
#include "TConfCaldrOptU.h"
#include "TConferenceFieldsU.h"
#include "TFRM_CalendarDateEditU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFormBuildU.h"
#include "TDeleteQuestionU.h"
#include "TEditRowsU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TNaturalOrderU.h"
#include "TPendingStoreU.h"
#include "TRecordsCodesU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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

// BuildControls gives this text to the entry list as the caption of the placeholder row; the
// literal is the fallback passed along with the language entry.
std::string TFRM_Calendar::NewRowCaption()
{
    return LangOr(&TLanguage::FRM_ProposalNew_Text6, "新建");
}

TFRM_Calendar::TFRM_Calendar(QWidget* parent) : TPlxForm(parent)
{
    plxui::BuildForm(this, W_Calendar, QStringLiteral("会议日程"), [this] {
        // The order matters: the two calls after this one use the controls it makes.
        BuildControls();
        SetBrowseMode();
        SetCaptions();
    });
}

TFRM_Calendar::~TFRM_Calendar()
{
    plxui::UnregisterForm(W_Calendar, this, FRM_Calendar);
}

// Returns 1 when all controls are made, or -1 when an exception stopped the building part-way.
// Within it, the entry list comes after the fields and buttons that its setup points to.
int TFRM_Calendar::BuildControls()
{
    try {
        plxui::SkinMaximised(this, kDesignW, kDesignH);

        const QFont labelFont = SongTi(11);
        // The texts passed to these helpers are only starting captions. SetCaptions runs
        // afterwards and sets them again from the language table, with the same literals as
        // fallback.
        auto label = [&](QWidget* parent, const char* text, Qt::Alignment v = Qt::AlignVCenter) {
            return plxui::FormLabel(parent, QString::fromUtf8(text), labelFont, v);
        };
        auto field = [&](QWidget* w, int points) { plxui::FormField(w, SongTi(points)); };
        auto button = [&](QWidget* parent, const char* text, auto action) {
            auto* b = plxui::FormButton(parent, QString::fromUtf8(text), labelFont, 28);
            // With the form as context object the connection ends when the form is destroyed, so
            // no click can reach an action whose captured form is gone.
            connect(b, &QPushButton::clicked, this, action);
            return b;
        };

        auto* root = new QVBoxLayout(this);
        root->setContentsMargins(10, 10, 10, 10);
        root->setSpacing(10);
        auto* halves = new QHBoxLayout();
        halves->setSpacing(10);
        // The stretch gives the two halves all the spare height; the button row added to root
        // later has none and keeps its natural height.
        root->addLayout(halves, 1);

        // --- left half: the agenda list and its buttons
        m_GrpList = plxui::FormGroup(this, QStringLiteral("会议日程列表"), labelFont);
        halves->addWidget(m_GrpList, 1);
        auto* lv = new QVBoxLayout(m_GrpList);
        lv->setContentsMargins(8, 14, 8, 8);
        m_LstCaldr = new TFRM_MemberGupListView(m_GrpList);
        m_LstCaldr->setObjectName(QStringLiteral("Entries"));
        m_LstCaldr->setFont(labelFont);
        m_LstCaldr->AddColumn("会议编号", 120);
        m_LstCaldr->AddColumn("会议名称", 140);
        m_LstCaldr->AddColumn("", 100);
        m_LstCaldr->SetImages({QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Calendar.bmp", true))});
        // The row test only filters out a double click with nothing selected. Which entry is
        // opened is decided in EditSelected, by the entry the form shows.
        m_LstCaldr->OnDblClick = [this] {
            if (m_LstCaldr->Selected() >= 0)
                EditSelected();
        };
        lv->addWidget(m_LstCaldr, 1);
        auto* listButtons = new QHBoxLayout();
        lv->addLayout(listButtons);
        m_BtnNew = button(m_GrpList, "新建", [this] { NewEntry(); });
        m_BtnEdit = button(m_GrpList, "编辑", [this] { EditSelected(); });
        m_BtnDelete = button(m_GrpList, "删除", [this] { DeleteChecked(); });
        m_BtnCancel = button(m_GrpList, "取消", [this] { CancelEntry(); });
        for (QPushButton* b : {m_BtnNew, m_BtnEdit, m_BtnDelete, m_BtnCancel})
            listButtons->addWidget(b);
        m_BtnNew->setObjectName(QStringLiteral("New"));
        m_BtnEdit->setObjectName(QStringLiteral("Edit"));
        m_BtnDelete->setObjectName(QStringLiteral("Delete"));
        m_BtnCancel->setObjectName(QStringLiteral("Cancel"));

        // --- right half: the editor of one entry
        m_GrpEditor = plxui::FormGroup(this, QStringLiteral("会议信息"), labelFont);
        halves->addWidget(m_GrpEditor, 1);
        auto* grid = new QGridLayout(m_GrpEditor);
        grid->setContentsMargins(10, 14, 10, 10);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(8);

        m_LblNumber = label(m_GrpEditor, "会议编号：");
        m_EdtNumber = new QLineEdit(m_GrpEditor);
        m_EdtNumber->setObjectName(QStringLiteral("FirstField"));
        field(m_EdtNumber, 11);
        m_LblName = label(m_GrpEditor, "会议名称：");
        m_EdtName = new QLineEdit(m_GrpEditor);
        field(m_EdtName, 11);
        m_LblTitle = label(m_GrpEditor, "会议标题：", Qt::AlignTop);
        m_MemTitle = new QPlainTextEdit(m_GrpEditor);
        plxui::FormTitleEdit(m_MemTitle, SongTi(14));
        // Without wrapping, the lines seen in the title are exactly the lines typed, while the
        // description below wraps to the width of its box.
        m_MemTitle->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_LblPlace = label(m_GrpEditor, "会议地点：");
        m_EdtPlace = new QLineEdit(m_GrpEditor);
        field(m_EdtPlace, 14);
        m_LblAttendees = label(m_GrpEditor, "与会人员：");
        m_EdtAttendees = new QLineEdit(m_GrpEditor);
        field(m_EdtAttendees, 14);
        m_LblStartDate = label(m_GrpEditor, "开会日期：");
        m_DtpStart = new TFRM_CalendarDateEdit(m_GrpEditor);
        field(m_DtpStart, 14);
        m_LblEndDate = label(m_GrpEditor, "结束日期：");
        m_DtpEnd = new TFRM_CalendarDateEdit(m_GrpEditor);
        field(m_DtpEnd, 14);
        m_LblDescription = label(m_GrpEditor, "会议说明：", Qt::AlignTop);
        m_MemDescription = new QPlainTextEdit(m_GrpEditor);
        field(m_MemDescription, 14);
        m_MemDescription->setLineWrapMode(QPlainTextEdit::WidgetWidth);

        // Each label stands beside its field, in the order of display. A new field needs its pair
        // here, or it never enters the grid.
        const std::pair<QLabel*, QWidget*> rows[] = {
            {m_LblNumber, m_EdtNumber},       {m_LblName, m_EdtName},       {m_LblTitle, m_MemTitle},
            {m_LblPlace, m_EdtPlace},         {m_LblAttendees, m_EdtAttendees},
            {m_LblStartDate, m_DtpStart},     {m_LblEndDate, m_DtpEnd},     {m_LblDescription, m_MemDescription},
        };
        int r = 0;
        for (const auto& [l, w] : rows) {
            grid->addWidget(l, r, 0);
            grid->addWidget(w, r, 1);
            ++r;
        }
        // After the loop r is one past the last row: eight pairs leave r at 8, so row 7, the
        // description, takes the spare height. A pair added at the end would take over the
        // stretch.
        grid->setRowStretch(r - 1, 1);
        grid->setColumnStretch(1, 1);

        // The list and the form: an agenda item is known by its number.
        plxui::TEntryListSetup setup;
        setup.Noun = plxui::noun::AgendaItems;
        setup.NameColumn = 1;
        setup.NewCaption = NewRowCaption();
        setup.FirstField = m_EdtNumber;
        // Edit and Delete are handed to the entry list, which is why the three mode methods switch
        // New, Cancel and Save themselves but leave these two to UpdateActions.
        setup.Edit = m_BtnEdit;
        setup.Delete = m_BtnDelete;
        // The form passes itself along so that the list can work with it. setup is moved from here
        // and must not be used afterwards.
        m_Entries = new plxui::TEntryList(m_LstCaldr, *this, std::move(setup));

        // --- the six buttons below
        auto* bottom = new QHBoxLayout();
        bottom->setSpacing(8);
        root->addLayout(bottom);
        m_BtnSave = button(this, "保存数据", [this] { SaveEntry(); });
        m_BtnSave->setObjectName(QStringLiteral("Save"));
        // Enter in a one-line field saves, as in the conference settings.
        ConferenceFields().SaveOnEnter(this, [this] { SaveEntry(); }, {m_EdtNumber, m_EdtName});
        m_BtnConferenceInfo = button(this, "会议参数", [this] { plxui::MoveToForm(this, W_ConferenceInfo); });
        m_BtnProjectFile = button(this, "投影资料", [this] { plxui::MoveToForm(this, W_ProjectFile); });
        m_BtnProposal = button(this, "议案编辑", [this] { plxui::MoveToForm(this, W_Proposal); });
        m_BtnSignSet = button(this, "签到设置", [this] { plxui::MoveToForm(this, W_SignSet); });
        // Going back is an ordinary close, so it passes through closeEvent and an open entry is
        // dealt with before the window goes.
        m_BtnBack = button(this, "返回上级", [this] { close(); });
        SetDialogButtons(nullptr, m_BtnBack);
        for (QPushButton* b : {m_BtnSave, m_BtnConferenceInfo, m_BtnProjectFile, m_BtnProposal, m_BtnSignSet, m_BtnBack})
            bottom->addWidget(b);

        ClearEditor();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Sets every visible text from the language table, each with its literal as fallback. The minimum
// button widths at the end are taken from the size hints, which depend on the captions, so they
// must stay after the setText calls. Returns 1, or -1 on an exception.
int TFRM_Calendar::SetCaptions()
{
    try {
        setWindowTitle(Cap(&TLanguage::TFRM_CalendarU_text1, "会议日程"));
        m_GrpList->setTitle(Cap(&TLanguage::TFRM_CalendarU_text2, "会议日程列表"));
        m_GrpEditor->setTitle(Cap(&TLanguage::TFRM_CalendarU_text3, "会议信息"));
        m_LblNumber->setText(Cap(&TLanguage::TFRM_CalendarU_text4, "会议编号："));
        m_LblName->setText(Cap(&TLanguage::TFRM_CalendarU_text5, "会议名称："));
        m_LblTitle->setText(Cap(&TLanguage::TFRM_CalendarU_text6, "会议标题："));
        m_LblPlace->setText(Cap(&TLanguage::TFRM_CalendarU_text7, "会议地点："));
        m_LblAttendees->setText(Cap(&TLanguage::TFRM_CalendarU_text8, "与会人员："));
        m_LblStartDate->setText(Cap(&TLanguage::TFRM_CalendarU_text9, "开会日期："));
        m_LblEndDate->setText(Cap(&TLanguage::TFRM_CalendarU_text10, "结束日期："));
        m_LblDescription->setText(Cap(&TLanguage::TFRM_CalendarU_text11, "会议说明："));
        m_LstCaldr->SetColumnCaption(0, S(Cap(&TLanguage::TFRM_CalendarU_text22, "会议编号")));
        m_LstCaldr->SetColumnCaption(1, S(Cap(&TLanguage::TFRM_CalendarU_text23, "会议名称")));
        m_LstCaldr->SetColumnCaption(2, S(Cap(&TLanguage::TFRM_CalendarU_text24, "")));
        m_BtnNew->setText(Cap(&TLanguage::TFRM_CalendarU_text25, "新建"));
        m_BtnEdit->setText(Cap(&TLanguage::TFRM_CalendarU_text26, "编辑"));
        m_BtnDelete->setText(Cap(&TLanguage::TFRM_CalendarU_text27, "删除"));
        m_BtnCancel->setText(Cap(&TLanguage::TFRM_CalendarU_text28, "取消"));
        m_BtnSave->setText(Cap(&TLanguage::TFRM_CalendarU_text29, "保存数据"));
        m_BtnConferenceInfo->setText(Cap(&TLanguage::TFRM_CalendarU_text30, "会议参数"));
        m_BtnProjectFile->setText(Cap(&TLanguage::TFRM_CalendarU_text31, "投影资料"));
        m_BtnProposal->setText(Cap(&TLanguage::TFRM_CalendarU_text32, "议案编辑"));
        m_BtnSignSet->setText(Cap(&TLanguage::TFRM_CalendarU_text33, "签到设置"));
        m_BtnBack->setText(Cap(&TLanguage::TFRM_CalendarU_text34, "返回上级"));
        m_LstCaldr->SetPopupCaptions(S(Cap(&TLanguage::FRM_Members_text53, "全选")),
                                     S(Cap(&TLanguage::FRM_Members_text54, "清除")));
        // Every caption stays whole; the window grows rather than cut one.
        for (QPushButton* b : {m_BtnNew, m_BtnEdit, m_BtnDelete, m_BtnCancel, m_BtnSave, m_BtnConferenceInfo,
                               m_BtnProjectFile, m_BtnProposal, m_BtnSignSet, m_BtnBack})
            b->setMinimumWidth(b->sizeHint().width());
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ------------------------------------------------------------- the list ---

int TFRM_Calendar::ReloadAgenda()
{
    // The copy must be renewed before the list, since FillList builds its rows from it. If the
    // copying fails, the copy is empty and the list is filled with no entries.
    CopyAgenda();
    FillList();
    return 1;
}

// Makes the window's own copy of the shared agenda, so that rows and lookups work on a list that
// changes only when this form changes it. Without the shared object the copy is simply empty and
// the result is still 1.
int TFRM_Calendar::CopyAgenda()
{
    try {
        m_CaldrList.clear();
        if (g_ConfCaldrOpt)
            g_ConfCaldrOpt->Items.CopyAll(m_CaldrList);
        // Numbers in the order of their values (1, 2, 10), not as text.
        std::stable_sort(m_CaldrList.begin(), m_CaldrList.end(), [](const TOneConfCaldr& a, const TOneConfCaldr& b) {
            // The sort is stable, so entries whose numbers compare equal keep the order in which
            // they were stored.
            return plxorder::NaturalLess(a.I001, b.I001);
        });
        return 1;
    } catch (const std::exception&) {
        // A failure may come after part of the list was copied or sorted; an empty agenda is left
        // rather than a partial one.
        m_CaldrList.clear();
        return -1;
    }
}

int TFRM_Calendar::FillList()
{
    try {
        plxui::RefreshRows(*m_Entries, m_LstCaldr, int(m_CaldrList.size()), [this](int k) {
            const TOneConfCaldr& e = m_CaldrList[size_t(k)];
            // The number is given twice, as the text of the first column and as the key of the
            // row. Entry "10" therefore has a row with key "10", which FindEntry turns back into
            // its place in m_CaldrList.
            return plxui::TRowText{e.I001, {e.I002, e.ListTitle()}, e.I001};
        });
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_Calendar::ShowEntry(const QString& key)
{
    // An empty key, the placeholder's key and a number no longer in the copy all end as a negative
    // index, and the form is then emptied rather than left showing another entry.
    const int k = key.isEmpty() ? -1 : FindEntry(S(key));
    if (k < 0) {
        ClearEditor();
        return;
    }
    const TOneConfCaldr& e = m_CaldrList[size_t(k)];
    m_EdtNumber->setText(Q(e.I001));
    m_EdtName->setText(Q(e.I002));
    // Dates go in as a day number together with the stored text, so that a text that is not a date
    // can still be shown. I003 has no field here; SaveEntry fetches it from the copy instead.
    ConferenceFields().Show(e.I004, e.I005, e.I006, e.I007, e.I007Text, e.I008, e.I008Text, e.I009);
}

int TFRM_Calendar::ClearEditor()
{
    m_EdtNumber->clear();
    m_EdtName->clear();
    ConferenceFields().Clear();
    return 1;
}

// Bundles the six controls after number and name so that they can be shown, cleared and checked
// together. It is built anew on each call and holds only pointers, so the controls must exist
// first, and their order here must match the struct's.
TConferenceFields TFRM_Calendar::ConferenceFields() const
{
    return {m_MemTitle, m_EdtPlace, m_EdtAttendees, m_DtpStart, m_DtpEnd, m_MemDescription};
}

// Gives the index in m_CaldrList, -1 for a blank number or -2 when no entry has it; callers test
// only the sign. The comparison is by text, not by value: " 7 " finds "7", but "07" does not. With
// duplicates the first one wins.
int TFRM_Calendar::FindEntry(const std::string& number) const
{
    const std::string t = TPendingStore::Trim(number);
    if (t.empty())
        return -1;
    for (size_t i = 0; i < m_CaldrList.size(); ++i)
        if (m_CaldrList[i].I001 == t)
            return int(i);
    return -2;
}

// The row of the placeholder while a new entry is open, otherwise -1. It is a row of the list
// control, not an index in m_CaldrList, which has no placeholder.
int TFRM_Calendar::NewIndex() const
{
    return m_Open == plxui::TEntryList::NewKey() ? plxui::TKeyedRows::FindRow(m_LstCaldr, m_Open) : -1;
}

// The counterpart of NewIndex for a stored entry. The new-row key is excluded first, because
// looking it up would find the placeholder's row.
int TFRM_Calendar::EditIndex() const
{
    return m_Open.isEmpty() || m_Open == plxui::TEntryList::NewKey() ? -1
                                                                      : plxui::TKeyedRows::FindRow(m_LstCaldr, m_Open);
}

// ----------------------------------------------------------- the states ---

void TFRM_Calendar::SetEditorReadOnly(bool numberReadOnly, bool othersReadOnly)
{
    // The number has its own switch because edit mode must keep it locked: SaveEntry reads I001
    // from this field, and it has to stay the number that m_Open holds.
    m_EdtNumber->setReadOnly(numberReadOnly);
    m_EdtName->setReadOnly(othersReadOnly);
    m_MemTitle->setReadOnly(othersReadOnly);
    m_EdtPlace->setReadOnly(othersReadOnly);
    m_EdtAttendees->setReadOnly(othersReadOnly);
    m_DtpStart->setReadOnly(othersReadOnly);
    m_DtpEnd->setReadOnly(othersReadOnly);
    m_MemDescription->setReadOnly(othersReadOnly);
}

void TFRM_Calendar::SetBrowseMode()
{
    SetEditorReadOnly(true, true);
    m_BtnNew->setEnabled(true);
    m_BtnCancel->setEnabled(false);
    m_BtnSave->setEnabled(false);
    // The constructor calls this right after BuildControls, which makes the entry list late and
    // may have stopped before that, so the pointer is tested here. The other two modes are entered
    // only from actions that already use the list.
    if (m_Entries)
        m_Entries->UpdateActions();
}

void TFRM_Calendar::SetNewMode()
{
    SetEditorReadOnly(false, false);
    m_BtnNew->setEnabled(false);
    m_BtnCancel->setEnabled(true);
    m_BtnSave->setEnabled(true);
    m_Entries->UpdateActions();
}

void TFRM_Calendar::SetEditMode()
{
    SetEditorReadOnly(true, false);
    m_BtnNew->setEnabled(false);
    m_BtnCancel->setEnabled(true);
    m_BtnSave->setEnabled(true);
    m_Entries->UpdateActions();
}

// ---------------------------------------------------------- the actions ---

void TFRM_Calendar::ListClick()
{
    // The entry list asks once the press that moved the highlight is over.
    QCoreApplication::sendPostedEvents(m_Entries, QEvent::MetaCall);
}

// Returns 1 when a new entry was opened, 0 when one is already open, whether new or edited, and -1
// on an exception.
int TFRM_Calendar::NewEntry()
{
    try {
        if (!m_Open.isEmpty())
            return 0;
        // The placeholder of an entry saved and not yet reloaded goes.
        m_Entries->RemoveNewRow();
        // The number and name are typed anew; the other fields keep what
        // they show.
        m_Open = plxui::TEntryList::NewKey();
        // The old placeholder was removed just above, so the list has at most one row with the
        // new-row key and NewIndex has a single answer.
        m_Entries->AddNewRow();
        m_EdtNumber->clear();
        m_EdtName->clear();
        SetNewMode();
        if (m_EdtNumber->isVisible() && m_EdtNumber->isEnabled())
            m_EdtNumber->setFocus();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Returns 1 when an entry is open for editing, also when it already was, 0 when editing cannot
// start and -1 on an exception.
int TFRM_Calendar::EditSelected()
{
    try {
        // Not while a new entry is typed; the entry being edited stays so.
        if (!m_Open.isEmpty())
            return m_Open == plxui::TEntryList::NewKey() ? 0 : 1;
        // The stored entry the form shows is the one edited.
        const QString key = m_Entries->ShownKey();
        // The key can be empty, or belong to a row that the copy does not have, such as a
        // placeholder waiting for the reload. Neither can be edited, since SaveEntry needs the
        // stored entry for its third column.
        if (key.isEmpty() || FindEntry(S(key)) < 0) {
            Box(plxmsg::TKind::Warning, &TLanguage::Msg101);
            return 0;
        }
        m_Open = key;
        SetEditMode();
        if (m_EdtNumber->isVisible() && m_EdtNumber->isEnabled())
            m_EdtNumber->setFocus();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Checks the form and queues the open entry. 1 means queued and requested, not yet stored; the
// outcome arrives in WndProc. 0 means that nothing was open or a check refused, and then m_Open
// and the typed fields stay as they were, so the operator can correct and save again.
int TFRM_Calendar::SaveEntry()
{
    try {
        const bool isNew = m_Open == plxui::TEntryList::NewKey();
        const bool isEdit = !isNew && !m_Open.isEmpty();
        if (!isNew && !isEdit)
            return 0;
        // This has to come before any date is read: a date field can still hold typed characters
        // that are not yet part of its value, or show a refusal.
        if (!ConferenceFields().DatesReady())
            return 0;

        TOneConfCaldr e;
        e.I001 = TPendingStore::Trim(S(m_EdtNumber->text()));
        e.I002 = TPendingStore::Trim(S(m_EdtName->text()));
        e.I004 = TPendingStore::Trim(S(m_MemTitle->toPlainText()));
        e.I005 = TPendingStore::Trim(S(m_EdtPlace->text()));
        e.I006 = TPendingStore::Trim(S(m_EdtAttendees->text()));
        // The emptiness checks use the shown text, not the day number. A stored text that is not a
        // date has no day number of its own, and a test on the value would refuse an entry that
        // was never changed there.
        const std::string start = TPendingStore::Trim(m_DtpStart->Text());
        const std::string end = TPendingStore::Trim(m_DtpEnd->Text());
        // Only the end is trimmed, so an indented first line of the description keeps its indent;
        // the other fields are trimmed on both sides.
        e.I009 = TPendingStore::TrimRight(S(m_MemDescription->toPlainText()));

        // Shows the message and yields the 0 that SaveEntry returns, so the first failing check
        // ends the save and only one message appears.
        auto refuse = [](TText msg) {
            Box(plxmsg::TKind::Warning, msg);
            return 0;
        };
        if (e.I001.empty())
            return refuse(&TLanguage::Msg102);
        // Only a new entry is compared with the rows. An edited one keeps its number and would
        // always meet its own row.
        if (isNew)
            for (int r = 0; r < m_LstCaldr->RowCount(); ++r)
                if (m_LstCaldr->Caption(r) == e.I001)
                    return refuse(&TLanguage::Msg103);
        if (e.I002.empty())
            return refuse(&TLanguage::Msg104);
        if (e.I004.empty())
            return refuse(&TLanguage::Msg105);
        if (e.I005.empty())
            return refuse(&TLanguage::Msg106);
        if (e.I006.empty())
            return refuse(&TLanguage::Msg107);
        if (start.empty())
            return refuse(&TLanguage::Msg108);
        if (end.empty())
            return refuse(&TLanguage::Msg109);
        if (e.I009.empty())
            return refuse(&TLanguage::Msg110);
        // Value and stored text travel as a pair. A chosen 2024-05-01 gives day 45413 and an empty
        // stored text; an unread stored text is carried over unchanged, so saving another field
        // does not lose it.
        e.I007 = m_DtpStart->Value();
        e.I008 = m_DtpEnd->Value();
        e.I007Text = m_DtpStart->StoredText();
        e.I008Text = m_DtpEnd->StoredText();

        if (isNew) {
            // A new entry has no third column yet.
            QueueAdd(e);
            // The request carries only its code, so the entry must already be in AddList when it
            // is sent.
            Put(plxrec::kCaldrInsert);
        } else {
            // The third column keeps its stored value.
            const int k = FindEntry(S(m_Open));
            // m_Open is still needed here to find the stored entry, which is why it is cleared
            // only after the queueing. If a reload has meanwhile removed the entry, the third
            // column goes out empty.
            e.I003 = k >= 0 ? m_CaldrList[size_t(k)].I003 : std::string();
            QueueEdit(e);
            Put(plxrec::kCaldrUpdate);
        }
        // The placeholder stays until the reload brings the entry's own row.
        m_Open.clear();
        // The list is told the number, because a new entry was known until now only by the
        // placeholder's key and its own row will come under this number.
        m_Entries->ExpectSaved(e.I001);
        SetBrowseMode();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// The ticked rows are the list's knowledge, so it leads the deletion; the agenda's own part is in
// RemoveEntries.
int TFRM_Calendar::DeleteChecked()
{
    return m_Entries->DeleteTicked();
}

// Returns 0 when the open entry is kept, 1 when the form is free again and -1 on an exception.
// closeEvent passes this result on to decide whether the window may go.
int TFRM_Calendar::CancelEntry()
{
    try {
        if (m_Entries->CancelOpen() == 0)
            return 0;
        // The agenda's form is emptied, and no row stays highlighted beside it.
        m_Entries->Highlight(QString());
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// With nothing open it succeeds without a question. Otherwise the operator is asked, in different
// words for a new and an edited entry, and a refusal changes nothing. It resets only the state and
// the mode; the fields and the placeholder row are not touched here.
bool TFRM_Calendar::DropOpenEntry()
{
    if (!m_Open.isEmpty()
        && !Confirmed(m_Open == plxui::TEntryList::NewKey() ? &TLanguage::Msg111 : &TLanguage::Msg112))
        return false;
    m_Open.clear();
    SetBrowseMode();
    return true;
}

// Returns 1 when the entry was queued, 0 when the list did not take it and -1 when there is no
// shared agenda object. QueueEdit answers in the same way.
int TFRM_Calendar::QueueAdd(const TOneConfCaldr& entry)
{
    if (!g_ConfCaldrOpt)
        return -1;
    return g_ConfCaldrOpt->AddList.Append(entry) ? 1 : 0;
}

int TFRM_Calendar::QueueEdit(const TOneConfCaldr& entry)
{
    if (!g_ConfCaldrOpt)
        return -1;
    return g_ConfCaldrOpt->EditList.Append(entry) ? 1 : 0;
}

// Moves the entries with these keys to the pending deletions. Keys without an entry are skipped.
// When the result is false, no request was sent and the copy is unchanged.
bool TFRM_Calendar::RemoveEntries(QStringList& keys)
{
    if (!g_ConfCaldrOpt)
        return false;
    TConfCaldrVector gone;
    for (const QString& key : keys)
        if (const int k = FindEntry(S(key)); k >= 0)
            gone.push_back(m_CaldrList[size_t(k)]);
    // The entries are queued in one call, and before anything is erased, so a failure cannot leave
    // the copy without entries whose deletion was never requested.
    if (!g_ConfCaldrOpt->DelList.AppendAll(gone))
        return false;
    Put(plxrec::kCaldrRemove);
    // The copy follows the list, whose rows go now.
    for (const QString& key : keys)
        if (const int k = FindEntry(S(key)); k >= 0)
            m_CaldrList.erase(m_CaldrList.begin() + k);
    return true;
}

void TFRM_Calendar::closeEvent(QCloseEvent* e)
{
    // CancelEntry runs before MayClose is entered, so any question about an open entry comes first
    // and its answer decides whether the base class gets the event.
    if (plxui::MayClose(e, CancelEntry()))
        TPlxForm::closeEvent(e);
}

bool TFRM_Calendar::WndProc(TWinMsgEvent& msg)
{
    try {
        switch (msg.Msg) {
        case plxrec::kStepCaldrDone:                  // 0x8170 loaded by a load thread
        case plxrec::Done(plxrec::kCaldrLoad):        // 0x8173
            // The form shows the highlighted entry as reloaded; an open
            // entry keeps what is typed.
            ReloadAgenda();
            // True marks the message as handled, so it does not go on to the base class.
            return true;
        default:
            break;
        }
        using plxmsg::TKind;
        using plxrec::Done;
        using plxrec::Failed;
        // Each row pairs an answer with its message; the rows for a successful insert, update or
        // removal also name the load request. A new entry thus goes from kCaldrInsert to its Done
        // code with Msg78, on to kCaldrLoad, and with that one's Done code to ReloadAgenda above.
        // The failure rows name no further request.
        if (plxui::AnswerReply({{plxrec::kStepCaldrFail, TKind::Error, &TLanguage::Msg100},
                                {Failed(plxrec::kCaldrLoad), TKind::Error, &TLanguage::Msg100},
                                {Done(plxrec::kCaldrInsert), TKind::Information, &TLanguage::Msg78, plxrec::kCaldrLoad},
                                {Failed(plxrec::kCaldrInsert), TKind::Error, &TLanguage::Msg79},
                                {Done(plxrec::kCaldrUpdate), TKind::Information, &TLanguage::Msg82, plxrec::kCaldrLoad},
                                {Failed(plxrec::kCaldrUpdate), TKind::Error, &TLanguage::Msg83},
                                {Done(plxrec::kCaldrRemove), TKind::Information, &TLanguage::Msg80, plxrec::kCaldrLoad},
                                {Failed(plxrec::kCaldrRemove), TKind::Error, &TLanguage::Msg81}},
                               msg.Msg))
            return true;
    } catch (const std::exception&) {
    }
    // Reached by messages that are not the agenda's, and also after an exception above, so the
    // base class still gets its turn.
    return TPlxForm::WndProc(msg);
}
