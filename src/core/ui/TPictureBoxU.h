#pragma once
// A picture drawn unscaled from the top-left corner. Where the box is larger
// than the picture, the picture's last column and row are drawn stretched
// into the rest, so a picture whose edges are plain fills any window.
#include <QPixmap>
#include <QWidget>

#include <string>

class TPictureBox : public QWidget {
    Q_OBJECT
public:
    explicit TPictureBox(QWidget* parent = nullptr);

    // False (keeping the picture it had) when the file cannot be read.
    bool LoadFromFile(const std::string& path);
    const QPixmap& Picture() const { return m_Picture; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_Picture;
};
