// The delegate editor's list and entry: the rows kept in line with the
// delegate store through the entry list, the form and the card showing the
// delegate the list highlights, New, Edit, Cancel, Save and Delete, the
// list's buttons and the window procedure.
#include "TFRM_MembersU.h"

#include "TDeleteQuestionU.h"
#include "TFRM_MembersImageU.h"
#include "TFRM_MembersPhotoU.h"
#include "TFormTextU.h"
#include "TIniFileU.h"
#include "TKeyedRowsU.h"
#include "TLanguageU.h"
#include "TMemberRuleU.h"
#include "TMemberVectorOptU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TRecordsCodesU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <exception>

using plxui::Q;
using plxui::S;
using plxui::LangOr;
using plxui::Cap;
using plxui::Box;
using plxui::Confirmed;
using plxui::Put;
using plxui::TKeyedRows;

namespace {
const char* const kDupNumber = "已存在相同编号,请使用另外的编号";
// The card-issuing window's steps forward and back.
constexpr int kCardNext = 0x816D;
constexpr int kCardPrevious = 0x816E;
}

// ---------------------------------------------------------------- list rows

void TFRM_Members::FillPendingRows() const
{
    // Asked for once, the rows follow every load from then on.
    m_RowsAsked = true;
    if (!m_RowsPending)
        return;
    m_RowsPending = false;
    // The rows made late are those the list would have had all along: no
    // row was highlighted, and the form is left as it is.
    auto* self = const_cast<TFRM_Members*>(this);
    self->m_MakingRows = true;
    self->SyncListRows();
    self->m_MakingRows = false;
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

int TFRM_Members::HighlightedRow() const
{
    return m_bsLVMember && !m_RowsPending ? TKeyedRows::FindRow(m_bsLVMember, m_Entries->HighlightedKey()) : -1;
}

void TFRM_Members::SelectRow(int row)
{
    FillPendingRows();
    if (!m_bsLVMember)
        return;
    m_Entries->Highlight(row >= 0 && row < m_bsLVMember->rowCount() ? TKeyedRows::KeyOf(m_bsLVMember, row)
                                                                     : QString());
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
    // The placeholder row of a new delegate has no tick box.
    if (it && (it->flags() & Qt::ItemIsUserCheckable))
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

void TFRM_Members::SetRow(int row, const TOneMember& m)
{
    const std::string texts[kListColumns] = {m.D001, m.D002, m.D004, m.D007, m.D011, m.D012};
    for (int c = 0; c < kListColumns; ++c) {
        const QString text = Q(texts[c]);
        QTableWidgetItem* it = m_bsLVMember->item(row, c);
        if (!it) {
            // Made whole before it goes in, so that the list reports one change.
            it = new QTableWidgetItem(text);
            if (c == 0) {
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                it->setCheckState(Qt::Unchecked);
            } else {
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            m_bsLVMember->setItem(row, c, it);
        } else if (it->text() != text) {
            it->setText(text);
        }
    }
    // The small picture says whether the delegate holds a card; it is set
    // only when that changed (a picture is never equal to another).
    QTableWidgetItem* first = m_bsLVMember->item(row, 0);
    const int card = m.D018.empty() ? 0 : 1;
    const QVariant had = first->data(Qt::UserRole);
    if (!had.isValid() || had.toInt() != card) {
        first->setIcon(card ? m_IcoSuperCard : m_IcoNoCard);
        first->setData(Qt::UserRole, card);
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
        locked = false;
        // Listed by number as people count: 1, 2, 10.
        std::stable_sort(m_Members.begin(), m_Members.end(), TOneMember::NumberLess);
        return 1;
    } catch (const std::exception&) {
        if (locked)
            g_MemberVectorOpt->UnlockItems();
        return -1;
    }
}

int TFRM_Members::SyncListRows()
{
    try {
        // A delegate is known by his number, the store's key: the entry list
        // keeps his tick, the highlight and an open entry with him.
        m_Entries->Refresh(int(m_Members.size()), [this](int k, bool add) {
            if (add)
                m_bsLVMember->insertRow(k);
            SetRow(k, m_Members[size_t(k)]);
            return Q(m_Members[size_t(k)].D001);
        });
        FollowOpenEntry();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_Members::FollowOpenEntry()
{
    if (m_NewIndex >= 0)
        if (const int row = TKeyedRows::FindRow(m_bsLVMember, plxui::TEntryList::NewKey()); row >= 0)
            m_NewIndex = row;
    // A delegate edited that left the list stays open: the store then says
    // that he is gone when the change is saved.
    if (m_EditIndex >= 0)
        if (const int row = TKeyedRows::FindRow(m_bsLVMember, m_EditKey); row >= 0)
            m_EditIndex = row;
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
    m_RowsPending = m_RowsPending || (!isVisible() && !m_RowsAsked && OpenEntry().isEmpty());
    if (m_RowsPending)
        return r < 0 ? -1 : 1;
    const int s = SyncListRows();
    FitListColumns();
    return r < 0 || s < 0 ? -1 : 1;
}

const TOneMember* TFRM_Members::MemberOf(const QString& key) const
{
    if (key.isEmpty() || key == plxui::TEntryList::NewKey())
        return nullptr;
    const std::string number = S(key);
    for (const TOneMember& m : m_Members)
        if (m.D001 == number)
            return &m;
    return nullptr;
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

// ---------------------------------------------------------------- the entry list's window

void TFRM_Members::ShowEntry(const QString& key)
{
    if (!m_MakingRows && ShowMember(key) <= 0)
        ShowNoMember();
    UpdatePrevNext();
}

QString TFRM_Members::OpenEntry() const
{
    if (m_NewIndex >= 0)
        return plxui::TEntryList::NewKey();
    if (m_EditIndex >= 0)
        return m_EditKey;
    return QString();
}

bool TFRM_Members::DropOpenEntry()
{
    if (m_NewIndex >= 0 && !Confirmed(&TLanguage::Msg65))
        return false;
    if (m_EditIndex >= 0 && !Confirmed(&TLanguage::Msg66))
        return false;
    m_NewIndex = -1;
    m_EditIndex = -1;
    m_EditKey.clear();
    m_PhotoSource.clear();
    LockEditor();
    return true;
}

bool TFRM_Members::RemoveEntries(QStringList& keys)
{
    TMemberVector doomed;
    for (const QString& key : keys)
        if (const TOneMember* m = MemberOf(key))
            doomed.push_back(*m);
    if (doomed.empty())
        return false;
    if (g_MemberVectorOpt)
        g_MemberVectorOpt->DelList.AppendAll(std::move(doomed));
    // The progress window queues the removal when it shows and closes when
    // the store reports its end.
    if (!plxui::ShowFormModal(W_DelMember))
        Put(plxrec::kMemberRemove);
    // The copies follow the rows the entry list takes out (a reload while
    // the progress window was up may have taken them already).
    m_Members.erase(std::remove_if(m_Members.begin(), m_Members.end(),
                                   [&keys](const TOneMember& m) { return keys.contains(Q(m.D001)); }),
                    m_Members.end());
    return true;
}

// ---------------------------------------------------------------- showing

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

int TFRM_Members::ShowMember(const QString& key)
{
    try {
        const TOneMember* found = MemberOf(key);
        if (!found)
            return 0;
        const TOneMember& m = *found;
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
        // A text longer than its field shows from its beginning.
        for (QLineEdit* e : {m_bsEdtID, m_bsEdtName, m_bsEdtSeatNo, m_bsEdtArea, m_bsEdtRow, m_bsEdtCol,
                             m_bsEdtUnit, m_bsEdtAddress, m_bsEdtPosition, m_bsEdtPhone, m_bsEdtEMail,
                             m_bsEdtPostCode})
            e->setCursorPosition(0);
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
    const int sel = HighlightedRow();
    const int n = RowCount();
    m_bsBtnPrev->setEnabled(sel > 0);
    m_bsBtnNext->setEnabled(sel >= 0 && sel < n - 1);
}

void TFRM_Members::LockEditor()
{
    try {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 m_bsEdtID, m_bsEdtName, m_bsEdtSeatNo, m_bsEdtArea, m_bsEdtRow, m_bsEdtCol, m_bsEdtUnit,
                 m_bsEdtAddress, m_bsEdtPosition, m_bsEdtPhone, m_bsEdtEMail, m_bsEdtPostCode, m_bsCBSex,
                 m_bsCBDeputation, m_bsCBNation, m_bsCBLanguage, m_bsCBBackground, m_ImgPhoto, m_bsBtnAddPhoto,
                 m_bsBtnDelPhoto, m_bsBtnCancel, m_bsBtnSave})
            w->setEnabled(false);
        m_bsBtnNew->setEnabled(true);
        m_bsBtnImport->setEnabled(true);
        m_bsBtnExport->setEnabled(true);
        UpdatePrevNext();
        m_Entries->UpdateActions();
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
    for (QWidget* w : std::initializer_list<QWidget*>{m_bsBtnNew, m_bsBtnPrev, m_bsBtnNext, m_bsBtnImport,
                                                      m_bsBtnExport})
        w->setEnabled(false);
    m_Entries->UpdateActions();
}

int TFRM_Members::BeginNew()
{
    try {
        if (!OpenEntry().isEmpty())
            return 0;
        const int row = RowCount();
        m_NewIndex = row;
        ApplyOpenState(true);
        m_Entries->AddNewRow();
        FollowOpenEntry();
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
        if (!OpenEntry().isEmpty())
            return 0;
        // Edit acts on the delegate the form shows, never on a tick.
        const QString key = m_Entries->ShownKey();
        const int row = TKeyedRows::FindRow(m_bsLVMember, key);
        if (!MemberOf(key) || row < 0) {
            Box(plxmsg::TKind::Warning, &TLanguage::Msg64);
            return 0;
        }
        m_EditKey = key;
        m_EditIndex = row;
        ApplyOpenState(false);
        m_bsEdtName->setFocus();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::CancelPending()
{
    try {
        return m_Entries->CancelOpen();
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::SaveMember()
{
    try {
        // Nothing is open: there is nothing to save (the save button is
        // disabled too, and the fields may hold values the operator dropped).
        if (OpenEntry().isEmpty())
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
        const bool isAdd = m_NewIndex >= 0;
        if (isAdd) {
            // Numbers are told apart as the delegate table tells them apart
            // (the caption of the new entry's row among them).
            for (int r = 0; r < RowCount(); ++r) {
                if (TMemberRule::SameKey(RowText(r, 0), number)) {
                    Box(plxmsg::TKind::Warning, kDupNumber);
                    return 0;
                }
            }
        }
        if (!faults.empty())
            return refuse(faults.front());

        const int bg = m_bsCBBackground->currentIndex();
        const std::string d019 = bg == 0 ? "0" : bg == 1 ? "1" : "2";
        // The photo name the delegate had before this entry: kept when the
        // chosen picture cannot be stored.
        std::string previousPhoto;
        if (const TOneMember* before = isAdd ? nullptr : MemberOf(m_EditKey))
            previousPhoto = before->D020;
        if (!m_PhotoSource.empty() && !m_PhotoFile.empty()) {
            const std::string stored = TFRM_MembersPhoto::StorePhoto(m_PhotoSource, g_PhotoPath, m_PhotoFile);
            m_PhotoFile = stored.empty() ? previousPhoto : stored;
        }
        m_PhotoSource.clear();

        const std::string empty;
        TOneMember rec(number, TrimText(m_bsEdtName), TrimStr(S(m_bsCBSex->currentText())),
                       TrimText(m_bsCBDeputation), TrimText(m_bsCBNation), TrimText(m_bsCBLanguage),
                       TrimText(m_bsEdtSeatNo), TrimText(m_bsEdtArea), TrimText(m_bsEdtRow), TrimText(m_bsEdtCol),
                       TrimText(m_bsEdtUnit), TrimText(m_bsEdtPosition), TrimText(m_bsEdtAddress),
                       TrimText(m_bsEdtPostCode), TrimText(m_bsEdtPhone), TrimText(m_bsEdtEMail), &empty,
                       std::string(), d019, m_PhotoFile);
        if (isAdd) {
            if (g_MemberVectorOpt)
                g_MemberVectorOpt->AddList.Append(std::move(rec));
            Put(plxrec::kMemberInsert);
        } else {
            if (g_MemberVectorOpt)
                g_MemberVectorOpt->EditList.Append(std::move(rec));
            Put(plxrec::kMemberUpdate);
        }
        m_NewIndex = -1;
        m_EditIndex = -1;
        m_EditKey.clear();
        m_Entries->RemoveNewRow();
        // The delegate saved is highlighted and shown once the reload holds him.
        m_Entries->ExpectSaved(number);
        LockEditor();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Members::DeleteChecked()
{
    FillPendingRows();
    return m_Entries->DeleteTicked();
}

// ---------------------------------------------------------------- list events

void TFRM_Members::RowClicked(int row)
{
    try {
        if (row < 0 || row >= RowCount())
            return;
        // As a click on the row's text: an open entry is dropped first (the
        // operator is asked; kept, the highlight stays on it).
        const QString key = TKeyedRows::KeyOf(m_bsLVMember, row);
        const QString open = OpenEntry();
        if (!open.isEmpty() && key != open) {
            if (!DropOpenEntry())
                return;
            m_Entries->RemoveNewRow();
        }
        m_Entries->Highlight(key);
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
    DeleteChecked();
}

void TFRM_Members::SelectPrevious()
{
    if (const int row = HighlightedRow(); row > 0)
        RowClicked(row - 1);
}

void TFRM_Members::SelectNext()
{
    if (const int row = HighlightedRow(); row >= 0 && row < RowCount() - 1)
        RowClicked(row + 1);
}

void TFRM_Members::HighlightMember(int k)
{
    FillPendingRows();
    // An open entry keeps the form: the card window is handed the delegate
    // all the same.
    if (k < 0 || k >= int(m_Members.size()) || !OpenEntry().isEmpty())
        return;
    m_Entries->Highlight(Q(m_Members[size_t(k)].D001));
}

// ---------------------------------------------------------------- window procedure

bool TFRM_Members::WndProc(TWinMsgEvent& msg)
{
    try {
        switch (msg.Msg) {
        case plxrec::kStepMemberDone:
        case plxrec::Done(plxrec::kMemberLoad):
            // The entry list keeps an open entry as typed (its row with it)
            // and asks nothing; else the form shows the highlighted delegate
            // as reloaded, or the delegate just saved once the list holds him.
            RefreshList();
            Put(plxrec::kGupLoadDetails);
            return true;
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
