/*
 * Configures the base window for start code 33479, with the pkSignInfo payload kind.
 */
#include "TFRM_ExcelSignSaveProcU.h"

TFRM_ExcelSignSaveProc* FRM_ExcelSignSaveProc = nullptr;

TFRM_ExcelSignSaveProc::TFRM_ExcelSignSaveProc(QWidget* parent)
    : TFRM_ExcelProcBase({W_ExcelSignSaveProc, 33479, plxreports::pkSignInfo, false, true, 337, 75}, parent)
{
}
