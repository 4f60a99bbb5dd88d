// The operations of the microphone control window: the map, the operator's
// commands, the central unit's reports and the lists.
#include "TFRM_MicControlU.h"

#include "MicrophonesFormsU.h"
#include "TFRM_CtrlMicU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_ShowSeatMicU.h"
#include "TConfCaldrOptU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMicCodesU.h"
#include "TMicCtrlArrangeU.h"
#include "TMicRulesU.h"
#include "TMsgConU.h"
#include "TOneMemberU.h"
#include "TOneSignU.h"
#include "TProposalOptU.h"
#include "TSignBySeatOptU.h"
#include "TRollupGroupU.h"
#include "TSeatMapBoxU.h"
#include "TSideStripU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>

using plxui::Cap;
using plxui::Lang;
using plxui::Q;

namespace {
// Sends a heap record as the message's data word. The handler of the mode and volume commands
// frees it, so a caller must neither keep nor delete the pointer after this call.
void PutRecord(int code, void* rec)
{
    if (g_MsgCon)
        g_MsgCon->PutMsg(code, reinterpret_cast<std::uintptr_t>(rec));
}

// The unit IDs of the map's speaking (or waiting) list, in its order; none
// without a map.
std::vector<std::string> DeskUnits(bool speaking)
{
    std::vector<std::string> out;
    std::vector<TMicCtrlArrange::TDeskEntry> speakers, waiting;
    // One call fills both lists and the caller's choice is copied out below. A failed call counts
    // as an empty list.
    if (!g_MicCtrlArrange || g_MicCtrlArrange->DeskLists(speakers, waiting) <= 0)
        return out;
    for (const auto& e : speaking ? speakers : waiting)
        out.push_back(e.UnitId);
    return out;
}
}

// --- the map -----------------------------------------------------------------

int TFRM_MicControl::ReloadMap()
{
    return m_PaintBox->ReloadHall();
}

int TFRM_MicControl::SizeMap()
{
    return m_PaintBox->SizeToHall();
}

int TFRM_MicControl::PaintMap()
{
    // The paint box copies the map's picture under the map's lock.
    m_PaintBox->update();
    return 1;
}

int TFRM_MicControl::PaintSeat(int index)
{
    QRect r;
    if (g_MicCtrlArrange) {
        // The lock covers only the reading of the seat's place and ends with this block, before
        // the repaint is requested.
        TEditArrange::TScopedLock lock(*g_MicCtrlArrange);
        const auto& seats = g_MicCtrlArrange->Seats();
        if (lock.Held() && index >= 0 && size_t(index) < seats.size()) {
            const TOneSeat& s = *seats[size_t(index)];
            // L014 and L013 serve as left and top, L015 and L016 as width and height. A seat at
            // left 100 and 40 wide gives 98 to 142, which leaves a small margin around it.
            r = QRect(s.L014 - 2, s.L013 - 2, s.L015 + 5, s.L016 + 5);
        }
    }
    // Still empty when there is no map, the lock was not obtained or the index is out of range.
    if (r.isEmpty())
        return 0;
    m_PaintBox->update(r);
    return 1;
}

int TFRM_MicControl::MapMouseDown(int x, int y)
{
    try {
        if (!g_MicCtrlArrange || !FRM_ShowSeatMic)
            return 0;
        FlushSeatEvents(true);   // the counts as the unit last reported them
        TOneSeat seat;
        if (g_MicCtrlArrange->HitTestSeat(x, y, seat) <= 0)
            return 0;
        TOneMember member;
        // The result is not tested on purpose of the flow: without a delegate the member keeps its
        // default values and the card still opens for the seat.
        g_MicCtrlArrange->SeatMember(seat.L001, member);
        FRM_ShowSeatMic->ShowSeat(seat, member);
        FRM_ShowSeatMic->PopUpAtCursor();
        FRM_ShowSeatMic->ConfigureForSeat(seat.L003, seat.L008, m_Mode, SpeakingCount(), WaitingCount(), m_MaxCount);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MicControl::ToggleSidePanel()
{
    return m_SideStrip->Toggle();
}

// --- the operator's commands ---------------------------------------------------

int TFRM_MicControl::MaxRadioPress(int maxCode)
{
    // This is the code, not the number of microphones: code 2 stands for 4. The number itself,
    // m_MaxCount, is not touched here; ApplyModeReport sets it when the central unit answers.
    m_MaxCode = maxCode;
    return QueueMode();
}

int TFRM_MicControl::ModeRadioPress(int mode)
{
    m_Mode = mode;
    return QueueMode();
}

int TFRM_MicControl::QueueMode()
{
    // Mode and maximum travel in one record, so a press on either one sends the other's current
    // value again.
    PutRecord(plxmic::kSetMode, new tagMicModeRec{m_Mode, m_MaxCode});
    return 1;
}

int TFRM_MicControl::BassClick()
{
    // The position is rounded to a step and the handle then put on that step: 75 gives step 2 and
    // moves to 80.
    m_Bass = plxmic::VolumeStep(m_sldBass->sliderPosition());
    // Without the blocker, setting the value would emit the slider's change signal from inside the
    // handling of a press.
    const QSignalBlocker quiet(m_sldBass);
    m_sldBass->setValue(plxmic::kSliderStep * m_Bass);
    return QueueVolume();
}

int TFRM_MicControl::TrebleClick()
{
    m_Treble = plxmic::VolumeStep(m_sldTreble->sliderPosition());
    return QueueVolume();
}

int TFRM_MicControl::MasterClick()
{
    m_Master = plxmic::VolumeStep(m_sldMaster->sliderPosition());
    return QueueVolume();
}

int TFRM_MicControl::QueueVolume()
{
    // The three steps go out together; the two that were not moved carry the value of the last
    // press or report.
    PutRecord(plxmic::kSetVolume, new tagVolumeRec{m_Bass, m_Treble, m_Master});
    return 1;
}

int TFRM_MicControl::CloseAllClick()
{
    plxui::Put(plxmic::kCloseAll);
    return 1;
}

// Gives the agenda item's ID, or an empty text when none of the three sources names one.
// AgendaIndexOf finds nothing for an empty ID, so callers need no separate test.
std::string TFRM_MicControl::AgendaInUse()
{
    // A vote that runs names its delegates by its proposal's item; else the
    // key sign-in task in hand names them by its own, else the last vote.
    TOneProposal vote;
    if (g_ProposalOpt && g_ProposalOpt->RunningVote(vote) && !vote.E004.empty())
        return vote.E004;
    if (g_SignBySeatOpt) {
        const TOneSign task = g_SignBySeatOpt->CurrentTask();
        if (!task.F001.empty() && !task.F004.empty())
            return task.F004;
    }
    if (g_ProposalOpt) {
        const TOneProposal last = g_ProposalOpt->CurrentProposal();
        if (!last.E004.empty())
            return last.E004;
    }
    return std::string();
}

int TFRM_MicControl::AgendaIndexOf(const std::string& id) const
{
    for (size_t i = 0; i < m_Agenda.size(); ++i)
        if (!id.empty() && m_Agenda[i].I001 == id)
            return int(i);
    return -1;
}

int TFRM_MicControl::ChooseAgendaItem(int index)
{
    if (index < 0 || index >= m_cbAgenda->count())
        return 0;
    {
        // The signal is held back and AgendaChange called directly, so the members are loaded
        // once, and also when the index is already the current one and Qt would report no change.
        const QSignalBlocker quiet(m_cbAgenda);
        m_cbAgenda->setCurrentIndex(index);
    }
    return AgendaChange(index);
}

int TFRM_MicControl::LoadAgenda()
{
    const int chosen = m_cbAgenda->currentIndex();
    // The ID is kept, not the row, since a reload can shift rows: an item at row 2 moves to 3 when
    // another is inserted before it. It has to be read before m_Agenda is cleared.
    const std::string kept = chosen >= 0 && size_t(chosen) < m_Agenda.size() ? m_Agenda[size_t(chosen)].I001 : "";
    m_Agenda.clear();
    if (g_ConfCaldrOpt)
        g_ConfCaldrOpt->Items.CopyAll(m_Agenda);
    {
        // Clearing and refilling a combo box moves its current index, as the first item added
        // becomes current. The blocker keeps these moves from being taken for a choice.
        const QSignalBlocker quiet(m_cbAgenda);
        m_cbAgenda->clear();
        for (const TOneConfCaldr& a : m_Agenda)
            m_cbAgenda->addItem(Q(a.I002));
        m_cbAgenda->setCurrentIndex(-1);
    }
    // The item chosen before, else the one in use, else the first.
    int index = AgendaIndexOf(kept);
    if (index < 0)
        index = AgendaIndexOf(AgendaInUse());
    if (index < 0 && !m_Agenda.empty())
        index = 0;
    // With an empty agenda the index is still -1, and the call returns without loading anything.
    ChooseAgendaItem(index);
    return 1;
}

int TFRM_MicControl::ChooseAgendaOnShow()
{
    // A new item in use is taken; otherwise the operator's choice stays. The
    // assignments are read again either way: they may have been saved since.
    const std::string inUse = AgendaInUse();
    int index = m_cbAgenda->currentIndex();
    // The item in use replaces the choice only when it differs from the one seen at the last
    // showing and is in the agenda.
    if (!inUse.empty() && inUse != m_AgendaInUseShown && AgendaIndexOf(inUse) >= 0)
        index = AgendaIndexOf(inUse);
    // Remembered even when it was not taken, so the same item does not override the operator's
    // choice at the next showing.
    m_AgendaInUseShown = inUse;
    if (index < 0 && !m_Agenda.empty())
        index = 0;
    return ChooseAgendaItem(index);
}

int TFRM_MicControl::AgendaChange(int index)
{
    try {
        if (index < 0 || size_t(index) >= m_Agenda.size() || !g_MicCtrlArrange)
            return 0;
        // The order matters: the members of the new item are loaded first, then the map's picture
        // is drawn with them, then the window is repainted, and last the rows that stay in the
        // lists get their new names.
        g_MicCtrlArrange->LoadAgendaMembers(m_Agenda[size_t(index)].I001);
        g_MicCtrlArrange->Redraw();
        PaintMap();
        SyncLists(true);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Gives two texts in either case, one for each sub-item after the unit ID. The blanks matter when
// a row is renamed: they remove a name left from the previous agenda item.
void TFRM_MicControl::MemberTexts(const std::string& seatNo, std::vector<std::string>& texts)
{
    TOneMember member;
    if (g_MicCtrlArrange && g_MicCtrlArrange->SeatMember(seatNo, member) > 0)
        texts = {member.D002, member.D012};
    else
        texts = {std::string(), std::string()};
}

int TFRM_MicControl::ApproveRequest()
{
    const int row = m_lvWait->Selected();
    if (row < 0)
        return 0;
    // The row's caption is the unit ID. Approval sends the ordinary open command and leaves the
    // row alone; it goes when the lists are next drawn from a map that no longer has the unit
    // waiting.
    const int unit = plxmic::UnitOf(m_lvWait->Caption(row));
    if (unit == 0 || !g_MsgCon)
        return 0;
    g_MsgCon->PutMsg(plxmic::kOpen, std::uintptr_t(unit));
    return 1;
}

int TFRM_MicControl::ListButtonClick()
{
    if (!FRM_CtrlMic)
        return 0;
    // Handles all queued events, so the map and lists on screen agree with the counts handed over
    // below.
    FlushSeatEvents(true);
    m_SpeakCount = SpeakingCount();
    m_WaitCount = WaitingCount();
    // Must come before the window is shown: its show event fills the list, and the state texts
    // depend on the mode set here.
    FRM_CtrlMic->SetDeskValues(m_SpeakCount, m_WaitCount, m_MaxCount, m_Mode);
    plxui::ShowForm(W_CtrlMic);
    return 1;
}

int TFRM_MicControl::MarkServiceDone()
{
    const int row = m_lvService->Selected();
    // The "done" text in the row itself is the mark, so a second press on the same row sends
    // nothing.
    if (row < 0 || m_lvService->SubItem(row, 1) == Lang(&TLanguage::TFRM_MicControl_New_text6))
        return 0;
    m_lvService->SetSubItem(row, 1, Lang(&TLanguage::TFRM_MicControl_New_text6));
    if (g_MsgCon)
        g_MsgCon->PutMsg(plxmic::kServiceDone, std::uintptr_t(plxmic::NumberOf(m_lvService->Caption(row))));
    return 1;
}

int TFRM_MicControl::CheckUnitsInSwitchList(const std::vector<std::string>& unitIds, std::vector<int>& units)
{
    // The numbers are handed back even when there is no switch list. They are compared as numbers,
    // so "0012" and "12" are the same unit here.
    units.clear();
    for (const std::string& id : unitIds)
        units.push_back(plxmic::NumberOf(id));
    if (!FRM_CtrlMic)
        return 0;
    TFRM_MemberGupListView* seats = FRM_CtrlMic->m_List;
    for (int r = 0; r < seats->RowCount(); ++r) {
        // A unit ID that is not a number ticks nothing; the rows after it
        // are still looked at.
        const int unit = plxmic::UnitOf(seats->SubItem(r, 0));
        // The test for 0 is needed because an ID that is no number also enters units as 0. Ticks
        // are only added; clearing them is left to the refill.
        if (unit != 0 && std::find(units.begin(), units.end(), unit) != units.end())
            seats->SetChecked(r, true);
    }
    return 1;
}

int TFRM_MicControl::CheckSpeakersInSwitchList()
{
    return CheckUnitsInSwitchList(SpeakingUnits(), m_SpeakUnits);
}

int TFRM_MicControl::CheckWaitingInSwitchList()
{
    return CheckUnitsInSwitchList(WaitingUnits(), m_WaitUnits);
}

// --- the central unit's reports ------------------------------------------------

int TFRM_MicControl::ApplyModeReport(const tagMicModeRec& rec)
{
    using namespace plxmic;
    m_Mode = rec.Mode;
    m_MaxCode = rec.MaxCode;
    // Guards the index into the radio buttons; a mode outside 0..3 is stored but changes no
    // control.
    if (rec.Mode >= kFifo && rec.Mode <= kApply) {
        m_rbMode[rec.Mode]->setChecked(true);
        if (rec.Mode == kApply)
            m_grpWait->setTitle(Cap(&TLanguage::FRM_MicControl_text6, "申请列表"));
        else if (rec.Mode == kNormal)
            m_grpWait->setTitle(Cap(&TLanguage::FRM_MicControl_text7, "等待列表"));
        // The approve item belongs to the request list of APPLY mode only.
        if (rec.Mode != kFifo)
            m_ApproveAttached = rec.Mode == kApply;
        // NORMAL is left out because its pair is not fixed by the mode: an idle seat gets open or
        // wait depending on how many microphones are open.
        if (FRM_ShowSeatMic && rec.Mode != kNormal)
            FRM_ShowSeatMic->ShowPair(rec.Mode == kApply ? kPairAllowRefuse : kPairOpenClose);
    }
    // An unknown code gives 0 and leaves the last known maximum in force: code 3 sets 6, and a
    // code 7 after it keeps 6.
    if (const int count = plxmic::MaxCount(rec.MaxCode); count > 0) {
        m_rbMax[rec.MaxCode]->setChecked(true);
        m_MaxCount = count;
    }
    if (FRM_CtrlMic)
        FRM_CtrlMic->SetMaxCount(m_MaxCount);
    ShowSettingsNotice();
    // The workers switched the seats off as the report came; the map and
    // the lists are drawn as they stand now.
    PaintMap();
    SyncLists();
    return 1;
}

int TFRM_MicControl::ApplyVolumeReport(const tagVolumeRec& rec)
{
    m_Bass = rec.Bass;
    m_Treble = rec.Treble;
    m_Master = rec.Master;
    for (auto [slider, step] : {std::pair{m_sldBass, rec.Bass}, std::pair{m_sldTreble, rec.Treble},
                                std::pair{m_sldMaster, rec.Master}})
        if (step >= 0 && step <= 4) {
            // A reported step moves the slider without its signals, so that it cannot pass for a
            // change by the operator; step 3 puts it at 120. A step outside 0..4 leaves the slider
            // where it is.
            const QSignalBlocker quiet(slider);
            slider->setValue(plxmic::kSliderStep * step);
        }
    return 1;
}

int TFRM_MicControl::SeatEvent(int, unsigned index)
{
    if (!g_MicCtrlArrange)
        return 0;
    // The seat is first drawn anew into the map's picture, then its part of the window is
    // repainted from it. The other order could show the old picture.
    g_MicCtrlArrange->RedrawSeat(index);
    PaintSeat(int(index));
    return 1;
}

// Only notes the event and starts the timer if it is idle, so a burst of reports is handled in
// batches and in the order of arrival.
void TFRM_MicControl::QueueSeatEvent(int msg, unsigned index)
{
    m_SeatEvents.emplace_back(msg, index);
    if (!m_SeatTimer->isActive())
        m_SeatTimer->start();
}

// Handles queued events until none is left or, unless all is set, until the time slice is used up.
// The clock is read after each event, so every call with work waiting handles at least one.
int TFRM_MicControl::FlushSeatEvents(bool all)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSeatSliceMs);
    int handled = 0;
    while (m_SeatEventsDone < m_SeatEvents.size()) {
        // The event is copied out and counted as done before it is handled, so it is not repeated
        // if handling throws.
        const auto [msg, index] = m_SeatEvents[m_SeatEventsDone++];
        SeatEvent(msg, index);
        ++handled;
        if (!all && std::chrono::steady_clock::now() >= until)
            break;
    }
    // The lists are compared with the map once for the batch: 50 events cost 50 seat drawings but
    // one SyncLists.
    if (handled > 0)
        SyncLists();
    // Handled events stay in the queue until the last one is done, and m_SeatEventsDone marks the
    // place: with 3 of 5 handled, the next call starts at the fourth.
    if (m_SeatEventsDone == m_SeatEvents.size()) {
        m_SeatEvents.clear();
        m_SeatEventsDone = 0;
    } else if (!m_SeatTimer->isActive()) {
        m_SeatTimer->start();
    }
    return handled;
}

int TFRM_MicControl::ResetByB()
{
    // The workers reset the seats by the reported mode as the B event came.
    PaintMap();
    SyncLists();
    return 1;
}

int TFRM_MicControl::RunStarted()
{
    // The workers reset the seats (APPLY mode) as the start's echo came.
    PaintMap();
    SyncLists();
    return 1;
}

// Changes only what differs instead of refilling: rows 5, 7, 9 with 9, 12, 5 wanted become 5, 9,
// 12. With named set, the rows that stay also get their delegate's texts again.
int TFRM_MicControl::SyncList(TFRM_MemberGupListView* list, int& count,
                              const std::vector<TMicCtrlArrange::TDeskEntry>& wanted, bool named)
{
    auto entryOf = [&](const std::string& unitId) {
        return std::find_if(wanted.begin(), wanted.end(), [&](const auto& w) { return w.UnitId == unitId; });
    };
    // Rows of units no longer in the list go; the rows that stay keep their
    // place (and the selection); units new to it are added at the end, in
    // the order they took their state.
    for (int r = list->RowCount() - 1; r >= 0; --r)
        if (entryOf(list->Caption(r)) == wanted.end())
            list->DeleteRow(r);
    std::vector<std::string> texts;
    if (named)
        for (int r = 0; r < list->RowCount(); ++r) {
            // The iterator can be used without a test because the loop above has removed each row
            // whose unit is not wanted.
            MemberTexts(entryOf(list->Caption(r))->SeatNo, texts);
            for (size_t k = 0; k < texts.size(); ++k)
                list->SetSubItem(r, int(k), texts[k]);
        }
    for (const auto& w : wanted) {
        bool listed = false;
        for (int r = 0; r < list->RowCount() && !listed; ++r)
            listed = list->Caption(r) == w.UnitId;
        if (listed)
            continue;
        MemberTexts(w.SeatNo, texts);
        list->AddRow(w.UnitId, texts);
    }
    count = list->RowCount();
    return 1;
}

// When the map's lists cannot be read, the result is -1 and both lists stay as they were.
// AgendaChange sets named, since the delegates' names depend on the agenda item.
int TFRM_MicControl::SyncLists(bool named)
{
    if (!g_MicCtrlArrange)
        return 0;
    std::vector<TMicCtrlArrange::TDeskEntry> speaking, waiting;
    if (g_MicCtrlArrange->DeskLists(speaking, waiting) <= 0)
        return -1;
    SyncList(m_lvSpeak, m_SpeakCount, speaking, named);
    SyncList(m_lvWait, m_WaitCount, waiting, named);
    return 1;
}

int TFRM_MicControl::AddServiceRequest(int number, const std::string& name)
{
    const std::string caption = std::to_string(number);
    const std::string pending = Lang(&TLanguage::TFRM_MicControl_New_text5);
    for (int r = 0; r < m_lvService->RowCount(); ++r)
        if (m_lvService->Caption(r) == caption) {
            // A number already listed gets no second row: its state goes back to pending, which
            // also reopens a request marked done, and its name stays.
            m_lvService->SetSubItem(r, 1, pending);
            return 0;
        }
    m_lvService->AddRow(caption, {name, pending});
    m_lblServiceNotice->setText(Q(Lang(&TLanguage::TFRM_MicControl_New_text7)));
    // A new request unrolls the group so that the operator sees it.
    m_grpService->SetRolledUp(false);
    return 1;
}

int TFRM_MicControl::RemoveServiceRequest(int number)
{
    const std::string caption = std::to_string(number);
    for (int r = 0; r < m_lvService->RowCount(); ++r)
        if (m_lvService->Caption(r) == caption) {
            // Returning after the first match is enough because AddServiceRequest keeps one row
            // per number. The notice goes with the last row.
            m_lvService->DeleteRow(r);
            if (m_lvService->RowCount() == 0)
                m_lblServiceNotice->clear();
            return 1;
        }
    return 0;
}

// --- what the switch list reads -------------------------------------------------

// The map's, not the lists': the lists are drawn from the map only when the
// seat events in hand have been handled.
int TFRM_MicControl::SpeakingCount() const
{
    return int(SpeakingUnits().size());
}

int TFRM_MicControl::WaitingCount() const
{
    return int(WaitingUnits().size());
}

// Each call asks the map again and returns a copy, so a caller that needs one unchanging picture
// must keep the result.
std::vector<std::string> TFRM_MicControl::SpeakingUnits() const
{
    return DeskUnits(true);
}

std::vector<std::string> TFRM_MicControl::WaitingUnits() const
{
    return DeskUnits(false);
}
