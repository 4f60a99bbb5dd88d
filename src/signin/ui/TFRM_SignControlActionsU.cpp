// The sign-in control window's operations: starting, continuing and ending
// key and remote sign-in, the dialogs it opens, the task combos and the seat
// map.
#include "TFRM_SignControlU.h"

#include "TFormTextU.h"
#include "SigninFormsU.h"
#include "TCheckListDlgU.h"
#include "TCoreUiLinksU.h"
#include "TFRM_CtrlSignU.h"
#include "TFRM_HandleSeatSignU.h"
#include "TFRM_HandleSignU.h"
#include "TFRM_ShowSeatU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TOneMemberU.h"
#include "TOneSeatU.h"
#include "TPendingStoreU.h"
#include "TRemoteSignDoorLinkU.h"
#include "TRemoteSignHandlersU.h"
#include "TProcFormU.h"
#include "TSeatMapBoxU.h"
#include "TSignByMemCodesU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignCodesU.h"
#include "TSignControlCodesU.h"
#include "TSignCtrlArrangeU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include <QRegion>

#include <algorithm>
#include <chrono>
#include <exception>

using plxui::Q;
using plxui::S;
using plxui::Put;

namespace {

std::string Caption()
{
    return TCheckListDlg::Text(&TLanguage::Msg0, "");
}

// True only for OK. Any other way out of the box counts as a refusal, so callers simply stop.
bool Ask(std::string TLanguage::*key)
{
    return plxmsg::Show(plxmsg::TKind::Information, Caption(), TCheckListDlg::Text(key, ""),
                        plxmsg::mbOK | plxmsg::mbCancel) == plxmsg::mrOK;
}

// On true the operator has already been told, so the caller returns without a message of its own.
// If no hook is set, no vote counts as running.
bool VoteRunning()
{
    if (g_CoreUiLinks.FindRunningProposal && g_CoreUiLinks.FindRunningProposal()) {
        // Refused while a vote runs.
        plxmsg::Show(plxmsg::TKind::Information, Caption(),
                     TCheckListDlg::Text(&TLanguage::Msg162, "表决未结束前不能启动签到！"),
                     plxmsg::mbOK);
        return true;
    }
    return false;
}

// The position in a task list of the task with this id, -1 when none.
template <class TStore>
int PositionOf(TStore* store, const std::string& id)
{
    // LockTasks answers 0 when the lock is held; after any other answer UnlockTasks must not be
    // called. An empty id, as from a combo with nothing chosen, finds no task.
    if (!store || id.empty() || store->LockTasks() != 0)
        return -1;
    int pos = -1;
    for (std::size_t i = 0; i < store->m_Tasks.size(); ++i)
        if (store->m_Tasks[i].F001 == id) {
            pos = int(i);
            break;
        }
    store->UnlockTasks();
    // The lock is already released, so the position holds only until the list next changes.
    // Callers look it up just before using it and don't keep it.
    return pos;
}

// Fills a combo with the tasks' names, each with its id, keeping the chosen
// task chosen (found by its id).
template <class TStore>
int FillCombo(QComboBox* cb, TStore* store)
{
    const QString chosen = cb->currentData().toString();
    const int oldIndex = cb->currentIndex();
    std::vector<std::pair<std::string, std::string>> tasks;
    if (!store || store->LockTasks() != 0) {
        cb->clear();
        return 0;
    }
    // The names are copied under the lock and the widget is filled after it, so the store is not
    // held during the combo's work.
    for (const TOneSign& t : store->m_Tasks)
        tasks.emplace_back(t.F001, t.F002);
    store->UnlockTasks();
    // Holds back the combo's signals until the method returns; otherwise emptying and refilling it
    // would look like the operator choosing tasks.
    QSignalBlocker block(cb);
    cb->clear();
    for (const auto& [id, name] : tasks)
        cb->addItem(Q(name), Q(id));
    // If the chosen id is gone from the store, the result is -1 and nothing is selected, so a
    // different task never slips into its place. The old row is reused only when the old entry had
    // no id: row 2 of 5 stays row 2.
    int again = chosen.isEmpty() ? -1 : cb->findData(chosen);
    if (again < 0 && chosen.isEmpty() && oldIndex < cb->count())
        again = oldIndex;
    cb->setCurrentIndex(again);
    cb->setToolTip(cb->currentText());
    return 1;
}
}

TFRM_SignControl::TDoorPanel TFRM_SignControl::DoorPanel;

// Does nothing when the form is not registered. The unasked mark applies to the next showing, so
// it has to be set before the dialog opens.
std::function<void(bool)> TFRM_SignControl::RunDetailSave = [](bool asked) {
    if (QWidget* w = plxui::FormOf(W_SaveSignDetailProc)) {
        if (!asked)
            TProcForm::MarkNextShowUnasked(W_SaveSignDetailProc);
        TCheckListDlg::ShowModalFn(w);
    }
};

int TFRM_SignControl::KeyTaskPosition() const
{
    // Goes by the id stored with the entry, not by the combo's row, because the store's order may
    // have changed since the combo was filled.
    return PositionOf(g_SignBySeatOpt, S(m_cbKeyTask->currentData().toString()));
}

int TFRM_SignControl::RemoteTaskPosition() const
{
    return PositionOf(g_SignByMemOpt, S(m_cbRemoteTask->currentData().toString()));
}

// --- key sign-in -------------------------------------------------------------

int TFRM_SignControl::StartKeySign()
{
    // Answers 1 when started, 0 when refused, declined or without a task, and -1 when the store
    // did not take the new state or something threw.
    try {
        if (VoteRunning())
            return 0;
        // A task whose expected count comes out 0 would count no press: the
        // operator is warned in place of the usual question.
        std::uint32_t expected = 1;
        // The count is trusted only when the call answers 1. An answer of 1 with a count of 0
        // brings the warning; any other answer leads to the usual question.
        const bool nobody = g_SignBySeatOpt
            && g_SignBySeatOpt->ExpectedAtStart(S(m_cbKeyTask->currentData().toString()), expected) == 1
            && expected == 0;
        const std::string warning = plxui::LangOr(&TLanguage::TFRM_SignSetU_New_Text6,
                                                  "该签到任务的应到人数为 0，任何按键签到都不会被计入。仍要启动签到吗？");
        // Enter on the warning keeps the task idle.
        if (nobody ? !plxui::Confirmed(warning, plxmsg::TKind::Warning, plxmsg::mbCancel) : !Ask(&TLanguage::Msg153))
            return 0;
        // Looked up after the question, since the task list can change while the box is open.
        const int pos = KeyTaskPosition();
        if (pos < 0 || !g_SignBySeatOpt)
            return 0;
        // The state is set before the start code is sent. If the store refuses it, no code goes
        // out and KeyStarted is not called.
        if (g_SignBySeatOpt->SetTaskState(pos, 2) <= 0)
            return -1;
        Put(plxsign::kStartSign);
        KeyStarted();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Like StartKeySign but without a question, and with a different code: the task again gets state
// 2, while kContinueSign tells the receiver that this is not a fresh start.
int TFRM_SignControl::ContinueKeySign()
{
    try {
        const int pos = KeyTaskPosition();
        if (pos < 0 || !g_SignBySeatOpt)
            return 0;
        if (VoteRunning())
            return 0;
        if (g_SignBySeatOpt->SetTaskState(pos, 2) <= 0)
            return -1;
        Put(plxsign::kContinueSign);
        KeyContinued();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignControl::EndKeySign()
{
    try {
        if (!Ask(&TLanguage::Msg132))
            return 0;
        // This only checks that the chosen task still exists. Whether anything is running is asked
        // of the store below, and that may be another task than the chosen one.
        if (KeyTaskPosition() < 0 || !g_SignBySeatOpt)
            return 0;
        // Only a running task is ended: with none running an end would hand
        // no events to the task ended last and could lose what it holds.
        std::string running;
        if (g_SignBySeatOpt->FindRunningTask(running) >= 0)
            Put(plxsign::kEndSign);
        // Runs whether or not an end code was sent, so the window leaves its started state even if
        // the store knows of no running task.
        KeyEnded();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- remote sign-in ----------------------------------------------------------

// Start, continue and end take effect in the order of the door sign-ins:
// the sign-ins the door server has read so far go into the queue first, and
// the task's state changes in the code's turn behind them (the handlers of
// remote sign-in), so a sign-in read before End is the task's and none is
// written to it after.
int TFRM_SignControl::PutRemoteStep(int code)
{
    const std::string id = S(m_cbRemoteTask->currentData().toString());
    if (RemoteTaskPosition() < 0 || !g_SignByMemOpt)
        return 0;
    plxremote::RemoteSignDoors()->TakeReceivedSigns();
    plxremote::PutTaskStep(code, id);
    // 1 means the step was handed over, not that the task has changed state yet. The id is passed
    // instead of a position because the list may change before the step's turn comes.
    return 1;
}

// Unlike StartKeySign, this neither checks for a running vote nor sets the state itself; the state
// belongs to the queued step. A task that can't be found gives 0 and leaves the controls alone.
int TFRM_SignControl::StartRemoteSign()
{
    try {
        if (!Ask(&TLanguage::Msg153))
            return 0;
        if (PutRemoteStep(plxremote::kStart) <= 0)
            return 0;
        RemoteStarted();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignControl::ContinueRemoteSign()
{
    try {
        // There is no question here, in contrast to start and end.
        if (PutRemoteStep(plxremote::kContinue) <= 0)
            return 0;
        RemoteContinued();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignControl::EndRemoteSign()
{
    try {
        if (!Ask(&TLanguage::Msg132))
            return 0;
        // RemoteEnded follows only if the step was queued. EndKeySign differs here, as it calls
        // KeyEnded even with nothing to end.
        if (PutRemoteStep(plxremote::kEnd) <= 0)
            return 0;
        RemoteEnded();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignControl::WarnSignsUnstored()
{
    plxmsg::Show(plxmsg::TKind::Warning, Caption(),
                 TCheckListDlg::Text(&TLanguage::FRM_SignControl_text22,
                                     "门禁签到无法写入项目文件,已暂存,待文件可写入时自动写入。"),
                 plxmsg::mbOK);
    return 1;
}

int TFRM_SignControl::WarnStatesUnstored()
{
    m_KeptRetry.Warn(plxui::LangOr(&TLanguage::FRM_SignControl_text23,
                                   "签到任务的状态无法写入项目文件,已暂存,待文件可写入时自动写入。"));
    return 1;
}

// --- supplementary and controlled sign-in -------------------------------------

namespace {
// Copies the id and F019 under one lock, so both belong to the same task. False when the store is
// absent, the lock fails or the id is blank; an id made only of spaces counts as blank.
bool CurrentKeyTask(std::string& id, int& notBySeat)
{
    id.clear();
    notBySeat = 0;
    if (!g_SignBySeatOpt || g_SignBySeatOpt->LockTasks() != 0)
        return false;
    id = g_SignBySeatOpt->m_CurrentTask.F001;
    notBySeat = g_SignBySeatOpt->m_CurrentTask.F019;
    g_SignBySeatOpt->UnlockTasks();
    return !TPendingStore::Trim(id).empty();
}
}

int TFRM_SignControl::SupplementKeySign()
{
    std::string id;
    int notBySeat = 0;
    if (!CurrentKeyTask(id, notBySeat) || !FRM_HandleSeatSign)
        return 0;
    // The list is loaded before the dialog opens, so it shows the current task from the start. The
    // same order holds in ControlKeySign.
    FRM_HandleSeatSign->LoadList(id, notBySeat);
    TCheckListDlg::ShowModalFn(FRM_HandleSeatSign);
    return 1;
}

int TFRM_SignControl::ControlKeySign()
{
    std::string id;
    int notBySeat = 0;
    if (!CurrentKeyTask(id, notBySeat) || !FRM_CtrlSign)
        return 0;
    FRM_CtrlSign->LoadList(id, notBySeat);
    TCheckListDlg::ShowModalFn(FRM_CtrlSign);
    return 1;
}

int TFRM_SignControl::SupplementRemoteSign()
{
    std::string id;
    // Takes the task that is running according to the store, not the one chosen in the combo. With
    // none running the window stays closed.
    if (!g_SignByMemOpt || g_SignByMemOpt->RunningTaskId(id) <= 0 || TPendingStore::Trim(id).empty() ||
        !FRM_HandleSign)
        return 0;
    FRM_HandleSign->LoadList(id);
    // Shown without blocking, unlike the two key sign-in dialogs. As it may already be open behind
    // other windows, it is raised too.
    FRM_HandleSign->show();
    FRM_HandleSign->raise();
    return 1;
}

int TFRM_SignControl::ProjectSignIn()
{
    Put(plxsignctl::kProjectKeySign);
    return 1;
}

int TFRM_SignControl::ProjectRemoteSign()
{
    Put(plxsignctl::kProjectRemoteSign);
    return 1;
}

int TFRM_SignControl::ShowNotSigned()
{
    return plxui::ShowForm(W_MemUnSign) ? 1 : 0;
}

int TFRM_SignControl::SaveProgress()
{
    // An empty std::function throws when called, hence the test. The argument true marks the save
    // as asked for, so the form is not flagged as unasked.
    if (RunDetailSave)
        RunDetailSave(true);
    return 1;
}

// --- task combos -----------------------------------------------------------------

int TFRM_SignControl::FillKeyTasks()
{
    return FillCombo(m_cbKeyTask, g_SignBySeatOpt);
}

int TFRM_SignControl::FillRemoteTasks()
{
    return FillCombo(m_cbRemoteTask, g_SignByMemOpt);
}

// Brings the window in line with a key task already in the store with F003 equal to 2. A disabled
// combo ends it at once, with nothing changed.
int TFRM_SignControl::FollowStartedTask()
{
    if (!m_cbKeyTask->isEnabled() || !g_SignBySeatOpt)
        return 0;
    std::string id;
    if (g_SignBySeatOpt->LockTasks() != 0)
        return 0;
    for (const TOneSign& t : g_SignBySeatOpt->m_Tasks)
        if (t.F003 == 2) {
            id = t.F001;
            // Leaves only the loop, so the unlock below is still reached; a return here would keep
            // the store locked. The first match wins.
            break;
        }
    g_SignBySeatOpt->UnlockTasks();
    if (id.empty())
        return 0;
    const int index = m_cbKeyTask->findData(Q(id));
    // A task missing from the combo leaves the selection as it is, but KeyStarted is called all
    // the same.
    if (index >= 0)
        m_cbKeyTask->setCurrentIndex(index);
    KeyStarted();
    return 1;
}

// --- the seat map -----------------------------------------------------------------

int TFRM_SignControl::ReloadSeatMap()
{
    try {
        if (!g_SignCtrlArrange)
            return 0;
        // The order matters: the plan is loaded, the extent grown to hold it and the picture
        // redrawn before the box takes its size from that extent and repaints.
        g_SignCtrlArrange->LoadHallPlan();
        g_SignCtrlArrange->GrowToExtent();
        g_SignCtrlArrange->Redraw();
        SizeSeatMap();
        PaintSeatMap();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignControl::SizeSeatMap()
{
    // The size the box gets when there is no map or its lock can't be taken.
    int w = 200, h = 200;
    if (g_SignCtrlArrange && g_SignCtrlArrange->Lock() == 0) {
        g_SignCtrlArrange->GrowToExtent();
        w = g_SignCtrlArrange->HallWidth();
        h = g_SignCtrlArrange->HallHeight();
        g_SignCtrlArrange->Unlock();
    }
    m_SeatBox->setFixedSize(w, h);
    return 1;
}

int TFRM_SignControl::PaintSeatMap()
{
    // Qt only schedules the repaint here; the painting happens later in the event loop, and
    // several calls may merge into one.
    m_SeatBox->update();
    return 1;
}

int TFRM_SignControl::PaintSeat(int index)
{
    // Starts out invalid and stays so for a bad index, an empty seat entry or a failed lock. The
    // test below then repaints the whole box in place of a single seat.
    QRect r;
    if (g_SignCtrlArrange && g_SignCtrlArrange->Lock() == 0) {
        const auto& seats = g_SignCtrlArrange->Seats();
        if (index >= 0 && std::size_t(index) < seats.size()) {
            // L014 is the left edge and L013 the top. A seat at 100, 50 that is 30 by 20 gives 31
            // by 21 here, and the margin of 2 makes it 35 by 25 from 98, 48, the same area
            // FlushSeats uses.
            if (const TOneSeat* s = seats[std::size_t(index)].get())
                r = QRect(s->L014, s->L013, s->L015 + 1, s->L016 + 1);
        }
        g_SignCtrlArrange->Unlock();
    }
    if (r.isValid())
        m_SeatBox->update(r.adjusted(-2, -2, 2, 2));
    else
        m_SeatBox->update();
    return 1;
}

// Collects seats for a later redraw, each at most once while it waits: 7, 7, 3 leaves 7 and 3 in
// the queue. m_SeatQueued holds the mark per seat, so no search through the queue is needed.
void TFRM_SignControl::QueueSeat(int index)
{
    if (index < 0)
        return;
    // Index 7 needs 8 entries; the new ones start as 0, not queued.
    if (std::size_t(index) >= m_SeatQueued.size())
        m_SeatQueued.resize(std::size_t(index) + 1, 0);
    if (!m_SeatQueued[std::size_t(index)]) {
        m_SeatQueued[std::size_t(index)] = 1;
        m_SeatQueue.push_back(index);
    }
    // A timer already running is not restarted, so a steady stream of seats can't keep pushing the
    // redraw back.
    if (!m_SeatTimer.isActive())
        m_SeatTimer.start();
}

// Redraws waiting seats for about kSeatSliceMs, then leaves the rest for another round, so a large
// batch doesn't hold up the window for long. Answers how many seats left the queue.
int TFRM_SignControl::FlushSeats()
{
    if (m_SeatQueue.empty())
        return 0;
    // The steady clock doesn't jump when the system time is set, so the slice keeps its length.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSeatSliceMs);
    std::size_t done = 0;
    QRegion dirty;
    if (g_SignCtrlArrange && g_SignCtrlArrange->Lock() == 0) {
        const auto& seats = g_SignCtrlArrange->Seats();
        while (done < m_SeatQueue.size()) {
            const int index = m_SeatQueue[done++];
            // The mark goes as the seat leaves the queue, so a later change to it can be queued
            // again.
            m_SeatQueued[std::size_t(index)] = 0;
            g_SignCtrlArrange->RedrawSeat(unsigned(index));
            if (std::size_t(index) < seats.size())
                if (const TOneSeat* s = seats[std::size_t(index)].get())
                    dirty += QRect(s->L014 - 2, s->L013 - 2, s->L015 + 5, s->L016 + 5);
            // Tested after a seat is done, not before. Each round therefore finishes at least one,
            // and the queue shrinks even if a single seat uses up the whole slice.
            if (std::chrono::steady_clock::now() >= until)
                break;
        }
        g_SignCtrlArrange->Unlock();
    } else {
        // Without the map no single seat can be redrawn, so the whole queue is dropped and the box
        // repainted. The marks must be cleared with it, or QueueSeat would take these seats for
        // waiting and never add them again.
        done = m_SeatQueue.size();
        for (int index : m_SeatQueue)
            m_SeatQueued[std::size_t(index)] = 0;
        m_SeatBox->update();
    }
    // Only the seats handled go: with 10 waiting and 4 done, 6 stay in their order and the timer
    // is started for them.
    m_SeatQueue.erase(m_SeatQueue.begin(), m_SeatQueue.begin() + std::ptrdiff_t(done));
    // The areas were gathered into one region, so the box is asked once for this round and not
    // once per seat.
    if (!dirty.isEmpty())
        m_SeatBox->update(dirty);
    if (!m_SeatQueue.empty())
        m_SeatTimer.start();
    return int(done);
}

int TFRM_SignControl::PaintDoorMap()
{
    if (m_DoorBox)
        m_DoorBox->update();
    return 1;
}

int TFRM_SignControl::SeatClick(int x, int y)
{
    try {
        if (!g_SignCtrlArrange || !FRM_ShowSeat)
            return 0;
        TOneSeat seat;
        // A click that hits no seat ends here, and the seat window is left as it was.
        if (g_SignCtrlArrange->HitTestSeat(x, y, seat) <= 0)
            return 0;
        TOneMember member;
        g_SignCtrlArrange->SeatMember(seat.L001, member);
        // The seat and its member are set before the buttons are enabled and the window appears,
        // so it doesn't come up with the seat clicked before.
        FRM_ShowSeat->SetSeat(seat.L001, seat.L002, member);
        FRM_ShowSeat->EnableSignButtons();
        FRM_ShowSeat->ShowAtCursor();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignControl::ToggleSidePanel()
{
    if (m_RightPanel->isVisible()) {
        m_RightPanel->hide();
        // The picture shows what the next click will do: the opening one while the panel is
        // hidden, the hiding one while it is shown.
        m_Arrow->setPixmap(plxui::LoadPicture(g_AppPath + "Images/Open.bmp"));
    } else {
        m_RightPanel->show();
        m_Strip->hide();
        m_Strip->show();
        m_Arrow->setPixmap(plxui::LoadPicture(g_AppPath + "Images/hide.bmp"));
    }
    return 1;
}

// Only ever opens the panel. With the panel already visible a double click changes nothing and
// answers 0.
int TFRM_SignControl::DoorMapDblClick()
{
    if (!m_RightPanel->isVisible())
        return ToggleSidePanel();
    return 0;
}
