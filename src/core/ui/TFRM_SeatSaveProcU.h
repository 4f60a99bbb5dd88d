#pragma once
// Progress of saving the hall plan's seats (opened by the hall-plan editor
// after it filled the seat store's save list).
#include "TProcFormU.h"

class TFRM_SeatSaveProc : public TProcForm {
    Q_OBJECT
public:
    explicit TFRM_SeatSaveProc(QWidget* parent = nullptr);
    static TDef Definition();
};
