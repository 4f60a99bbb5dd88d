/*
 * Sets the shared progress window to start code 33467, answered by 33468 to 33470.
 */
#include "TFRM_ExcelConferSaveProcU.h"

TFRM_ExcelConferSaveProc* FRM_ExcelConferSaveProc = nullptr;

TFRM_ExcelConferSaveProc::TFRM_ExcelConferSaveProc(QWidget* parent)
    : TFRM_ExcelProcBase({W_ExcelConferSaveProc, 33467, plxreports::pkFileName, false, false, 337, 75}, parent)
{
}
