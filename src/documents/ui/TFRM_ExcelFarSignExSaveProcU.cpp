/*
 * Starts its export with code 33551, carrying a file name, and follows 33552 to 33554.
 */
#include "TFRM_ExcelFarSignExSaveProcU.h"

TFRM_ExcelFarSignExSaveProc* FRM_ExcelFarSignExSaveProc = nullptr;

TFRM_ExcelFarSignExSaveProc::TFRM_ExcelFarSignExSaveProc(QWidget* parent)
    : TFRM_ExcelProcBase({W_ExcelFarSignExSaveProc, 33551, plxreports::pkFileName, true, true, 337, 75}, parent)
{
}
