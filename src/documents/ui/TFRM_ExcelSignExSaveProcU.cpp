/*
 * Configures the base window for start code 33496, with a file-name payload and text clearing.
 */
#include "TFRM_ExcelSignExSaveProcU.h"

TFRM_ExcelSignExSaveProc* FRM_ExcelSignExSaveProc = nullptr;

TFRM_ExcelSignExSaveProc::TFRM_ExcelSignExSaveProc(QWidget* parent)
    : TFRM_ExcelProcBase({W_ExcelSignExSaveProc, 33496, plxreports::pkFileName, false, true, 337, 75}, parent)
{
}
