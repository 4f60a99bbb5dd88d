// The operations of the proposal editor: the list kept in line with the
// store, the combo boxes, showing a proposal in the form, the key captions by
// type, new, edit, cancel, save with its checks, delete, the colours, the
// proposal's projection page, and the window procedure.
#include "TFRM_ProposalU.h"

#include "ProjectionContentU.h"
#include "ProjectionFormsU.h"
#include "TColorSwatchU.h"
#include "TConfCaldrOptU.h"
#include "TFRM_FullViewU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TKeyedRowsU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TNumberEditU.h"
#include "TPendingStoreU.h"
#include "TPickListU.h"
#include "TProjectionCodesU.h"
#include "TProposalOptU.h"
#include "TProposalRowsU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TUiUtilU.h"
#include "TVotingCodesU.h"
#include "VaruU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <exception>

using plxui::Q;
using plxui::S;
using plxui::TText;
using plxui::Lang;
using plxui::LangOr;
using plxui::Box;
using plxui::Confirmed;
using plxui::Put;
using plxmsg::TKind;
using plxui::TEntryList;
using plxui::TPickList;

namespace {
// The fixed refusal of a number that is in use already.
const char* const kNumberInUse = "已存在相同编号,请使用另外的编号";

// The agenda entries' look-ups and the window's combo box share these codes.
constexpr int kAgendaLoaded = 0x8170, kAgendaReloaded = 0x8173;
constexpr int kKeyTasksLoaded = 0x81CD, kKeyTasksReloaded = 0x81D0;
constexpr int kRemoteTasksLoaded = 0x81DC, kRemoteTasksReloaded = 0x81DF;

std::string Trim(const std::string& s)
{
    return TPendingStore::Trim(s);
}

void Check(const std::vector<QRadioButton*>& group, int value)
{
    if (value >= 0 && size_t(value) < group.size())
        group[size_t(value)]->setChecked(true);
}

// The value of the checked button; a later button wins over an earlier one.
int Checked(const std::vector<QRadioButton*>& group)
{
    int v = 0;
    for (size_t i = 0; i < group.size(); ++i)
        if (group[i]->isChecked())
            v = int(i);
    return v;
}

// The page's plain text for the preview: leading line breaks and blanks off.
std::string PreviewText(const QString& plain)
{
    QString t = plain;
    while (!t.isEmpty() && (t.front() == QLatin1Char('\r') || t.front() == QLatin1Char('\n') ||
                            t.front() == QLatin1Char(' ') || t.front() == QChar(0x2029)))
        t.remove(0, 1);
    return S(t);
}

// A store list held for a scope; Held tells whether the lock was obtained.
template <class TStore>
struct THold {
    THold(TStore* s, int (TStore::*lock)(), int (TStore::*unlock)())
        : Store(s), Unlock(unlock), Held(s && (s->*lock)() == 0)
    {
    }
    ~THold()
    {
        if (Held)
            (Store->*Unlock)();
    }
    TStore* Store;
    int (TStore::*Unlock)();
    bool Held;
};
}

namespace {
// The full view takes the page of the proposal shown unless it is up: a
// page being edited there (this window's or the projection material's) is
// never replaced by a reload of the list.
bool FullViewFree()
{
    return FRM_FullView && !FRM_FullView->isVisible();
}
}

std::string TFRM_Proposal::PlaceholderCaption()
{
    return LangOr(&TLanguage::FRM_ProposalNew_Text6, "新建");
}

// ----------------------------------------------------------- the lists ---

int TFRM_Proposal::RefreshList()
{
    try {
        // The entry list keeps the ticks, the highlight, the shown proposal
        // and a new entry's placeholder row (last) through the refresh.
        std::vector<plxui::TRowText> rows;
        if (!plxvoteui::ProposalRows(rows))
            return 1;
        plxui::RefreshRows(*m_Entries, m_lvProposals, int(rows.size()), [&rows](int i) { return rows[size_t(i)]; });
        plxvoteui::FitNumberColumn(m_lvProposals);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// The seat source lists the agenda items by name and knows them by number
// (I001); the two task boxes list the tasks by name and know them by id
// (F001). A refill keeps the item chosen, so that a proposal being entered
// keeps it through a save in the agenda or the sign-in windows.
int TFRM_Proposal::FillAgendaCombo()
{
    try {
        std::vector<TPickList::TItem> items;
        {
            THold<TConfCaldrOpt> hold(g_ConfCaldrOpt, &TConfCaldrOpt::LockItems, &TConfCaldrOpt::UnlockItems);
            if (!hold.Held)
                return 1;
            for (const TOneConfCaldr& e : g_ConfCaldrOpt->Items)
                items.emplace_back(e.I001, e.I002);
        }
        TPickList::Refill(m_cbSeatSource, items);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// The key and the remote sign-in stores both hold their tasks as a list of
// TOneSign under LockTasks; the combo boxes list them in that order.
namespace {
template <class TStore>
int FillTaskCombo(QComboBox* box, TStore* store)
{
    try {
        std::vector<TPickList::TItem> items;
        {
            THold<TStore> hold(store, &TStore::LockTasks, &TStore::UnlockTasks);
            if (!hold.Held)
                return 1;
            for (const TOneSign& t : store->m_Tasks)
                items.emplace_back(t.F001, t.F002);
        }
        TPickList::Refill(box, items);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}
}

int TFRM_Proposal::FillKeyTaskCombo() { return FillTaskCombo(m_cbKeyTask, g_SignBySeatOpt); }

int TFRM_Proposal::FillRemoteTaskCombo() { return FillTaskCombo(m_cbRemoteTask, g_SignByMemOpt); }

// ------------------------------------------------------------ the form ---

int TFRM_Proposal::PaintSwatch(int swatch, int colour)
{
    if (swatch < 0 || swatch >= swCount || !m_Swatch[swatch])
        return 0;
    m_Swatch[swatch]->SetStored(colour);
    return 1;
}

int TFRM_Proposal::SwatchColour(int swatch) const
{
    return swatch >= 0 && swatch < swCount && m_Swatch[swatch] ? m_Swatch[swatch]->Stored() : 0;
}

int TFRM_Proposal::PickColour(int swatch)
{
    try {
        if (swatch < 0 || swatch >= swCount)
            return 0;
        const int stored = SwatchColour(swatch);
        // The dialog speaks 0xRRGGBB.
        unsigned rgb = unsigned(((stored & 0xFF) << 16) | (stored & 0xFF00) | ((stored >> 16) & 0xFF));
        if (!plxmsg::ChooseColor("选择颜色", rgb))
            return 0;
        PaintSwatch(swatch, int(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Proposal::ShowKeyCaptions(int type)
{
    try {
        using L = TLanguage;
        const TText vote[3] = {&L::TFRM_ProposalU_text39, &L::TFRM_ProposalU_text40,
                                          &L::TFRM_ProposalU_text41};
        const TText election[5] = {&L::FRM_FastReprot_Text33, &L::FRM_FastReprot_Text34,
                                              &L::FRM_FastReprot_Text35, &L::FRM_FastReprot_Text36,
                                              &L::FRM_FastReprot_Text37};
        const TText rating[5] = {&L::TFRM_ProposalU_text42, &L::TFRM_ProposalU_text43,
                                            &L::TFRM_ProposalU_text44, &L::TFRM_ProposalU_text45,
                                            &L::TFRM_ProposalU_text46};
        const bool five = type == 1 || type == 2;
        for (int i = 0; i < 5; ++i) {
            if (i >= 3) {
                for (QWidget* w : std::initializer_list<QWidget*>{m_lblKey[i], m_edKey[i], m_Swatch[swKey1 + i],
                                                                  m_btnColour[swKey1 + i]})
                    w->setVisible(five);
                if (!five) {
                    m_edKey[i]->clear();
                    continue;
                }
            }
            const TText t = type == 1 ? election[i] : type == 2 ? rating[i] : vote[i];
            m_lblKey[i]->setText(Q(Lang(t)));
            m_edKey[i]->setText(Q(Lang(t)));
        }
        // The pass rule is a plain vote's; it can be changed while an entry is open.
        const bool editing = !m_Open.isEmpty();
        m_cbPassCompare->setEnabled(editing && type == 0);
        m_nePassRate->setEnabled(editing && type == 0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Proposal::ShowProposal(const std::string& number)
{
    try {
        TOneProposal p;
        bool found = false;
        if (!number.empty()) {
            THold<TProposalOpt> hold(g_ProposalOpt, &TProposalOpt::LockItems, &TProposalOpt::UnlockItems);
            if (hold.Held)
                for (const TOneProposal& s : g_ProposalOpt->Items.Raw())
                    if (s.E001 == number) {
                        p.Assign(s);
                        found = true;
                        break;
                    }
        }
        if (!found) {
            // No proposal: nothing in the form names one (its other
            // settings stay, as New keeps them).
            ClearNameAndTitles();
            m_edPrompt->clear();
            for (QComboBox* box : {m_cbSeatSource, m_cbKeyTask, m_cbRemoteTask})
                TPickList::Choose(box, std::string());
            if (FullViewFree())
                FRM_FullView->ClearText();
            m_mePreview->clear();
            return 0;
        }
        m_edNumber->setText(Q(p.E001));
        m_edName->setText(Q(p.E002));
        TPickList::Choose(m_cbSeatSource, p.E004);

        // Checking the type runs ShowKeyCaptions; a type checked already
        // gets its captions all the same.
        if (p.E005 >= 0 && size_t(p.E005) < m_rbType.size() && m_rbType[size_t(p.E005)]->isChecked())
            ShowKeyCaptions(p.E005);
        else
            Check(m_rbType, p.E005);
        Check(m_rbNamed, p.E006);
        Check(m_rbCounting, p.E007);
        Check(m_rbMode, p.E008);
        Check(m_rbResultShow, p.E066);
        m_meProcTitle->setPlainText(Q(p.E009));
        Check(m_rbProcStyle, p.E010);
        PaintSwatch(swProcBack, p.E011);
        PaintSwatch(swProcTitle, p.E012);
        PaintSwatch(swProcText, p.E013);
        m_edProcCap[0]->setText(Q(p.E014));
        PaintSwatch(swExpected, p.E015);
        m_edProcCap[1]->setText(Q(p.E016));
        PaintSwatch(swPressed, p.E017);
        m_edProcCap[2]->setText(Q(p.E018));
        PaintSwatch(swNotPressed, p.E019);
        m_cbProcTitleFont->setCurrentFont(QFont(Q(p.E020)));
        m_neProcTitleSize->setValue(p.E021);
        m_cbProcTextFont->setCurrentFont(QFont(Q(p.E022)));
        m_neProcTextSize->setValue(p.E023);

        m_neTotal->setValue(p.E025);
        Check(m_rbTotal, p.E024);
        TPickList::Choose(m_cbKeyTask, p.E026);
        TPickList::Choose(m_cbRemoteTask, p.E027);

        m_meResTitle->setPlainText(Q(p.E028));
        Check(m_rbResStyle, p.E029);
        PaintSwatch(swResBack, p.E030);
        PaintSwatch(swResTitle, p.E031);
        PaintSwatch(swResText, p.E032);
        const std::string* captions[6] = {&p.E033, &p.E035, &p.E037, &p.E039, &p.E041, &p.E043};
        const int colours[6] = {p.E034, p.E036, p.E038, p.E040, p.E042, p.E044};
        for (int i = 0; i < 6; ++i) {
            m_edKey[i]->setText(Q(*captions[i]));
            PaintSwatch(swKey1 + i, colours[i]);
        }
        m_cbResTitleFont->setCurrentFont(QFont(Q(p.E045)));
        m_neResTitleSize->setValue(p.E046);
        m_cbResTextFont->setCurrentFont(QFont(Q(p.E047)));
        m_neResTextSize->setValue(p.E048);

        if (FullViewFree()) {
            // A proposal without a page shows an empty page on its colour.
            static const std::string kEmptyPage = "{\\rtf1\\ansi}";
            if (FRM_FullView->LoadText(p.E054.empty() ? kEmptyPage : p.E054, p.E054_2) > 0)
                m_mePreview->setPlainText(Q(Trim(PreviewText(FRM_FullView->PlainText()))));
            else
                m_mePreview->clear();
        }

        m_cbPromptFont->setCurrentFont(QFont(Q(p.E055)));
        m_nePromptSize->setValue(p.E056);
        m_edPrompt->setText(Q(p.E057));
        m_neSpaceAbove->setValue(p.E058);
        m_neSpaceBelow->setValue(p.E059);
        m_ckPageOnly->setChecked(p.E060 != 0);
        m_ckProcTitleBold->setChecked(p.E061 != 0);
        m_ckProcTextBold->setChecked(p.E062 != 0);
        m_ckResTitleBold->setChecked(p.E063 != 0);
        m_ckResTextBold->setChecked(p.E064 != 0);
        m_ckPromptBold->setChecked(p.E065 != 0);
        m_cbPassCompare->setCurrentIndex(p.E067 != 0 ? 1 : 0);
        m_nePassRate->setValue(double(p.E068) * 100.0);

        if (!m_rbTotal[0]->isChecked())
            m_neTotal->setValue(0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

TOneProposal TFRM_Proposal::ProposalFromForm() const
{
    auto trim = [](const QLineEdit* e) { return Trim(S(e->text())); };
    auto trimMemo = [](const QTextEdit* e) { return Trim(S(e->toPlainText())); };
    auto font = [](const QFontComboBox* c) { return S(c->currentFont().family()); };
    TOneProposal p;
    p.E001 = trim(m_edNumber);
    p.E002 = trim(m_edName);
    p.E004 = TPickList::ChosenKey(m_cbSeatSource);
    p.E005 = Checked(m_rbType);
    p.E006 = Checked(m_rbNamed);
    p.E007 = Checked(m_rbCounting);
    p.E008 = Checked(m_rbMode);
    p.E009 = trimMemo(m_meProcTitle);
    p.E010 = Checked(m_rbProcStyle);
    p.E011 = SwatchColour(swProcBack);
    p.E012 = SwatchColour(swProcTitle);
    p.E013 = SwatchColour(swProcText);
    p.E014 = trim(m_edProcCap[0]);
    p.E015 = SwatchColour(swExpected);
    p.E016 = trim(m_edProcCap[1]);
    p.E017 = SwatchColour(swPressed);
    p.E018 = trim(m_edProcCap[2]);
    p.E019 = SwatchColour(swNotPressed);
    p.E020 = font(m_cbProcTitleFont);
    p.E021 = m_neProcTitleSize->IntValue();
    p.E022 = font(m_cbProcTextFont);
    p.E023 = m_neProcTextSize->IntValue();
    p.E024 = Checked(m_rbTotal);
    p.E025 = m_neTotal->IntValue();
    if (p.E024 == 1)
        p.E026 = TPickList::ChosenKey(m_cbKeyTask);
    if (p.E024 == 2)
        p.E027 = TPickList::ChosenKey(m_cbRemoteTask);
    p.E028 = trimMemo(m_meResTitle);
    p.E029 = Checked(m_rbResStyle);
    p.E030 = SwatchColour(swResBack);
    p.E031 = SwatchColour(swResTitle);
    p.E032 = SwatchColour(swResText);
    std::string* captions[6] = {&p.E033, &p.E035, &p.E037, &p.E039, &p.E041, &p.E043};
    int* colours[6] = {&p.E034, &p.E036, &p.E038, &p.E040, &p.E042, &p.E044};
    for (int i = 0; i < 6; ++i) {
        *captions[i] = trim(m_edKey[i]);
        *colours[i] = SwatchColour(swKey1 + i);
    }
    p.E045 = font(m_cbResTitleFont);
    p.E046 = m_neResTitleSize->IntValue();
    p.E047 = font(m_cbResTextFont);
    p.E048 = m_neResTextSize->IntValue();
    if (FRM_FullView) {
        p.E054 = FRM_FullView->TextRtf();
        p.E054_2 = FRM_FullView->TextBackground();
    }
    p.E055 = font(m_cbPromptFont);
    p.E056 = m_nePromptSize->IntValue();
    p.E057 = trim(m_edPrompt);
    p.E058 = m_neSpaceAbove->IntValue();
    p.E059 = m_neSpaceBelow->IntValue();
    p.E060 = m_ckPageOnly->isChecked() ? 1 : 0;
    p.E061 = m_ckProcTitleBold->isChecked() ? 1 : 0;
    p.E062 = m_ckProcTextBold->isChecked() ? 1 : 0;
    p.E063 = m_ckResTitleBold->isChecked() ? 1 : 0;
    p.E064 = m_ckResTextBold->isChecked() ? 1 : 0;
    p.E065 = m_ckPromptBold->isChecked() ? 1 : 0;
    p.E066 = Checked(m_rbResultShow);
    p.E067 = m_cbPassCompare->currentIndex() == 1 ? 1 : 0;
    p.E068 = float(m_nePassRate->value() * 0.01);
    return p;
}

// ------------------------------------------------------- the operations ---

namespace {
// A copy of p into one of the store's pending lists: true when appended.
bool Queue(TRecordList<TOneProposal>& list, const TOneProposal& p)
{
    TOneProposal copy;
    copy.Assign(p);
    return list.Append(std::move(copy));
}
}

void TFRM_Proposal::ShowEntry(const QString& key)
{
    ShowProposal(key == TEntryList::NewKey() ? std::string() : key.toStdString());
}

int TFRM_Proposal::OnListClick()
{
    m_Entries->ShowHighlighted();
    return m_Open.isEmpty() && !m_Entries->ShownKey().isEmpty() ? 1 : 0;
}

int TFRM_Proposal::NewRow() const
{
    return m_Open == TEntryList::NewKey() ? plxui::TKeyedRows::FindRow(m_lvProposals, m_Open) : -1;
}

int TFRM_Proposal::EditRow() const
{
    return !m_Open.isEmpty() && m_Open != TEntryList::NewKey() ? plxui::TKeyedRows::FindRow(m_lvProposals, m_Open)
                                                               : -1;
}

void TFRM_Proposal::ClearNameAndTitles()
{
    m_edNumber->clear();
    m_edName->clear();
    m_meProcTitle->clear();
    m_meResTitle->clear();
}

int TFRM_Proposal::NewProposal()
{
    try {
        if (!m_Open.isEmpty())
            return 0;
        m_Open = TEntryList::NewKey();
        m_Entries->AddNewRow();
        EnterNewMode();
        // The captions of the ticked type, whatever the form showed before
        // (a click on the type already ticked changes no state); the new
        // mode is set first, so the pass rule is enabled as in an edit.
        ShowKeyCaptions(Checked(m_rbType));
        // A new proposal takes the shown one's settings, never its number,
        // name, titles or page.
        ClearNameAndTitles();
        m_edPrompt->clear();
        if (m_edNumber->isVisible())
            m_edNumber->setFocus();
        if (FRM_FullView)
            FRM_FullView->ClearText();
        m_mePreview->clear();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Proposal::EditProposal()
{
    try {
        if (!m_Open.isEmpty())
            return 0;
        // The proposal the form shows, as the store holds it now: its state
        // and tallies are what the save keeps.
        const QString key = m_Entries->ShownKey();
        bool found = false;
        if (!key.isEmpty() && key != TEntryList::NewKey()) {
            THold<TProposalOpt> hold(g_ProposalOpt, &TProposalOpt::LockItems, &TProposalOpt::UnlockItems);
            if (hold.Held)
                for (const TOneProposal& p : g_ProposalOpt->Items.Raw())
                    if (p.E001 == key.toStdString()) {
                        m_CapturedState = p.E003;
                        const int tallies[5] = {p.E049, p.E050, p.E051, p.E052, p.E053};
                        std::copy(tallies, tallies + 5, m_CapturedTallies);
                        found = true;
                        break;
                    }
        }
        if (!found) {
            Box(TKind::Warning, Lang(&TLanguage::Msg45));
            return 0;
        }
        m_Open = key;
        EnterEditMode();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TFRM_Proposal::DropOpenEntry()
{
    if (m_Open.isEmpty())
        return true;
    if (!Confirmed(m_Open == TEntryList::NewKey() ? &TLanguage::Msg46 : &TLanguage::Msg47))
        return false;
    m_Open.clear();
    EnterBrowseMode();
    return true;
}

int TFRM_Proposal::CancelEditing()
{
    try {
        return m_Entries->CancelOpen();
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Proposal::SaveProposal()
{
    try {
        const bool isNew = m_Open == TEntryList::NewKey();
        const bool isEdit = !isNew && !m_Open.isEmpty();
        if (!isNew && !isEdit)
            return 0;
        const std::string number = Trim(S(m_edNumber->text()));
        if (number.empty()) {
            Box(TKind::Warning, Lang(&TLanguage::Msg48));
            return 0;
        }
        if (isNew)
            for (int r = 0; r < m_lvProposals->RowCount(); ++r)
                if (m_lvProposals->Caption(r) == number) {
                    Box(TKind::Warning, kNumberInUse);
                    return 0;
                }
        if (Trim(S(m_edName->text())).empty()) {
            Box(TKind::Warning, Lang(&TLanguage::Msg49));
            return 0;
        }
        TOneProposal p = ProposalFromForm();
        // The proposal's own page is stored only when it can be opened again.
        if (FRM_FullView) {
            std::string why;
            if (!FRM_FullView->TextRtfThatOpens(p.E054, &why)) {
                Box(TKind::Warning, why);
                return 0;
            }
        }
        if (p.E024 == 1 && p.E026.empty()) {
            Box(TKind::Warning, Lang(&TLanguage::Msg50));
            return 0;
        }
        if (p.E024 == 2 && p.E027.empty()) {
            Box(TKind::Warning, Lang(&TLanguage::Msg51));
            return 0;
        }
        if (!g_ProposalOpt)
            return -1;
        if (isNew) {
            p.E003 = 1;
            p.E049 = p.E050 = p.E051 = p.E052 = p.E053 = 0;
            if (!Queue(g_ProposalOpt->AddList, p))
                return -1;
            Put(plxvote::kInsert);
        } else {
            // The store keeps the state and the tallies that it holds; these
            // are what the edit began with.
            p.E003 = m_CapturedState;
            int* tallies[5] = {&p.E049, &p.E050, &p.E051, &p.E052, &p.E053};
            for (int i = 0; i < 5; ++i)
                *tallies[i] = m_CapturedTallies[i];
            if (!Queue(g_ProposalOpt->EditList, p))
                return -1;
            Put(plxvote::kUpdate);
        }
        // The proposal saved is highlighted and shown once the reload holds it.
        m_Entries->ExpectSaved(number);
        m_Open.clear();
        m_Entries->RemoveNewRow();
        EnterBrowseMode();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TFRM_Proposal::RemoveEntries(QStringList& keys)
{
    m_DeleteRefused = false;
    if (!g_ProposalOpt)
        return false;
    // The proposals by their numbers, not by the rows they stand in: the
    // store's copy may have been reloaded since. A proposal whose vote runs
    // keeps its row: the live vote records into it until it ends.
    TProposalVector gone;
    bool running = false;
    {
        THold<TProposalOpt> hold(g_ProposalOpt, &TProposalOpt::LockItems, &TProposalOpt::UnlockItems);
        if (!hold.Held)
            return false;
        for (const TOneProposal& p : g_ProposalOpt->Items.Raw())
            if (keys.contains(QString::fromStdString(p.E001))) {
                running = running || p.E003 == 2;
                TOneProposal c;
                c.Assign(p);
                gone.push_back(std::move(c));
            }
    }
    if (running) {
        Box(TKind::Warning, Lang(&TLanguage::Msg52));
        m_DeleteRefused = true;
        return false;
    }
    if (!g_ProposalOpt->DelList.AppendAll(std::move(gone)))
        return false;
    Put(plxvote::kRemove);
    return true;
}

int TFRM_Proposal::DeleteProposal()
{
    try {
        m_DeleteRefused = false;
        const int r = m_Entries->DeleteTicked();
        return r < 0 && m_DeleteRefused ? 0 : r;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Proposal::EditProjectionPage()
{
    try {
        if (!FRM_FullView)
            return 0;
        FRM_FullView->SetEditMode(m_Open.isEmpty() ? 0 : 1);
        m_mePreview->setPlainText(Q(PreviewText(FRM_FullView->PlainText())));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_Proposal::OutputProjectionPage()
{
    try {
        if (!FRM_FullView || !g_MsgCon)
            return 0;
        auto* rec = new ProjectionContent;
        rec->Content = FRM_FullView->TextRtf();
        rec->Color = FRM_FullView->TextBackground();
        rec->Kind = 0;
        rec->Source = 1;
        // From here the record is the receiver's.
        g_MsgCon->PutMsg(plxproj::kContent, std::uintptr_t(rec));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// ------------------------------------------------------ window procedure ---

bool TFRM_Proposal::WndProc(TWinMsgEvent& msg)
{
    try {
        using namespace plxvote;
        auto info = [](TText t) { Box(TKind::Information, Lang(t)); };
        auto error = [](TText t) { Box(TKind::Error, Lang(t)); };
        switch (msg.Msg) {
        case kAgendaLoaded:
        case kAgendaReloaded:
            FillAgendaCombo();
            break;
        case kKeyTasksReloaded:
        case kKeyTasksLoaded:
            FillKeyTaskCombo();
            break;
        case kRemoteTasksReloaded:
        case kRemoteTasksLoaded:
            FillRemoteTaskCombo();
            break;
        case kLoaded:
        case kListChanged:
            RefreshList();
            break;
        case kInserted:
            info(&TLanguage::Msg38);
            Put(kLoad);
            break;
        case kInsertFailed:
            // A number stored meanwhile is refused as the form refuses one.
            if (msg.WParam == WPARAM(kNumberExists))
                Box(TKind::Warning, kNumberInUse);
            else
                error(&TLanguage::Msg39);
            Put(kLoad);
            break;
        case kUpdated:
            info(&TLanguage::Msg40);
            Put(kLoad);
            break;
        case kUpdateFailed:
            error(&TLanguage::Msg41);
            break;
        case kRemoved:
            info(&TLanguage::Msg42);
            Put(kLoad);
            break;
        case kRemoveFailed:
            error(&TLanguage::Msg43);
            // The rows taken off the list come back: they are still stored.
            Put(kLoad);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::WndProc(msg);
}
