#pragma once
// Supplementary sign-in by seat: the seats of the current key sign-in task,
// ticked and signed by hand for delegates whose key press did not arrive.
// Signing a seat queues the same sign-in event a key press of the seat's
// unit produces (its unit number, L002), so the store accepts or refuses it
// as it would the press; the seat map shows the seat signed only when the
// sign was accepted (the worker marks it then).
#include "TSeatCheckListDlgU.h"

#include <string>

class TFRM_HandleSeatSign : public TSeatCheckListDlg {
    Q_OBJECT
public:
    explicit TFRM_HandleSeatSign(QWidget* parent = nullptr);
    ~TFRM_HandleSeatSign() override;
    static TDef Definition();

    int SignChecked();
    int SignSelected();
    int ActOnChecked() override { return SignChecked(); }
    int ActOnSelected() override { return SignSelected(); }

private:
    // The current key task's id and flag; false when there is none.
    bool CurrentTask(std::string& id, int& notBySeat) const;
    int SignRows(const std::vector<int>& rows);
};
