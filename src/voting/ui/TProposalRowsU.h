#pragma once
// What the proposal editor and the vote control window show alike: the
// proposal list (number, name, state text, a picture by state) kept in line
// with the store, and the texts of the states. Their texts and message boxes
// come from plxui (TFormTextU.h), as every window's do.
#include <QIcon>

#include <string>
#include <vector>

class TFRM_MemberGupListView;

namespace plxvoteui {
// State texts 0..3 ("未表决", "准备表决", "正在表决", "结束表决"); "" for others.
std::string StateText(int state);
// Picture index by state: 2 running -> 1, 3 ended -> 2, any other -> 0.
int StateImage(int state);
// The three list pictures: no card, used card, super card.
std::vector<QIcon> StateIcons();

// Row i shows proposal i of the store. Rows that stay are rewritten only
// where their texts changed (their ticks and the selection stay), new rows
// are appended and surplus rows deleted. With the list lock not obtained the
// list stays as it is. 1, or -1.
int FillProposalRows(TFRM_MemberGupListView* list);
}
