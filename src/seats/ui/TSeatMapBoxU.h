#pragma once
// The paint box of a seat map window: shows the map's off-screen picture at
// one plan unit per pixel, copied under the map's lock on every paint, and
// hands mouse presses on the plan to its window. A seat's tool tip is its
// whole caption (a delegate's name is cut to the seat's width on the plan).
#include <QWidget>

#include <functional>

class QScrollArea;
class TEditArrange;

class TSeatMapBox : public QWidget {
    Q_OBJECT
public:
    explicit TSeatMapBox(QWidget* parent = nullptr);

    void SetMap(TEditArrange* map) { m_Map = map; }
    TEditArrange* Map() const { return m_Map; }

    // A paint box of the map in a scroll area of its own (both bars always
    // shown), which the window lays out; the box is not resized with it.
    static TSeatMapBox* InScrollArea(TEditArrange* map, QWidget* parent, QScrollArea*& area);
    // Grows the map's hall to its extent and gives the box the hall size
    // (0 x 0 when the map's lock cannot be had, or there is no map). 1.
    int SizeToHall();
    // The hall plan again: the map's hall size and background from M13, its
    // extent, every seat drawn; then sized and painted. 1, 0 without a map.
    int ReloadHall();

    // A mouse button pressed at a point of the plan.
    std::function<void(Qt::MouseButton button, int x, int y)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    TEditArrange* m_Map = nullptr;
};
