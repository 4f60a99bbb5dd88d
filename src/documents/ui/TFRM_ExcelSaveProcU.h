#pragma once
// The progress window of the delegate export.
#include "TFRM_ExcelProcBaseU.h"

class TFRM_ExcelSaveProc : public TFRM_ExcelProcBase {
    Q_OBJECT
public:
    explicit TFRM_ExcelSaveProc(QWidget* parent = nullptr);
};

extern TFRM_ExcelSaveProc* FRM_ExcelSaveProc;
