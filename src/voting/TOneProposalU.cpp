/*
 * Copies proposals with or without their vote details, and describes table E05 as a list that
 * pairs each column name with the field that holds it. The store walks that list to read rows, to
 * build its insert and update statements and to bind their parameters, so a column added here
 * reaches those steps too. The list is built on the first call and is constant from then on.
 */
#include "TOneProposalU.h"

#include <cstdio>
#include <exception>

int TOneProposal::Assign(const TOneProposal& source)
{
    if (&source == this)
        return 1;
    try {
        TVoteDetailVector keep;
        // The assignment below copies the source's details as well. Parking this proposal's own in
        // keep and swapping them back leaves the copied ones in keep, which frees them on return.
        keep.swap(Details);
        *this = source;
        Details.swap(keep);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TOneProposal::AssignWithDetails(const TOneProposal& source)
{
    if (&source == this)
        return 1;
    try {
        *this = source;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TOneProposal::ClearDetails()
{
    Details.clear();
    return 1;
}

const std::string& TOneProposal::KeyCaption(int key) const
{
    // The answer is a reference, so the empty caption needs an object that outlives the call. The
    // other answers refer into this proposal and live as long as it does.
    static const std::string none;
    switch (key) {
    case 1: return E033;
    case 2: return E035;
    case 3: return E037;
    case 4: return E039;
    case 5: return E041;
    default: return none;
    }
}

const std::vector<TOneProposal::TColumn>& TOneProposal::Columns()
{
    static const std::vector<TColumn> cols = [] {
        using P = TOneProposal;
        std::vector<TColumn> c;
        // A text row has no IntField and an int row no TextField, so a reader must look at Kind
        // before it follows either pointer.
        auto T = [&](const char* n, int w, std::string P::*f) { c.push_back({n, TColumn::Text, w, f, nullptr}); };
        auto I = [&](const char* n, int P::*f) { c.push_back({n, TColumn::Int, 0, nullptr, f}); };
        T("E001", 20, &P::E001);
        T("E002", 100, &P::E002);
        I("E003", &P::E003);
        T("E004", 50, &P::E004);
        I("E005", &P::E005);
        I("E006", &P::E006);
        I("E007", &P::E007);
        I("E008", &P::E008);
        T("E009", 250, &P::E009);
        I("E010", &P::E010);
        I("E011", &P::E011);
        I("E012", &P::E012);
        I("E013", &P::E013);
        T("E014", 50, &P::E014);
        I("E015", &P::E015);
        T("E016", 50, &P::E016);
        I("E017", &P::E017);
        T("E018", 50, &P::E018);
        I("E019", &P::E019);
        T("E020", 30, &P::E020);
        I("E021", &P::E021);
        T("E022", 30, &P::E022);
        I("E023", &P::E023);
        I("E024", &P::E024);
        I("E025", &P::E025);
        T("E026", 50, &P::E026);
        T("E027", 50, &P::E027);
        T("E028", 250, &P::E028);
        I("E029", &P::E029);
        I("E030", &P::E030);
        I("E031", &P::E031);
        I("E032", &P::E032);
        T("E033", 50, &P::E033);
        I("E034", &P::E034);
        T("E035", 50, &P::E035);
        I("E036", &P::E036);
        T("E037", 50, &P::E037);
        I("E038", &P::E038);
        T("E039", 50, &P::E039);
        I("E040", &P::E040);
        T("E041", 50, &P::E041);
        I("E042", &P::E042);
        T("E043", 50, &P::E043);
        I("E044", &P::E044);
        T("E045", 50, &P::E045);
        I("E046", &P::E046);
        T("E047", 50, &P::E047);
        I("E048", &P::E048);
        I("E049", &P::E049);
        I("E050", &P::E050);
        I("E051", &P::E051);
        I("E052", &P::E052);
        I("E053", &P::E053);
        c.push_back({"E054", TColumn::Picture, 0, &P::E054, nullptr});
        I("E054_2", &P::E054_2);
        T("E055", 50, &P::E055);
        I("E056", &P::E056);
        T("E057", 100, &P::E057);
        I("E058", &P::E058);
        I("E059", &P::E059);
        I("E060", &P::E060);
        I("E061", &P::E061);
        I("E062", &P::E062);
        I("E063", &P::E063);
        I("E064", &P::E064);
        I("E065", &P::E065);
        I("E066", &P::E066);
        I("E067", &P::E067);
        // Neither pointer type fits a float, so both are null and the store reaches E068 by name.
        // This is row 69: E001 to E068 make 68, and E054_2 adds one.
        c.push_back({"E068", TColumn::Float, 0, nullptr, nullptr});
        return c;
    }();
    return cols;
}
