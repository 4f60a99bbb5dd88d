#pragma once
// Helpers of the report tests: zip parts read and written directly (not
// through the code under test), and a language table with the Chinese texts.
#include "THostileFilesU.h"
#include "TLanguageU.h"
#include "TestSupport.h"

#include <zip.h>

#include <map>
#include <memory>
#include <string>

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
}
