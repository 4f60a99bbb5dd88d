#pragma once
// The paint box of a seat map window: shows the map's off-screen picture at
// one plan unit per pixel, copied under the map's lock on every paint, and
// hands mouse presses on the plan to its window. A seat's tool tip is its
// whole caption (a delegate's name is cut to the seat's width on the plan).
#include <QWidget>

#include <functional>

class TEditArrange;

class TSeatMapBox : public QWidget {
    Q_OBJECT
public:
    explicit TSeatMapBox(QWidget* parent = nullptr);

    void SetMap(TEditArrange* map) { m_Map = map; }
    TEditArrange* Map() const { return m_Map; }

    // A mouse button pressed at a point of the plan.
    std::function<void(Qt::MouseButton button, int x, int y)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    TEditArrange* m_Map = nullptr;
};
