#include "TRemoteSignHandlersU.h"

#include "TKeptStatesU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TRemoteSignDoorLinkU.h"
#include "TSignByMemCodesU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignTaskHandlersU.h"
#include "TStoreRequestU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "tagDoorMemIDU.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {
using namespace plxremote;
using TWnds = std::initializer_list<TWndId>;

void PostTo(TWnds wnds, int msg, WPARAM w = 0, LPARAM l = 0)
{
    for (TWndId id : wnds)
        plxwnd::Post(id, msg, w, l);
}

// The store request's reply, as every store's handlers give it.
template <class TOp>
int Reply(int code, TOp op, TWnds okWnds, TWnds failWnds)
{
    return plxstore::Reply(g_SignByMemOpt, code, op, okWnds, failWnds);
}

int OnTaskLoad(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(code, [](TSignByMemOpt& s) { return s.LoadTasks(); },
                 {W_SignByMemSet, W_SignControl, W_Proposal, W_AllReport}, {W_SignByMemSet});
}

int OnMembersSave(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(code,
                 [](TSignByMemOpt& s) {
                     const int saved = s.SaveTaskMembers();
                     const int reloaded = s.LoadTaskMembers();
                     return (saved > 0 && reloaded > 0) ? 1 : -1;
                 },
                 {W_SignByMemSet}, {W_SignByMemSet});
}

// Door sign-ins on their way to the file. Each is taken in its message's
// turn (the request queue's in-order turns, so in the order the door server
// read them) for the task that runs at that point of the order, and waits
// here; the worker that finds no write under way becomes the writer and
// commits everything that waits, in one transaction per task, again and
// again until nothing waits; the workers of the sign-ins that arrive
// meanwhile only add theirs. Only after each commit do the display, the
// screen and the doors (the counts) hear of its sign-ins, so whatever they
// show is on disk.
//
// Start, continue and end take their turn in the same order: what was taken
// before them is committed first (waiting for a write under way), then the
// task's state changes. So a sign-in read before End counts for the task
// and nothing is written to it after it ended.
//
// A batch the file refuses (read-only, locked, full) stays here, at the
// head, for the task it was taken for; the operator is told once
// (kSignsUnstored to the sign-in control window) and the writes are tried
// again with each kWriteKept (the door server's resend tick) until they
// succeed, when the log says so.
struct TDoorSignIn {
    std::string Task, Door, Member;
};

struct TDoorSignWrites {
    std::mutex Mutex;
    std::condition_variable Idle;
    std::deque<TDoorSignIn> Waiting;
    bool Writing = false;
    bool Kept = false;   // the head could not be written: only a retry writes
    bool Told = false;   // the operator was told since the last good write
    std::uint64_t Refused = 0;   // batches the file refused
};

TDoorSignWrites& DoorSignWrites()
{
    static TDoorSignWrites w;
    return w;
}

// Writes the batch task by task, in order. The answer: true all written;
// false, with what was not written left in batch.
bool WriteBatch(std::vector<TDoorSignIn>& batch)
{
    size_t done = 0;
    while (done < batch.size()) {
        size_t end = done;
        std::vector<std::pair<std::string, std::string>> signs;
        while (end < batch.size() && batch[end].Task == batch[done].Task) {
            signs.emplace_back(batch[end].Door, batch[end].Member);
            ++end;
        }
        if (!g_SignByMemOpt || g_SignByMemOpt->RecordMemberSigns(batch[done].Task, signs) < 0)
            break;
        done = end;
    }
    batch.erase(batch.begin(), batch.begin() + std::ptrdiff_t(done));
    return batch.empty();
}

// An ended task's final counts to the doors, counted as they are sent: at
// its end, and again whenever door sign-ins taken before the end are
// written after it (the file refused them until then). One send at a time,
// so a later send never carries fewer than an earlier one.
std::mutex& FinalCountsMutex()
{
    static std::mutex m;
    return m;
}

void SendFinalCountsOf(const std::string& task)
{
    std::lock_guard<std::mutex> g(FinalCountsMutex());
    TSignByMemOpt::TCounts c;
    if (!g_SignByMemOpt || g_SignByMemOpt->CountTask(task, c) <= 0)
        return;
    // As the screen shows it: never more signed than expected.
    plxremote::RemoteSignDoors()->SendFinalCounts(std::min(c.Kind0Signed, c.Kind0Members), c.Kind1Signed,
                                                   c.Kind2Signed);
}

// After door sign-ins of these tasks were written: the final counts again
// of the one that has ended since they were taken, while no task runs (a
// start waits for the writer, so it cannot pass this), and the states the
// file refused at that end.
void AfterLateWrite(const std::vector<std::string>& tasks)
{
    if (!g_SignByMemOpt)
        return;
    g_SignByMemOpt->WriteUnsavedStates();
    std::string running, ended;
    if (g_SignByMemOpt->RunningTaskId(running) != 0 || g_SignByMemOpt->EndedTaskId(ended) <= 0)
        return;
    if (std::find(tasks.begin(), tasks.end(), ended) != tasks.end())
        SendFinalCountsOf(ended);
}

// Writes a batch taken off the waiting list (WriteBatch), then settles it:
// the unwritten ones back at the head, the operator told once; or, after a
// good write that follows a refused one, the log told. Answers whether
// everything was written. Called without the mutex.
bool WriteAndSettle(std::vector<TDoorSignIn>& batch)
{
    std::vector<std::string> tasks;
    for (const TDoorSignIn& d : batch)
        if (tasks.empty() || tasks.back() != d.Task)
            tasks.push_back(d.Task);
    bool written = false;
    try {
        written = WriteBatch(batch);
    } catch (const std::exception&) {
    }
    TDoorSignWrites& w = DoorSignWrites();
    bool tell = false, recovered = false;
    size_t kept = 0;
    {
        std::lock_guard<std::mutex> g(w.Mutex);
        if (!written) {
            w.Waiting.insert(w.Waiting.begin(), batch.begin(), batch.end());
            ++w.Refused;
            w.Kept = true;
            tell = !w.Told;
            w.Told = true;
            kept = w.Waiting.size();
        } else if (w.Told && !w.Kept) {
            recovered = true;
            w.Told = false;
        }
    }
    if (tell) {
        std::fprintf(stderr, "remote sign-in: the project file cannot be written: %zu door sign-ins kept to be "
                             "written when it can\n", kept);
        plxwnd::Post(W_SignControl, kSignsUnstored);
    }
    if (recovered)
        std::fprintf(stderr, "remote sign-in: the kept door sign-ins are written\n");
    if (written)
        AfterLateWrite(tasks);
    return written;
}

// The writer's loop (see above); retry: also when sign-ins are kept.
int WriteWaiting(bool retry)
{
    TDoorSignWrites& w = DoorSignWrites();
    {
        std::lock_guard<std::mutex> g(w.Mutex);
        if (w.Writing || (w.Kept && !retry))
            return 1;   // the writer, or the next retry, takes them
        w.Writing = true;
    }
    int r = 1;
    for (;;) {
        std::vector<TDoorSignIn> batch;
        {
            std::lock_guard<std::mutex> g(w.Mutex);
            if (w.Waiting.empty()) {
                w.Writing = false;
                w.Kept = false;
                w.Idle.notify_all();
                break;
            }
            batch.assign(w.Waiting.begin(), w.Waiting.end());
            w.Waiting.clear();
            w.Kept = false;
        }
        if (!WriteAndSettle(batch)) {
            std::lock_guard<std::mutex> g(w.Mutex);
            w.Writing = false;
            w.Idle.notify_all();
            return -1;   // nothing changed on disk: the counts and the display stay
        }
        try {
            plxremote::RemoteSignDoors()->RefreshDoorSigns();
            plxwnd::Post(W_SignControl, kDoorsRedraw);
        } catch (const std::exception&) {
            r = -1;
        }
        plxwnd::Post(W_OnlyOutPut, kCounts);   // the screen and the doors count again
    }
    return r;
}

// Inside a start, continue or end turn: what was taken before it is
// committed (or kept) before the state changes. Waits for a write under
// way; the writer never waits for a turn, so this wait ends.
void CommitTakenSigns()
{
    TDoorSignWrites& w = DoorSignWrites();
    std::vector<TDoorSignIn> batch;
    {
        std::unique_lock<std::mutex> g(w.Mutex);
        w.Idle.wait(g, [&] { return !w.Writing; });
        if (w.Waiting.empty())
            return;
        w.Writing = true;
        batch.assign(w.Waiting.begin(), w.Waiting.end());
        w.Waiting.clear();
        w.Kept = false;
    }
    WriteAndSettle(batch);
    std::lock_guard<std::mutex> g(w.Mutex);
    w.Writing = false;
    w.Idle.notify_all();
}

// The position of the task with this id in the task list, -1 when none.
int TaskPosition(const std::string& id)
{
    if (!g_SignByMemOpt)
        return -1;
    TRecordList<TOneSign>::TGuard hold(g_SignByMemOpt->m_Tasks);
    if (!hold.Held)
        return -1;
    const auto& tasks = g_SignByMemOpt->m_Tasks.Raw();
    for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].F001 == id)
            return int(i);
    return -1;
}

// The start, continue or end in its turn. task: the task the sign-in
// control window chose (its state is set here), or null when the caller
// set the state before it put the code. ended: the task this end stopped
// (empty when none was running), whose final counts the doors get.
void TaskStep(int code, const std::string* task, std::string& ended)
{
    CommitTakenSigns();
    if (!g_SignByMemOpt)
        return;
    std::string running;
    if (code == kEnd && g_SignByMemOpt->RunningTaskId(running) > 0 && (!task || *task == running))
        ended = running;
    if (task) {
        const int pos = TaskPosition(*task);
        if (pos >= 0)
            g_SignByMemOpt->SetTaskState(pos, code == kEnd ? 3 : 2);
    }
    if (code == kStart)
        g_SignByMemOpt->ResetSignTimes();
}

void FreeTaskStep(int, std::uintptr_t data)
{
    delete reinterpret_cast<std::string*>(data);
}

int OnTaskStep(TMsgProcessThread* worker, int code, std::uintptr_t data)
{
    std::unique_ptr<std::string> task(reinterpret_cast<std::string*>(data));
    try {
        std::string ended;
        RunInMsgTurn(worker, [&] {
            TaskStep(code, task.get(), ended);
            return 1;
        });
        auto doors = plxremote::RemoteSignDoors();
        if (code == kEnd) {
            doors->SendEndSign();
            if (!ended.empty())
                SendFinalCountsOf(ended);
            return 1;
        }
        if (code == kStart)
            doors->SendStartSign();
        else
            doors->SendContiSign();
        doors->RefreshDoorSigns();
        plxwnd::Post(W_SignControl, kDoorsRedraw);
        plxwnd::Post(W_OnlyOutPut, kShowCounts);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void FreeDoorSign(int, std::uintptr_t data)
{
    delete reinterpret_cast<tagDoorMemID*>(data);
}

int OnDoorSign(TMsgProcessThread* worker, int, std::uintptr_t data)
{
    std::unique_ptr<tagDoorMemID> rec(reinterpret_cast<tagDoorMemID*>(data));
    if (!rec) {
        plxwnd::Post(W_OnlyOutPut, kCounts);   // after hand sign-ins: count again
        return 1;
    }
    // Taken in its turn for the task running at that point of the order; a
    // sign-in for no task is not recorded.
    const int taken = RunInMsgTurn(worker, [&] {
        std::string id;
        if (!g_SignByMemOpt || g_SignByMemOpt->RunningTaskId(id) <= 0)
            return 0;
        TDoorSignWrites& w = DoorSignWrites();
        std::lock_guard<std::mutex> g(w.Mutex);
        w.Waiting.push_back(TDoorSignIn{id, std::move(rec->Door), std::move(rec->MemberId)});
        return 1;
    });
    if (taken <= 0)
        return 1;
    return WriteWaiting(false);
}

int OnWriteKept(TMsgProcessThread*, int, std::uintptr_t)
{
    return WriteWaiting(true);
}

int OnRecount(TMsgProcessThread*, int, std::uintptr_t)
{
    plxwnd::Post(W_OnlyOutPut, kCounts);
    return 1;
}

int OnStatesChanged(TMsgProcessThread*, int, std::uintptr_t)
{
    PostTo({W_SignByMemSet, W_AllReport}, kTasksLoaded);
    return 1;
}

int OnDetailsSave(TMsgProcessThread*, int, std::uintptr_t)
{
    try {
        if (!g_SignBySeatOpt) {
            plxwnd::Post(W_SaveSignDetailProc, kDetailsEnd);   // the window waits for its close code
            return -1;
        }
        return g_SignBySeatOpt->WriteSignDetails();
    } catch (...) {
        return -1;
    }
}

int RelayDetails(TMsgProcessThread*, int code, std::uintptr_t data)
{
    plxwnd::Post(W_SaveSignDetailProc, code, code == kDetailsBegin ? WPARAM(data) : 0, 0);
    return 1;
}
}

void RegisterRemoteSignHandlers()
{
    {
        // A new start: no door sign-in of an earlier run waits.
        TDoorSignWrites& w = DoorSignWrites();
        std::lock_guard<std::mutex> g(w.Mutex);
        w.Waiting.clear();
        w.Kept = w.Told = false;
    }
    TKeptStates::RegisterHandler();
    RegisterMsgHandler(kTaskLoad, OnTaskLoad);
    using TTasks = plxsign::TTaskHandlers<TSignByMemOpt, g_SignByMemOpt, W_SignByMemSet, &TSignByMemOpt::LoadTaskMembers>;
    RegisterMsgHandler(kTaskInsert, TTasks::Insert);
    RegisterMsgHandler(kTaskUpdate, TTasks::Update);
    RegisterMsgHandler(kTaskRemove, TTasks::Remove);
    RegisterMsgHandler(kMembersSave, OnMembersSave);
    for (int code : {kStart, kContinue, kEnd}) {
        RegisterMsgHandler(code, OnTaskStep);
        TMsgCon::SetPayloadDeleter(code, FreeTaskStep);
        TMsgCon::SetInOrder(code);
    }
    RegisterMsgHandler(kDoorSign, OnDoorSign);
    TMsgCon::SetPayloadDeleter(kDoorSign, FreeDoorSign);
    TMsgCon::SetInOrder(kDoorSign);
    RegisterMsgHandler(kWriteKept, OnWriteKept);
    RegisterMsgHandler(kRecount, OnRecount);
    RegisterMsgHandler(kStatesChanged, OnStatesChanged);
    RegisterMsgHandler(kDetailsSave, OnDetailsSave);
    for (int code : {kDetailsBegin, kDetailsStep, kDetailsTaskDone, kDetailsSaveFailed, kDetailsEnd})
        RegisterMsgHandler(code, RelayDetails);
}

namespace plxremote {
void PutTaskStep(int code, const std::string& taskId)
{
    if (!g_MsgCon)
        return;
    auto* rec = new std::string(taskId);
    if (!g_MsgCon->TryPutMsg(code, reinterpret_cast<std::uintptr_t>(rec)))
        delete rec;
}

size_t KeptDoorSigns()
{
    TDoorSignWrites& w = DoorSignWrites();
    std::lock_guard<std::mutex> g(w.Mutex);
    return w.Kept ? w.Waiting.size() : 0;
}

std::uint64_t DoorSignWritesRefused()
{
    TDoorSignWrites& w = DoorSignWrites();
    std::lock_guard<std::mutex> g(w.Mutex);
    return w.Refused;
}
}
