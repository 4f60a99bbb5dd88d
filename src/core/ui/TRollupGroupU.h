#pragma once
// A group box that the operator can roll up to its caption bar and unroll
// again with a click on the caption. Its children are placed by the window
// in group coordinates, as in a plain group box; rolled up, they are hidden
// and the group is only as high as its caption.
#include <QGroupBox>

class TRollupGroup : public QGroupBox {
    Q_OBJECT
public:
    TRollupGroup(const QString& title, int height, QWidget* parent = nullptr);

    static constexpr int kCaptionHeight = 20;

    bool RolledUp() const { return m_RolledUp; }
    void SetRolledUp(bool up);
    int FullHeight() const { return m_FullHeight; }
    // The height unrolled (taken at once unless rolled up).
    void SetFullHeight(int height);

signals:
    void RolledUpChanged(bool up);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int m_FullHeight;
    bool m_RolledUp = false;
};
