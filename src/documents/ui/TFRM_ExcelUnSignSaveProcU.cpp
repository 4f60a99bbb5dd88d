/*
 * Configures the base window for start code 33501, sharing the pkSignInfo payload kind with 33479.
 */
#include "TFRM_ExcelUnSignSaveProcU.h"

TFRM_ExcelUnSignSaveProc* FRM_ExcelUnSignSaveProc = nullptr;

TFRM_ExcelUnSignSaveProc::TFRM_ExcelUnSignSaveProc(QWidget* parent)
    : TFRM_ExcelProcBase({W_ExcelUnSignSaveProc, 33501, plxreports::pkSignInfo, false, true, 337, 75}, parent)
{
}
