#pragma once
// Progress of saving the recorded sign-in details: one begin, steps and done
// per task, then its own close code after the last task.
#include "TProcFormU.h"

class TFRM_SaveSignDetailProc : public TProcForm {
    Q_OBJECT
public:
    explicit TFRM_SaveSignDetailProc(QWidget* parent = nullptr);
    static TDef Definition();
};
