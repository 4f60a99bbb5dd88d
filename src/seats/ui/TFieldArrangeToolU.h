#pragma once
// A seat tool of the hall-plan editor's tool panel: the picture of a
// chairman or delegate unit that the operator drags onto the plan. The drag
// is the program's own, in-process one: a left press and a move of one
// pixel start it; every move and the release are handed to the owner with
// the pointer's global position, which tells the plan what lies under it.
#include <QLabel>

#include <functional>

class TFieldArrangeTool : public QLabel {
    Q_OBJECT
public:
    TFieldArrangeTool(int kind, QWidget* parent = nullptr);

    int Kind() const { return m_Kind; }
    bool Dragging() const { return m_Dragging; }
    // Ends a drag without a drop (Esc); the moves until the release are
    // ignored.
    void CancelDrag();

    // The drag started, moved, ended by a release (global positions).
    std::function<void(TFieldArrangeTool*, QPoint)> OnDragMove;
    std::function<void(TFieldArrangeTool*, QPoint)> OnDragEnd;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int m_Kind;
    bool m_Armed = false;
    bool m_Dragging = false;
    QPoint m_PressPos;
};
