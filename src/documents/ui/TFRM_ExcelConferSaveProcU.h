#pragma once
// The progress window of the proposal export.
#include "TFRM_ExcelProcBaseU.h"

class TFRM_ExcelConferSaveProc : public TFRM_ExcelProcBase {
    Q_OBJECT
public:
    explicit TFRM_ExcelConferSaveProc(QWidget* parent = nullptr);
};

extern TFRM_ExcelConferSaveProc* FRM_ExcelConferSaveProc;
