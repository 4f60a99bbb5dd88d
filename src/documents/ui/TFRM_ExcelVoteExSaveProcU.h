#pragma once
// The progress window of the vote-result export.
#include "TFRM_ExcelProcBaseU.h"

class TFRM_ExcelVoteExSaveProc : public TFRM_ExcelProcBase {
    Q_OBJECT
public:
    explicit TFRM_ExcelVoteExSaveProc(QWidget* parent = nullptr);
};

extern TFRM_ExcelVoteExSaveProc* FRM_ExcelVoteExSaveProc;
