#pragma once
// The microphone switch list: every seat of the hall plan with its unit ID,
// title and microphone state (as the control window's lists give it when
// the list is filled), a tick box per row; open and close the microphones
// of the ticked seats in one step. Opened from the control window's list
// button, which hands it the counts, the maximum and the mode.
//
// Showing or refreshing the list reads the seats again and ticks the units
// that speak or wait. Open refuses, with a warning and nothing sent, when
// the ticked seats would open more microphones than the mode allows (FIFO:
// more ticked than the maximum; NORMAL: ticked and speaking above the
// maximum; FREE: above 20); in APPLY mode it does nothing. While the
// central unit has not reported its maximum, open says so, asks the unit
// for its settings and sends nothing. Close takes ticked waiting units off
// the waiting list first and closes the ticked speaking units; a unit in
// both is only taken off the waiting list, a unit in neither stays ticked.
//
// A seat whose unit ID is not a unit number 1..3999 sends nothing: it is
// skipped (the other ticked seats are still sent) and named in a message.
// The dialog writes nothing to the database; the control window's lists
// change when the central unit reports.
#include "TPlxFormU.h"

#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QPushButton;
class TFRM_MemberGupListView;

class TFRM_CtrlMic : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_CtrlMic(QWidget* parent = nullptr);
    ~TFRM_CtrlMic() override;

    int BuildControls();
    int SetCaptions();

    // The control window's values at the list button.
    void SetDeskValues(int speaking, int waiting, int maxCount, int mode);
    // The maximum again after each mode report.
    void SetMaxCount(int maxCount) { m_MaxCount = maxCount; }

    // Fill, then tick the speaking and waiting units (showing and refresh).
    int RefreshList();
    int FillSeatList();
    // 1 sent, 0 nothing sent (refused, nothing ticked, APPLY mode).
    int OpenChecked();
    int QueueOpenForChecked();
    int CloseChecked();
    int ListClick();
    int ListDblClick();

    int m_Speaking = 0;
    int m_Waiting = 0;
    int m_MaxCount = 0;
    int m_Mode = 0;

    QGroupBox* m_Group = nullptr;
    TFRM_MemberGupListView* m_List = nullptr;
    QPushButton* m_btnOpen = nullptr;
    QPushButton* m_btnClose = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnRefresh = nullptr;
    QAction* m_miOpen = nullptr;
    QAction* m_miClose = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void SetOpenCloseEnabled(bool on);
    // Tells which ticked seats were skipped for their unit ID.
    void ReportSkipped(const std::vector<std::string>& seats);
};
