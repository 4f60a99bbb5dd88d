#pragma once
// Progress of saving a key sign-in task's seat list (m_Param: the task id).
#include "TProcFormU.h"

class TFRM_MakeSeatSignDetail : public TProcForm {
    Q_OBJECT
public:
    explicit TFRM_MakeSeatSignDetail(QWidget* parent = nullptr);
    static TDef Definition();
};
