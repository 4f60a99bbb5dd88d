#pragma once
// The progress window of the sign-in result export.
#include "TFRM_ExcelProcBaseU.h"

class TFRM_ExcelSignExSaveProc : public TFRM_ExcelProcBase {
    Q_OBJECT
public:
    explicit TFRM_ExcelSignExSaveProc(QWidget* parent = nullptr);
};

extern TFRM_ExcelSignExSaveProc* FRM_ExcelSignExSaveProc;
