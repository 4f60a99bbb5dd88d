#include "TVotingHandlersU.h"

#include "CentralUnitTypesU.h"
#include "TComConOptU.h"
#include "TKeptStatesU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TProposalOptU.h"
#include "TSeatsHandlersU.h"
#include "TSeatsLoadStepsU.h"
#include "TVoteCtrlArrangeU.h"
#include "TVotingCodesU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <initializer_list>
#include <memory>

namespace {
using Data = std::uintptr_t;
using TWnds = std::initializer_list<TWndId>;
using namespace plxvote;

void PostTo(TWnds wnds, int msg, WPARAM w = 0, LPARAM l = 0)
{
    for (TWndId id : wnds)
        plxwnd::Post(id, msg, w, l);
}

template <class TOp>
int StoreReply(int code, TOp op, TWnds okWnds, TWnds failWnds)
{
    int r = -1;
    try {
        r = g_ProposalOpt ? op(*g_ProposalOpt) : -1;
    } catch (...) {
        r = -1;
    }
    if (r > 0)
        PostTo(okWnds, code + 1);
    else
        PostTo(failWnds, code + 2);
    return r > 0 ? 1 : -1;
}

int OnLoad(TMsgProcessThread*, int code, Data)
{
    return StoreReply(code, [](TProposalOpt& s) { return s.LoadAll(); },
                      {W_Proposal, W_VoteControl, W_MiniCtrl, W_AllReport}, {W_Proposal});
}

// An insert whose numbers were all refused because they are stored already
// tells the editor so (wParam kNumberExists): it shows its refusal of a
// number in use rather than a general failure.
int OnInsert(TMsgProcessThread*, int code, Data)
{
    int r = -1;
    try {
        r = g_ProposalOpt ? g_ProposalOpt->Insert() : -1;
    } catch (...) {
        r = -1;
    }
    if (r > 0)
        plxwnd::Post(W_Proposal, kInserted);
    else
        plxwnd::Post(W_Proposal, kInsertFailed, r == 0 ? WPARAM(kNumberExists) : 0, 0);
    return r > 0 ? 1 : -1;
}

int OnUpdate(TMsgProcessThread*, int code, Data)
{
    return StoreReply(code, [](TProposalOpt& s) { return s.Update(); }, {W_Proposal}, {W_Proposal});
}

int OnRemove(TMsgProcessThread*, int code, Data)
{
    return StoreReply(code, [](TProposalOpt& s) { return s.Remove(); }, {W_Proposal}, {W_Proposal});
}

// Everything the vote needs is in place before its commands are queued: the
// map with the delegates of the proposal and every seat not voted (so that
// no press is recorded without its delegate, nor drawn and then reset), the
// vote opened and its first-press limit set (so that no early press meets
// the limit of the previous vote). The start command goes out last.
int OnStartVote(TMsgProcessThread*, int, Data)
{
    try {
        if (!g_ProposalOpt)
            return -1;
        if (g_VoteCtrlArrange) {
            g_VoteCtrlArrange->LoadProposalMembers();
            g_VoteCtrlArrange->ResetSeatStates();
        }
        g_ProposalOpt->ClearVoteDetails();
        int type = 0, named = 0, counting = 0, mode = 0;
        g_ProposalOpt->GetCurrentInfo(type, named, counting, mode);
        std::uint32_t expected = 0;
        g_ProposalOpt->ExpectedTotal(expected);
        if (g_ComConOpt) {
            g_ComConOpt->SendVoteParams(0, counting, mode);
            g_ComConOpt->SendVoteType(type);
            g_ComConOpt->SendVotePrelude();
            g_ComConOpt->SendVoteStart();
        }
        plxwnd::Post(W_VoteControl, kVoteStarted);
        plxwnd::Post(W_OnlyOutPut, kVoteOpened);
        plxwnd::Post(W_LED, kVoteOpened);
        plxwnd::Post(W_MiniCtrl, kVoteStartedPanel);
        plxwnd::Post(W_VoteControl, kVoteStartedPanel);
        return 1;
    } catch (...) {
        return -1;
    }
}

int OnEndVote(TMsgProcessThread*, int, Data)
{
    return plxvote::EndVote();
}

// In order (the queue's turns): presses are recorded in the order their
// frames arrived, so that the limit counts the first units to press and a
// unit's later press is judged after its earlier one; the seat map and the
// output screen are told beside the next press.
int OnVoteKey(TMsgProcessThread* worker, int, Data data)
{
    std::unique_ptr<tagVoteKeyRec> rec(reinterpret_cast<tagVoteKeyRec*>(data));
    try {
        if (!rec || !g_ProposalOpt)
            return -1;
        std::uint32_t tallies[5] = {};
        const int r = RunInMsgTurn(worker, [&] { return g_ProposalOpt->RecordKey(*rec, tallies); });
        if (r == 1) {
            unsigned index = 0;
            if (g_VoteCtrlArrange)
                g_VoteCtrlArrange->SetSeatVote(unsigned(rec->Unit), index);
            plxwnd::Post(W_VoteControl, kSeatVoted, WPARAM(index), 0);
            plxwnd::Send(W_OnlyOutPut, kOneMoreVote);
        }
        if (r == 1 || r == 2)
            plxwnd::Post(W_OnlyOutPut, kTalliesChanged);
        return 1;
    } catch (...) {
        return -1;
    }
}

int OnSaveDetails(TMsgProcessThread*, int, Data)
{
    int r = -1;
    try {
        r = g_ProposalOpt ? g_ProposalOpt->SaveVoteDetails() : -1;
    } catch (...) {
        r = -1;
    }
    // The save window waits for its close code, which a failed save does not
    // queue: it is told instead, and shows the failure.
    if (r <= 0)
        plxwnd::Post(W_SaveVoteDetailProc, kVoteDetailsSaveFailed);
    return r > 0 ? 1 : -1;
}

int OnRelayToOutput(TMsgProcessThread*, int code, Data)
{
    plxwnd::Post(W_OnlyOutPut, code);
    return 1;
}

int OnCountOneVote(TMsgProcessThread*, int, Data)
{
    plxwnd::Send(W_OnlyOutPut, kOneMoreVote);
    return 1;
}

int OnNothing(TMsgProcessThread*, int, Data)
{
    return 1;
}

int OnStatesWritten(TMsgProcessThread*, int, Data)
{
    PostTo({W_Proposal, W_VoteControl}, kListChanged);
    return 1;
}

int OnSaveProgress(TMsgProcessThread*, int code, Data data)
{
    plxwnd::Post(W_SaveVoteDetailProc, code, code == kSaveBegin ? WPARAM(data) : 0, 0);
    return 1;
}
}

void RegisterVotingHandlers()
{
    TKeptStates::RegisterHandler();
    RegisterMsgHandler(kLoad, OnLoad);
    RegisterMsgHandler(kInsert, OnInsert);
    RegisterMsgHandler(kUpdate, OnUpdate);
    RegisterMsgHandler(kRemove, OnRemove);
    RegisterMsgHandler(kStartVote, OnStartVote);
    RegisterMsgHandler(kEndVote, OnEndVote);
    RegisterMsgHandler(cucode::VoteKey, OnVoteKey);
    TMsgCon::SetInOrder(cucode::VoteKey);
    RegisterMsgHandler(kSaveDetails, OnSaveDetails);
    RegisterMsgHandler(kProjectProcess, OnRelayToOutput);
    RegisterMsgHandler(kProjectResult, OnRelayToOutput);
    RegisterMsgHandler(kCountOneVote, OnCountOneVote);
    RegisterMsgHandler(kTalliesChanged, OnNothing);
    RegisterMsgHandler(kStatesWritten, OnStatesWritten);
    for (int code : {int(kSaveBegin), int(kSaveStep), int(kSaveProposalDone), int(kSaveAllDone)})
        RegisterMsgHandler(code, OnSaveProgress);
    // The seat reload after a hall-plan save or a seat import reloads this map too.
    plxseats::SetSeatMapReload(plxseats::smVoteCtrl, [] { return g_VoteCtrlArrange ? g_VoteCtrlArrange->LoadSeats() : -1; });
}

namespace plxvote {
int LoadProposals()
{
    return g_ProposalOpt ? g_ProposalOpt->LoadAll() : -1;
}

int LoadVoteSeats()
{
    return g_VoteCtrlArrange ? plxseatload::LoadSeatMap(g_VoteCtrlArrange) : -1;
}

bool HasRunningVote()
{
    std::string number;
    return g_ProposalOpt && g_ProposalOpt->FindRunningProposal(number) >= 0;
}

int EndVote()
{
    try {
        if (g_ComConOpt) {
            g_ComConOpt->SendVoteClear();
            g_ComConOpt->SendVoteEnd();
        }
        plxwnd::Post(W_MiniCtrl, kVoteEndedPanel);
        plxwnd::Post(W_VoteControl, kVoteEndedPanel);
        plxwnd::Post(W_OnlyOutPut, kShowResult);
        plxwnd::Post(W_MiniCtrl, kShowResult);
        if (!g_ProposalOpt)
            return -1;
        // With no vote running there is nothing to judge or to end.
        std::string number;
        if (g_ProposalOpt->FindRunningProposal(number) < 0)
            return 1;
        // The vote is closed first, so that the pass test judges the very
        // tallies that are stored: a press handled meanwhile by another
        // worker cannot slip in between the two.
        g_ProposalOpt->EndRunningProposal();
        int passed = g_ProposalOpt->IsPassed();
        if (passed > 0)
            plxwnd::Post(W_LED, kPassed);
        else if (passed == 0)
            plxwnd::Post(W_LED, kNotPassed);
        return 1;
    } catch (...) {
        return -1;
    }
}

void ForgetProject()
{
    if (g_ProposalOpt)
        g_ProposalOpt->ForgetProject();
    if (g_VoteCtrlArrange)
        g_VoteCtrlArrange->ForgetMembers();
}

bool HasUnsavedDetails()
{
    std::string number;
    return g_ProposalOpt && g_ProposalOpt->FindProposalWithDetails(number) >= 0;
}
}
