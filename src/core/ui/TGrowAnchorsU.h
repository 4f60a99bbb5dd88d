#pragma once
// Growth for windows whose controls stand at fixed places of a design size:
// on a larger screen the controls registered here follow the window's extra
// width and height by the shares given, so that lists and pages grow with
// the window instead of leaving the rest of the screen blank. Each control
// keeps the rectangle it had when it was registered (register it once the
// window is built and its captions are in place) and gets, for an extra
// width dw and height dh beyond the design size: its left edge moved by
// X * dw, its top by Y * dh, its width grown by W * dw and its height by
// H * dh. A window at its design size or smaller shows the design
// rectangles (its scroll areas scroll).
//
// A control that a layout places keeps its place; only its size follows,
// as a fixed width or height grown by its shares.
#include <QPointer>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

class TGrowAnchors {
public:
    struct TShare {
        double X = 0, Y = 0, W = 0, H = 0;
    };

    explicit TGrowAnchors(QSize design) : m_Design(design) {}

    void Add(QWidget* w, TShare share);
    // Places every registered control for the window's client size.
    void Apply(QSize size);
    QSize Design() const { return m_Design; }

private:
    struct TAnchor {
        QPointer<QWidget> Widget;
        QRect Design;
        TShare Share;
        bool InLayout = false;
    };
    QSize m_Design;
    std::vector<TAnchor> m_Anchors;
};
