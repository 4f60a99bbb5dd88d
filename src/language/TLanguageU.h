#pragma once
// The user-interface text table: every caption, list column, pick-list item,
// progress text and message of the program, read once at start from the
// language file that config.ini names (Language_chinese.ini or
// Language_english.ini in the program folder). Readers use the members
// directly, e.g. g_Language->FRM_Members_text50 or g_Language->Msg0; nothing
// writes a text after the constructor, so any thread may read them.
//
// The members and the keys they are read from are listed once, in
// TLanguageKeys.def; a text's member bears its key's name.
#include <memory>
#include <span>
#include <string>

class TIniFile;

class TLanguage {
public:
    // appPath is the program folder; languageFile is config.ini's LanguageFile:
    // exactly "Chinese" or "English" picks a file, anything else leaves every
    // text empty. A missing file, section or key leaves its texts empty.
    TLanguage(const std::string& appPath, const std::string& languageFile);
    ~TLanguage();
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;

    // Reads every keyed text from the file; 1 when read, 0 without a file object.
    // Run once by the constructor.
    int Load();

    // The language file chosen for a LanguageFile value; empty when none.
    static std::string LanguageFileName(const std::string& appPath, const std::string& languageFile);

    // A text is cut to this many bytes (at a character boundary), as the
    // private-profile reading the files were made for returns at most that.
    static constexpr size_t MaxTextBytes = 2047;

    // One entry per text member, in declaration order. Section is null for the
    // texts that have no key in the file.
    struct TText {
        const char* Section;
        const char* Name;
        std::string TLanguage::*Member;
    };
    static std::span<const TText> Texts();

private:
    std::unique_ptr<TIniFile> m_Ini;

public:
#define PLX_LANG_KEY(section, key) std::string key;
#define PLX_LANG_NOKEY(member) std::string member;
#include "TLanguageKeys.def"
#undef PLX_LANG_KEY
#undef PLX_LANG_NOKEY
};
