#pragma once
// What the proposal editor and the vote control window show alike: the
// proposal list (number, name, state text, a picture by state) kept in line
// with the store, and the texts of the states. Their texts and message boxes
// come from plxui (TFormTextU.h), as every window's do.
#include "TEditRowsU.h"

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

// The rows of the store's proposals in its order: number, name, state text
// and picture; a proposal is known by its number, the store's key, which an
// edit does not change (the number is not editable once stored). False when
// the store's lock was not obtained (rows left empty; the list stays as it
// is).
bool ProposalRows(std::vector<plxui::TRowText>& rows);
// The number column as wide as its longest number needs beside the tick box
// and the picture (never narrower than it is).
void FitNumberColumn(TFRM_MemberGupListView* list);

// The vote control's list: row i shows proposal i of the store. Rows that
// stay are rewritten only where their texts changed (the selection stays),
// new rows are appended and surplus rows deleted. With the list lock not
// obtained the list stays as it is. 1, or -1.
int FillProposalRows(TFRM_MemberGupListView* list);
}
