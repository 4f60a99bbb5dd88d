/*
 * Paints small icons chosen by name, with vector strokes and fills instead of image files. Draw
 * maps a grid of 100 by 100 units onto the caller's box, so the coordinates in its branches and in
 * the helpers are grid units, with y growing downwards. The helpers draw the compound shapes and
 * set pen and brush for themselves, leaving them changed. A branch that draws on after a helper or
 * a filled shape therefore inherits those settings unless it sets its own. The caller's painter
 * state is put back at the end.
 */
#include "Glyphs.h"

#include <QPainterPath>
#include <QtMath>

namespace glyph {
namespace {
// Round caps reach half the pen width beyond each end point, so strokes that share an end point
// join without a notch.
QPen Stroke(const QColor& ink, qreal w)
{
    QPen pen(ink, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// cx is the middle axis and top the upper edge of the head. The figure is 44 units wide and 53
// high times scale: a head of 22, a gap of 5 and shoulders of 26. The width w counts only for the
// outlined form.
void Person(QPainter& p, qreal cx, qreal top, qreal scale, bool filled, const QColor& ink, qreal w)
{
    // head
    QRectF head(cx - 11 * scale, top, 22 * scale, 22 * scale);
    // shoulders
    QPainterPath body;
    qreal by = top + 27 * scale;
    body.moveTo(cx - 22 * scale, by + 26 * scale);
    // Two curves mirrored about cx run from the left hem over the neck to the right hem; closing
    // the path draws the straight lower edge.
    body.cubicTo(cx - 22 * scale, by + 4 * scale, cx - 12 * scale, by, cx, by);
    body.cubicTo(cx + 12 * scale, by, cx + 22 * scale, by + 4 * scale, cx + 22 * scale, by + 26 * scale);
    body.closeSubpath();
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(head);
        p.drawPath(body);
    } else {
        p.setPen(Stroke(ink, w));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(head);
        p.drawPath(body);
    }
}

void Cylinder(QPainter& p, qreal x, qreal y, qreal wdt, qreal hgt, const QColor& ink, qreal w)
{
    // The rims are ellipses of height 2 * ry, and the straight walls run between their centre
    // lines. A width of 48 gives ry = 8.64.
    qreal ry = wdt * 0.18;
    p.setPen(Stroke(ink, w));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(x, y, wdt, 2 * ry));
    QPainterPath side;
    side.moveTo(x, y + ry);
    side.lineTo(x, y + hgt - ry);
    // Qt counts angles counter-clockwise from three o'clock, so 180 plus 180 goes from the left
    // end through the bottom to the right end. The arc starts where the wall ended, so no extra
    // joining line appears.
    side.arcTo(QRectF(x, y + hgt - 2 * ry, wdt, 2 * ry), 180, 180);
    side.lineTo(x + wdt, y + ry);
    p.drawPath(side);
    QPainterPath mid;
    mid.moveTo(x, y + hgt / 2);
    mid.arcTo(QRectF(x, y + hgt / 2 - ry, wdt, 2 * ry), 180, 180);
    p.drawPath(mid);
}

void Gear(QPainter& p, qreal cx, qreal cy, qreal r, const QColor& ink, qreal w, int teeth = 8)
{
    QPainterPath path;
    const qreal rIn = r * 0.78, rOut = r;
    // Four points make a tooth: phases 1 and 2 lie on the outer radius, 0 and 3 on the inner one,
    // and the steps between them form the flanks. Eight teeth give 32 steps of 11.25 degrees,
    // starting at the top.
    const int n = teeth * 4;
    for (int i = 0; i <= n; ++i) {
        qreal a = (2 * M_PI * i) / n - M_PI / 2;
        int phase = i % 4;
        qreal rr = (phase == 1 || phase == 2) ? rOut : rIn;
        QPointF pt(cx + rr * std::cos(a), cy + rr * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    p.setPen(Stroke(ink, w));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.drawEllipse(QPointF(cx, cy), r * 0.32, r * 0.32);
}

void Check(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& ink, qreal w)
{
    p.setPen(Stroke(ink, w));
    p.setBrush(Qt::NoBrush);
    // One path instead of two lines, so the corner at b gets a round join and translucent ink is
    // not laid on twice there.
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    p.drawPath(path);
}

void Mic(QPainter& p, qreal cx, qreal top, qreal s, const QColor& ink, qreal w)
{
    p.setPen(Stroke(ink, w));
    p.setBrush(Qt::NoBrush);
    // The corner radius is half the width, which turns both ends of the body into half circles.
    p.drawRoundedRect(QRectF(cx - 11 * s, top, 22 * s, 40 * s), 11 * s, 11 * s);
    QPainterPath cup;
    cup.moveTo(cx - 20 * s, top + 26 * s);
    // The curve's lowest point is at about top + 45.5 * s, which is why the stem below starts at
    // 46.
    cup.cubicTo(cx - 20 * s, top + 52 * s, cx + 20 * s, top + 52 * s, cx + 20 * s, top + 26 * s);
    p.drawPath(cup);
    p.drawLine(QPointF(cx, top + 46 * s), QPointF(cx, top + 58 * s));
    p.drawLine(QPointF(cx - 12 * s, top + 58 * s), QPointF(cx + 12 * s, top + 58 * s));
}
}

// A name that matches no branch paints nothing, and the painter still comes back as it was.
void Draw(QPainter& p, const QString& name, const QRectF& box, const QColor& ink, qreal weight)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(box.topLeft());
    // The axes scale separately, so a box that is not square stretches the shapes and their
    // strokes. A weight of 1 is a pen of 7 units, or 2.24 pixels in a box of 32.
    p.scale(box.width() / 100.0, box.height() / 100.0);
    const qreal w = 7.0 * weight;
    p.setPen(Stroke(ink, w));
    p.setBrush(Qt::NoBrush);

    if (name == "info") {
        // A sheet with a folded corner and text lines.
        QPainterPath sheet;
        sheet.moveTo(24, 10);
        sheet.lineTo(62, 10);
        sheet.lineTo(78, 26);
        sheet.lineTo(78, 90);
        sheet.lineTo(24, 90);
        sheet.closeSubpath();
        p.drawPath(sheet);
        p.drawLine(QPointF(62, 10), QPointF(62, 26));
        p.drawLine(QPointF(62, 26), QPointF(78, 26));
        // The lines stand at y = 42, 54, 66 and 78; the last one stops at 55 instead of 67, like
        // the end of a paragraph.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(35, 42 + i * 12), QPointF(i == 3 ? 55 : 67, 42 + i * 12));
    } else if (name == "hall") {
        // The rostrum and rows of seats.
        QPainterPath desk;
        desk.moveTo(22, 24);
        desk.quadTo(50, 8, 78, 24);
        p.drawPath(desk);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The first row has three seats, moved right by 11 to sit roughly in the middle above the
        // rows of four.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4 - (r == 0 ? 1 : 0); ++c) {
                qreal off = r == 0 ? 11 : 0;
                p.drawRoundedRect(QRectF(17 + off + c * 18, 38 + r * 19, 13, 12), 3, 3);
            }
    } else if (name == "people" || name == "group") {
        Person(p, 36, 16, 0.95, false, ink, w);
        Person(p, 66, 26, 0.95, false, ink, w);
        if (name == "group") {
            p.setPen(Stroke(ink, w * 0.8));
            p.drawLine(QPointF(18, 92), QPointF(86, 92));
        }
    } else if (name == "signin") {
        // A clipboard with a tick.
        p.drawRoundedRect(QRectF(22, 16, 56, 76), 6, 6);
        p.drawRoundedRect(QRectF(38, 9, 24, 14), 4, 4);
        Check(p, QPointF(34, 55), QPointF(46, 68), QPointF(68, 40), ink, w * 1.15);
    } else if (name == "vote") {
        // A ballot going into a box.
        p.drawRect(QRectF(16, 52, 68, 38));
        p.drawLine(QPointF(34, 52), QPointF(66, 52));
        p.drawRoundedRect(QRectF(34, 12, 32, 40), 3, 3);
        Check(p, QPointF(41, 32), QPointF(48, 40), QPointF(60, 24), ink, w * 0.8);
        p.drawLine(QPointF(30, 71), QPointF(70, 71));
    } else if (name == "mic") {
        Mic(p, 50, 12, 1.2, ink, w);
    } else if (name == "backup") {
        // The cylinder ends at x = 62, which leaves the right side free for the arrow.
        Cylinder(p, 14, 14, 48, 62, ink, w);
        p.drawLine(QPointF(76, 40), QPointF(76, 84));
        // Check serves as an arrowhead here: its middle point is the lowest and lies just below
        // the end of the shaft.
        Check(p, QPointF(64, 72), QPointF(76, 86), QPointF(88, 72), ink, w);
    } else if (name == "restore") {
        Cylinder(p, 14, 14, 48, 62, ink, w);
        QPainterPath arc;
        // arcMoveTo goes to the start without drawing a line from the origin. The sweep runs from
        // 200 to 450 degrees, which is the top of the circle, at (74, 44).
        arc.arcMoveTo(QRectF(56, 44, 36, 36), 200);
        arc.arcTo(QRectF(56, 44, 36, 36), 200, 250);
        p.drawPath(arc);
        // Taken from the path, so the arrowhead follows if the arc is changed.
        QPointF tip = arc.currentPosition();
        p.drawLine(tip, tip + QPointF(-12, -2));
        p.drawLine(tip, tip + QPointF(1, -12));
    } else if (name == "report") {
        p.drawLine(QPointF(14, 88), QPointF(88, 88));
        p.drawLine(QPointF(14, 88), QPointF(14, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The three bars share a foot at y = 82, clear of the axis stroke around 88.
        p.drawRoundedRect(QRectF(24, 56, 13, 26), 2, 2);
        p.drawRoundedRect(QRectF(44, 36, 13, 46), 2, 2);
        p.drawRoundedRect(QRectF(64, 22, 13, 60), 2, 2);
    } else if (name == "usermgr") {
        Person(p, 40, 14, 1.0, false, ink, w);
        // a key
        p.setPen(Stroke(ink, w * 0.9));
        p.drawEllipse(QPointF(74, 62), 9, 9);
        p.drawLine(QPointF(74, 71), QPointF(74, 92));
        p.drawLine(QPointF(74, 84), QPointF(82, 84));
        p.drawLine(QPointF(74, 91), QPointF(80, 91));
    } else if (name == "gear") {
        Gear(p, 50, 50, 38, ink, w);
    } else if (name == "power") {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(16, 18, 68, 68), 60);
        // The negative sweep runs clockwise from 60 to -240 degrees, that is 120, leaving a gap of
        // 60 degrees centred on the top for the vertical line.
        arc.arcTo(QRectF(16, 18, 68, 68), 60, -300);
        p.drawPath(arc);
        p.drawLine(QPointF(50, 10), QPointF(50, 46));
    } else if (name == "usercheck") {
        Person(p, 42, 14, 1.05, false, ink, w);
        Check(p, QPointF(60, 72), QPointF(70, 82), QPointF(90, 58), ink, w * 1.1);
    } else if (name == "loadcfg") {
        Cylinder(p, 12, 16, 46, 58, ink, w);
        Gear(p, 70, 66, 20, ink, w * 0.85, 7);
    } else if (name == "ready") {
        // A flag on a pole.
        p.drawLine(QPointF(26, 12), QPointF(26, 92));
        QPainterPath flag;
        flag.moveTo(26, 16);
        flag.cubicTo(44, 8, 56, 26, 80, 16);
        flag.lineTo(80, 52);
        // The lower edge is the upper curve moved down by 36 and walked backwards, so the cloth
        // keeps the same height along its wave.
        flag.cubicTo(56, 62, 44, 44, 26, 52);
        flag.closeSubpath();
        p.setBrush(Qt::NoBrush);
        p.drawPath(flag);
    } else if (name == "headset") {
        QPainterPath band;
        band.moveTo(20, 58);
        band.cubicTo(20, 10, 80, 10, 80, 58);
        p.drawPath(band);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The filled pads cover both ends of the band, which stop at y = 58 inside them.
        p.drawRoundedRect(QRectF(12, 52, 18, 30), 6, 6);
        p.drawRoundedRect(QRectF(70, 52, 18, 30), 6, 6);
        // The pads switched the pen off, so the boom needs a new one.
        p.setPen(Stroke(ink, w * 0.7));
        p.setBrush(Qt::NoBrush);
        QPainterPath boom;
        boom.moveTo(22, 82);
        boom.quadTo(26, 94, 44, 92);
        p.drawPath(boom);
    } else if (name == "star") {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            qreal a = -M_PI / 2 + i * M_PI / 5;
            // Ten points 36 degrees apart alternate between the radii 42 and 18. With the centre
            // at y = 54 the star reaches from 12 to about 88, which leaves equal margins above and
            // below.
            qreal r = (i % 2 == 0) ? 42 : 18;
            QPointF pt(50 + r * std::cos(a), 54 + r * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(star);
    } else if (name == "card") {
        p.drawRoundedRect(QRectF(10, 24, 80, 54), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(20, 36, 18, 14), 3, 3);
        p.setPen(Stroke(ink, w * 0.7));
        p.drawLine(QPointF(20, 64), QPointF(58, 64));
    } else if (name == "calendar") {
        p.drawRoundedRect(QRectF(14, 20, 72, 68), 6, 6);
        p.drawLine(QPointF(14, 40), QPointF(86, 40));
        p.drawLine(QPointF(32, 10), QPointF(32, 28));
        p.drawLine(QPointF(68, 10), QPointF(68, 28));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(26 + c * 18, 50 + r * 17, 10, 9));
    } else if (name == "seat") {
        // A chair seen from the front.
        p.drawRoundedRect(QRectF(26, 12, 48, 42), 8, 8);
        p.drawRoundedRect(QRectF(18, 54, 64, 14), 5, 5);
        p.drawLine(QPointF(28, 68), QPointF(26, 90));
        p.drawLine(QPointF(72, 68), QPointF(74, 90));
    } else if (name == "device") {
        // A door terminal with a card slot and a screen.
        p.drawRoundedRect(QRectF(24, 8, 52, 84), 8, 8);
        p.drawRect(QRectF(34, 20, 32, 24));
        p.drawLine(QPointF(38, 62), QPointF(62, 62));
        p.drawLine(QPointF(38, 76), QPointF(62, 76));
    } else if (name == "command") {
        // A projection screen on a stand.
        p.drawRect(QRectF(10, 14, 80, 52));
        p.drawLine(QPointF(50, 66), QPointF(50, 82));
        p.drawLine(QPointF(30, 92), QPointF(50, 82));
        p.drawLine(QPointF(70, 92), QPointF(50, 82));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        QPainterPath play;
        // The triangle's middle height, 40, is that of the screen, which spans 14 to 66.
        play.moveTo(42, 28);
        play.lineTo(62, 40);
        play.lineTo(42, 52);
        play.closeSubpath();
        p.drawPath(play);
    } else if (name == "male") {
        p.drawEllipse(QPointF(42, 58), 24, 24);
        // The shaft starts on the circle's rim at 45 degrees: 24 * 0.707 is about 17, so 42 + 17
        // and 58 - 17.
        p.drawLine(QPointF(59, 41), QPointF(84, 16));
        p.drawLine(QPointF(62, 16), QPointF(84, 16));
        p.drawLine(QPointF(84, 16), QPointF(84, 38));
    } else if (name == "female") {
        p.drawEllipse(QPointF(50, 38), 24, 24);
        p.drawLine(QPointF(50, 62), QPointF(50, 94));
        p.drawLine(QPointF(36, 80), QPointF(64, 80));
    } else if (name == "user") {
        Person(p, 50, 12, 1.35, true, ink, w);
    }
    // Every branch must run through to this call; an early return would leave the caller with the
    // scaled grid and a changed pen.
    p.restore();
}
}
