#pragma once
// The progress window of the agenda export.
#include "TFRM_ExcelProcBaseU.h"

class TFRM_ExcelMeetSaveProc : public TFRM_ExcelProcBase {
    Q_OBJECT
public:
    explicit TFRM_ExcelMeetSaveProc(QWidget* parent = nullptr);
};

extern TFRM_ExcelMeetSaveProc* FRM_ExcelMeetSaveProc;
