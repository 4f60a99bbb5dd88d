#pragma once
// The progress window of the export of one key sign-in task's detail (m_ID: the task).
#include "TFRM_ExcelProcBaseU.h"

class TFRM_ExcelSignSaveProc : public TFRM_ExcelProcBase {
    Q_OBJECT
public:
    explicit TFRM_ExcelSignSaveProc(QWidget* parent = nullptr);
};

extern TFRM_ExcelSignSaveProc* FRM_ExcelSignSaveProc;
