/*
 * Fills the three callbacks of the sign-in window's door panel. Each looks up g_DoorDisplay when
 * it is called, so without a display it does nothing.
 */
#include "TDoorPanelLinkU.h"

#include "TDoorDisplayU.h"
#include "TFRM_SignControlU.h"
#include "VaruU.h"

namespace plxdoorsui {
void LinkSignControl()
{
    TFRM_SignControl::DoorPanel.Redraw = [] {
        if (g_DoorDisplay)
            g_DoorDisplay->Redraw();
    };
    TFRM_SignControl::DoorPanel.DrawLamps = [] {
        if (g_DoorDisplay)
            g_DoorDisplay->DrawOnlineLamps();
    };
    TFRM_SignControl::DoorPanel.Paint = [](QPainter& p, const QRect& rect) {
        if (g_DoorDisplay)
            g_DoorDisplay->Paint(p, rect);
    };
}
}
