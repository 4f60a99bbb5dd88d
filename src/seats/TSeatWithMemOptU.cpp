#include "TSeatWithMemOptU.h"

#include "TMemberVectorOptU.h"
#include "TPendingStoreU.h"
#include "TSeatWithMemCodesU.h"
#include "TSqlQueryU.h"

#include <algorithm>
#include <optional>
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

// What the assignments are joined with: the seats' unit IDs by seat ID and
// the delegates by number (the first of equal keys wins). Read under the
// caller's database lock.
struct TJoinTables {
    std::unordered_map<std::string, std::string> UnitOfSeat;
    std::vector<TSharedValue<TOneMember>> Members;
    std::unordered_map<std::string, size_t> MemberOfNumber;

    void Read()
    {
        TSqlQuery& s = TS::Statement("select L001, L002 from L12 order by L001");
        s.OpenEach([&] { UnitOfSeat.emplace(TS::Trim(s.Fields(0).AsString()), TS::Trim(s.Fields(1).AsString())); });
        ReadMembers(Members);
        MemberOfNumber.reserve(Members.size());
        for (size_t i = 0; i < Members.size(); ++i)
            MemberOfNumber.emplace(TSeatWithMemOpt::Key(Members[i]->D001), i);
    }
};

// Reads the P15 rows (all, or those of one agenda item) joined with the
// seats and the delegates into entries: entries by agenda item, each seat's
// assignment from its first row (in row order), seats by seat ID. The rows
// are read one at a time in the table's order and sorted here, which costs
// what the rows are and keeps no copy of them.
void ReadAssignments(const std::string* onlyId, TCalSeatMemVector& out)
{
    TJoinTables join;
    join.Read();
    TSqlQuery& q = TS::Statement(onlyId ? "select P001, P002, P003 from P15 where trim(P001) = :id order by rowid"
                                        : "select P001, P002, P003 from P15 order by rowid");
    if (onlyId)
        q.ParamByName("id").SetString(*onlyId);
    TCalSeatMemVector entries;
    std::unordered_map<std::string, size_t> entryOf;
    size_t last = 0;   // rows come grouped by agenda item: the entry of the row before
    std::string seat, number;
    q.OpenEach([&] {
        seat = TS::Trim(q.Fields(1).AsString());
        number = TS::Trim(q.Fields(2).AsString());
        const auto unit = join.UnitOfSeat.find(seat);
        const auto member = join.MemberOfNumber.find(number);
        if (unit == join.UnitOfSeat.end() || member == join.MemberOfNumber.end())
            return;   // the seat or the delegate no longer exists
        std::string id = TS::Trim(q.Fields(0).AsString());
        if (entries.empty() || entries[last].CalId != id) {
            auto e = entryOf.find(id);
            if (e == entryOf.end()) {
                e = entryOf.emplace(id, entries.size()).first;
                entries.emplace_back(std::move(id), TSeatWithMemVector{});
            }
            last = e->second;
        }
        entries[last].Seats.emplace_back(seat, unit->second, join.Members[member->second], 1);
    });
    // Entries by id; in an entry the seats by ID, a seat's first row first,
    // and only that row kept.
    std::sort(entries.begin(), entries.end(),
              [](const TOneCalSeatMem& a, const TOneCalSeatMem& b) { return a.CalId < b.CalId; });
    const auto bySeat = [](const TOneSeatWithMem& a, const TOneSeatWithMem& b) { return a.SeatId < b.SeatId; };
    const auto sameSeat = [](const TOneSeatWithMem& a, const TOneSeatWithMem& b) { return a.SeatId == b.SeatId; };
    for (TOneCalSeatMem& e : entries) {
        TSeatWithMemVector& seats = e.Seats;
        if (!std::is_sorted(seats.begin(), seats.end(), bySeat))
            std::stable_sort(seats.begin(), seats.end(), bySeat);
        seats.erase(std::unique(seats.begin(), seats.end(), sameSeat), seats.end());
        seats.shrink_to_fit();
    }
    for (TOneCalSeatMem& e : entries)
        out.push_back(std::move(e));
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
