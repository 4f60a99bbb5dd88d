/*
 * Builds the description of an export sheet from its start code. Layout picks a case, Texts turns
 * the language members into header strings, and Sheet derives the widths from those headers and
 * adds the formatting values. Column numbers here count from 0 and follow the order of the
 * headers, so moving a header means moving its entry in the number list and the wide column too.
 * Nothing is cached, so each call takes the language texts as they are then.
 */
#include "TReportSheetU.h"

#include "ReportCodesU.h"
#include "TExcelConU.h"
#include "TLanguageU.h"
#include "TSeatSheetU.h"
#include "VaruU.h"

#include <initializer_list>

namespace plxreports {
namespace {
using TText = std::string TLanguage::*;

// The keys are pointers to members, read through g_Language at the call. Without a language object
// each key still gives an empty string, so the number of columns does not change: seven keys give
// seven headers either way.
std::vector<std::string> Texts(std::initializer_list<TText> keys)
{
    std::vector<std::string> out;
    for (TText k : keys)
        out.push_back(g_Language ? g_Language->*k : std::string());
    return out;
}

// One width is made per header, so the header count sets the column count. A wideColumn of -1, or
// one past the last header, widens nothing; the column it does name gets 30 instead of the common
// width.
TSheetLayout Sheet(int s, std::vector<std::string> headers, double width, double rowHeight, double fontSize,
                 bool countRows, std::vector<int> numbers = {}, int wideColumn = -1)
{
    TSheetLayout layout;
    layout.Start = s;
    // Must come before headers is moved into the layout below, since its size is needed here.
    layout.Widths.assign(headers.size(), width);
    if (wideColumn >= 0 && size_t(wideColumn) < layout.Widths.size())
        layout.Widths[size_t(wideColumn)] = 30;
    layout.Headers = std::move(headers);
    layout.NumberColumns = std::move(numbers);
    layout.RowHeight = rowHeight;
    layout.FontSize = fontSize;
    layout.CountRows = countRows;
    return layout;
}
}

TSheetLayout TReportSheet::Layout(int s)
{
    using L = TLanguage;
    // The first four columns of every detail sheet.
    auto detail = [](std::initializer_list<TText> more) {
        std::vector<std::string> h = Texts({&L::FRM_AllReport_Text58, &L::FRM_AllReport_Text59,
                                            &L::FRM_AllReport_Text60, &L::FRM_AllReport_Text61});
        for (const std::string& t : Texts(more))
            h.push_back(t);
        return h;
    };
    // Shared by the two sign-in result sheets, whose rows have the same six columns.
    const std::vector<std::string> results =
        Texts({&L::FRM_AllReport_Text52, &L::FRM_AllReport_Text53, &L::FRM_AllReport_Text54, &L::FRM_AllReport_Text55,
               &L::FRM_AllReport_Text56, &L::FRM_AllReport_Text57});
    switch (s) {
    case kExportMembers: return Sheet(s, TExcelCon::MemberHeaders(), 10, 16, 0, false);
    case kExportSeats: {
        // The integer columns are asked from TSeatSheet rather than listed, so they follow its
        // column definitions.
        std::vector<int> numbers;
        for (int c = 0; c < TSeatSheet::kColumns; ++c)
            if (TSeatSheet::CellKind(c) == TSeatSheet::ckInteger)
                numbers.push_back(c);
        return Sheet(s, TSeatSheet::Headers(), 10, 0, 0, false, numbers);
    }
    case kExportAgenda:
        return Sheet(s,
                     Texts({&L::FRM_AllReport_Text10, &L::FRM_AllReport_Text11, &L::FRM_AllReport_Text12,
                            &L::FRM_AllReport_Text13, &L::FRM_AllReport_Text14, &L::FRM_AllReport_Text15,
                            &L::FRM_AllReport_Text16}),
                     10, 16, 10, false);
    case kExportProposals:
        // Column 8 is the total, after number, name, title and the five coded texts; column 2, the
        // title, is the wide one.
        return Sheet(s,
                     Texts({&L::FRM_AllReport_Text19, &L::FRM_AllReport_Text20, &L::FRM_AllReport_Text21,
                            &L::FRM_AllReport_Text22, &L::FRM_AllReport_Text23, &L::FRM_AllReport_Text24,
                            &L::FRM_AllReport_Text25, &L::FRM_AllReport_Text26, &L::FRM_AllReport_Text27,
                            &L::FRM_AllReport_Text28, &L::FRM_AllReport_Text67, &L::FRM_AllReport_Text70,
                            &L::FRM_AllReport_Text71, &L::FRM_AllReport_Text72, &L::FRM_AllReport_Text73}),
                     10, 30, 10, true, {8}, 2);
    case kExportVoteResults: {
        // The fourteenth column, headed by the type's column name, stays
        // empty: the type only decides whether keys 4 and 5 are shown.
        std::vector<std::string> h =
            Texts({&L::FRM_AllReport_Text64, &L::FRM_AllReport_Text65, &L::FRM_AllReport_Text66,
                   &L::FRM_AllReport_Text67, &L::FRM_AllReport_Text68, &L::FRM_AllReport_Text70,
                   &L::FRM_AllReport_Text74, &L::FRM_AllReport_Text71, &L::FRM_AllReport_Text75,
                   &L::FRM_AllReport_Text72, &L::FRM_AllReport_Text76, &L::FRM_AllReport_Text73,
                   &L::FRM_AllReport_Text77});
        h.push_back("E005");
        // After number, name and title, captions and tallies alternate from column 3: key 1 has
        // its caption in 3 and its tally in 4, key 5 in 11 and 12. So the tallies are the even
        // columns 4 to 12.
        return Sheet(s, h, 10, 30, 10, false, {4, 6, 8, 10, 12}, 2);
    }
    case kExportVoteDetail: return Sheet(s, detail({&L::FRM_AllReport_Text62}), 10, 16, 10, false);
    case kExportSignDetail: return Sheet(s, detail({&L::FRM_AllReport_Text50}), 15, 16, 10, false);
    // Columns 3, 4 and 5 are expected, signed and absent.
    case kExportSignResults: return Sheet(s, results, 10, 30, 10, true, {3, 4, 5}, 2);
    // An empty list adds nothing, which leaves the four shared columns.
    case kExportUnsigned: return Sheet(s, detail({}), 10, 16, 10, false);
    case kExportMemberSignDetail:
        return Sheet(s, detail({&L::FRM_AllReport_Text83, &L::FRM_AllReport_Text50}), 15, 16, 10, false);
    case kExportMemberSignResults: return Sheet(s, results, 10, 30, 10, true, {3, 4, 5}, 2);
    default: return TSheetLayout{};
    }
}
}
