#pragma once
// The progress window of the export of the delegates not signed in for one key sign-in task (m_ID: the task).
#include "TFRM_ExcelProcBaseU.h"

class TFRM_ExcelUnSignSaveProc : public TFRM_ExcelProcBase {
    Q_OBJECT
public:
    explicit TFRM_ExcelUnSignSaveProc(QWidget* parent = nullptr);
};

extern TFRM_ExcelUnSignSaveProc* FRM_ExcelUnSignSaveProc;
