#pragma once
// The progress window of the export of one proposal's vote detail (m_ID: the proposal).
#include "TFRM_ExcelProcBaseU.h"

class TFRM_ExcelVoteSaveProc : public TFRM_ExcelProcBase {
    Q_OBJECT
public:
    explicit TFRM_ExcelVoteSaveProc(QWidget* parent = nullptr);
};

extern TFRM_ExcelVoteSaveProc* FRM_ExcelVoteSaveProc;
