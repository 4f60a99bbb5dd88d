/*
 * Configures the base window for start code 33452, whose done code is 33455.
 */
#include "TFRM_ExcelSeatSaveProcU.h"

TFRM_ExcelSeatSaveProc* FRM_ExcelSeatSaveProc = nullptr;

TFRM_ExcelSeatSaveProc::TFRM_ExcelSeatSaveProc(QWidget* parent)
    : TFRM_ExcelProcBase({W_ExcelSeatSaveProc, 33452, plxreports::pkFileName, false, false, 333, 66}, parent)
{
}
