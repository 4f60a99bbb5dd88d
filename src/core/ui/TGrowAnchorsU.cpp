/*
 * Add records each control's rectangle and whether its parent's layout holds it. Apply works out
 * new sizes from those records, not from the current geometry, so repeated resizes add up neither
 * growth nor rounding.
 */
#include "TGrowAnchorsU.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
bool PlacedByLayout(QWidget* w)
{
    QWidget* parent = w->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(w) >= 0;
}

int Share(double share, int extra)
{
    // Rounds to the nearest pixel, halves away from zero: a share of 0.5 of 101 extra pixels gives
    // 51.
    return int(std::lround(share * extra));
}
}

void TGrowAnchors::Add(QWidget* w, TShare share)
{
    if (!w)
        return;
    m_Anchors.push_back({w, w->geometry(), share, PlacedByLayout(w)});
}

void TGrowAnchors::Apply(QSize size)
{
    const int dw = std::max(0, size.width() - m_Design.width());
    const int dh = std::max(0, size.height() - m_Design.height());
    for (const TAnchor& a : m_Anchors) {
        QWidget* w = a.Widget;
        // The QPointer turns null once its control is destroyed.
        if (!w)
            continue;
        const int width = a.Design.width() + Share(a.Share.W, dw);
        const int height = a.Design.height() + Share(a.Share.H, dh);
        if (a.InLayout) {
            if (a.Share.W != 0)
                w->setFixedWidth(width);
            if (a.Share.H != 0)
                w->setFixedHeight(height);
            continue;
        }
        w->setGeometry(a.Design.x() + Share(a.Share.X, dw), a.Design.y() + Share(a.Share.Y, dh), width, height);
    }
}
