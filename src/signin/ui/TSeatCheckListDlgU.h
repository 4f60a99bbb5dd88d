#pragma once
// The seat check list both key sign-in dialogs use (controlled sign-in and
// supplementary sign-in): seat number, unit ID, title and label of the
// current task's seats, with the same captions, columns and picture; each
// dialog gives its window, width, text keys and action name and does its
// own action.
#include "TCheckListDlgU.h"

#include <string>

class TSeatCheckListDlg : public TCheckListDlg {
public:
    using TCheckListDlg::TCheckListDlg;

    // The text keys of a seat check list, in the order of the definition.
    struct TTexts {
        TText Caption, Group, Columns[4], Action, Cancel, TickAll, UntickAll, ActSelected;
    };
    // The definition of a seat check list; `action` names the window and
    // both action buttons by default.
    static TDef SeatListDefinition(TWndId id, int clientWidth, const TTexts& texts, const char* action);

    // Fills the list with the task's seats (every seat for a task that does
    // not sign by seat): 1, or -1 when they could not be read.
    int LoadList(const std::string& taskId, int notBySeat);
};
