// Writes the blank delegate import workbook shipped beside the program
// ("Delegate Info Template.xlsx"): the delegate sheet's header row in the
// texts of a language file.
//   make_delegate_template <folder of the language files> <Chinese|English> <output.xlsx>
#include "TExcelFileU.h"
#include "TLanguageU.h"
#include "VaruU.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <language folder> <Chinese|English> <output.xlsx>\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    TLanguage language(dir, argv[2]);
    if (language.FRM_AllReport_Text30.empty()) {
        std::fprintf(stderr, "no header texts in the language file of %s\n", dir.c_str());
        return 1;
    }
    g_Language = &language;
    std::string error;
    int r = TExcelFile::WriteMemberTemplate(argv[3], &error);
    g_Language = nullptr;
    if (r != 1) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
