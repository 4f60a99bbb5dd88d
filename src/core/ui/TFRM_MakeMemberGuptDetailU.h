#pragma once
// Progress of saving the members of delegate groups.
#include "TProcFormU.h"

class TFRM_MakeMemberGuptDetail : public TProcForm {
    Q_OBJECT
public:
    explicit TFRM_MakeMemberGuptDetail(QWidget* parent = nullptr);
    static TDef Definition();
};
