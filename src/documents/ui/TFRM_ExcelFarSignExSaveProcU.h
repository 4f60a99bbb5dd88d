#pragma once
// The progress window of the by-delegate sign-in result export.
#include "TFRM_ExcelProcBaseU.h"

class TFRM_ExcelFarSignExSaveProc : public TFRM_ExcelProcBase {
    Q_OBJECT
public:
    explicit TFRM_ExcelFarSignExSaveProc(QWidget* parent = nullptr);
};

extern TFRM_ExcelFarSignExSaveProc* FRM_ExcelFarSignExSaveProc;
