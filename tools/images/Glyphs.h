#pragma once
// Line-art symbols of the program's pictures, drawn in one ink colour into a
// square box (designed on a 100 x 100 grid).
#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace glyph {
// Known names: info, hall, people, signin, vote, mic, backup, restore,
// report, usermgr, gear, power, usercheck, loadcfg, ready, headset, star,
// card, calendar, seat, device, command, group, male, female, user.
void Draw(QPainter& p, const QString& name, const QRectF& box, const QColor& ink, qreal weight = 1.0);
}
