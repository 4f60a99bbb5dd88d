#pragma once
// The progress window of the export of one by-delegate sign-in task's detail (m_ID: the task).
#include "TFRM_ExcelProcBaseU.h"

class TFRM_ExcelFarSignSaveProc : public TFRM_ExcelProcBase {
    Q_OBJECT
public:
    explicit TFRM_ExcelFarSignSaveProc(QWidget* parent = nullptr);
};

extern TFRM_ExcelFarSignSaveProc* FRM_ExcelFarSignSaveProc;
