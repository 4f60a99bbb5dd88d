#pragma once
// The list of the delegates who have not voted: every seat assignment of the
// vote seat map whose unit has had no key press counted in the running (or
// last) vote. A snapshot, filled when the window is shown and by Refresh.
#include "TPlxFormU.h"

class QPushButton;
class QWidget;
class TFRM_MemberGupListView;

class TFRM_MemUnVote : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_MemUnVote(QWidget* parent = nullptr);
    ~TFRM_MemUnVote() override;

    int BuildControls();
    int SetCaptions();
    // Empties the list and adds a row (unit number, delegate name) for every
    // assignment of the vote map in state 1, in the map's order. 1, or -1.
    int FillList();

    QWidget* m_ListPanel = nullptr;
    TFRM_MemberGupListView* m_List = nullptr;
    QWidget* m_ButtonPanel = nullptr;
    QPushButton* m_btnRefresh = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
};
