/*
 * Loads the conference information of table B02 into Items, writes queued records back and
 * converts the warning percentage between number and text. LoadAll and Save pass B007 through
 * PercentFromText and PercentText, so what Save writes is readable by the next load. Save asks
 * HasRow to choose between update and insert, and CopyFirst hands out a copy of the first loaded
 * record.
 */
#include "TConferenceInfoOptU.h"

#include "TPendingStoreU.h"
#include "TSqlQueryU.h"

#include <charconv>
#include <cmath>

namespace {
using TS = TPendingStore;
}

// to_chars ignores the locale, so the separator is a point on any system. The float 33.3 is really
// about 33.2999992; seven digits round it to "33.3", while nine would show the error.
std::string TConferenceInfoOpt::PercentText(float percent)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, percent, std::chars_format::general, 7);
    if (res.ec != std::errc())
        return "0";
    return std::string(buf, res.ptr);
}

// The clean-up steps run in order: "+12,5 %" loses its percent sign and the space before it,
// becomes "+12.5", then "12.5", and gives 12.5.
float TConferenceInfoOpt::PercentFromText(const std::string& text)
{
    std::string t = TS::Trim(text);
    if (t.empty())
        return 0.0f;
    if (t.back() == '%')
        t = TS::Trim(t.substr(0, t.size() - 1));
    for (char& c : t)
        if (c == ',')
            c = '.';
    // from_chars accepts a leading minus but no plus, so the plus has to go first.
    if (!t.empty() && t.front() == '+')
        t.erase(0, 1);
    float v = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // The number must use up the whole text: "12abc" stops after 12 and gives the default.
    // from_chars also accepts "inf" and "nan", which isfinite turns away.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size() || !std::isfinite(v))
        return TOneConferenceInfo::kDefaultSignWarnPercent;
    return v;
}

int TConferenceInfoOpt::LoadAll()
{
    try {
        return TS::Load<TOneConferenceInfo>(Items, [](TConferenceInfoVector& rows) {
            TSqlQuery& q = TS::Statement("select * from B02");
            q.Open();
            if (q.Eof())
                return;
            int c[9];
            const char* names[9] = {nullptr, "B001", "B002", "B003", "B004", "B005", "B006", "B007", "B008"};
            for (int i = 1; i <= 8; ++i)
                c[i] = TS::ColumnIndex(q, names[i]);
            for (q.First(); !q.Eof(); q.Next()) {
                auto text = [&](int i) { return q.Fields(c[i]).AsString(); };
                // The two zeros are constructor arguments that none of the eight columns supplies.
                rows.emplace_back(TS::Trim(text(1)), TS::Trim(text(2)), TS::Trim(text(3)),
                                  TS::DateFromText(text(4)), TS::DateFromText(text(5)), TS::TrimRight(text(6)),
                                  0, 0, PercentFromText(text(7)), TS::Trim(text(8)));
                rows.back().StartDateText = TS::UnreadDateText(text(4));
                rows.back().EndDateText = TS::UnreadDateText(text(5));
            }
        });
    } catch (...) {
        return -1;
    }
}

int TConferenceInfoOpt::HasRow()
{
    try {
        TSqlQuery& q = TS::Statement("select 1 as N from B02 limit 1");
        q.Open();
        return q.RecordCount() > 0 ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

int TConferenceInfoOpt::Save()
{
    try {
        return TS::WriteEach<TOneConferenceInfo>(PendingList, [this](const TOneConferenceInfo& r) {
            // Asked again for each record: on an empty table the first record inserts the row and
            // the next one updates it. HasRow catches its own exceptions, so its -1 is thrown
            // again here to make Save answer -1.
            int has = HasRow();
            if (has < 0)
                throw EDatabaseError("cannot read B02");
            // No key: the update rewrites every row, so the table keeps one.
            TSqlQuery& q = TS::Statement(
                has == 1 ? "update B02 set B001 = :B001, B002 = :B002, B003 = :B003, B004 = :B004, "
                           "B005 = :B005, B006 = :B006, B007 = :B007, B008 = :B008"
                         : "insert into B02 (B001, B002, B003, B004, B005, B006, B007, B008) "
                           "values (:B001, :B002, :B003, :B004, :B005, :B006, :B007, :B008)");
            q.ParamByName("B001").SetString(r.Title);
            q.ParamByName("B002").SetString(r.Place);
            q.ParamByName("B003").SetString(r.Attendees);
            q.ParamByName("B004").SetString(TS::StoredDateText(r.StartDate, r.StartDateText));
            q.ParamByName("B005").SetString(TS::StoredDateText(r.EndDate, r.EndDateText));
            q.ParamByName("B006").SetString(r.Description);
            q.ParamByName("B007").SetString(PercentText(r.SignWarnPercent));
            q.ParamByName("B008").SetString(r.VoteDisplay);
            q.ExecSQL();
        });
    } catch (...) {
        return -1;
    }
}

// The copy is made while the guard holds the list, so the caller can use it after the lock is
// released. An exception gives null, just like an empty list.
std::unique_ptr<TOneConferenceInfo> TConferenceInfoOpt::CopyFirst() const
{
    try {
        TRecordList<TOneConferenceInfo>::TGuard g(Items);
        if (g.Held && Items.size() > 0)
            return std::make_unique<TOneConferenceInfo>(Items[0]);
    } catch (...) {
    }
    return nullptr;
}
