/*
 * Names the workbook files and lays out the delegate sheet's header row, which WriteMemberTemplate
 * fills from MemberHeaders and saves as a blank workbook.
 */
#include "TExcelFileU.h"

#include "TLanguageU.h"
#include "TReportTextU.h"
#include "TXlsxWriterU.h"
#include "VaruU.h"

namespace {
// Must equal the number of texts MemberHeaders lists, because WriteMemberTemplate indexes its
// result up to this count.
constexpr int kMemberColumns = 17;
}

std::vector<std::string> TExcelFile::MemberHeaders()
{
    const TLanguage* l = g_Language;
    // Without a language table the result still has seventeen entries, all empty, so indexing by
    // column stays in range.
    if (!l)
        return std::vector<std::string>(kMemberColumns);
    return {l->FRM_AllReport_Text30, l->FRM_AllReport_Text31, l->FRM_AllReport_Text32, l->FRM_AllReport_Text33,
            l->FRM_AllReport_Text34, l->FRM_AllReport_Text35, l->FRM_AllReport_Text36, l->FRM_AllReport_Text37,
            l->FRM_AllReport_Text38, l->FRM_AllReport_Text39, l->FRM_AllReport_Text40, l->FRM_AllReport_Text41,
            l->FRM_AllReport_Text42, l->FRM_AllReport_Text43, l->FRM_AllReport_Text44, l->FRM_AllReport_Text45,
            l->FRM_AllReport_Text69};
}

std::string TExcelFile::CompleteFileName(const std::string& chosen)
{
    std::string n = plxreports::Trim(chosen);
    if (n.empty() || n.find(".xlsx") != std::string::npos)
        return n;
    // The size test keeps size() - 4 from wrapping on short names. "list.xls" matches at position
    // 4 and becomes "list.xlsx".
    if (n.size() >= 4 && n.compare(n.size() - 4, 4, ".xls") == 0)
        return n + "x";
    return n + ".xlsx";
}

int TExcelFile::WriteMemberTemplate(const std::string& path, std::string* error)
{
    TXlsxWriter book(path);
    book.AddSheet();
    book.SetRowHeight(0, 20);
    book.SetColumnWidth(0, kMemberColumns - 1, 10);
    auto headers = MemberHeaders();
    for (int k = 0; k < kMemberColumns; ++k)
        book.WriteText(0, k, headers[size_t(k)]);
    if (!book.Close()) {
        if (error)
            *error = book.Error();
        return -1;
    }
    return 1;
}
