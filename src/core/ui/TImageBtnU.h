#pragma once
// A picture button: one picture while up, another while held down; a button
// without pictures draws nothing but still answers clicks.
#include <QAbstractButton>
#include <QPixmap>

#include <string>

class TImageBtn : public QAbstractButton {
    Q_OBJECT
public:
    explicit TImageBtn(QWidget* parent = nullptr);

    // Each answers false (and keeps no picture) when the file cannot be read.
    bool LoadImage(const std::string& path);
    bool LoadImageDown(const std::string& path);
    const QPixmap& Image() const { return m_Image; }
    const QPixmap& ImageDown() const { return m_ImageDown; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_Image;
    QPixmap m_ImageDown;
};
