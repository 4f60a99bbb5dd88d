/*
 * Configures the base window for start code 33475, with the pkVoteInfo payload kind.
 */
#include "TFRM_ExcelVoteSaveProcU.h"

TFRM_ExcelVoteSaveProc* FRM_ExcelVoteSaveProc = nullptr;

TFRM_ExcelVoteSaveProc::TFRM_ExcelVoteSaveProc(QWidget* parent)
    : TFRM_ExcelProcBase({W_ExcelVoteSaveProc, 33475, plxreports::pkVoteInfo, false, true, 337, 75}, parent)
{
}
