#pragma once
// A small picture preview: shows a picture held in a byte stream that its
// caller owns (a plain colour with a black frame when the stream is empty),
// loads a BMP or JPEG file into that stream (stored as BMP) or empties it.
// Load and Clear act on the stream of the last successful ShowPicture; with
// none they change nothing.
#include "TPlxFormU.h"

#include <QByteArray>

#include <string>

class QLabel;
class QPushButton;

class TFRM_PicView : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_PicView(QWidget* parent = nullptr);
    ~TFRM_PicView() override;

    int BuildControls();
    // colour: a stored colour 0x00BBGGRR. 1 shown, 0 no stream, -1 failure.
    int ShowPicture(QByteArray* stream, int colour);
    // 1 loaded, 0 no such file, -1 not a readable picture (stream unchanged).
    int LoadPictureFile(const std::string& fileName);
    int LoadClick();
    int ClearClick();

    QByteArray* m_Stream = nullptr;
    int m_Colour = 0;
    QLabel* m_Picture = nullptr;
    QPushButton* m_BtnLoad = nullptr;
    QPushButton* m_BtnClear = nullptr;
};
