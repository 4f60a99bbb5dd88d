#include "TPlxFormU.h"

TPlxForm::TPlxForm(QWidget* parent, Qt::WindowFlags f) : QWidget(parent, f)
{
}

bool TPlxForm::WndProc(TWinMsgEvent&)
{
    return false;
}

bool TPlxForm::event(QEvent* e)
{
    if (TWinMsgEvent::IsWinMsg(e)) {
        auto* m = static_cast<TWinMsgEvent*>(e);
        WndProc(*m);
        m->Complete(m->Result);
        return true;
    }
    return QWidget::event(e);
}
