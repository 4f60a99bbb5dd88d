#pragma once
// Progress of assigning delegates to seats by seat number for one agenda item
// (m_Param: the agenda item's id).
#include "TProcFormU.h"

class TFRM_AutoSeatMemProc : public TProcForm {
    Q_OBJECT
public:
    explicit TFRM_AutoSeatMemProc(QWidget* parent = nullptr);
    static TDef Definition();
};
