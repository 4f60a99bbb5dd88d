#pragma once
// A delegate filter as the filtering windows hand it to the delegate store:
// which column must contain the typed text, and the text itself. The store
// builds the statement from a fixed list of columns and binds the text as a
// parameter; the text is matched literally (quotes, '%', '_', '[' and '\'
// included) anywhere in the column.
//
// A filter either replaces the store's shared list (what every window that
// shows the delegates sees) or, with a reply window, selects into a list of
// that window's own: the worker posts 0x819A with a new TMemberVector as
// lParam (the window takes and frees it) and leaves the shared list as it is.
#include "TWndRegistryU.h"

#include <cstdint>
#include <string>

enum TMemberFilterKind {
    mfkAll,          // every delegate
    mfkName,         // D002 contains the text
    mfkDeputation,   // D004
    mfkNation,       // D005
    mfkLanguage,     // D006
    mfkUnit,         // D011
    mfkPosition,     // D012
    mfkCount
};

struct TMemberFilter {
    TMemberFilterKind Kind = mfkAll;
    std::string Text;
    // W_Count: the shared list; else the window that takes the result.
    TWndId ReplyTo = W_Count;
};

namespace plxfilter {
// The column of a kind ("D002"), empty for the all kind or an unknown kind.
const char* ColumnOf(TMemberFilterKind kind);
// The LIKE pattern that finds the text anywhere in a column, with '\' as the
// escape character: "%" + text with '%', '_' and '\' escaped + "%".
std::string ContainsPattern(const std::string& text);
// Queues the filtered delegate load (0x8199) with a new filter record that
// the worker frees; 1 when queued, 0 without a queue.
int PutMemberFilter(TMemberFilterKind kind, const std::string& text);
// The same for a window that takes the selected delegates as its own list.
int PutMemberFilterFor(TWndId window, TMemberFilterKind kind, const std::string& text);
// Frees the record of a filter request that was dropped or handled.
void FreeMemberFilter(int code, std::uintptr_t data);
}
