#pragma once
// The proposal store (table E05) and the state of the live vote. One
// instance, g_ProposalOpt.
//
// Lists: Items (every proposal as last loaded, in the natural order of E001:
// 1, 2, 10) and the editor's pending lists AddList, DelList, EditList
// (pending-list store pattern: a window appends its own copies and queues
// 0x8152, 0x8155 or 0x8158; a worker drains and writes). Items also guards
// the current proposal: a copy, without details, of the proposal last
// started or ended (empty E001 before any).
//
// Vote state, under LockVoteState: the slot table of units 1..3999 (-1: not
// pressed yet; else the position of the unit's detail in the live list), the
// live details in the order of the units' first accepted presses, the
// first-press limit, the five tallies, and whether a vote is open. A vote
// opens when its start resets the state (ClearVoteDetails) and closes at the
// first step of its end, in the same hold of the lock that hands the details
// over; RecordKey looks at the open flag inside its own hold of that lock, so
// a press is either counted in full before the end takes the details or
// refused, never half-recorded.
//
// A state or tallies the project file refuses at a start or an end stay
// set in memory and are kept (TKeptStates: the operator told once, 0x830C to
// the vote control window) until a later write takes them: every later write
// of a state carries them, and WriteKeptStates is the retry; a load
// meanwhile keeps what memory holds.
//
// Lock discipline: the list locks, the vote-state lock, the database lock
// and the seat map's lock are taken one at a time and never nested. Starting
// and ending a vote (SetProposalState, EndRunningProposal), the retry of the
// kept states and the load (LoadAll) are serialised by one more mutex of
// their own, taken before any of the others.
//
// Results: 1 done, 0 nothing done (as stated), -1 failed; a lock that is not
// obtained never gives 1 to an operation that writes.
#include "TKeptStatesU.h"
#include "TOneProposalU.h"
#include "TOSMutexU.h"
#include "TRecordListU.h"
#include "TVotingCodesU.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

struct tagVoteKeyRec;

class TProposalOpt {
public:
    static constexpr int kMaxUnit = 3999;   // units 1..3999 vote
    static constexpr int kSlots = 4001;     // slot table indexed by unit number
    // N003 of every row of an anonymous proposal.
    static const char* const kAnonymousText;

    TProposalOpt();
    TProposalOpt(const TProposalOpt&) = delete;
    TProposalOpt& operator=(const TProposalOpt&) = delete;

    TRecordList<TOneProposal> Items;
    TRecordList<TOneProposal> AddList;
    TRecordList<TOneProposal> DelList;
    TRecordList<TOneProposal> EditList;

    int LockItems() { return Items.Lock(); }
    int UnlockItems() { return Items.Unlock(); }
    int LockAddList() { return AddList.Lock(); }
    int UnlockAddList() { return AddList.Unlock(); }
    int LockDelList() { return DelList.Lock(); }
    int UnlockDelList() { return DelList.Unlock(); }
    int LockEditList() { return EditList.Lock(); }
    int UnlockEditList() { return EditList.Unlock(); }
    int LockVoteState();
    int UnlockVoteState();

    // --- the store --------------------------------------------------------
    // Every E05 row into Items. The unsaved vote details of a proposal that
    // is loaded again stay with it. 1, or -1 (Items unchanged).
    int LoadAll();
    // Drains AddList; each proposal is inserted with the tallies 0. A number
    // that is stored already is refused and writes nothing. 1 all written,
    // 0 one or more refused for their number (the others written), -1 a
    // failure (RefusedNumbers() names the refused ones).
    int Insert();
    // Drains EditList: rewrites the settings of stored numbers. The state
    // E003 and the tallies E049..E053 belong to the vote and are not touched.
    // Numbers not stored are skipped. 1, or -1.
    int Update();
    // Drains DelList: deletes the rows of stored numbers (their N14 rows
    // stay). 1, or -1.
    int Remove();
    // Inside the caller's database lock: 1 when E05 holds the trimmed
    // number, 0 when not, -1 when the query failed.
    int ProposalExists(const std::string& number);
    // The numbers the last Insert refused.
    std::vector<std::string> RefusedNumbers();

    // --- the live vote ----------------------------------------------------
    // Sets the state of the proposal at list position p and makes it the
    // current proposal; the row's E003 is written. Starting (state 2) is
    // refused while a vote started in this run has not ended (RunningVote):
    // kVoteRunning, nothing changed. A proposal that the file holds as
    // running without such a vote (a run that never ended) is ended first
    // (state 3 in memory and in E05). Queues 0x8247. 1 done; 0 when p is no
    // position of the list (nothing changed); plxkept::kKept when the file
    // refused the state (set in memory, kept); -1 when a lock was not
    // obtained.
    static constexpr int kVoteRunning = -2;
    int SetProposalState(int p, int state);
    // A copy of the proposal whose vote was started in this run and has not
    // ended; false when there is none.
    bool RunningVote(TOneProposal& out);
    // Start of the vote on the current proposal: deletes its N14 rows,
    // resets the vote state and opens the vote. 1; 0 when there is no
    // current proposal (nothing changed); -1 when the rows could not be
    // deleted (the vote is opened all the same).
    int ClearVoteDetails();
    // E005, E006, E007, E008 of the current proposal; 1, 0 none current, -1.
    int GetCurrentInfo(int& type, int& named, int& counting, int& mode);
    // Slots to -1, live details and tallies emptied; the limit stays. 1.
    int ResetVoteState();
    // Expected total of the current proposal, which also becomes the
    // first-press limit: the larger of the configured total (E025, or the
    // voters of key task E026, or the delegates of remote task E027) and the
    // units already saved in N14 for it. 1; 0 no current proposal (nothing
    // set); -1 when the database could not be read (the limit then falls
    // back to E025).
    int ExpectedTotal(std::uint32_t& n);
    // The expected total a vote on this proposal would have (the limit is
    // not touched): the configured total, the voters of its key task (its
    // sign-ins saved or not, TSignBySeatOpt::CountVoters) or the delegates
    // of its remote task, or the units saved in N14 when they are more. 1;
    // -1 when it could not be read (n then E025).
    static int ExpectedTotalOf(const TOneProposal& p, std::uint32_t& n);
    // The same for the proposal at list position p; 0 for no such position.
    int ExpectedTotalAt(int p, std::uint32_t& n);
    // Units saved in N14 for the current proposal. 1, 0 none current, -1.
    int CountVoters(std::uint32_t& n);
    // One key press: -1 refused (no open vote on a current proposal that has
    // not ended); 0 not counted (unit 0 or 4000 and above, same key again,
    // first press counts, limit reached); 1 first press counted; 2 the
    // unit's counted key changed. The tallies are written for 1 and 2 only.
    int RecordKey(const tagVoteKeyRec& rec, std::uint32_t tallies[5]);
    int GetTallies(std::uint32_t tallies[5]);
    // Ends the running vote: closes it, the running proposal becomes ended
    // (E003 3) and current and takes the live details; its tallies and
    // state are written in one transaction; queues 0x8247. 1; 0 when no vote
    // runs (nothing changes, no details lost); plxkept::kKept when the file
    // refused them (the proposal is ended in memory and keeps its details;
    // its state and tallies are kept, to be written together); -1 when a
    // lock was not obtained.
    int EndRunningProposal();
    // While states are kept: the kept states and tallies in one
    // transaction. 1 written, 0 nothing kept, -1 refused again (still kept).
    int WriteKeptStates();
    // Writes the tallies to the current proposal's row. 1, 0 none current, -1.
    int SaveTallies();
    // Pass test of a plain vote: tally of key 1 over the expected total,
    // rounded to single precision, compared with E068 (greater than, or at
    // least when E067 is set). 1 passed, 0 not passed (also for an expected
    // total of 0), -1 not a plain vote or failure.
    int IsPassed();
    // List position (and number) of the first proposal in state 2, or -1.
    int FindRunningProposal(std::string& number);
    // List position (and number) of the first proposal holding details, or -1.
    int FindProposalWithDetails(std::string& number);
    // The project is left (its running vote was ended and its details saved
    // or given up): the kept states are tried once more, then they, every
    // proposal's unsaved details, the current proposal
    // and the vote state are dropped and the vote is closed with the limit
    // 0, so that nothing of this project is counted or written in the next
    // one. 1, or -1 when a lock was not obtained.
    int ForgetProject();

    // --- saving vote details ------------------------------------------------
    // Rewrites the N14 rows of every proposal that holds details, all in one
    // transaction, queueing 0x8254 (count), 0x8255 per detail and 0x8256 per
    // proposal; then drops the saved details from memory and queues 0x82CE.
    // 1 done; -1 nothing saved (every proposal keeps its details, no 0x82CE).
    int SaveVoteDetails();

    // --- inspection ---------------------------------------------------------
    TOneProposal CurrentProposal();
    std::uint32_t FirstPressLimit();
    bool VoteOpen();
    TVoteDetailVector LiveDetails();
    int Slot(int unit);

    // The pass rule on its own: a of n, rate and comparison as stored.
    static int PassRule(std::uint32_t a, std::uint32_t n, float rate, int atLeast);

private:
    // A copy of the current proposal; false when the list lock was not had.
    bool CopyCurrent(TOneProposal& out);
    // Closes the open vote and ends the running proposal; the caller holds
    // m_RunMutex. Same results as EndRunningProposal.
    int CloseRunningVote();
    void ResetVoteStateLocked();
    // Writes m_Unwritten in one transaction (emptied when written) and
    // settles m_KeptStates: 1 or plxkept::kKept. The caller holds m_RunMutex.
    int WriteUnwritten();
    static void WriteTallies(const std::string& number, const std::array<std::uint32_t, 5>& t);

    std::recursive_mutex m_RunMutex;

    // guarded by Items
    TOneProposal m_Current;

    // guarded by m_VoteMutex
    TOSMutex m_VoteMutex;
    std::array<std::int32_t, kSlots> m_Slots{};
    TVoteDetailVector m_Live;
    std::uint32_t m_Limit = 0;
    std::array<std::uint32_t, 5> m_Tallies{};
    bool m_VoteOpen = false;
    std::string m_OpenNumber;

    std::mutex m_RefusedMutex;
    std::vector<std::string> m_Refused;

    // States and tallies not yet in the file, by proposal number; guarded
    // by m_RunMutex.
    struct TUnwritten {
        int State = 0;   // 0: none
        bool HasTallies = false;
        std::array<std::uint32_t, 5> Tallies{};
    };
    std::map<std::string, TUnwritten> m_Unwritten;
    // Declared last: unregistered before anything its retry uses goes.
    TKeptStates m_KeptStates{"vote", W_VoteControl, plxvote::kStatesUnstored, [this] { return WriteKeptStates(); }};
};
