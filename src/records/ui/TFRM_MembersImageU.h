#pragma once
// A picture of the delegate editor: the picture stretched over the whole
// box, drawn the same whether the box is enabled or not. A right-button
// press on an enabled box is reported.
#include <QImage>
#include <QWidget>

class TFRM_MembersImage : public QWidget {
    Q_OBJECT
public:
    explicit TFRM_MembersImage(QWidget* parent = nullptr);

    void SetImage(const QImage& img);
    void Clear();
    const QImage& Image() const { return m_Image; }
    bool Empty() const { return m_Image.isNull(); }

signals:
    void RightPressed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QImage m_Image;
};
