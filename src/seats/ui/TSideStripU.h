#pragma once
// The strip at the right edge of a seat-map window: a narrow column with a
// picture that hides the window's side panel (the picture then becomes
// Images/Open.bmp) and shows it again (Images/hide.bmp); the picture stays
// at the strip's middle height. The strip stays at the window's right edge.
#include <QWidget>

class QLabel;

class TSideStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 12;

    // panel: the side panel the picture hides and shows (not owned).
    explicit TSideStrip(QWidget* panel, QWidget* parent = nullptr);

    // Hides a shown panel or shows a hidden one. 1.
    int Toggle();
    QLabel* Picture() const { return m_Picture; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* m_Panel;
    QLabel* m_Picture = nullptr;
};
