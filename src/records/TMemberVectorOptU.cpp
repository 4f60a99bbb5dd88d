/*
 * Carries delegates between table D04 and memory. Loads and filtered selections meet in ReadRows,
 * which binds the search pattern and turns each row into a TOneMember through TMemberColumns.
 * Writes hand WriteEach a callback that checks the delegate's number before it changes anything;
 * Insert, Update and SaveCardList also note what became of refused entries and correct those notes
 * when the write report says PutBack. Card numbers take their own path: Insert stores the first
 * one, Update leaves it alone and SaveCardList changes it.
 */
#include "TMemberVectorOptU.h"

#include "TPendingStoreU.h"
#include "TRecordsCodesU.h"
#include "TSqlQueryU.h"

#include <optional>

namespace {
using TS = TPendingStore;

// The index is the column's number, kColumns[5] being "D005", so slot 0 is a filler.
const char* const kColumns[21] = {nullptr, "D001", "D002", "D003", "D004", "D005", "D006", "D007",
                                  "D008", "D009", "D010", "D011", "D012", "D013", "D014", "D015",
                                  "D016", "D017", "D018", "D019", "D020"};

// Binds what the insert and the update have in common. D001 and D018 are left to the callers,
// because the update statement has no :D018. The photo, D017, goes in as a blob under the
// parameter name "picture"; both statements must keep that name.
void BindTexts(TSqlQuery& q, const TOneMember& m)
{
    q.ParamByName("D002").SetString(m.D002);
    q.ParamByName("D003").SetString(m.D003);
    q.ParamByName("D004").SetString(m.D004);
    q.ParamByName("D005").SetString(m.D005);
    q.ParamByName("D006").SetString(m.D006);
    q.ParamByName("D007").SetString(m.D007);
    q.ParamByName("D008").SetString(m.D008);
    q.ParamByName("D009").SetString(m.D009);
    q.ParamByName("D010").SetString(m.D010);
    q.ParamByName("D011").SetString(m.D011);
    q.ParamByName("D012").SetString(m.D012);
    q.ParamByName("D013").SetString(m.D013);
    q.ParamByName("D014").SetString(m.D014);
    q.ParamByName("D015").SetString(m.D015);
    q.ParamByName("D016").SetString(m.D016);
    q.ParamByName("picture").SetBlob(m.D017);
    q.ParamByName("D019").SetString(m.D019);
    q.ParamByName("D020").SetString(m.D020);
}
}

TMemberVectorOpt::TMemberColumns::TMemberColumns(const TSqlQuery& q, bool withPhotoName)
{
    m_Pos[0] = -1;
    for (int c = 1; c <= 20; ++c) {
        // -1 marks a column that Read leaves empty. The photo is never looked up, so a delegate
        // read here has an empty D017 even if the table holds a picture; ReadPhotoBytes fetches
        // it.
        if (c == 17 || (c == 20 && !withPhotoName))
            m_Pos[c] = -1;
        else
            m_Pos[c] = TS::ColumnIndex(q, kColumns[c]);
    }
}

TOneMember TMemberVectorOpt::TMemberColumns::Read(const TSqlQuery& q) const
{
    auto t = [&](int c) { return m_Pos[c] < 0 ? std::string() : TS::Trim(q.Fields(m_Pos[c]).AsString()); };
    TOneMember m;
    m.D001 = t(1);
    m.D002 = t(2);
    m.D003 = t(3);
    m.D004 = t(4);
    m.D005 = t(5);
    m.D006 = t(6);
    m.D007 = t(7);
    m.D008 = t(8);
    m.D009 = t(9);
    m.D010 = t(10);
    m.D011 = t(11);
    m.D012 = t(12);
    m.D013 = t(13);
    m.D014 = t(14);
    m.D015 = t(15);
    m.D016 = t(16);
    m.D018 = t(18);
    m.D019 = t(19);
    m.D020 = t(20);
    return m;
}

void TMemberVectorOpt::ReadRows(const std::string& sql, const std::string* pattern, TMemberVector& rows)
{
    TSqlQuery& q = TS::Statement(sql);
    // A null pattern means the statement has no :pattern parameter to bind.
    if (pattern)
        q.ParamByName("pattern").SetString(*pattern);
    // A row at a time: the photos the statement reads are never all held.
    std::optional<TMemberColumns> cols;
    // The positions are looked up at the first row, when the query is open, and reused for the
    // rest. A result without rows never builds them.
    q.OpenEach([&] {
        if (!cols)
            cols.emplace(q);
        rows.push_back(cols->Read(q));
    });
}

int TMemberVectorOpt::LoadStatement(const std::string& sql, const std::string* pattern)
{
    try {
        return TS::Load<TOneMember>(Items, [&](TMemberVector& rows) { ReadRows(sql, pattern, rows); });
    } catch (...) {
        return -1;
    }
}

int TMemberVectorOpt::LoadAll()
{
    return LoadStatement("select * from D04 order by D001", nullptr);
}

bool TMemberVectorOpt::FilterStatement(const TMemberFilter& filter, std::string& sql, std::string& pattern)
{
    pattern.clear();
    if (filter.Kind == mfkAll) {
        sql = "select * from D04";
        return true;
    }
    // The column name has to be joined into the SQL, as a parameter cannot stand for one. It comes
    // from ColumnOf, while the text the user typed travels only as the bound pattern. An unknown
    // kind gives an empty name and ends here, before sql is set.
    std::string column = plxfilter::ColumnOf(filter.Kind);
    if (column.empty())
        return false;
    pattern = plxfilter::ContainsPattern(filter.Text);
    // C++ reads the doubled backslash as one, so the SQL says escape '\': a backslash in the
    // pattern makes the wildcard after it an ordinary character.
    sql = "select * from D04 where " + column + " like :pattern escape '\\'";
    return true;
}

int TMemberVectorOpt::LoadQuery(const TMemberFilter& filter)
{
    try {
        std::string sql, pattern;
        if (!FilterStatement(filter, sql, pattern))
            return -1;
        return LoadStatement(sql, filter.Kind == mfkAll ? nullptr : &pattern);
    } catch (...) {
        return -1;
    }
}

int TMemberVectorOpt::SelectQuery(const TMemberFilter& filter, TMemberVector& out)
{
    out.clear();
    try {
        std::string sql, pattern;
        if (!FilterStatement(filter, sql, pattern))
            return -1;
        return TS::Read<TOneMember>(
            out, [&](TMemberVector& rows) { ReadRows(sql, filter.Kind == mfkAll ? nullptr : &pattern, rows); });
    } catch (...) {
        // Rows may have been added before the exception; the caller must not take them for a
        // complete answer.
        out.clear();
        return -1;
    }
}

int TMemberVectorOpt::Insert(std::vector<std::string>* taken)
{
    std::vector<std::string> refused;
    int r = -1;
    try {
        TPendingStore::TWriteReport rep;
        r = TS::WriteEach<TOneMember>(AddList, [&](const TOneMember& m) {
            // A number another delegate has is refused, never written over
            // or added twice; a check that fails stops the write.
            if (TS::Checked(MemberExists(m.D001)) > 0) {
                refused.push_back(TS::Trim(m.D001));
                return;
            }
            TSqlQuery& q = TS::Statement(
                "insert into D04 (D001, D002, D003, D004, D005, D006, D007, D008, D009, D010, D011, D012, "
                "D013, D014, D015, D016, D017, D018, D019, D020) values (:D001, :D002, :D003, :D004, :D005, "
                ":D006, :D007, :D008, :D009, :D010, :D011, :D012, :D013, :D014, :D015, :D016, :picture, "
                ":D018, :D019, :D020)");
            q.ParamByName("D001").SetString(m.D001);
            BindTexts(q, m);
            q.ParamByName("D018").SetString(m.D018);
            q.ExecSQL();
        }, {}, &rep);
        if (rep.PutBack)
            refused.clear();   // nothing was looked at for good: the delegates wait again
    } catch (...) {
        r = -1;
    }
    // One refused number makes the whole call a failure, though the other delegates are stored.
    // With three in AddList and one number taken, two rows are written, taken gets one number and
    // the result is -1. Callers should read taken before they try again.
    if (r > 0 && !refused.empty())
        r = -1;
    if (taken)
        *taken = std::move(refused);
    return r;
}

int TMemberVectorOpt::Update(std::vector<std::string>* gone)
{
    std::vector<std::string> missing;
    int r = -1;
    try {
        TPendingStore::TWriteReport rep;
        r = TS::WriteEach<TOneMember>(EditList, [&](const TOneMember& m) {
            // A delegate removed meanwhile is not written again, and the
            // change is no success.
            if (TS::Checked(MemberExists(m.D001)) == 0) {
                missing.push_back(m.D001);
                return;
            }
            // D018 is left out on purpose: an edited delegate may carry an outdated card number,
            // and writing it would bypass the holder check in SaveCardList.
            TSqlQuery& q = TS::Statement(
                "update D04 set D002 = :D002, D003 = :D003, D004 = :D004, D005 = :D005, D006 = :D006, "
                "D007 = :D007, D008 = :D008, D009 = :D009, D010 = :D010, D011 = :D011, D012 = :D012, "
                "D013 = :D013, D014 = :D014, D015 = :D015, D016 = :D016, D017 = :picture, D019 = :D019, "
                "D020 = :D020 where D001 = :D001");
            q.ParamByName("D001").SetString(m.D001);
            BindTexts(q, m);
            q.ExecSQL();
        }, {}, &rep);
        if (rep.PutBack)
            missing.clear();   // nothing was looked at for good: the changes wait again
    } catch (...) {
        r = -1;
    }
    if (r > 0 && !missing.empty())
        r = -1;
    if (gone)
        *gone = std::move(missing);
    return r;
}

int TMemberVectorOpt::Remove()
{
    TPendingStore::TProgress progress;
    progress.Begin = [](size_t n) { TS::PutMsg(plxrec::kMemberRemoveBegin, n); };
    progress.Step = [] { TS::PutMsg(plxrec::kMemberRemoveStep); };
    progress.End = [] { TS::PutMsg(plxrec::kMemberRemoveEnd); };
    try {
        return TS::WriteEach<TOneMember>(DelList, [this](const TOneMember& m) {
            if (TS::Checked(MemberExists(m.D001)) == 0)
                return;   // gone already; the progress still counts it
            TSqlQuery& q = TS::Statement("delete from D04 where D001 = :D001");
            q.ParamByName("D001").SetString(m.D001);
            q.ExecSQL();
            // Group links refer to the delegate by number. Left behind, they would put a later
            // delegate with the same number into the old groups.
            TSqlQuery& k = TS::Statement("delete from K11 where K002 = :K002");
            k.ParamByName("K002").SetString(m.D001);
            k.ExecSQL();
        }, progress);
    } catch (...) {
        return -1;
    }
}

// An empty card is compared like any other value, so clearing a card that is already stored as
// empty counts as a match and SaveCardList reports it unchanged.
int TMemberVectorOpt::IsCardStored(const std::string& number, const std::string& card)
{
    try {
        std::string n = TS::Trim(number);
        if (n.empty())
            return -1;
        TSqlQuery& q = TS::Statement("select D001 from D04 where D001 = :D001 and D018 = :D018");
        q.ParamByName("D001").SetString(n);
        q.ParamByName("D018").SetString(card);
        q.Open();
        return q.RecordCount();
    } catch (...) {
        return -1;
    }
}

int TMemberVectorOpt::MemberExists(const std::string& number)
{
    return TS::RowExists("D04", {{"D001", number}});
}

int TMemberVectorOpt::ReadPhotoBytes(const std::string& number, std::string& bytes)
{
    bytes.clear();
    try {
        const std::string n = TS::Trim(number);
        if (n.empty())
            return 0;
        int found = 0;
        std::string photo;
        // The photo is read into a local and handed over only after the locked read succeeded, so
        // bytes stays empty on failure. A missing delegate and an empty photo both leave found at
        // 0.
        if (!TS::ReadLocked([&] {
                TSqlQuery& q = TS::Statement("select D017 from D04 where D001 = :D001 limit 1");
                q.ParamByName("D001").SetString(n);
                q.Open();
                if (q.RecordCount() > 0) {
                    q.First();
                    photo = q.Fields(0).AsBlob();
                    found = photo.empty() ? 0 : 1;
                }
            }))
            return -1;
        bytes = std::move(photo);
        return found;
    } catch (...) {
        bytes.clear();
        return -1;
    }
}

int TMemberVectorOpt::SaveCardList(std::vector<TCardResult>* results)
{
    std::vector<TCardResult> out;
    int r = -1;
    try {
        TPendingStore::TWriteReport rep;
        r = TS::WriteEach<TOneMember>(CardList, [&](const TOneMember& pair) {
            // Entered as failed before anything is checked: if a statement throws, the pair
            // already has its right outcome.
            out.push_back({TS::Trim(pair.D001), TS::Trim(pair.D018), coFailed});
            const size_t me = out.size() - 1;
            const std::string number = out[me].D001;
            const std::string card = out[me].D018;
            // Must come before IsCardStored, which answers a blank number with -1, the same value
            // as a failed query.
            if (number.empty()) {
                out[me].Outcome = coNoNumber;
                return;
            }
            if (TS::Checked(MemberExists(number)) == 0) {
                out[me].Outcome = coNoDelegate;
                return;
            }
            if (TS::Checked(IsCardStored(number, card)) > 0) {
                out[me].Outcome = coUnchanged;
                return;
            }
            // An empty card skips the search for a holder. Any number of delegates may be without
            // a card, and the search could find one of them and refuse the clearing.
            if (!card.empty()) {
                // One card, one delegate: a card held by someone else is
                // refused; the issuing window clears the holder first.
                TSqlQuery& h = TS::Statement("select D001 from D04 where D018 = :D018 and D001 <> :D001 limit 1");
                h.ParamByName("D018").SetString(card);
                h.ParamByName("D001").SetString(number);
                h.Open();
                if (h.RecordCount() > 0) {
                    out[me].Outcome = coCardTaken;
                    return;
                }
            }
            TSqlQuery& q = TS::Statement("update D04 set D018 = :D018 where D001 = :D001");
            q.ParamByName("D018").SetString(card);
            q.ParamByName("D001").SetString(number);
            q.ExecSQL();
            // Set only after ExecSQL has returned, so an exception leaves the pair at coFailed.
            out[me].Outcome = coWritten;
        }, {}, &rep);
        // Overwrites every outcome, refusals such as coNoNumber included, because the pairs will
        // be looked at again.
        if (rep.PutBack) {
            // Nothing stayed written; the pairs wait for the next request.
            for (auto& c : out)
                c.Outcome = coFailed;
        }
    } catch (...) {
        r = -1;
    }
    int result = r;
    // 1 needs every pair to be coWritten. One written and one unchanged pair give 0, so a caller
    // has to read the outcomes to tell that from a refusal. A failure from above passes through as
    // it is.
    if (r > 0) {
        result = out.empty() ? 0 : 1;
        for (const auto& c : out)
            if (c.Outcome != coWritten)
                result = 0;
    }
    // Must come before the move below, which takes the entries out of the local list.
    CardResults.ReplaceAll(out);
    if (results)
        *results = std::move(out);
    return result;
}
