#include "TSeatWithMemOptU.h"

#include "TIniFileU.h"
#include "TMemberVectorOptU.h"
#include "TPendingStoreU.h"
#include "TSeatWithMemCodesU.h"
#include "TSqlQueryU.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {
using TS = TPendingStore;

// The delegate columns the assignments carry: all but the photo.
const char* const kMemberSql =
    "select D001, D002, D003, D004, D005, D006, D007, D008, D009, D010, D011, D012, D013, D014, D015, "
    "D016, D018, D019, D020 from D04 order by D001";

// Every delegate (no photo) by D001, under the caller's database lock; each
// record is shared by all the assignments that seat that delegate.
void ReadMembers(std::vector<TSharedValue<TOneMember>>& members)
{
    TSqlQuery& m = TS::Statement(kMemberSql);
    std::optional<TMemberVectorOpt::TMemberColumns> cols;
    m.OpenEach([&] {
        if (!cols)
            cols.emplace(m);
        members.emplace_back(cols->Read(m));
    });
}

// A text column of the current row, trimmed. A text is read in place; a
// value of another kind is converted into spare.
std::string_view TrimmedField(const TSqlQuery& q, int i, std::string& spare)
{
    const TSqlValue& v = q.Fields(i);
    if (v.Kind() == TSqlValue::TKind::Text)
        return TrimView(v.AsBlob());
    spare = v.AsString();
    return TrimView(spare);
}

// Distinct keys numbered 0, 1, ... in the order they are added, found by
// their text. The index keeps the texts of its keys side by side, and a
// table of numbers that probes from the key's hash, so that a search reads
// a few adjacent places rather than a record of its own per key. Before it
// searches, Find tries the key that followed the last one found the time
// before: rows written in the same order as earlier rows, or in the order of
// the keys, find theirs in one comparison.
class TKeyIndex {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    explicit TKeyIndex(size_t expected)
    {
        m_End.reserve(expected + 1);
        Rehash(expected);
    }

    // The number of the key; the next number when it is new.
    std::uint32_t Add(std::string_view key)
    {
        const size_t h = std::hash<std::string_view>{}(key);
        for (size_t i = h & m_Mask;; i = (i + 1) & m_Mask) {
            if (m_Slots[i] == 0) {
                const auto n = std::uint32_t(Size());
                m_Text.append(key);
                m_End.push_back(m_Text.size());
                m_Slots[i] = n + 1;
                if (Size() * 2 > m_Slots.size())
                    Rehash(Size());
                return n;
            }
            if (Key(m_Slots[i] - 1) == key)
                return m_Slots[i] - 1;
        }
    }

    // The number of the key; kNone when there is none.
    std::uint32_t Find(std::string_view key)
    {
        if (m_Next.size() != Size()) {
            m_Next.resize(Size());
            for (size_t n = 0; n < m_Next.size(); ++n)
                m_Next[n] = std::uint32_t(n + 1);
        }
        const std::uint32_t guess = m_Last == kNone ? 0 : m_Next[m_Last];
        std::uint32_t found = kNone;
        if (guess < Size() && Key(guess) == key) {
            found = guess;
        } else {
            const size_t h = std::hash<std::string_view>{}(key);
            for (size_t i = h & m_Mask; m_Slots[i] != 0; i = (i + 1) & m_Mask)
                if (Key(m_Slots[i] - 1) == key) {
                    found = m_Slots[i] - 1;
                    break;
                }
            if (found == kNone)
                return kNone;
            if (m_Last != kNone)
                m_Next[m_Last] = found;
        }
        m_Last = found;
        return found;
    }

    size_t Size() const { return m_End.size() - 1; }
    std::string_view Key(std::uint32_t n) const
    {
        return std::string_view(m_Text).substr(m_End[n], m_End[n + 1] - m_End[n]);
    }

private:
    // Room for n keys at most half full.
    void Rehash(size_t n)
    {
        size_t size = 16;
        while (size < n * 2 + 2)
            size *= 2;
        m_Slots.assign(size, 0);
        m_Mask = size - 1;
        for (std::uint32_t k = 0; k < Size(); ++k) {
            size_t i = std::hash<std::string_view>{}(Key(k)) & m_Mask;
            while (m_Slots[i] != 0)
                i = (i + 1) & m_Mask;
            m_Slots[i] = std::uint32_t(k + 1);
        }
    }

    std::string m_Text;                   // the keys one after the other
    std::vector<size_t> m_End{0};         // key n is m_Text from m_End[n] to m_End[n + 1]
    std::vector<std::uint32_t> m_Slots;   // number + 1 of a key hashed here or before; 0 free
    size_t m_Mask = 0;
    std::vector<std::uint32_t> m_Next;    // per number: the number found after it the last time
    std::uint32_t m_Last = kNone;         // the number found last
};

// What the assignments are joined with, read under the caller's database
// lock. Seats: each distinct seat ID once, ordered by ID (the order of an
// entry's assignments), with the unit ID of its first row in L001 order; a
// seat's rank is its position here. Delegates: all of them by D001 (each
// record is shared by all the assignments that seat that delegate), and each
// distinct number once with the first delegate that has it.
struct TJoinTables {
    std::vector<std::pair<std::string, std::string>> Seats;   // seat ID, unit ID; by seat ID
    TKeyIndex RankOfSeat{0};                                  // seat ID -> its place in Seats
    std::vector<TSharedValue<TOneMember>> Members;
    std::vector<std::uint32_t> MemberOfNumber;   // per distinct number, in order of first appearance
    TKeyIndex NumberIndex{0};                    // number -> its place in MemberOfNumber

    void Read()
    {
        TSqlQuery& s = TS::Statement("select L001, L002 from L12 order by L001");
        s.OpenEach([&] { Seats.emplace_back(TS::Trim(s.Fields(0).AsString()), TS::Trim(s.Fields(1).AsString())); });
        // By ID, the first row of equal IDs first; then only that row.
        const auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (!std::is_sorted(Seats.begin(), Seats.end(), byId))
            std::stable_sort(Seats.begin(), Seats.end(), byId);
        Seats.erase(std::unique(Seats.begin(), Seats.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    Seats.end());
        Seats.shrink_to_fit();
        RankOfSeat = TKeyIndex(Seats.size());
        for (const auto& seat : Seats)
            RankOfSeat.Add(seat.first);

        ReadMembers(Members);
        NumberIndex = TKeyIndex(Members.size());
        for (size_t i = 0; i < Members.size(); ++i)
            if (NumberIndex.Add(TrimView(Members[i]->D001)) == MemberOfNumber.size())
                MemberOfNumber.push_back(std::uint32_t(i));
    }
};

// The rows of one agenda item as read, each as its seat's rank (high half)
// and its delegate's place in MemberOfNumber (low half), in row order.
// Compacting puts the list in the order of the entry: each seat's first row
// only, by rank. Rows read afterwards are appended and the list is compacted
// again, which still keeps each seat's first row.
struct TPendingEntry {
    std::string CalId;
    std::vector<std::uint64_t> Rows;
    size_t Compacted = 0;   // Rows up to here are compacted; those after are as read
};

class TCompactor {
public:
    explicit TCompactor(size_t seats) : m_Seats(seats) {}

    // When the rows read since the last compaction are as many as those
    // compacted then or more, so that rows of agenda items that take turns
    // row by row cost what the rows are, not the rows times the list.
    void CompactSome(TPendingEntry& e)
    {
        if (e.Rows.size() - e.Compacted >= e.Compacted)
            Compact(e);
    }

    void Compact(TPendingEntry& e)
    {
        if (e.Compacted == e.Rows.size())
            return;
        std::vector<std::uint64_t>& rows = e.Rows;
        if (m_Seen.empty())
            m_Seen.assign(m_Seats, 0);
        ++m_Stamp;
        size_t kept = 0;
        for (const std::uint64_t r : rows) {
            const auto rank = std::uint32_t(r >> 32);
            if (m_Seen[rank] != m_Stamp) {
                m_Seen[rank] = m_Stamp;
                rows[kept++] = r;
            }
        }
        rows.resize(kept);
        // The ranks are distinct now: ordering the rows orders the ranks.
        if (!std::is_sorted(rows.begin(), rows.end())) {
            if (kept * 8 >= m_Seats) {
                // Many of the seats: each row to its seat's place, then the
                // places in order.
                if (m_Slot.empty())
                    m_Slot.assign(m_Seats, 0);
                for (const std::uint64_t r : rows)
                    m_Slot[size_t(r >> 32)] = r;
                size_t out = 0;
                for (size_t rank = 0; rank < m_Seats; ++rank)
                    if (m_Seen[rank] == m_Stamp)
                        rows[out++] = m_Slot[rank];
            } else {
                std::sort(rows.begin(), rows.end());
            }
        }
        rows.shrink_to_fit();
        e.Compacted = rows.size();
    }

private:
    size_t m_Seats;
    std::vector<std::uint32_t> m_Seen;   // per rank: the stamp of the last list that had the seat
    std::vector<std::uint64_t> m_Slot;   // per rank: its row, while a list is put in order
    std::uint32_t m_Stamp = 0;
};

// Reads the P15 rows (all, or those of one agenda item) joined with the
// seats and the delegates into entries: entries by agenda item, each seat's
// assignment from its first row (in row order), seats by seat ID. The rows
// are read one at a time in the table's order; each is kept as two numbers
// until its entry is made, so that the work and the memory follow the rows.
void ReadAssignments(const std::string* onlyId, TCalSeatMemVector& out)
{
    TJoinTables join;
    join.Read();
    TSqlQuery& q = TS::Statement(onlyId ? "select P001, P002, P003 from P15 where trim(P001) = :id order by rowid"
                                        : "select P001, P002, P003 from P15 order by rowid");
    if (onlyId)
        q.ParamByName("id").SetString(*onlyId);
    std::vector<TPendingEntry> entries;
    std::unordered_map<std::string, size_t> entryOf;
    TCompactor compactor(join.Seats.size());
    size_t last = 0;   // rows come grouped by agenda item: the entry of the row before
    std::string spare;
    q.OpenEach([&] {
        const std::uint32_t rank = join.RankOfSeat.Find(TrimmedField(q, 1, spare));
        if (rank == TKeyIndex::kNone)
            return;   // the seat no longer exists
        const std::uint32_t number = join.NumberIndex.Find(TrimmedField(q, 2, spare));
        if (number == TKeyIndex::kNone)
            return;   // the delegate no longer exists
        const std::string_view id = TrimmedField(q, 0, spare);
        if (entries.empty() || entries[last].CalId != id) {
            if (!entries.empty())
                compactor.CompactSome(entries[last]);   // its run of rows is over
            auto e = entryOf.find(std::string(id));
            if (e == entryOf.end()) {
                e = entryOf.emplace(std::string(id), entries.size()).first;
                entries.push_back(TPendingEntry{std::string(id), {}, 0});
            }
            last = e->second;
        }
        entries[last].Rows.push_back(std::uint64_t(rank) << 32 | number);
    });
    entryOf.clear();
    // Entries by id (each id once); each made and its rows let go in turn.
    std::sort(entries.begin(), entries.end(),
              [](const TPendingEntry& a, const TPendingEntry& b) { return a.CalId < b.CalId; });
    out.reserve(out.size() + entries.size());
    for (TPendingEntry& e : entries) {
        compactor.Compact(e);
        TSeatWithMemVector seats;
        seats.reserve(e.Rows.size());
        for (const std::uint64_t r : e.Rows) {
            const auto& seat = join.Seats[size_t(r >> 32)];
            seats.emplace_back(seat.first, seat.second,
                               join.Members[join.MemberOfNumber[size_t(r & 0xFFFFFFFFu)]], 1);
        }
        std::vector<std::uint64_t>().swap(e.Rows);
        out.emplace_back(std::move(e.CalId), std::move(seats));
    }
}

// Makes seats the agenda item's assignments in items: in its entry, or in a
// new entry (made for no seats only when addEmpty). false when the lock was
// not obtained or the change failed.
bool PutAgendaItem(TRecordList<TOneCalSeatMem>& items, const std::string& key, TSeatWithMemVector seats,
                   bool addEmpty)
{
    return items.Edit([&](TCalSeatMemVector& list) {
        const int at = TSeatWithMemOpt::FindAgendaItem(list, key);
        if (at >= 0)
            list[size_t(at)].Seats = std::move(seats);
        else if (addEmpty || !seats.empty())
            list.push_back(TOneCalSeatMem(key, std::move(seats)));
    });
}

// Letter case folded as the database compares text (ASCII letters only).
std::string Folded(const std::string& s)
{
    std::string f = TS::Trim(s);
    for (char& c : f)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return f;
}
}

std::string TSeatWithMemOpt::Key(const std::string& id)
{
    return TS::Trim(id);
}

int TSeatWithMemOpt::FindAgendaItem(const TCalSeatMemVector& list, const std::string& id)
{
    try {
        const std::string key = Key(id);
        for (size_t i = 0; i < list.size(); ++i)
            if (Key(list[i].CalId) == key)
                return int(i);
        return -1;
    } catch (...) {
        return -2;
    }
}

int TSeatWithMemOpt::FindSeat(const TSeatWithMemVector& list, const std::string& seatId)
{
    try {
        const std::string key = Key(seatId);
        for (size_t i = 0; i < list.size(); ++i)
            if (Key(list[i].SeatId) == key)
                return int(i);
        return -1;
    } catch (...) {
        return -2;
    }
}

int TSeatWithMemOpt::LoadAll()
{
    try {
        return TS::Load<TOneCalSeatMem>(Items, [](TCalSeatMemVector& rows) { ReadAssignments(nullptr, rows); });
    } catch (...) {
        return -1;
    }
}

int TSeatWithMemOpt::LoadAgendaItem(const std::string& id)
{
    try {
        const std::string key = Key(id);
        if (key.empty())
            return 0;
        TCalSeatMemVector rows;
        if (!TS::ReadLocked([&] { ReadAssignments(&key, rows); }))
            return -1;
        TSeatWithMemVector seats = rows.empty() ? TSeatWithMemVector{} : std::move(rows.front().Seats);
        return PutAgendaItem(Items, key, std::move(seats), false) ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

int TSeatWithMemOpt::SaveAgendaItem(const std::string& id)
{
    try {
        const std::string key = Key(id);
        if (key.empty())
            return 0;
        TSeatWithMemVector seats;
        const int found = CopyAgendaItem(key, seats);
        if (found < 0)
            return -1;
        const int r = TS::RunTransaction([&] {
            TSqlQuery& d = TS::Statement("delete from P15 where trim(P001) = :id");
            d.ParamByName("id").SetString(key);
            d.ExecSQL();
            if (found == 0)
                return true;
            TS::PutMsg(plxseatmem::kSaveBegin, seats.size());
            for (const TOneSeatWithMem& a : seats) {
                const std::string number = Key(a.Member->D001);
                if (!number.empty()) {
                    TSqlQuery& q = TS::Statement("insert into P15 (P001, P002, P003) values (:P001, :P002, :P003)");
                    q.ParamByName("P001").SetString(key);
                    q.ParamByName("P002").SetString(Key(a.SeatId));
                    q.ParamByName("P003").SetString(number);
                    q.ExecSQL();
                }
                TS::PutMsg(plxseatmem::kSaveStep);
            }
            TS::PutMsg(plxseatmem::kSaveItemDone);
            return true;
        });
        if (r != 1)
            return -1;
        // The item as written, unit IDs filled, before the save is over: the
        // window waits for the end code before the operator goes on. A read
        // that fails keeps the item in memory as it was.
        LoadAgendaItem(key);
        TS::PutMsg(plxseatmem::kSaveEnd);
        return 1;
    } catch (...) {
        return -1;
    }
}

int TSeatWithMemOpt::SeatByNumber(const std::string& id)
{
    try {
        const std::string key = Key(id);
        if (key.empty())
            return 0;
        TSeatWithMemVector seats;
        const bool read = TS::ReadLocked([&] {
            TSqlQuery& s = TS::Statement("select L001, L009 from L12 order by L001");
            s.Open();
            std::vector<std::pair<std::string, std::string>> labelled;   // seat ID, folded label
            for (s.First(); !s.Eof(); s.Next()) {
                std::string label = Folded(s.Fields(1).AsString());
                if (!label.empty())
                    labelled.emplace_back(TS::Trim(s.Fields(0).AsString()), std::move(label));
            }
            std::vector<TSharedValue<TOneMember>> members;
            ReadMembers(members);
            std::unordered_map<std::string, std::vector<size_t>> byNumber;
            for (size_t i = 0; i < members.size(); ++i) {
                std::string n = Folded(members[i]->D007);
                if (!n.empty())
                    byNumber[n].push_back(i);
            }
            size_t pairs = 0;
            for (const auto& [seat, label] : labelled) {
                const auto it = byNumber.find(label);
                if (it != byNumber.end())
                    pairs += it->second.size();
            }
            TS::PutMsg(plxseatmem::kByNumberBegin, pairs);
            std::unordered_set<std::string> taken;
            for (const auto& [seat, label] : labelled) {
                const auto it = byNumber.find(label);
                if (it == byNumber.end())
                    continue;
                for (size_t i : it->second) {
                    if (taken.insert(seat).second)
                        seats.emplace_back(seat, std::string(), members[i], 1);
                    TS::PutMsg(plxseatmem::kByNumberStep);
                }
            }
        });
        if (!read || !PutAgendaItem(Items, key, std::move(seats), true))
            return -1;
        TS::PutMsg(plxseatmem::kByNumberDone);
        return 1;
    } catch (...) {
        return -1;
    }
}

int TSeatWithMemOpt::AssignMember(const std::string& id, const std::string& seatId, const std::string& unitId,
                                  std::uint8_t state, const TOneMember& member)
{
    try {
        const std::string key = Key(id);
        const std::string seat = Key(seatId);
        if (key.empty() || seat.empty())
            return 0;
        TOneSeatWithMem fresh(seat, unitId, &member, state);
        const std::string number = Key(member.D001);
        const bool done = Items.Edit([&](TCalSeatMemVector& items) {
            const int at = FindAgendaItem(items, key);
            if (at < 0) {
                items.push_back(TOneCalSeatMem(key, TSeatWithMemVector{std::move(fresh)}));
            } else {
                TSeatWithMemVector& list = items[size_t(at)].Seats;
                bool seated = false;
                for (size_t i = 0; i < list.size();) {
                    if (Key(list[i].SeatId) == seat) {
                        list[i].Member = fresh.Member;
                        seated = true;
                        ++i;
                    } else if (!number.empty() && Key(list[i].Member->D001) == number) {
                        list.erase(list.begin() + std::ptrdiff_t(i));
                    } else {
                        ++i;
                    }
                }
                if (!seated)
                    list.push_back(std::move(fresh));
            }
        });
        return done ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

int TSeatWithMemOpt::UnassignSeat(const std::string& id, const std::string& seatId)
{
    try {
        const std::string key = Key(id);
        const std::string seat = Key(seatId);
        bool removed = false;
        const bool done = Items.Edit([&](TCalSeatMemVector& items) {
            for (TOneCalSeatMem& e : items) {
                if (Key(e.CalId) != key)
                    continue;
                const int at = FindSeat(e.Seats, seat);
                if (at >= 0) {
                    e.Seats.erase(e.Seats.begin() + at);
                    removed = true;
                }
            }
        });
        return done && removed ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

int TSeatWithMemOpt::CopyAgendaItem(const std::string& id, TSeatWithMemVector& out)
{
    out.clear();
    try {
        const std::string key = Key(id);
        if (LockItems() != 0)
            return -1;
        int r = 0;
        try {
            const int at = FindAgendaItem(Items.Raw(), key);
            if (at >= 0) {
                out = Items[size_t(at)].Seats;
                r = 1;
            }
        } catch (...) {
            out.clear();
            r = -1;
        }
        UnlockItems();
        return r;
    } catch (...) {
        return -1;
    }
}
