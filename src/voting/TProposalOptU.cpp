/*
 * Keeps the proposals of E05 in memory and in the database, and runs the vote on one of them.
 * SetProposalState makes a proposal current, ClearVoteDetails opens its vote, ExpectedTotal sets
 * the limit, RecordKey counts presses, CloseRunningVote ends the vote and SaveVoteDetails writes
 * its details. m_RunMutex is taken first and orders loads, state changes and m_Unwritten. The
 * Items lock also guards m_Current; m_VoteMutex guards slots, live details, tallies, limit and the
 * open flag. Those two are held one after the other, not nested, and neither is held during a
 * database call.
 */
#include "TProposalOptU.h"

#include "CentralUnitTypesU.h"
#include "TPendingStoreU.h"
#include "TSignBySeatOptU.h"
#include "TSqlQueryU.h"
#include "TVoteCtrlArrangeU.h"
#include "TNaturalOrderU.h"
#include "TVotingCodesU.h"
#include "VaruU.h"

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>

namespace {
using TS = TPendingStore;
using TCol = TOneProposal::TColumn;

// A scoped hold of one of the store's locks; Held is false when the lock was
// not obtained, and the guarded work is then skipped.
template <class TLockable>
struct THold {
    // Works for a record list and for a bare mutex alike, since both answer 0 from Lock() when the
    // lock is obtained.
    explicit THold(TLockable& l) : L(l), Held(l.Lock() == 0) {}
    ~THold()
    {
        if (Held)
            L.Unlock();
    }
    // Gives the lock up before the scope ends, for instance to post a message without it. Clearing
    // Held keeps the destructor from unlocking a second time.
    void Release()
    {
        if (Held)
            L.Unlock();
        Held = false;
    }
    TLockable& L;
    bool Held;
};

// Proposal numbers are compared as the database compares them: trimmed.
std::string Number(const std::string& s)
{
    return TS::Trim(s);
}

// idx[i] is the position in the result set of the column that Columns() lists at i, so the table
// may hold its columns in another order than the list does.
void ReadRow(const TSqlQuery& q, const std::vector<int>& idx, TOneProposal& p)
{
    const auto& cols = TOneProposal::Columns();
    for (size_t i = 0; i < cols.size(); ++i) {
        const TCol& c = cols[i];
        const TSqlValue& v = q.Fields(idx[i]);
        switch (c.Kind) {
        case TCol::Text: p.*(c.TextField) = TS::Trim(v.AsString()); break;
        case TCol::Int: p.*(c.IntField) = int(v.AsInt64()); break;
        case TCol::Picture: p.E054 = v.IsNull() ? std::string() : v.AsBlob(); break;
        // The column list has no field pointer for this kind, so E068 is named directly. A second
        // float column would need its own handling here and in BindRow.
        case TCol::Float: p.E068 = float(v.AsFloat()); break;
        }
    }
}

// Binds every column of a proposal except those in skip; E054 is the
// long-binary parameter "Picture".
void BindRow(TSqlQuery& q, const TOneProposal& p, const std::vector<std::string>& skip = {})
{
    // The statement must have a parameter for each column that is not skipped, so skip has to
    // match what the SQL text leaves out.
    for (const TCol& c : TOneProposal::Columns()) {
        if (std::find(skip.begin(), skip.end(), c.Name) != skip.end())
            continue;
        switch (c.Kind) {
        case TCol::Text: q.ParamByName(c.Name).SetString(p.*(c.TextField)); break;
        case TCol::Int: q.ParamByName(c.Name).SetInteger(p.*(c.IntField)); break;
        case TCol::Picture: q.ParamByName("Picture").SetBlob(p.E054); break;
        case TCol::Float: q.ParamByName(c.Name).SetFloat(double(p.E068)); break;
        }
    }
}

// Must give the names BindRow binds: E001 becomes ":E001", but E054 becomes ":Picture".
std::string ParamOf(const TCol& c)
{
    return c.Kind == TCol::Picture ? ":Picture" : std::string(":") + c.Name;
}

// The state and the five tallies. kUpdateSkip lists the same six names for binding, so the two
// must change together.
bool IsVoteColumn(const std::string& name)
{
    return name == "E003" || name == "E049" || name == "E050" || name == "E051" || name == "E052"
        || name == "E053";
}

const std::string& InsertSql()
{
    // Built once from the column list, as "insert into E05 (E001, E002, ...) values (:E001, :E002,
    // ...)". Names and values grow in the same pass, which keeps their order equal.
    static const std::string sql = [] {
        std::string names, values;
        for (const TCol& c : TOneProposal::Columns()) {
            names += (names.empty() ? "" : ", ") + std::string(c.Name);
            values += (values.empty() ? "" : ", ") + ParamOf(c);
        }
        return "insert into E05 (" + names + ") values (" + values + ")";
    }();
    return sql;
}

// The settings of a proposal; the number is the key, and the state and the
// tallies belong to the vote.
const std::string& UpdateSql()
{
    static const std::string sql = [] {
        std::string sets;
        for (const TCol& c : TOneProposal::Columns()) {
            std::string n = c.Name;
            if (n == "E001" || IsVoteColumn(n))
                continue;
            sets += (sets.empty() ? "" : ", ") + n + " = " + ParamOf(c);
        }
        return "update E05 set " + sets + " where E001 = :E001";
    }();
    return sql;
}

// E001 is not listed here although UpdateSql does not set it: its where clause still needs the
// parameter bound.
const std::vector<std::string> kUpdateSkip = {"E003", "E049", "E050", "E051", "E052", "E053"};

// Turns a failed answer into an exception, so that a write in progress breaks off instead of
// taking -1 for "not there". Answers of 0 and above pass through.
int Checked(int r)
{
    if (r < 0)
        throw EDatabaseError("check failed");
    return r;
}

// A refusal inside a write: the record is undone alone.
struct ERefused : std::runtime_error {
    ERefused() : std::runtime_error("refused") {}
};

// A number that is no longer in E05 matches no row, so a state kept for a proposal deleted
// meanwhile changes nothing.
void WriteState(const std::string& number, int state)
{
    TSqlQuery& q = TS::Statement("update E05 set E003 = :E003 where E001 = :E001");
    q.ParamByName("E003").SetInteger(state);
    q.ParamByName("E001").SetString(number);
    q.ExecSQL();
}

// The statement's first column must be the count, and param is the parameter's name without the
// colon. No row or a negative count gives 0.
std::uint32_t CountDistinct(const std::string& sql, const std::string& param, const std::string& value)
{
    TSqlQuery& q = TS::Statement(sql);
    q.ParamByName(param).SetString(value);
    q.Open();
    if (q.Eof())
        return 0;
    std::int64_t n = q.Fields(0).AsInt64();
    return n > 0 ? std::uint32_t(n) : 0;
}

// Other keys are kept in a unit's detail but enter no tally. Callers test this before they index
// m_Tallies with key - 1.
bool IsTallied(int key)
{
    return key >= 1 && key <= 5;
}
}

// SaveVoteDetails stores this text in N003 in place of the key when a proposal is not named.
const char* const TProposalOpt::kAnonymousText = "不记名";

TProposalOpt::TProposalOpt()
{
    ResetVoteState();
    // The reset does not touch the limit. At 0 RecordKey takes no new unit, so ExpectedTotal has
    // to run before the first press can count.
    m_Limit = 0;
}

int TProposalOpt::LockVoteState()
{
    try {
        return m_VoteMutex.Lock();
    } catch (...) {
        return -1;
    }
}

int TProposalOpt::UnlockVoteState()
{
    return m_VoteMutex.Unlock();
}

// --- the store ---------------------------------------------------------------

int TProposalOpt::LoadAll()
{
    try {
        // While states are kept, memory holds the states and tallies the
        // file does not: a loaded proposal keeps them.
        std::lock_guard<std::recursive_mutex> run(m_RunMutex);
        // The rows are read and sorted in a local list before the Items lock is taken, so readers
        // of the list wait only for the merge and the swap.
        TProposalVector rows;
        bool read = TS::ReadLocked([&] {
            TSqlQuery& q = TS::Statement("select * from E05 order by E001");
            q.Open();
            if (q.Eof())
                return;
            // "select *" promises no column order, so the positions are looked up by name, once
            // for the whole result.
            std::vector<int> idx;
            for (const TCol& c : TOneProposal::Columns())
                idx.push_back(TS::ColumnIndex(q, c.Name));
            for (q.First(); !q.Eof(); q.Next()) {
                TOneProposal p;
                ReadRow(q, idx, p);
                rows.push_back(std::move(p));
            }
        });
        if (!read)
            return -1;
        // The numbers in the order people count them (1, 2, 10), as every
        // list of proposals shows them.
        std::stable_sort(rows.begin(), rows.end(), [](const TOneProposal& a, const TOneProposal& b) {
            return plxorder::NaturalLess(a.E001, b.E001);
        });
        THold<TRecordList<TOneProposal>> h(Items);
        if (!h.Held)
            return -1;
        // Details not saved yet stay with their proposal.
        std::map<std::string, TVoteDetailVector> kept;
        // The details are moved rather than copied because the swap below discards the old list.
        // Those whose proposal is no longer in the table go with the map.
        for (TOneProposal& old : Items.Raw())
            if (!old.Details.empty())
                kept[Number(old.E001)] = std::move(old.Details);
        for (TOneProposal& p : rows) {
            auto it = kept.find(Number(p.E001));
            if (it != kept.end()) {
                p.Details = std::move(it->second);
                kept.erase(it);
            }
            // A state that could not be written yet is newer than the row just read, so it wins.
            // The row's tallies are replaced only if tallies were kept too; a vote that was merely
            // started leaves them as read.
            auto k = m_Unwritten.find(Number(p.E001));
            if (k == m_Unwritten.end())
                continue;
            p.E003 = k->second.State;
            if (k->second.HasTallies) {
                // Index i stands for key i + 1, so Tallies[0], the count of key 1, goes to E049
                // and Tallies[4] to E053.
                int* tallies[5] = {&p.E049, &p.E050, &p.E051, &p.E052, &p.E053};
                for (size_t i = 0; i < 5; ++i)
                    *tallies[i] = int(k->second.Tallies[i]);
            }
        }
        // rows was declared before h, so the old records are freed after the lock is released.
        // m_Current is a copy of its own and is not refreshed by a load.
        Items.Raw().swap(rows);
        return 1;
    } catch (...) {
        return -1;
    }
}

// Answers 1 when the number is in E05, 0 when not and -1 when the query failed. The writes below
// wrap it in Checked to tell the last two apart.
int TProposalOpt::ProposalExists(const std::string& number)
{
    try {
        TSqlQuery& q = TS::Statement("select E001 from E05 where E001 = :E001 limit 1");
        q.ParamByName("E001").SetString(Number(number));
        q.Open();
        return q.RecordCount() > 0 ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

std::vector<std::string> TProposalOpt::RefusedNumbers()
{
    std::lock_guard<std::mutex> g(m_RefusedMutex);
    return m_Refused;
}

int TProposalOpt::Insert()
{
    std::vector<std::string> refused;
    int r = -1;
    try {
        TPendingStore::TWriteReport rep;
        r = TS::WriteEach<TOneProposal>(
            AddList,
            [&](const TOneProposal& p) {
                // The check runs in the same step as the insert of this record, so a number
                // already taken is refused before anything of the record is written.
                if (Checked(ProposalExists(p.E001)) == 1) {
                    refused.push_back(p.E001);
                    throw ERefused();   // undone alone, nothing written
                }
                TSqlQuery& q = TS::Statement(InsertSql());
                BindRow(q, p);
                // Replaces the tallies BindRow has just bound, so a proposal copied from one that
                // was voted on starts with none.
                for (const char* t : {"E049", "E050", "E051", "E052", "E053"})
                    q.ParamByName(t).SetInteger(0);
                q.ExecSQL();
            },
            {}, &rep);
        // Refusals count as failures in the report. Two failed records that are both refused turn
        // a negative answer into 0; three failed with two refused leave it negative, because one
        // failed for another reason.
        if (r < 0 && !rep.PutBack && rep.Failed == refused.size() && !refused.empty())
            r = 0;   // only refusals
        // Refusals are reported only for records that were not put back, since those put back meet
        // the check again at the next insert.
        if (rep.PutBack)
            refused.clear();
    } catch (...) {
        r = -1;
    }
    // Published on failure as well, so RefusedNumbers speaks of the latest insert and not of an
    // earlier one.
    std::lock_guard<std::mutex> g(m_RefusedMutex);
    m_Refused = refused;
    return r;
}

int TProposalOpt::Update()
{
    try {
        return TS::WriteEach<TOneProposal>(EditList, [this](const TOneProposal& p) {
            // An edit of a proposal that has been deleted meanwhile is passed over without
            // failing.
            if (Checked(ProposalExists(p.E001)) != 1)
                return;
            TSqlQuery& q = TS::Statement(UpdateSql());
            BindRow(q, p, kUpdateSkip);
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}

int TProposalOpt::Remove()
{
    try {
        // The record serves only for its key: what else the window's copy holds is ignored, and a
        // number already gone needs no delete.
        return TS::WriteEach<TOneProposal>(DelList, [this](const TOneProposal& p) {
            if (Checked(ProposalExists(p.E001)) != 1)
                return;
            TSqlQuery& q = TS::Statement("delete from E05 where E001 = :E001");
            q.ParamByName("E001").SetString(Number(p.E001));
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}

// --- the live vote --------------------------------------------------------------

void TProposalOpt::ResetVoteStateLocked()
{
    // A slot holds the index of its unit's detail in m_Live, or -1 for none, so slots and details
    // must be cleared together. The limit, the open flag and the open number are left to the
    // caller.
    m_Slots.fill(-1);
    m_Slots[0] = -1;
    m_Live.clear();
    m_Tallies.fill(0);
}

int TProposalOpt::ResetVoteState()
{
    try {
        THold<TOSMutex> h(m_VoteMutex);
        if (h.Held)
            ResetVoteStateLocked();
        return 1;
    } catch (...) {
        return -1;
    }
}

// p is a position in Items. The number is remembered with it, because the list lock is released
// between the check and the change and the position may then name another proposal. The answer is
// 0 when the proposal is not found, kVoteRunning when a live vote blocks the start, and otherwise
// that of the write.
int TProposalOpt::SetProposalState(int p, int state)
{
    try {
        std::lock_guard<std::recursive_mutex> run(m_RunMutex);
        std::string number;
        bool valid = false, anyRunning = false;
        {
            // The hold ends with this block because RunningVote and CloseRunningVote take the same
            // lock themselves.
            THold<TRecordList<TOneProposal>> h(Items);
            if (!h.Held)
                return -1;
            auto& list = Items.Raw();
            if (p >= 0 && size_t(p) < list.size()) {
                valid = true;
                number = list[size_t(p)].E001;
            }
            for (const TOneProposal& x : list)
                anyRunning = anyRunning || x.E003 == 2;
        }
        if (!valid) {
            TS::PutMsg(plxvote::kStatesWritten);
            return 0;
        }
        // A vote started here that has not ended is never ended as a side
        // effect: the operator ends it with End (its end frames, its result)
        // before another starts.
        TOneProposal live;
        if (state == 2 && RunningVote(live))
            return kVoteRunning;
        // A proposal a file was left with running runs on no unit now: it
        // just ends.
        if (state == 2 && anyRunning && CloseRunningVote() < 0)
            return -1;

        TOneProposal copy;
        {
            THold<TRecordList<TOneProposal>> h(Items);
            if (!h.Held)
                return -1;
            auto& list = Items.Raw();
            auto it = list.end();
            if (p >= 0 && size_t(p) < list.size() && list[size_t(p)].E001 == number)
                it = list.begin() + p;
            else   // the list was reloaded meanwhile: find the proposal again
                it = std::find_if(list.begin(), list.end(),
                                  [&](const TOneProposal& x) { return Number(x.E001) == Number(number); });
            if (it == list.end()) {
                h.Release();
                TS::PutMsg(plxvote::kStatesWritten);
                return 0;
            }
            // Set after CloseRunningVote, which turns every proposal in state 2 to 3. In the other
            // order it would end the vote being started.
            it->E003 = state;
            // m_Current is guarded by the Items lock, so it changes in the same hold as the list
            // and no reader finds the two apart. copy serves the steps after the lock.
            m_Current.Assign(*it);
            copy.Assign(*it);
        }
        // Refused, the state stays set in memory and is kept: the vote runs
        // on the unit as memory says, and a retry writes it.
        m_Unwritten[Number(copy.E001)].State = copy.E003;
        // Also writes whatever earlier steps could not write. The map holds one state per number,
        // so a newer state replaces an unwritten older one.
        const int w = WriteUnwritten();
        TS::PutMsg(plxvote::kStatesWritten);
        return w;
    } catch (...) {
        return -1;
    }
}

// Opens the vote of the current proposal: removes its saved details from N14, empties the live
// state and lets RecordKey count. It needs the current proposal that SetProposalState has set, and
// answers 0 without one.
int TProposalOpt::ClearVoteDetails()
{
    try {
        std::string number;
        {
            THold<TRecordList<TOneProposal>> h(Items);
            if (!h.Held)
                return -1;
            number = m_Current.E001;
        }
        if (Number(number).empty())
            return 0;
        int r = TS::RunTransaction([&] {
            TSqlQuery& q = TS::Statement("delete from N14 where N001 = :N001");
            q.ParamByName("N001").SetString(number);
            q.ExecSQL();
            return true;
        });
        // The vote is opened whatever the delete answered; -1 then reports that old rows may still
        // be in N14. SaveVoteDetails deletes them again before it inserts.
        THold<TOSMutex> h(m_VoteMutex);
        if (!h.Held)
            return -1;
        // Reset and opening happen in one hold, so a press finds either a closed vote or an open
        // one with empty slots and tallies.
        ResetVoteStateLocked();
        // Room for every unit's detail, so that no press waits for the
        // list to grow while the presses are counted one at a time.
        m_Live.reserve(kMaxUnit);
        m_VoteOpen = true;
        // Kept untrimmed, because RecordKey compares it with m_Current.E001 character by
        // character.
        m_OpenNumber = number;
        return r == 1 ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

int TProposalOpt::GetCurrentInfo(int& type, int& named, int& counting, int& mode)
{
    try {
        THold<TRecordList<TOneProposal>> h(Items);
        if (!h.Held)
            return -1;
        type = m_Current.E005;
        named = m_Current.E006;
        counting = m_Current.E007;
        mode = m_Current.E008;
        // Without a current proposal the four values are still filled, from whatever m_Current
        // holds; the 0 tells the caller not to use them.
        return m_Current.E001.empty() ? 0 : 1;
    } catch (...) {
        return -1;
    }
}

// Takes the total that E024 selects, but no less than the number of units already saved in N14. On
// failure n is still set, to E025, and the answer is -1.
int TProposalOpt::ExpectedTotalOf(const TOneProposal& p, std::uint32_t& n)
{
    try {
        const std::string number = p.E001;
        std::uint32_t t = std::uint32_t(p.E025);
        std::uint32_t v = 0;
        bool read = true;
        // A key task's voters are counted by the sign-in store, which also
        // knows the sign-ins not saved yet.
        if (p.E024 == 1 && g_SignBySeatOpt)
            read = g_SignBySeatOpt->CountVoters(p.E026, t) == 1;
        read = read && TS::ReadLocked([&] {
            // Without the sign-in store the key task is counted from its table, which holds only
            // what has been saved.
            if (p.E024 == 1 && !g_SignBySeatOpt)
                t = CountDistinct("select count(distinct G002) from G07 where G001 = :G001", "G001", p.E026);
            else if (p.E024 == 2)
                t = CountDistinct("select count(distinct R002) from R17 where R001 = :R001", "R001", p.E027);
            v = CountDistinct("select count(distinct N002) from N14 where N001 = :N001", "N001", number);
        });
        // t may already have been changed by the part that succeeded, so both numbers go back to
        // the custom total.
        if (!read) {
            t = std::uint32_t(p.E025);
            v = 0;
        }
        // With 40 expected and 43 distinct units in N14 this gives 43, so the saved voters cannot
        // outnumber the total.
        n = std::max(t, v);
        return read ? 1 : -1;
    } catch (...) {
        n = std::uint32_t(p.E025);
        return -1;
    }
}

int TProposalOpt::ExpectedTotalAt(int p, std::uint32_t& n)
{
    try {
        TOneProposal copy;
        {
            THold<TRecordList<TOneProposal>> h(Items);
            if (!h.Held)
                return -1;
            if (p < 0 || size_t(p) >= Items.Raw().size())
                return 0;
            // Copied so that the counting, which reads the database, runs without the list lock.
            copy.Assign(Items.Raw()[size_t(p)]);
        }
        return ExpectedTotalOf(copy, n);
    } catch (...) {
        return -1;
    }
}

// Copies the columns only; the details of out stay as they were. On false, out is unchanged.
bool TProposalOpt::CopyCurrent(TOneProposal& out)
{
    THold<TRecordList<TOneProposal>> h(Items);
    if (h.Held)
        out.Assign(m_Current);
    return h.Held;
}

int TProposalOpt::ExpectedTotal(std::uint32_t& n)
{
    try {
        TOneProposal cur;
        if (!CopyCurrent(cur))
            return -1;
        if (cur.E001.empty())
            return 0;
        const int r = ExpectedTotalOf(cur, n);
        THold<TOSMutex> h(m_VoteMutex);
        // The limit is set even when the count failed, since n then holds the custom total.
        // IsPassed comes through here too and so renews the limit.
        if (h.Held)
            m_Limit = n;
        return r == 1 && h.Held ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

// Counts the units saved in N14, not the presses of the open vote. n is changed only when the
// answer is 1.
int TProposalOpt::CountVoters(std::uint32_t& n)
{
    try {
        std::string number;
        {
            THold<TRecordList<TOneProposal>> h(Items);
            if (!h.Held)
                return -1;
            number = m_Current.E001;
        }
        if (number.empty())
            return 0;
        std::uint32_t v = 0;
        if (!TS::ReadLocked([&] {
                v = CountDistinct("select count(distinct N002) from N14 where N001 = :N001", "N001", number);
            }))
            return -1;
        n = v;
        return 1;
    } catch (...) {
        return -1;
    }
}

// Answers 1 for a unit's first counted press, 2 for a changed key, 0 for a press that changes
// nothing and -1 when no vote takes it or a step fails. tallies is filled only with 1 and 2.
int TProposalOpt::RecordKey(const tagVoteKeyRec& rec, std::uint32_t tallies[5])
{
    try {
        std::string number;
        int counting = 0;
        {
            THold<TRecordList<TOneProposal>> h(Items);
            if (!h.Held)
                return -1;
            if (Number(m_Current.E001).empty() || m_Current.E003 == 3)
                return -1;
            number = m_Current.E001;
            counting = m_Current.E007;
        }
        // Going through the unsigned type turns a negative unit into a large number (-1 gives
        // 4294967295), which the range check below refuses.
        const std::int64_t u = std::int64_t(std::uint32_t(rec.Unit));
        const int k = rec.Key;
        std::string member;
        // Looked up before the vote lock is taken, so the seat arrangement is not called while
        // presses are held up. The id stays empty when it is not available.
        if (u >= 1 && u <= kMaxUnit && g_VoteCtrlArrange)
            g_VoteCtrlArrange->UnitMemberId(unsigned(u), member);

        THold<TOSMutex> h(m_VoteMutex);
        if (!h.Held)
            return 0;
        // Nothing is counted outside the open vote of this proposal: before
        // the start has reset the state, and from the first step of the end.
        if (!m_VoteOpen || m_OpenNumber != number)
            return -1;
        if (u < 1 || u > kMaxUnit)
            return 0;
        std::int32_t& slot = m_Slots[size_t(u)];
        // This unit has pressed before. The same key again changes nothing, and neither does
        // another key when the first press counts.
        if (slot != -1) {
            tagVoteDetail& d = m_Live[size_t(slot)];
            if (d.Key == k || counting != 0)
                return 0;
            // A unit going from key 1 to key 3 turns tallies 5, 2, 0, 0, 0 into 4, 2, 1, 0, 0. A
            // key outside 1 to 5 on either side skips its half.
            if (IsTallied(k))
                ++m_Tallies[size_t(k - 1)];
            if (IsTallied(d.Key))
                --m_Tallies[size_t(d.Key - 1)];
            d.Key = k;
            std::copy(m_Tallies.begin(), m_Tallies.end(), tallies);
            return 2;
        }
        std::uint64_t sum = 0;
        // Only tallied keys use up the limit. With a limit of 3 and tallies 2, 1, 0, 0, 0 a new
        // unit is turned away, while a unit already counted was handled above and can still change
        // its key.
        for (std::uint32_t t : m_Tallies)
            sum += t;
        if (sum >= m_Limit)
            return 0;
        // The detail goes in before the slot and the tally change. If the list cannot grow, the
        // unit still counts as not having pressed.
        m_Live.push_back({number, std::to_string(u), k, member});
        slot = std::int32_t(m_Live.size() - 1);
        if (IsTallied(k))
            ++m_Tallies[size_t(k - 1)];
        std::copy(m_Tallies.begin(), m_Tallies.end(), tallies);
        return 1;
    } catch (...) {
        return -1;
    }
}

// The tallies outlive the end of the vote: they stay until the next reset, so result displays can
// still read them.
int TProposalOpt::GetTallies(std::uint32_t tallies[5])
{
    try {
        THold<TOSMutex> h(m_VoteMutex);
        if (!h.Held)
            return -1;
        std::copy(m_Tallies.begin(), m_Tallies.end(), tallies);
        return 1;
    } catch (...) {
        return -1;
    }
}

// Both callers run this inside a transaction, so the five values reach the file together with
// whatever else it writes.
void TProposalOpt::WriteTallies(const std::string& number, const std::array<std::uint32_t, 5>& t)
{
    TSqlQuery& q = TS::Statement(
        "update E05 set E049 = :E049, E050 = :E050, E051 = :E051, E052 = :E052, E053 = :E053 where E001 = :E001");
    const char* names[5] = {"E049", "E050", "E051", "E052", "E053"};
    for (int i = 0; i < 5; ++i)
        q.ParamByName(names[i]).SetInteger(std::int64_t(t[size_t(i)]));
    q.ParamByName("E001").SetString(number);
    q.ExecSQL();
}

int TProposalOpt::SaveTallies()
{
    try {
        std::string number;
        {
            THold<TRecordList<TOneProposal>> h(Items);
            if (!h.Held)
                return -1;
            number = m_Current.E001;
        }
        if (number.empty())
            return 0;
        // Copied so that presses are not held up by the database write. A failed write is not kept
        // for a retry here, unlike the one at the end of a vote.
        std::array<std::uint32_t, 5> t{};
        {
            THold<TOSMutex> h(m_VoteMutex);
            if (!h.Held)
                return -1;
            t = m_Tallies;
        }
        return TS::RunTransaction([&] {
            WriteTallies(number, t);
            return true;
        });
    } catch (...) {
        return -1;
    }
}

int TProposalOpt::EndRunningProposal()
{
    try {
        std::lock_guard<std::recursive_mutex> run(m_RunMutex);
        return CloseRunningVote();
    } catch (...) {
        return -1;
    }
}

// The caller holds m_RunMutex, which guards m_Unwritten. Answers 0 when no proposal is running, -1
// when a lock is not obtained, and otherwise that of the write.
int TProposalOpt::CloseRunningVote()
{
    // 1. Is there a vote to end? The proposal the vote was started on, or
    //    else the first one marked running (a file left with a running vote).
    std::string target;
    {
        THold<TRecordList<TOneProposal>> h(Items);
        if (!h.Held)
            return -1;
        const auto& list = Items.Raw();
        auto it = std::find_if(list.begin(), list.end(), [&](const TOneProposal& x) {
            return x.E003 == 2 && !m_Current.E001.empty() && Number(x.E001) == Number(m_Current.E001);
        });
        if (it == list.end())
            it = std::find_if(list.begin(), list.end(), [](const TOneProposal& x) { return x.E003 == 2; });
        if (it == list.end())
            return 0;
        target = it->E001;
    }
    // 2. Close the vote and take its details in one hold of the vote-state
    //    lock: a press recorded after this is refused.
    TVoteDetailVector details;
    std::array<std::uint32_t, 5> tallies{};
    bool wasOpen = false;
    {
        THold<TOSMutex> h(m_VoteMutex);
        if (!h.Held)
            return -1;
        // False for a vote that a file was left with: there are no live details or tallies for it,
        // so the proposal keeps those it was loaded with.
        wasOpen = m_VoteOpen && Number(m_OpenNumber) == Number(target);
        if (wasOpen) {
            // The slots keep their old indexes for now. The closed flag stops RecordKey before it
            // uses them, and the way back below needs them.
            details.swap(m_Live);
            tallies = m_Tallies;
            m_VoteOpen = false;
        }
    }
    // 3. The running proposals become ended; the target takes the details
    //    and becomes current.
    std::vector<std::string> ended;
    {
        THold<TRecordList<TOneProposal>> h(Items);
        if (!h.Held) {
            // Nothing ended: the vote goes on with its details.
            THold<TOSMutex> v(m_VoteMutex);
            if (v.Held && wasOpen) {
                // The swap returns the details to the order the untouched slots point to, so
                // counting goes on where it stopped.
                m_Live.swap(details);
                m_VoteOpen = true;
            }
            return -1;
        }
        for (TOneProposal& x : Items.Raw()) {
            if (x.E003 != 2)
                continue;
            x.E003 = 3;
            ended.push_back(x.E001);
            if (Number(x.E001) == Number(target)) {
                if (wasOpen)
                    x.Details = details;
                // With state 3 in m_Current, RecordKey refuses presses at its first check as well.
                m_Current.Assign(x);
            }
        }
    }
    if (wasOpen) {
        THold<TOSMutex> v(m_VoteMutex);
        // ClearVoteDetails does not take m_RunMutex, so it may have opened a new vote since step
        // 2. Its slots must not be wiped, hence the second look at the flag.
        if (v.Held && !m_VoteOpen)
            m_Slots.fill(-1);   // the tallies and the limit stay for the result displays
    }
    // 4. States and tallies written together (or kept together).
    for (const std::string& n : ended)
        m_Unwritten[Number(n)].State = 3;
    if (wasOpen) {
        // State and tallies share one entry, so a later retry writes them in the same transaction
        // too.
        TUnwritten& u = m_Unwritten[Number(target)];
        u.HasTallies = true;
        u.Tallies = tallies;
    }
    const int w = WriteUnwritten();
    TS::PutMsg(plxvote::kStatesWritten);
    return w;
}

// Writes all kept entries in one transaction. They are dropped only after it succeeded; otherwise
// all stay for the next call. The caller holds m_RunMutex.
int TProposalOpt::WriteUnwritten()
{
    const int w = TS::RunTransaction([&] {
        for (const auto& [number, u] : m_Unwritten) {
            // 0 marks an entry without a state of its own.
            if (u.State != 0)
                WriteState(number, u.State);
            if (u.HasTallies)
                WriteTallies(number, u.Tallies);
        }
        return true;
    });
    if (w == 1)
        m_Unwritten.clear();
    return m_KeptStates.Settle(w == 1);
}

// Tries again what an earlier write could not store. Answers 0 when nothing is kept, and posts the
// message only after a successful write.
int TProposalOpt::WriteKeptStates()
{
    try {
        std::lock_guard<std::recursive_mutex> run(m_RunMutex);
        if (!m_KeptStates.Kept())
            return 0;
        const int w = WriteUnwritten();
        if (w == 1)
            TS::PutMsg(plxvote::kStatesWritten);
        return w == 1 ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

int TProposalOpt::PassRule(std::uint32_t a, std::uint32_t n, float rate, int atLeast)
{
    if (n == 0)
        return 0;
    // Rounded to float so that it meets the rate at the same precision. 3 of 5 gives exactly 0.6f
    // and passes "at least 0.6"; as a double it would lie just below 0.6f and fail.
    const float ratio = float(static_cast<long double>(a) / static_cast<long double>(n));
    if (atLeast != 0)
        return ratio >= rate ? 1 : 0;
    // 5 of 10 at a rate of 0.5 does not pass here, but passes with atLeast.
    return ratio > rate ? 1 : 0;
}

int TProposalOpt::IsPassed()
{
    try {
        TOneProposal cur;
        if (!CopyCurrent(cur))
            return -1;
        // Only type 0 has a pass rule; an election or a rating answers -1, not 0.
        if (cur.E005 != 0)
            return -1;
        std::uint32_t a = 0;
        {
            THold<TOSMutex> h(m_VoteMutex);
            // Only key 1 counts in favour; the other keys merely fail to add to it.
            if (h.Held)
                a = m_Tallies[0];
        }
        std::uint32_t n = 0;
        // An answer of 0 means there is no current proposal. n then stays 0, which PassRule takes
        // as not passed.
        if (ExpectedTotal(n) < 0)
            return -1;
        return PassRule(a, n, cur.E068, cur.E067);
    } catch (...) {
        return -1;
    }
}

// Goes by the state alone, so it also finds a vote that a file was left with. The position holds
// only until the list changes, which is why the number is handed out too.
int TProposalOpt::FindRunningProposal(std::string& number)
{
    try {
        THold<TRecordList<TOneProposal>> h(Items);
        if (!h.Held)
            return -1;
        const auto& list = Items.Raw();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].E003 == 2) {
                number = list[i].E001;
                return int(i);
            }
        return -1;
    } catch (...) {
        return -1;
    }
}

int TProposalOpt::ForgetProject()
{
    try {
        std::lock_guard<std::recursive_mutex> run(m_RunMutex);
        // One more try, so that a vote the file could not take as ended does
        // not run again when the project is opened next; then nothing of
        // this project is written to the next one.
        WriteKeptStates();
        m_Unwritten.clear();
        m_KeptStates.Drop();
        {
            THold<TRecordList<TOneProposal>> h(Items);
            if (!h.Held)
                return -1;
            for (TOneProposal& p : Items.Raw())
                p.ClearDetails();
            // With an empty number, the calls that need a current proposal answer that there is
            // none.
            m_Current = TOneProposal();
        }
        THold<TOSMutex> v(m_VoteMutex);
        if (!v.Held)
            return -1;
        ResetVoteStateLocked();
        // Closed and with a limit of 0, no press counts until ClearVoteDetails and ExpectedTotal
        // have run for a new vote.
        m_VoteOpen = false;
        m_OpenNumber.clear();
        m_Limit = 0;
        return 1;
    } catch (...) {
        return -1;
    }
}

// True only when the current proposal and its record in the list are both in state 2. A proposal
// that was merely loaded as running is not current and gives false, as does a lock not obtained.
bool TProposalOpt::RunningVote(TOneProposal& out)
{
    try {
        THold<TRecordList<TOneProposal>> h(Items);
        if (!h.Held || m_Current.E003 != 2 || Number(m_Current.E001).empty())
            return false;
        for (const TOneProposal& x : Items.Raw())
            if (x.E003 == 2 && Number(x.E001) == Number(m_Current.E001)) {
                out.Assign(x);
                return true;
            }
        return false;
    } catch (...) {
        return false;
    }
}

// Finds the first proposal whose details are not saved yet. -1 means there is none or the list
// could not be read.
int TProposalOpt::FindProposalWithDetails(std::string& number)
{
    try {
        THold<TRecordList<TOneProposal>> h(Items);
        if (!h.Held)
            return -1;
        const auto& list = Items.Raw();
        for (size_t i = 0; i < list.size(); ++i)
            if (!list[i].Details.empty()) {
                number = list[i].E001;
                return int(i);
            }
        return -1;
    } catch (...) {
        return -1;
    }
}

// --- saving vote details ----------------------------------------------------------

int TProposalOpt::SaveVoteDetails()
{
    try {
        // The details are copied under the lock and written without it, so windows can read the
        // list during a long save.
        TProposalVector copies;
        {
            THold<TRecordList<TOneProposal>> h(Items);
            if (!h.Held)
                return -1;
            for (const TOneProposal& p : Items.Raw())
                if (!p.Details.empty()) {
                    TOneProposal c;
                    if (c.AssignWithDetails(p) < 0)
                        return -1;
                    copies.push_back(std::move(c));
                }
        }
        if (!copies.empty()) {
            // One transaction covers all proposals, so a failure in the last one also undoes the
            // earlier ones.
            int w = TS::RunTransaction([&] {
                for (const TOneProposal& p : copies) {
                    TS::PutMsg(plxvote::kSaveBegin, std::uintptr_t(p.Details.size()));
                    // Deleting first makes the save a replacement: repeating it leaves one row per
                    // detail.
                    TSqlQuery& del = TS::Statement("delete from N14 where N001 = :N001");
                    del.ParamByName("N001").SetString(p.E001);
                    del.ExecSQL();
                    for (const tagVoteDetail& d : p.Details) {
                        std::string key;
                        // In a named vote key 2 is stored as the caption E035 and key 7 as "7". In
                        // any other vote the key is not written, but the unit and the member are.
                        if (p.E006 != 1)
                            key = kAnonymousText;
                        else if (IsTallied(d.Key))
                            key = p.KeyCaption(d.Key);
                        else
                            key = std::to_string(d.Key);   // a key without a caption: its number
                        TSqlQuery& q = TS::Statement(
                            "insert into N14 (N001, N002, N003, N004) values (:N001, :N002, :N003, :N004)");
                        q.ParamByName("N001").SetString(d.ProposalNo);
                        q.ParamByName("N002").SetString(d.UnitNo);
                        q.ParamByName("N003").SetString(key);
                        q.ParamByName("N004").SetString(d.MemberId);
                        q.ExecSQL();
                        TS::PutMsg(plxvote::kSaveStep);
                    }
                    TS::PutMsg(plxvote::kSaveProposalDone);
                }
                return true;
            });
            if (w != 1)
                return -1;   // rolled back; every proposal keeps its details
            // Drop what was saved; details that a new vote gave a proposal
            // meanwhile stay for the next save.
            THold<TRecordList<TOneProposal>> h(Items);
            // Without the lock nothing is dropped. The next save then writes the same rows again,
            // and its delete keeps them from doubling.
            if (h.Held)
                for (TOneProposal& p : Items.Raw())
                    for (const TOneProposal& c : copies)
                        if (Number(p.E001) == Number(c.E001) && p.Details == c.Details)
                            p.ClearDetails();
        }
        // Posted also when there was nothing to save, but not after a failure.
        TS::PutMsg(plxvote::kSaveAllDone);
        return 1;
    } catch (...) {
        return -1;
    }
}

// --- inspection -------------------------------------------------------------------

TOneProposal TProposalOpt::CurrentProposal()
{
    // Without the lock the caller gets a default proposal with an empty number. The details are
    // not part of the copy.
    TOneProposal c;
    CopyCurrent(c);
    return c;
}

std::uint32_t TProposalOpt::FirstPressLimit()
{
    THold<TOSMutex> h(m_VoteMutex);
    return m_Limit;
}

// True from ClearVoteDetails until the vote is closed or the project is forgotten.
bool TProposalOpt::VoteOpen()
{
    THold<TOSMutex> h(m_VoteMutex);
    return m_VoteOpen;
}

// A copy in the order of the units' first presses. It is empty after the vote is closed, because
// the details have then moved to the proposal.
TVoteDetailVector TProposalOpt::LiveDetails()
{
    THold<TOSMutex> h(m_VoteMutex);
    return m_Live;
}

// The index of the unit's detail in LiveDetails. -1 stands both for a unit out of range and for
// one that has no counted press.
int TProposalOpt::Slot(int unit)
{
    if (unit < 0 || unit >= kSlots)
        return -1;
    THold<TOSMutex> h(m_VoteMutex);
    return m_Slots[size_t(unit)];
}
