/*
 * Keeps an INI file in memory as its original lines plus an index from lower-case section and key
 * names to line numbers, so comments, blank lines and order survive a write. Reads look up a line
 * through the index and parse it again; writes change or insert one line, adjust the index and
 * then save the whole file, or wait for EndUpdate. One mutex guards the lines, index and update
 * state. Public methods take it and the private helpers expect it held, because locking it twice
 * would deadlock.
 */
#include "TIniFileU.h"

#include "TReplaceFileU.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string TrimStr(const std::string& s)
{
    return std::string(TrimView(s));
}

std::string_view TrimView(std::string_view s)
{
    size_t b = 0, e = s.size();
    // Control characters count as blanks too. The cast keeps UTF-8 bytes from 0x80 up from looking
    // negative and being trimmed.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

std::string LowerAscii(std::string s)
{
    // Only A to Z change, so the bytes of UTF-8 characters pass through untouched.
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

bool SameTextAscii(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

namespace {
bool ParseSectionLine(const std::string& line, std::string& name)
{
    std::string t = TrimStr(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    auto close = t.find(']');
    if (close == std::string::npos)
        return false;
    // Text after the bracket is ignored: "[ Main ] x" names the section "Main".
    name = TrimStr(t.substr(1, close - 1));
    return true;
}

bool ParseKeyLine(const std::string& line, std::string& key, std::string& value)
{
    std::string t = TrimStr(line);
    if (t.empty() || t[0] == ';' || t[0] == '[')
        return false;
    auto eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = TrimStr(t.substr(0, eq));
    value = TrimStr(t.substr(eq + 1));
    // One matching pair of quotes is removed after trimming, so a quoted value can keep blanks at
    // its ends.
    if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"')
                              || (value.front() == '\'' && value.back() == '\'')))
        value = value.substr(1, value.size() - 2);
    return !key.empty();
}
}

TIniFile::TIniFile(std::string path) : m_Path(std::move(path))
{
    Reload();
}

void TIniFile::Reload()
{
    std::lock_guard<std::mutex> g(m_Mutex);
    m_Lines.clear();
    std::ifstream in(m_Path, std::ios::binary);
    if (!in)
        return;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // The carriage return is dropped here and Flush adds it back, so files with either line
        // ending load alike.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            // A UTF-8 byte order mark would hide the opening bracket of a section on the first
            // line.
            if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
                line.erase(0, 3);
            first = false;
        }
        m_Lines.push_back(line);
    }
    BuildIndex();
}

void TIniFile::BuildIndex()
{
    m_SectionIndex.clear();
    m_KeyIndex.clear();
    std::string name, k, v;
    std::map<std::string, int>* keys = nullptr;
    bool current = false;
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        if (ParseSectionLine(m_Lines[i], name)) {
            std::string low = LowerAscii(name);
            // emplace fails for a repeated section name, which turns current off, so the keys of
            // the later section are not indexed.
            current = m_SectionIndex.emplace(low, int(i)).second;
            keys = &m_KeyIndex[low];
            continue;
        }
        // emplace keeps the first entry, so the first of two equal keys in a section wins.
        if (current && keys && ParseKeyLine(m_Lines[i], k, v))
            keys->emplace(LowerAscii(k), int(i));
    }
}

int TIniFile::FindSection(const std::string& section) const
{
    auto it = m_SectionIndex.find(LowerAscii(section));
    return it == m_SectionIndex.end() ? -1 : it->second;
}

int TIniFile::SectionEnd(int sectionLine) const
{
    std::string name;
    // The result is the line of the next section, or the number of lines when this is the last
    // section.
    size_t i = size_t(sectionLine) + 1;
    for (; i < m_Lines.size(); ++i)
        if (ParseSectionLine(m_Lines[i], name))
            break;
    return int(i);
}

int TIniFile::FindKey(int sectionLine, const std::string& key) const
{
    std::string name;
    if (!ParseSectionLine(m_Lines[size_t(sectionLine)], name))
        return -1;
    auto s = m_KeyIndex.find(LowerAscii(name));
    if (s == m_KeyIndex.end())
        return -1;
    auto k = s->second.find(LowerAscii(key));
    return k == s->second.end() ? -1 : k->second;
}

bool TIniFile::SectionExists(const std::string& section) const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    int s = FindSection(section);
    return s >= 0 && FindKey(s, key) >= 0;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    int s = FindSection(section);
    if (s < 0)
        return def;
    int k = FindKey(s, key);
    if (k < 0)
        return def;
    std::string kk, v;
    // The index holds only the line number, so the value is parsed from the line again, which also
    // removes its quotes.
    ParseKeyLine(m_Lines[size_t(k)], kk, v);
    return v;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    // ReadString takes the lock, so it must not be held here. An empty default makes a missing key
    // and an empty value look alike, and both give def.
    std::string v = ReadString(section, key, "");
    if (v.empty())
        return def;
    errno = 0;
    char* end = nullptr;
    long n;
    // Both "0x1F" and "$1F" read as 31.
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X'))
        n = std::strtol(v.c_str() + 2, &end, 16);
    else if (v.size() > 1 && v[0] == '$')
        n = std::strtol(v.c_str() + 1, &end, 16);
    else
        n = std::strtol(v.c_str(), &end, 10);
    // The whole text has to be a number that fits an int: "12 px" and "3000000000" both give def.
    if (errno != 0 || !end || *end != '\0' || n < INT32_MIN || n > INT32_MAX)
        return def;
    return int(n);
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const
{
    std::string v = ReadString(section, key, "");
    if (v.empty())
        return def;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (!end || *end != '\0')
        return def;
    return d;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    // Any number other than 0 is true. A word such as "yes" is no number and gives the default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    std::vector<std::string> keys;
    int s = FindSection(section);
    if (s < 0)
        return keys;
    std::string k, v, name;
    // The lines are walked instead of the index, so keys come in file order with their own
    // spelling, and a repeated key appears each time.
    for (size_t i = size_t(s) + 1; i < m_Lines.size(); ++i) {
        if (ParseSectionLine(m_Lines[i], name))
            break;
        if (ParseKeyLine(m_Lines[i], k, v))
            keys.push_back(k);
    }
    return keys;
}

bool TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> g(m_Mutex);
    const std::string line = key + "=" + value;
    int s = FindSection(section);
    if (s < 0) {
        // A blank line sets the new section apart unless the file is empty or already ends with
        // one.
        if (!m_Lines.empty() && !TrimStr(m_Lines.back()).empty())
            m_Lines.emplace_back();
        m_Lines.push_back("[" + section + "]");
        m_Lines.push_back(line);
        // The section line is indexed before its key, because IndexLine files a key only under a
        // section already in the index.
        IndexLine(int(m_Lines.size()) - 2);
        IndexLine(int(m_Lines.size()) - 1);
        return Changed(false);
    }
    int k = FindKey(s, key);
    if (k >= 0) {
        // The comparison covers the whole line, so "a = 1" is rewritten as "a=1" even though the
        // value is equal.
        if (m_Lines[size_t(k)] == line)
            return true;   // the same value: nothing to write
        m_Lines[size_t(k)] = line;
        return Changed(false);   // no line moved
    }
    // Append after the last non-blank line of the section.
    int end = SectionEnd(s);
    int at = end;
    while (at - 1 > s && TrimStr(m_Lines[size_t(at - 1)]).empty())
        --at;
    m_Lines.insert(m_Lines.begin() + at, line);
    // The lines below moved down by one; the index follows them.
    for (auto& [name, i] : m_SectionIndex)
        if (i >= at)
            ++i;
    for (auto& [name, keys] : m_KeyIndex)
        for (auto& [k, i] : keys)
            if (i >= at)
                ++i;
    // The new line is indexed after the shift; done earlier, its own entry would be moved down as
    // well.
    IndexLine(at);
    return Changed(false);
}

void TIniFile::IndexLine(int i)
{
    // As BuildIndex would: a section line, or a key line of the section
    // above it when that section is the first of its name.
    std::string name, k, v;
    if (ParseSectionLine(m_Lines[size_t(i)], name)) {
        std::string low = LowerAscii(name);
        if (m_SectionIndex.emplace(low, i).second)
            m_KeyIndex[low];
        return;
    }
    if (!ParseKeyLine(m_Lines[size_t(i)], k, v))
        return;
    // The nearest section line above owns the key. If an earlier section has the same name, the
    // key stays out of the index, as in a full rebuild.
    for (int j = i - 1; j >= 0; --j) {
        if (!ParseSectionLine(m_Lines[size_t(j)], name))
            continue;
        auto sec = m_SectionIndex.find(LowerAscii(name));
        if (sec != m_SectionIndex.end() && sec->second == j)
            m_KeyIndex[sec->first].emplace(LowerAscii(k), i);
        return;
    }
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

std::string TIniFile::FormatFloat(double value)
{
    char buf[64];
    // Fifteen digits keep short decimals short: 0.1 is written as "0.1", where seventeen would
    // give 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

bool TIniFile::WriteFloat(const std::string& section, const std::string& key, double value)
{
    return WriteString(section, key, FormatFloat(value));
}

bool TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

void TIniFile::BeginUpdate()
{
    std::lock_guard<std::mutex> g(m_Mutex);
    ++m_UpdateDepth;
}

bool TIniFile::EndUpdate()
{
    std::lock_guard<std::mutex> g(m_Mutex);
    // An inner EndUpdate only lowers the depth, and the outermost one writes. The first test keeps
    // an extra call from taking the depth below zero.
    if (m_UpdateDepth > 0 && --m_UpdateDepth > 0)
        return true;
    if (!m_Pending)
        return true;
    m_Pending = false;
    return Flush();
}

unsigned long TIniFile::Writes() const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return m_Writes;
}

bool TIniFile::Changed(bool linesMoved)
{
    if (linesMoved)
        BuildIndex();
    // Within an update the change stays in memory, so true here means accepted and not yet
    // written.
    if (m_UpdateDepth > 0) {
        m_Pending = true;
        return true;
    }
    return Flush();
}

bool TIniFile::Flush() const
{
    // Counted before the write, so failed attempts are included.
    ++m_Writes;
    std::string text;
    for (const auto& l : m_Lines) {
        text += l;
        text += "\r\n";
    }
    return plxfile::WriteFileReplacing(m_Path, text);
}
