#pragma once
// Progress of saving the recorded vote details: one begin, steps and done per
// proposal, then its own close code after the last proposal.
#include "TProcFormU.h"

class TFRM_SaveVoteDetailProc : public TProcForm {
    Q_OBJECT
public:
    explicit TFRM_SaveVoteDetailProc(QWidget* parent = nullptr);
    static TDef Definition();
};
