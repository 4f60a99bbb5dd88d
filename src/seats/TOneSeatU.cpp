/*
 * Seat rows are built, copied and checked here, and unit ID texts are turned into numbers. Titles
 * come from the language table when a seat is constructed and are stored as plain text, so a later
 * language change does not alter existing seats. OverlongColumn measures the text columns against
 * the limits given by TextWidth, counting characters and not bytes.
 */
#include "TOneSeatU.h"

#include "TLanguageU.h"
#include "TPendingStoreU.h"
#include "VaruU.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {
// Characters of a UTF-8 text (continuation bytes not counted).
std::size_t CharCount(const std::string& s)
{
    // Continuation bytes have the form 10xxxxxx, so the nine bytes of "主席机" count as 3.
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string LanguageText(std::string TLanguage::*member, const char* fallback)
{
    // Without a language table the built-in text is used, so seats can be made before one exists.
    return g_Language ? g_Language->*member : std::string(fallback);
}
}

const char* TOneSeat::InterpreterTitle() { return "译员机"; }

std::string TOneSeat::TitleOfKind(int kind)
{
    switch (kind) {
    case 0: return LanguageText(&TLanguage::FRM_SeatFastSet_text10, "主席机");
    case 1: return LanguageText(&TLanguage::FRM_SeatFastSet_text11, "代表机");
    default: return InterpreterTitle();
    }
}

int TOneSeat::UnitNumber(const std::string& text)
{
    const std::string t = TPendingStore::Trim(text);
    if (t.empty())
        return 0;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // The whole text must be consumed: " 12 " gives 12 after trimming, but "12a" stops at the
    // letter and gives 0, as does "-5". The INT_MAX test matters where long is wider than int. A
    // valid "0" also gives 0, so callers cannot tell it from unreadable text.
    if (errno != 0 || !end || *end != '\0' || v < 0 || v > INT_MAX)
        return 0;
    return int(v);
}

TOneSeat::TOneSeat() : L004(TitleOfKind(0)), L022("宋体") {}

TOneSeat::TOneSeat(int kind) : L003(kind), L004(TitleOfKind(kind)), L022("宋体") {}

// Texts are taken by value and moved in, whereas pictures come by pointer and are copied, so the
// caller keeps its own.
TOneSeat::TOneSeat(std::string l001, std::string l002, int l003, std::string l004, int l005, int l006, int l007,
                   int l008, std::string l009, std::string l010, std::string l011, std::string l012, int l013,
                   int l014, int l015, int l016, const std::string* l017, const std::string* l018,
                   const std::string* l019, const std::string* l020, const std::string* l021,
                   std::string l022, int l023, int l024, int l025, int l026, int l027, int l028, int l029,
                   int l030, int l031, int l032, int l033)
    : L001(std::move(l001)), L002(std::move(l002)), L003(l003), L004(std::move(l004)), L005(l005), L006(l006),
      L007(l007), L008(l008), L009(std::move(l009)), L010(std::move(l010)), L011(std::move(l011)),
      L012(std::move(l012)), L013(l013), L014(l014), L015(l015), L016(l016),
      L017(l017 ? *l017 : std::string()), L018(l018 ? *l018 : std::string()),
      L019(l019 ? *l019 : std::string()), L020(l020 ? *l020 : std::string()),
      L021(l021 ? *l021 : std::string()), L022(std::move(l022)), L023(l023), L024(l024), L025(l025),
      L026(l026), L027(l027), L028(l028), L029(l029), L030(l030), L031(l031), L032(l032), L033(l033)
{
}

int TOneSeat::CopyFrom(const TOneSeat* source)
{
    if (!source)
        return 0;
    if (source == this)
        return 1;
    // Copying the texts and pictures may run out of memory; that is answered with -1 instead of an
    // exception.
    try {
        *this = *source;
        return 1;
    } catch (...) {
        return -1;
    }
}

const std::string* TOneSeat::Picture(int state) const
{
    switch (state) {
    case 0: return &L017;
    case 1: return &L018;
    case 2: return &L019;
    case 3: return &L020;
    case 4: return &L021;
    default: return nullptr;
    }
}

std::string* TOneSeat::Picture(int state)
{
    // Reuses the const overload's mapping; dropping const is allowed because this overload is
    // called on a non-const seat.
    return const_cast<std::string*>(static_cast<const TOneSeat*>(this)->Picture(state));
}

int TOneSeat::TextWidth(std::string_view field)
{
    if (field == "L001" || field == "L002")
        return kIdWidth;
    if (field == "L004" || field == "L009" || field == "L010" || field == "L011" || field == "L012")
        return kTextWidth;
    if (field == "L022")
        return kFontWidth;
    return 0;
}

std::string TOneSeat::OverlongColumn() const
{
    const std::pair<const char*, const std::string*> texts[] = {{"L001", &L001}, {"L002", &L002}, {"L004", &L004},
                                                                {"L009", &L009}, {"L010", &L010}, {"L011", &L011},
                                                                {"L012", &L012}, {"L022", &L022}};
    // Columns are tested in table order and the first too long is named: 21 characters in L001
    // give "L001". A column added to the table also needs a width in TextWidth, because a width of
    // 0 makes any non-empty text too long.
    for (const auto& [name, text] : texts)
        if (CharCount(*text) > std::size_t(TextWidth(name)))
            return name;
    return {};
}
