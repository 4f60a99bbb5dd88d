/*
 * Runs poppler's command-line tools through a shell and parses their standard output, and
 * separately reads Markdown chapters for the titles and pictures they announce. Both sides yield
 * plain strings, so a caller can squeeze the blanks out of each and search one in the other. No
 * state is kept between calls.
 */
#include "ManualTextU.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace plxmanualtest {
std::string Run(const std::string& command, bool* ok)
{
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) {
        if (ok)
            *ok = false;
        return out;
    }
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    // pclose waits for the command, so the status exists only once the output is read to its end;
    // a command killed by a signal also counts as not ok.
    const int status = pclose(p);
    if (ok)
        *ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

std::string PdfText(const std::string& pdf, int from, int to)
{
    std::string cmd = "pdftotext -enc UTF-8";
    // With from at 0 both options are left out, so to is ignored.
    if (from > 0)
        cmd += " -f " + std::to_string(from) + " -l " + std::to_string(to);
    return Run(cmd + " '" + pdf + "' -");
}

std::vector<std::string> PdfImages(const std::string& pdf)
{
    // page num type width height ...; two header lines.
    std::vector<std::string> images;
    std::istringstream in(Run("pdfimages -list '" + pdf + "'"));
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        if (++lineNo <= 2)
            continue;
        std::istringstream f(line);
        std::string page, num, type, w, h;
        // Rows of another type, such as smask, are skipped; a row with 1400 and 500 gives
        // "1400x500".
        if (f >> page >> num >> type >> w >> h && type == "image")
            images.push_back(w + "x" + h);
    }
    return images;
}

std::string Squeezed(const std::string& text)
{
    std::string out;
    // Dropping single bytes is safe in UTF-8, whose multi-byte characters contain no ASCII bytes.
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f')
            out += c;
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

TPromise Promised(const std::string& folder)
{
    TPromise p;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".md")
            files.push_back(e.path());
    // directory_iterator gives no fixed order; sorting makes the lists follow the file names.
    std::sort(files.begin(), files.end());
    // The trailing \s* also accepts the \r that getline leaves on CRLF lines.
    static const std::regex picture(R"(^!\[(.+)\]\(pictures/([^)]+)\)\s*$)");
    for (const fs::path& f : files) {
        std::istringstream in(ReadFile(f.string()));
        std::string line;
        bool first = true;
        while (std::getline(in, line)) {
            if (first && line.rfind("# ", 0) == 0)
                p.Titles.push_back(line.substr(2));
            first = false;
            std::smatch m;
            if (std::regex_match(line, m, picture)) {
                p.Captions.push_back(m[1]);
                p.Pictures.push_back(m[2]);
            }
        }
    }
    return p;
}
}
