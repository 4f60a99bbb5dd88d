#pragma once
// Manual sign-in by delegate: the delegates of the running remote sign-in
// task who have not signed in, ticked (or the selected one) and signed in by
// hand. Each sign action looks the running task up again; a delegate who
// signed in at a door meanwhile keeps that sign-in.
#include "TCheckListDlgU.h"

#include <functional>
#include <string>
#include <vector>

struct tagHandSign {
    std::string MemberId;    // D001
    std::string Name;        // D002
    std::string Sex;         // D003
    std::string Delegation;  // D004
    std::string SeatNo;      // D007
    std::string Unit;        // D011
    std::string Position;    // D012
    std::string Door;        // R003: the door terminal's number (H001), or blank
    std::string SignTime;    // R004
};
using THandSignVector = std::vector<tagHandSign>;

class TFRM_HandleSign : public TCheckListDlg {
    Q_OBJECT
public:
    explicit TFRM_HandleSign(QWidget* parent = nullptr);
    ~TFRM_HandleSign() override;
    static TDef Definition();

    // The name of the door terminal of a number (a door sign-in stores
    // the terminal's number), "" when no door has it. Set by the door
    // records when they are part of the program; unset, doors show as stored.
    static std::function<std::string(const std::string& number)> DoorNameOf;

    int LoadList(const std::string& taskId);
    int SignChecked();
    int SignSelected();
    int ActOnChecked() override { return SignChecked(); }
    int ActOnSelected() override { return SignSelected(); }

private:
    int SignRows(const std::vector<int>& rows);
};
