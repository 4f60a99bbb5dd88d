#pragma once
// A picture page: the picture stretched over the whole control, without
// keeping its aspect ratio. It holds the picture's bytes as given (a BMP or
// JPEG file image), so that what is stored is what was loaded; bytes that
// decode as neither are kept too, and the page then shows the default
// background instead.
#include <QImage>
#include <QWidget>

#include <string>

class TProjectPicture : public QWidget {
    Q_OBJECT
public:
    explicit TProjectPicture(QWidget* parent = nullptr);

    // Decodes a BMP, else a JPEG. A null image when neither reads it.
    static QImage Decode(const std::string& bytes);

    // The picture of these bytes; false when they decode as neither (the
    // default background shows, the bytes are kept).
    bool SetContent(const std::string& bytes);
    // SetContent on a page that says when it fails: 1 (also for bytes that
    // are no picture, which show the default background without a message);
    // a failure of its own shows the error box Msg71 and the default
    // background, and the answer is -1.
    int Show(const std::string& bytes);
    // Reads a picture file; false (the picture unchanged) when the file
    // cannot be read or holds no BMP or JPEG picture.
    bool LoadFile(const std::string& path);
    // The default background picture (a BMP file); empty when it is missing.
    void SetDefaultPath(const std::string& path) { m_DefaultPath = path; }
    void LoadDefault();
    // The program's background picture (Images/Pic_BackGround.bmp) as the
    // default, shown now.
    void UseProgramBackground();

    const std::string& Bytes() const { return m_Bytes; }
    const QImage& Image() const { return m_Shown; }

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    std::string m_Bytes;
    QImage m_Shown;
    std::string m_DefaultPath;
};
