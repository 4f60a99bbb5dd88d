#pragma once
// The delegates of the key sign-in task who have not signed in yet: one row
// per seat assignment of the task's agenda item whose seat has not signed
// (unit ID and delegate name), read from the sign-in seat map under its
// lock. Rebuilt on every show and by the refresh button.
#include "TPlxFormU.h"

class QPushButton;
class QTableWidget;

class TFRM_MemUnSign : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_MemUnSign(QWidget* parent = nullptr);
    ~TFRM_MemUnSign() override;

    int BuildControls();
    int FillList();

    QTableWidget* m_List = nullptr;
    QPushButton* m_BtnRefresh = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
