#pragma once
// Progress of saving one agenda item's seat assignments (m_Param: the agenda
// item's id, -1 until an opener sets it); closes on its own close code.
#include "TProcFormU.h"

class TFRM_SaveSeatWithMemProc : public TProcForm {
    Q_OBJECT
public:
    explicit TFRM_SaveSeatWithMemProc(QWidget* parent = nullptr);
    static TDef Definition();
};
