/*
 * Judges a delegate's values and brings card numbers and keys into one form, keeping no state
 * between calls. Faults does not trim, so its caller must do that first: a lone space would count
 * as filled in.
 */
#include "TMemberRuleU.h"

namespace {
std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    // For "  7 " the first and last positions are both 2, so the length is 2 - 2 + 1 = 1.
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}
}

std::vector<TMemberRule::TFault> TMemberRule::Faults(const TOneMember& m)
{
    std::vector<TFault> out;
    if (m.D001.empty())
        out.push_back(mfNoNumber);
    if (m.D002.empty())
        out.push_back(mfNoName);
    if (m.D004.empty() && m.D011.empty())
        out.push_back(mfNoDelegationOrUnit);
    if (m.D012.empty())
        out.push_back(mfNoPosition);
    if (!m.D018.empty() && !IsCardNumber(m.D018))
        out.push_back(mfBadCard);
    return out;
}

std::string TMemberRule::CardText(const std::string& card)
{
    std::string s = Trimmed(card);
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

bool TMemberRule::IsCardNumber(const std::string& card)
{
    if (card.size() != kCardDigits)
        return false;
    for (char c : card)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string TMemberRule::Key(const std::string& value)
{
    std::string s = Trimmed(value);
    // Only A to Z change; bytes above 0x7F, such as those of UTF-8 text, stay as they are.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

bool TMemberRule::SameKey(const std::string& a, const std::string& b)
{
    return Key(a) == Key(b);
}
