/*
 * Starts its export with code 33463 and follows progress codes 33464 to 33466.
 */
#include "TFRM_ExcelMeetSaveProcU.h"

TFRM_ExcelMeetSaveProc* FRM_ExcelMeetSaveProc = nullptr;

TFRM_ExcelMeetSaveProc::TFRM_ExcelMeetSaveProc(QWidget* parent)
    : TFRM_ExcelProcBase({W_ExcelMeetSaveProc, 33463, plxreports::pkFileName, false, false, 337, 75}, parent)
{
}
