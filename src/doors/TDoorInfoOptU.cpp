/*
 * Reads, checks and writes the door records of table H08 and finds a door by its address. Loading
 * and reading both go through ReadRows, which trims the texts. Insert and Update share Write,
 * which tests each pending record's number and address before running its statement and notes a
 * refusal per door; Outcome then folds these into one answer. Address lookups search the in-memory
 * Items, not the table, so they see only what LoadAll has put there.
 */
#include "TDoorInfoOptU.h"

#include "TPendingStoreU.h"
#include "TSqlQueryU.h"

#include <cstdio>

namespace {
using TS = TPendingStore;

const char* const kSelectAll = "select * from H08 order by H001";

void ReadRows(TDoorInfoVector& rows)
{
    TSqlQuery& q = TS::Statement(kSelectAll);
    q.Open();
    rows.reserve(size_t(q.RecordCount()));
    if (q.Eof())
        return;
    // Column positions are looked up once, before the row loop, and indexed from 1 so that pos[3]
    // is H003; slot 0 stays unused.
    int pos[12];
    for (int c = 1; c <= 11; ++c) {
        // Room for the letter, three digits and the closing zero: column 11 gives "H011".
        char name[5];
        std::snprintf(name, sizeof name, "H%03d", c);
        pos[c] = TS::ColumnIndex(q, name);
    }
    auto t = [&](int c) { return TS::Trim(q.Fields(pos[c]).AsString()); };
    for (q.First(); !q.Eof(); q.Next())
        rows.emplace_back(t(1), t(2), t(3), t(4), t(5), t(6), q.Fields(pos[7]).AsInteger(), t(8), t(9), t(10), t(11));
}

// Binds everything but H001, which the caller sets from the trimmed number. The address is trimmed
// here because AddressTaken compares the stored H003 with a trimmed value.
void BindFields(TSqlQuery& q, const TOneDoorInfo& d)
{
    q.ParamByName("H002").SetString(d.H002);
    q.ParamByName("H003").SetString(TS::Trim(d.H003));
    q.ParamByName("H004").SetString(d.H004);
    q.ParamByName("H005").SetString(d.H005);
    q.ParamByName("H006").SetString(d.H006);
    q.ParamByName("H007").SetInteger(d.H007);
    q.ParamByName("H008").SetString(d.H008);
    q.ParamByName("H009").SetString(d.H009);
    q.ParamByName("H010").SetString(d.H010);
    q.ParamByName("H011").SetString(d.H011);
}

// The outcome of a write for one answer: 1 when every door was written, -1
// otherwise (a transaction that did not happen makes every door a failure).
int Outcome(int written, std::vector<TDoorWriteResult>& out, const TPendingStore::TWriteReport& rep,
            std::vector<TDoorWriteResult>* results)
{
    if (rep.PutBack)
        for (auto& r : out)
            r.Refusal = drFailed;
    // One refused door turns a positive result into -1, even if others were written; zero or a
    // negative result passes through unchanged.
    int result = written;
    if (result > 0)
        for (const auto& r : out)
            if (r.Refusal != drNone)
                result = -1;
    if (results)
        *results = std::move(out);
    return result;
}
}

bool TDoorInfoOpt::IsIPv4(const std::string& text)
{
    int parts = 0;
    size_t i = 0;
    const size_t n = text.size();
    while (parts < 4) {
        const size_t start = i;
        int value = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9' && i - start < 3) {
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        const size_t digits = i - start;
        if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0'))
            return false;
        if (i < n && text[i] >= '0' && text[i] <= '9')
            return false;   // a fourth digit
        ++parts;
        if (parts < 4) {
            if (i >= n || text[i] != '.')
                return false;
            ++i;
        }
    }
    // Anything left after the fourth part, a space or a port for instance, makes the text invalid.
    return i == n;
}

int TDoorInfoOpt::LoadAll()
{
    try {
        return TS::Load<TOneDoorInfo>(Items, [](TDoorInfoVector& rows) { ReadRows(rows); });
    } catch (...) {
        return -1;
    }
}

// Fills the caller's list and leaves Items alone; on an exception the list comes back empty with
// -1.
int TDoorInfoOpt::ReadDoors(TDoorInfoVector& out)
{
    try {
        return TS::Read<TOneDoorInfo>(out, ReadRows);
    } catch (...) {
        out.clear();
        return -1;
    }
}

int TDoorInfoOpt::NumberExists(const std::string& number)
{
    return TS::RowExists("H08", {{"H001", number}});
}

// The door's own row is left out, so an update that keeps its address is not refused as a
// duplicate of itself.
int TDoorInfoOpt::AddressTaken(const std::string& address, const std::string& number)
{
    try {
        TSqlQuery& q = TS::Statement("select H001 from H08 where H003 = :H003 and H001 <> :H001 limit 1");
        q.ParamByName("H003").SetString(TS::Trim(address));
        q.ParamByName("H001").SetString(TS::Trim(number));
        q.Open();
        return q.RecordCount() > 0 ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

int TDoorInfoOpt::Write(TRecordList<TOneDoorInfo>& pending, bool adding, std::vector<TDoorWriteResult>* results)
{
    std::vector<TDoorWriteResult> out;
    TPendingStore::TWriteReport rep;
    int r = -1;
    try {
        r = TS::WriteEach<TOneDoorInfo>(pending, [&](const TOneDoorInfo& d) {
            // Each entry starts as failed and is cleared only on success, so a blank number or an
            // exception midway leaves the door reported as failed.
            out.push_back({TS::Trim(d.H001), drFailed});
            TDoorWriteResult& me = out.back();
            const std::string address = TS::Trim(d.H003);
            if (me.Number.empty())
                return;
            const bool exists = TS::Checked(NumberExists(me.Number)) > 0;
            if (adding && exists) {
                me.Refusal = drNumberTaken;
                return;
            }
            // Tested before the address, so an edit of a deleted door counts as done even when its
            // address is malformed.
            if (!adding && !exists) {
                me.Refusal = drNone;   // deleted meanwhile: nothing to change
                return;
            }
            if (!IsIPv4(address)) {
                me.Refusal = drBadAddress;
                return;
            }
            if (TS::Checked(AddressTaken(address, me.Number)) > 0) {
                me.Refusal = drAddressTaken;
                return;
            }
            TSqlQuery& q = TS::Statement(
                adding ? "insert into H08 (H001, H002, H003, H004, H005, H006, H007, H008, H009, H010, H011) values "
                         "(:H001, :H002, :H003, :H004, :H005, :H006, :H007, :H008, :H009, :H010, :H011)"
                       : "update H08 set H002 = :H002, H003 = :H003, H004 = :H004, H005 = :H005, H006 = :H006, "
                         "H007 = :H007, H008 = :H008, H009 = :H009, H010 = :H010, H011 = :H011 where H001 = :H001");
            q.ParamByName("H001").SetString(me.Number);
            BindFields(q, d);
            q.ExecSQL();
            me.Refusal = drNone;
        }, {}, &rep);
    } catch (...) {
        r = -1;
    }
    return Outcome(r, out, rep, results);
}

int TDoorInfoOpt::Insert(std::vector<TDoorWriteResult>* results)
{
    return Write(AddList, true, results);
}

int TDoorInfoOpt::Update(std::vector<TDoorWriteResult>* results)
{
    return Write(EditList, false, results);
}

int TDoorInfoOpt::Remove()
{
    try {
        return TS::WriteEach<TOneDoorInfo>(DelList, [this](const TOneDoorInfo& d) {
            const std::string number = TS::Trim(d.H001);
            // A door already gone is skipped and is no failure.
            if (TS::Checked(NumberExists(number)) == 0)
                return;
            TSqlQuery& q = TS::Statement("delete from H08 where H001 = :H001");
            q.ParamByName("H001").SetString(number);
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}

// An unavailable list (-1) also reads as not registered.
bool TDoorInfoOpt::IsRegisteredAddress(const std::string& address) const
{
    TOneDoorInfo door;
    return FindByAddress(address, door) > 0;
}

int TDoorInfoOpt::FindByAddress(const std::string& address, TOneDoorInfo& out) const
{
    TRecordList<TOneDoorInfo>::TGuard g(Items);
    if (!g.Held)
        return -1;
    const std::string a = TS::Trim(address);
    // A blank address must stop here, or it would match a door stored without one.
    if (a.empty())
        return 0;
    for (const auto& d : Items) {
        // A plain comparison is enough because ReadRows trimmed the loaded addresses; out is
        // changed only on a match.
        if (d.H003 == a) {
            out = d;
            return 1;
        }
    }
    return 0;
}

bool TDoorInfoOpt::CopyDoors(TDoorInfoVector& out) const
{
    return Items.CopyAll(out);
}
