#pragma once
// The progress window of the seat import. The hall-plan editor sets
// m_FileName and shows it modally; showing it queues the import with the
// workbook's path. The gauge follows the read phase (rows read) and then the
// write phase (seats written); the window closes when the import is
// committed, or, when it failed, closes and tells the operator why (the
// seats are then as they were).
#include "TProcFormU.h"

#include <string>

class TFRM_SeatImportProc : public TProcForm {
    Q_OBJECT
public:
    explicit TFRM_SeatImportProc(QWidget* parent = nullptr);
    static TDef Definition();

    // The workbook to import; set by the caller before showing.
    std::string m_FileName;
    // The reason of the last failed import ("" after a success).
    const std::string& LastFailure() const { return m_LastFailure; }

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;

private:
    void CloseLater(const std::string& failure);
    std::string m_LastFailure;
};

extern TFRM_SeatImportProc* FRM_SeatImportProc;
