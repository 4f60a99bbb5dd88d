/*
 * Moves delegate groups between memory and the tables J10 (groups), K11 (links) and D04
 * (delegates). Loads fill a vector inside a TPendingStore callback; writes take their rows from a
 * pending list and run the statements for them there. Each load and write has a catch-all that
 * turns an exception into -1, so callers test the result and need no try of their own.
 */
#include "TMemberGupOptU.h"

#include "TMemberVectorOptU.h"
#include "TPendingStoreU.h"
#include "TRecordsCodesU.h"
#include "TSqlQueryU.h"

#include <unordered_map>
#include <unordered_set>

namespace {
using TS = TPendingStore;
}

int TMemberGupOpt::GroupExists(const std::string& number)
{
    return TS::RowExists("J10", {{"J001", number}});
}

int TMemberGupOpt::LinkExists(const std::string& group, const std::string& member)
{
    return TS::RowExists("K11", {{"K001", group}, {"K002", member}});
}

int TMemberGupOpt::FindGroupIndex(const TMemberGupVector& groups, const std::string& text)
{
    if (TS::Trim(text).empty())
        return -2;
    // The blank test trims but this comparison does not: with "12" stored, " 12" passes the test
    // above and still finds nothing. If a number occurs twice, the lower index wins.
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].J001 == text)
            return int(i);
    return -2;
}

int TMemberGupOpt::FindMemberIndex(const TMemberVector& members, const std::string& text)
{
    // Blank text is turned away first, or "" would match a member whose own number is empty.
    if (TS::Trim(text).empty())
        return -2;
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].D001 == text)
            return int(i);
    return -2;
}

int TMemberGupOpt::LoadAll()
{
    try {
        return TS::Load<TOneMemberGup>(Items, [](TMemberGupVector& rows) {
            TSqlQuery& q = TS::Statement("select * from J10 order by J001");
            q.Open();
            if (q.Eof())
                return;
            int j1 = TS::ColumnIndex(q, "J001");
            int j2 = TS::ColumnIndex(q, "J002");
            for (q.First(); !q.Eof(); q.Next())
                rows.emplace_back(TS::Trim(q.Fields(j1).AsString()), TS::Trim(q.Fields(j2).AsString()));
        });
    } catch (...) {
        return -1;
    }
}

int TMemberGupOpt::Insert()
{
    try {
        return TS::WriteEach<TOneMemberGup>(AddList, [this](const TOneMemberGup& g) {
            if (TS::Checked(GroupExists(g.J001)) == 1)
                return;   // numbers stay unique
            TSqlQuery& q = TS::Statement("insert into J10 (J001, J002) values (:J001, :J002)");
            q.ParamByName("J001").SetString(g.J001);
            q.ParamByName("J002").SetString(g.J002);
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}

int TMemberGupOpt::Update()
{
    try {
        return TS::WriteEach<TOneMemberGup>(EditList, [this](const TOneMemberGup& g) {
            if (TS::Checked(GroupExists(g.J001)) != 1)
                return;
            // J001 is the key and is not rewritten, so EditList cannot renumber a group: an entry
            // with a changed number is looked for under the new one.
            TSqlQuery& q = TS::Statement("update J10 set J002 = :J002 where J001 = :J001");
            q.ParamByName("J001").SetString(g.J001);
            q.ParamByName("J002").SetString(g.J002);
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}

int TMemberGupOpt::Remove()
{
    try {
        return TS::WriteEach<TOneMemberGup>(DelList, [this](const TOneMemberGup& g) {
            if (TS::Checked(GroupExists(g.J001)) != 1)
                return;
            // Links go along with the group: LoadDetails joins K11 to J10 by number, so links left
            // behind would turn up again under a later group given the same number.
            TSqlQuery& k = TS::Statement("delete from K11 where K001 = :K001");
            k.ParamByName("K001").SetString(g.J001);
            k.ExecSQL();
            TSqlQuery& q = TS::Statement("delete from J10 where J001 = :J001");
            q.ParamByName("J001").SetString(g.J001);
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}

int TMemberGupOpt::LoadDetails()
{
    try {
        return TS::Load<TOneMemberGup>(Details, [](TMemberGupVector& groups) {
            // The inner joins drop groups without links and links whose delegate is not in D04.
            // D017 and D020 are not selected, so the column reader below gets false and does not
            // look for D020; D017 it leaves out in either case.
            TSqlQuery& q = TS::Statement(
                "select J10.J001 as J001, J10.J002 as J002, D04.D001, D04.D002, D04.D003, D04.D004, D04.D005, "
                "D04.D006, D04.D007, D04.D008, D04.D009, D04.D010, D04.D011, D04.D012, D04.D013, D04.D014, "
                "D04.D015, D04.D016, D04.D018, D04.D019 "
                "from J10 inner join K11 on J10.J001 = K11.K001 inner join D04 on K11.K002 = D04.D001 "
                "order by J10.J001, K11.K002");
            q.Open();
            if (q.Eof())
                return;
            const int j1 = TS::ColumnIndex(q, "J001");
            const int j2 = TS::ColumnIndex(q, "J002");
            const TMemberVectorOpt::TMemberColumns cols(q, false);
            // Groups and their delegates by number; a blank group number never
            // matches (each such row starts a group), a blank delegate number
            // is always added.
            std::unordered_map<std::string, size_t> groupAt;
            // Runs parallel to groups: seen[i] holds the delegate numbers already listed in
            // groups[i], so both must grow together. Rows (1,A), (1,A), (1,B), (2,A) give group 1
            // with A and B, and group 2 with A.
            std::vector<std::unordered_set<std::string>> seen;
            for (q.First(); !q.Eof(); q.Next()) {
                std::string number = TS::Trim(q.Fields(j1).AsString());
                TOneMember m = cols.Read(q);
                size_t gi;
                auto it = number.empty() ? groupAt.end() : groupAt.find(number);
                if (it == groupAt.end()) {
                    gi = groups.size();
                    groups.emplace_back(number, TS::Trim(q.Fields(j2).AsString()));
                    seen.emplace_back();
                    if (!number.empty())
                        groupAt.emplace(number, gi);
                } else {
                    gi = it->second;
                }
                if (!m.D001.empty() && !seen[gi].insert(m.D001).second)
                    continue;   // a delegate is listed once per group
                groups[gi].Members.push_back(std::move(m));
            }
        });
    } catch (...) {
        return -1;
    }
}

int TMemberGupOpt::SaveDetails()
{
    TPendingStore::TProgress progress;
    progress.End = [] { TS::PutMsg(plxrec::kGupSaveDetailsEnd); };
    try {
        return TS::WriteAll<TOneMemberGup>(SaveDetailsList, [this](const TMemberGupVector& batch) {
            // All old links go before any new one is written. A group that is in the batch twice,
            // with A and then with B, ends up with both; deleting and inserting group by group
            // would let the second entry wipe out A.
            for (const TOneMemberGup& g : batch) {
                TSqlQuery& k = TS::Statement("delete from K11 where K001 = :K001");
                k.ParamByName("K001").SetString(g.J001);
                k.ExecSQL();
            }
            for (const TOneMemberGup& g : batch) {
                TS::PutMsg(plxrec::kGupSaveDetailsBegin, g.Members.size());
                for (const TOneMember& m : g.Members) {
                    // The old links are gone by now, so a link found here comes from this batch: a
                    // member or a group listed twice.
                    if (TS::Checked(LinkExists(g.J001, m.D001)) == 0) {
                        TSqlQuery& q = TS::Statement("insert into K11 (K001, K002) values (:K001, :K002)");
                        q.ParamByName("K001").SetString(g.J001);
                        q.ParamByName("K002").SetString(m.D001);
                        q.ExecSQL();
                    }
                    // Sent for a skipped member too, so the steps add up to the count announced
                    // for the group.
                    TS::PutMsg(plxrec::kGupSaveDetailsStep);
                }
            }
        }, progress);
    } catch (...) {
        return -1;
    }
}

int TMemberGupOpt::RemoveDetails()
{
    TPendingStore::TProgress progress;
    progress.End = [] { TS::PutMsg(plxrec::kGupRemoveDetailsEnd); };
    try {
        // No check comes first, since deleting a link that is not there changes nothing. The J10
        // row stays even when the group's last link goes.
        return TS::WriteEach<TOneMemberGup>(DelDetailsList, [](const TOneMemberGup& g) {
            TS::PutMsg(plxrec::kGupRemoveDetailsBegin, g.Members.size());
            for (const TOneMember& m : g.Members) {
                TSqlQuery& q = TS::Statement("delete from K11 where K001 = :K001 and K002 = :K002");
                q.ParamByName("K001").SetString(g.J001);
                q.ParamByName("K002").SetString(m.D001);
                q.ExecSQL();
                TS::PutMsg(plxrec::kGupRemoveDetailsStep);
            }
        }, progress);
    } catch (...) {
        return -1;
    }
}
