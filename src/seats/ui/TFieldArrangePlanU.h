#pragma once
// The plan of the hall-plan editor: a widget the size of the hall that shows
// the editor map's off-screen picture (its owner paints it, see OnPaint) and,
// over it, the outlines of what is being dragged: dotted outlines of seats
// being moved or of a seat tool, and one solid rectangle for a rubber band or
// a resize. The outlines are drawn inverted (not-xor), so they show on any
// background; they live only on the screen, never in the map's picture, and
// setting new ones repaints just the part of the plan they cover.
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

class TFieldArrangePlan : public QWidget {
    Q_OBJECT
public:
    explicit TFieldArrangePlan(QWidget* parent = nullptr);

    // Paints the plan inside the rectangle (plan coordinates).
    std::function<void(QPainter&, const QRect&)> OnPaint;
    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseMove;
    std::function<void(QMouseEvent*)> OnMouseUp;

    // Outlines by their corners (left, top, right, bottom), as the seats
    // keep their rectangles.
    void SetOutlines(std::vector<QRect> dotted, QRect solid = QRect());
    void ClearOutlines() { SetOutlines({}, QRect()); }
    const std::vector<QRect>& DottedOutlines() const { return m_Dotted; }
    const QRect& SolidOutline() const { return m_Solid; }
    bool HasOutlines() const { return !m_Dotted.empty() || !m_Solid.isNull(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QRect Bounds() const;
    std::vector<QRect> m_Dotted;
    QRect m_Solid;
};
