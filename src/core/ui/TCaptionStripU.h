#pragma once
// The caption strip of a small window without a system frame (the quick
// control panel, the status window): the title on the left, a close button
// on the right that closes (hides) the window, and a drag on the strip that
// moves the window while CanMove answers true. Place, when set, adjusts the
// place a drag would give the window (snapping it to a screen edge). The
// strip stays the same under any window manager or none.
#include <QPoint>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

class TCaptionStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 20;

    // A strip across the top of window, in the colour given (a style-sheet colour).
    TCaptionStrip(QWidget* window, const QString& color);

    void SetTitle(const QString& title);

    QLabel* Title = nullptr;
    QToolButton* Close = nullptr;
    std::function<bool()> CanMove;
    std::function<QPoint(const QPoint& topLeft)> Place;
    // Called when a drag that moved the window ends, with its new place.
    std::function<void()> Dropped;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QWidget* m_Window = nullptr;
    QPoint m_Offset;
    QPoint m_From;
    bool m_Dragging = false;
};
