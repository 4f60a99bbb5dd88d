#pragma once
// The question a window asks before it does something to the ticked entries
// of its list: it says how many and, up to a few, which, so that the
// operator sees what goes before it goes ("Delete 2 delegates: 01 Name,
// 99 Name?"). One builder serves every list window.
#include "TFormTextU.h"

#include <string>
#include <vector>

class QTableWidget;

namespace plxui {
// What a question is about, in both numbers: the language texts for one
// entry and for many ("delegate", "delegates").
struct TEntryNoun {
    TText One;
    TText Many;
};

// The nouns of the list windows.
namespace noun {
extern const TEntryNoun Delegates;
extern const TEntryNoun Groups;
extern const TEntryNoun AgendaItems;
extern const TEntryNoun SignInTasks;
extern const TEntryNoun Doors;
extern const TEntryNoun Proposals;
extern const TEntryNoun ProjectionItems;
extern const TEntryNoun Users;
}

// How many entries a question names before it says "and N more".
constexpr int kNamedEntries = 5;

// The entries of the ticked rows as the list shows them: the first column,
// and the text of nameColumn after it (none when nameColumn <= 0).
std::vector<std::string> TickedEntries(const QTableWidget* list, int nameColumn);

// The list of entries as a question names them: up to kNamedEntries joined,
// then "and N more".
std::string NameEntries(const std::vector<std::string>& entries);

// The text of question (a text with %1 how many, %2 what, %3 which) about
// the entries.
std::string EntriesQuestion(TText question, const TEntryNoun& what, const std::vector<std::string>& entries);

// "Delete 2 delegates: 01 Name, 99 Name?" asked with OK and Cancel; true for OK.
bool ConfirmDelete(const TEntryNoun& what, const std::vector<std::string>& entries);
}
