#include "TLanguageU.h"

#include "TIniFileU.h"


namespace {
constexpr TLanguage::TText kTexts[] = {
#define PLX_LANG_KEY(section, key) {#section, #key, &TLanguage::key},
#define PLX_LANG_NOKEY(member) {nullptr, #member, &TLanguage::member},
#include "TLanguageKeys.def"
#undef PLX_LANG_KEY
#undef PLX_LANG_NOKEY
};

// The longest prefix of s of at most n bytes that does not end inside a
// UTF-8 character.
std::string CutUtf8(std::string s, size_t n)
{
    if (s.size() <= n)
        return s;
    size_t end = n;
    // Step back over continuation bytes to the lead byte of the character
    // that would be split, and drop that character.
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    s.resize(end);
    return s;
}
}

std::span<const TLanguage::TText> TLanguage::Texts()
{
    return kTexts;
}

std::string TLanguage::LanguageFileName(const std::string& appPath, const std::string& languageFile)
{
    const char* file = nullptr;
    if (languageFile == "Chinese")
        file = "Language_chinese.ini";
    else if (languageFile == "English")
        file = "Language_english.ini";
    if (!file)
        return {};
    std::string dir = appPath;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + file;
}

TLanguage::TLanguage(const std::string& appPath, const std::string& languageFile)
    : m_Ini(std::make_unique<TIniFile>(LanguageFileName(appPath, languageFile)))
{
    Load();
}

TLanguage::~TLanguage() = default;

int TLanguage::Load()
{
    if (!m_Ini)
        return 0;
    for (const TText& t : kTexts) {
        if (!t.Section)
            continue;   // keyless texts stay empty
        this->*t.Member = CutUtf8(m_Ini->ReadString(t.Section, t.Name, ""), MaxTextBytes);
    }
    return 1;
}
