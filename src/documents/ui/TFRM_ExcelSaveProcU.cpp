/*
 * Configures the base window for start code 33448, with its text cleared on show.
 */
#include "TFRM_ExcelSaveProcU.h"

TFRM_ExcelSaveProc* FRM_ExcelSaveProc = nullptr;

TFRM_ExcelSaveProc::TFRM_ExcelSaveProc(QWidget* parent)
    : TFRM_ExcelProcBase({W_ExcelSaveProc, 33448, plxreports::pkFileName, false, true, 333, 66}, parent)
{
}
