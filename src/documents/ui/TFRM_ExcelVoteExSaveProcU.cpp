/*
 * Configures the base window for start code 33471, leaving the old text uncleared on show.
 */
#include "TFRM_ExcelVoteExSaveProcU.h"

TFRM_ExcelVoteExSaveProc* FRM_ExcelVoteExSaveProc = nullptr;

TFRM_ExcelVoteExSaveProc::TFRM_ExcelVoteExSaveProc(QWidget* parent)
    : TFRM_ExcelProcBase({W_ExcelVoteExSaveProc, 33471, plxreports::pkFileName, false, false, 337, 75}, parent)
{
}
