#pragma once
// An INI file under the private-profile rules: section and key names compared
// without regard to case, values trimmed with one pair of surrounding quotes
// dropped, a changed value updated in its own line, a new key appended at the
// end of its section, a new section appended at the end of the file. Every
// write goes to disk at once, except between BeginUpdate and EndUpdate,
// where the writes are kept and the file is written once at the end. UTF-8
// text.
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TIniFile {
public:
    explicit TIniFile(std::string path);

    const std::string& FileName() const { return m_Path; }

    // Reads the file again from disk (a missing file reads as empty).
    void Reload();

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // A value that is absent or not a whole number gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    double ReadFloat(const std::string& section, const std::string& key, double def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // The key names of a section, in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;

    // Each returns false when the file could not be written.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, int value);
    bool WriteFloat(const std::string& section, const std::string& key, double value);
    bool WriteBool(const std::string& section, const std::string& key, bool value);

    // Several writes that belong together: the file is written once, when
    // the outermost EndUpdate is reached. EndUpdate answers false when that
    // write failed (true when nothing changed).
    void BeginUpdate();
    bool EndUpdate();
    // The number of times the file was written (for the start-up benchmark
    // and tests).
    unsigned long Writes() const;

    // Formats a number as the program shows one ("1", "1.5", "2").
    static std::string FormatFloat(double value);

private:
    struct TLine {
        std::string Text;
    };
    int FindSection(const std::string& section) const;   // line index of "[section]" or -1
    int FindKey(int sectionLine, const std::string& key) const;
    int SectionEnd(int sectionLine) const;                // one past the last line of the section
    bool Flush() const;
    // After a change: the index rebuilt when lines moved, then Flush, or
    // the change remembered while updating.
    bool Changed(bool linesMoved);
    void BuildIndex();
    // Adds line i to the index (the lines are already in place).
    void IndexLine(int i);

    // Index of the first line of each section and of each key, by lower-case name.
    std::map<std::string, int> m_SectionIndex;
    std::map<std::string, std::map<std::string, int>> m_KeyIndex;

    std::string m_Path;
    std::vector<std::string> m_Lines;
    int m_UpdateDepth = 0;
    bool m_Pending = false;
    mutable unsigned long m_Writes = 0;
    mutable std::mutex m_Mutex;
};

// Helpers shared by the text handling of the program.
// Blanks and control characters removed at both ends; TrimView gives the
// remaining part of the same text.
std::string TrimStr(const std::string& s);
std::string_view TrimView(std::string_view s);
std::string LowerAscii(std::string s);
bool SameTextAscii(const std::string& a, const std::string& b);
