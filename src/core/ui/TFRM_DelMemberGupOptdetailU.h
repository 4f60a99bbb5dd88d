#pragma once
// Progress of removing members from delegate groups.
#include "TProcFormU.h"

class TFRM_DelMemberGupOptdetail : public TProcForm {
    Q_OBJECT
public:
    explicit TFRM_DelMemberGupOptdetail(QWidget* parent = nullptr);
    static TDef Definition();
};
