/*
 * Turns a filter choice into a queued delegate query and supplies the column name and LIKE pattern
 * for it. The filter record is allocated here, travels as the message's integer parameter and is
 * released by FreeMemberFilter.
 */
#include "TMemberFilterU.h"

#include "TMsgConU.h"
#include "TRecordsCodesU.h"
#include "VaruU.h"

namespace plxfilter {
const char* ColumnOf(TMemberFilterKind kind)
{
    switch (kind) {
    case mfkName: return "D002";
    case mfkDeputation: return "D004";
    case mfkNation: return "D005";
    case mfkLanguage: return "D006";
    case mfkUnit: return "D011";
    case mfkPosition: return "D012";
    default: return "";
    }
}

// The text "5%_a" becomes "%5\%\_a%", and an empty text gives "%%", which matches any text.
std::string ContainsPattern(const std::string& text)
{
    std::string p;
    p.reserve(text.size() + 8);
    p += '%';
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            p += '\\';
        p += c;
    }
    p += '%';
    return p;
}

int PutMemberFilter(TMemberFilterKind kind, const std::string& text)
{
    // W_Count stands for "no reply window", so the result goes to the shared list.
    return PutMemberFilterFor(W_Count, kind, text);
}

int PutMemberFilterFor(TWndId window, TMemberFilterKind kind, const std::string& text)
{
    // Tested before the allocation, so without a queue no record is left behind.
    if (!g_MsgCon)
        return 0;
    auto* f = new TMemberFilter{kind, text, window};
    // A dropped request frees its record through the queue's deleter.
    g_MsgCon->PutMsg(plxrec::kMemberQuery, reinterpret_cast<std::uintptr_t>(f));
    return 1;
}

void FreeMemberFilter(int, std::uintptr_t data)
{
    delete reinterpret_cast<TMemberFilter*>(data);
}
}
