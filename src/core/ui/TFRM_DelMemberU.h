#pragma once
// Progress of deleting delegates; each step shows the caption text and a
// blank.
#include "TProcFormU.h"

class TFRM_DelMember : public TProcForm {
    Q_OBJECT
public:
    explicit TFRM_DelMember(QWidget* parent = nullptr);
    static TDef Definition();
};
