#pragma once
// A colour swatch of the display-settings windows: the whole control filled
// with its colour inside a black one-pixel outline. Colours are kept as the
// program stores them, 0x00BBGGRR.
#include <QWidget>

class TColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget* parent = nullptr, int stored = 0xFFFFFF);

    int Stored() const { return m_Stored; }
    void SetStored(int stored);

    static QColor ToQColor(int stored);
    static int FromQColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_Stored;
};
