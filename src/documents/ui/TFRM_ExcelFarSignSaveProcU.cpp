/*
 * Starts its export with code 33546, carrying the file name and task id together.
 */
#include "TFRM_ExcelFarSignSaveProcU.h"

TFRM_ExcelFarSignSaveProc* FRM_ExcelFarSignSaveProc = nullptr;

TFRM_ExcelFarSignSaveProc::TFRM_ExcelFarSignSaveProc(QWidget* parent)
    : TFRM_ExcelProcBase({W_ExcelFarSignSaveProc, 33546, plxreports::pkSignInfo, true, true, 337, 75}, parent)
{
}
