#pragma once
// The progress window of the seat export.
#include "TFRM_ExcelProcBaseU.h"

class TFRM_ExcelSeatSaveProc : public TFRM_ExcelProcBase {
    Q_OBJECT
public:
    explicit TFRM_ExcelSeatSaveProc(QWidget* parent = nullptr);
};

extern TFRM_ExcelSeatSaveProc* FRM_ExcelSeatSaveProc;
