#pragma once
// Controlled sign-in: the seats of the current key sign-in task; for each
// ticked seat (or the selected one) the central unit is asked to sign the
// seat's unit in. Nothing is recorded for the command: the sign counts when
// the unit's sign-in event comes back and is accepted like a key press.
// While the commands are written the timed progress window shows.
//
// A unit ID that is not a whole number 1..4095 names no unit a frame can
// carry: its row sends nothing (and is not counted for the progress).
#include "TSeatCheckListDlgU.h"

#include <string>

class TFRM_CtrlSign : public TSeatCheckListDlg {
    Q_OBJECT
public:
    explicit TFRM_CtrlSign(QWidget* parent = nullptr);
    ~TFRM_CtrlSign() override;
    static TDef Definition();

    int SendChecked();
    int SendSelected();
    int ActOnChecked() override { return SendChecked(); }
    int ActOnSelected() override { return SendSelected(); }

    // Queues the controlled sign-in command of one unit: 1 queued, 0 refused
    // (a unit outside 1..4095), -1 failure.
    static int QueueUnit(int unit);

private:
    int ShowProgress(int steps);
};
