#pragma once
// The quick setup dialog of the hall-plan editor: how many units to lay out,
// how many per row, the gaps between them and their kind (chairman or
// delegate), with the hall size. The editor fills the hall size, shows the
// dialog modally and, unless it was cancelled, lays out the seats with the
// values entered. The values stay for the next showing.
#include "TPlxFormU.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TFRM_SeatFastSet : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_SeatFastSet(QWidget* parent = nullptr);
    ~TFRM_SeatFastSet() override;

    int BuildControls();
    int SetCaptions();
    void OkClick();
    void CancelClick();
    // Shows the dialog modally; returns when one of its buttons closed it.
    void ShowModal();

    QGroupBox* m_gbHallSize = nullptr;
    QSpinBox* m_seHallWidth = nullptr;
    QSpinBox* m_seHallHeight = nullptr;
    QGroupBox* m_gbLayout = nullptr;
    QSpinBox* m_seSeatCount = nullptr;
    QSpinBox* m_sePerRow = nullptr;
    QSpinBox* m_seHorzGap = nullptr;
    QSpinBox* m_seVertGap = nullptr;
    QRadioButton* m_rbChairman = nullptr;
    QRadioButton* m_rbDelegate = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QLabel* m_Labels[6] = {};
    // Set by the button that closed the dialog last (false before the first use).
    bool m_Cancelled = false;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_MayClose = false;
};

extern TFRM_SeatFastSet* FRM_SeatFastSet;
