#pragma once
// Progress of removing the checked seats from a key sign-in task; its frame
// keeps its own caption buttons.
#include "TProcFormU.h"

class TFRM_DelSeatSignDetailProc : public TProcForm {
    Q_OBJECT
public:
    explicit TFRM_DelSeatSignDetailProc(QWidget* parent = nullptr);
    static TDef Definition();
};
