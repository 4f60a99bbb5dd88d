#pragma once
// Helpers of the report tests: zip parts read and written directly (not
// through the code under test), and a language table with the Chinese texts.
#include "THostileFilesU.h"
#include "TLanguageU.h"
#include "TXlsSheetU.h"
#include "TXlsxReaderU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace rtest {
inline std::string ReadZipPart(const std::string& path, const std::string& part)
{
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!z)
        return "<no zip>";
    std::string out;
    zip_file_t* f = zip_fopen(z, part.c_str(), 0);
    if (f) {
        char buf[65536];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, size_t(n));
        zip_fclose(f);
    } else {
        out = "<no part>";
    }
    zip_discard(z);
    return out;
}

inline bool WriteZip(const std::string& path, const std::map<std::string, std::string>& parts)
{
    return plxhostile::WriteZip(path, {parts.begin(), parts.end()}, false);
}

inline size_t Count(const std::string& hay, const std::string& needle)
{
    size_t n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size()))
        ++n;
    return n;
}

// The shipped Chinese language file.
inline std::unique_ptr<TLanguage> ChineseLanguage()
{
    std::string dir = plxtest::AssetsDir();
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return std::make_unique<TLanguage>(dir, "Chinese");
}

// A row without its trailing empty cells.
inline std::vector<std::string> Trimmed(std::vector<std::string> row)
{
    while (!row.empty() && row.back().empty())
        row.pop_back();
    return row;
}

// Every row of a workbook's first sheet read back with the workbook reader,
// each without its trailing empty cells.
inline std::vector<std::vector<std::string>> SheetRows(const std::string& path)
{
    TXlsxReader r;
    TXlsSheet s;
    std::vector<std::vector<std::string>> out;
    if (!r.Open(path) || !r.ReadSheet(0, s)) {
        ADD_FAILURE() << path << ": " << r.Error();
        return out;
    }
    for (size_t i = 0; i < s.RowCount(); ++i)
        out.push_back(Trimmed(s.RowTexts(i)));
    return out;
}

// The rows of a CSV text (comma-separated, fields in double quotes where
// needed, doubled quotes inside), each without its trailing empty fields.
inline std::vector<std::vector<std::string>> ParseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, any = false;
    auto endRow = [&] {
        row.push_back(field);
        field.clear();
        while (!row.empty() && row.back().empty())
            row.pop_back();
        rows.push_back(row);
        row.clear();
        any = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        any = true;
        if (c == '"')
            quoted = true;
        else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\n')
            endRow();
        else if (c != '\r')
            field += c;
    }
    if (any || !field.empty() || !row.empty())
        endRow();
    return rows;
}

// True when LibreOffice's soffice is on the PATH.
inline bool HaveLibreOffice()
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && access((d + "/soffice").c_str(), X_OK) == 0)
            return true;
    return false;
}

// Every workbook converted to CSV by a headless LibreOffice with a profile
// of its own under workDir (so parallel runs do not meet), read back as
// rows; book path to rows. Empty when LibreOffice is not installed.
inline std::map<std::string, std::vector<std::vector<std::string>>> LibreOfficeRows(
    const std::vector<std::string>& books, const std::string& workDir)
{
    std::map<std::string, std::vector<std::vector<std::string>>> out;
    if (!HaveLibreOffice() || books.empty())
        return out;
    namespace fs = std::filesystem;
    const std::string csvDir = workDir + "csv";
    fs::create_directories(csvDir);
    std::string cmd = "soffice --headless --norestore -env:UserInstallation=file://" + workDir +
                      "lo-profile --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir '" + csvDir + "'";
    for (const auto& b : books)
        cmd += " '" + b + "'";
    cmd += " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
        return out;
    for (const auto& b : books) {
        std::ifstream in(csvDir + "/" + fs::path(b).stem().string() + ".csv", std::ios::binary);
        if (!in)
            continue;
        std::string text((std::istreambuf_iterator<char>(in)), {});
        out[b] = ParseCsv(text);
    }
    return out;
}
}
