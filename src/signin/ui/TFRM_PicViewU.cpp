/*
 * Previews a picture held in the caller's byte array and lets the user replace or empty those
 * bytes. ShowPicture decodes the bytes and remembers the pointer and the colour; LoadClick and
 * ClearClick change the bytes through that pointer and call ShowPicture again to redraw. The
 * pointer is kept without ownership, so the array has to outlive its use by this window.
 */
#include "TFRM_PicViewU.h"

#include "TFormBuildU.h"
#include "SigninFormsU.h"
#include "TCheckListDlgU.h"
#include "TFRM_MembersPhotoU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TPendingStoreU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <exception>
#include <filesystem>

using plxui::Q;

namespace {
constexpr int kBoxW = 450, kBoxH = 300;
}

TFRM_PicView::TFRM_PicView(QWidget* parent) : TPlxForm(parent, Qt::Dialog)
{
    try {
        BuildControls();
    } catch (const std::exception&) {
    }
    plxui::CentreOnScreen(this);
    plxwnd::Register(W_PicView, this);
}

TFRM_PicView::~TFRM_PicView()
{
    plxui::UnregisterForm(W_PicView, this, FRM_PicView);
}

int TFRM_PicView::BuildControls()
{
    TSkinUnit::Apply(g_SkinUnit1, this);
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedSize(486, 372);
    setWindowTitle(Q(TCheckListDlg::Text(&TLanguage::FRM_PicView_text1, "图片预览")));
    m_Picture = new QLabel(this);
    m_Picture->setGeometry(10, 10, kBoxW, kBoxH);
    m_Picture->setScaledContents(true);
    const QString load = Q(TCheckListDlg::Text(&TLanguage::FRM_PicView_text2, "载入图片"));
    const QString clear = Q(TCheckListDlg::Text(&TLanguage::FRM_PicView_text3, "清除图片"));
    m_BtnLoad = new QPushButton(load, this);
    m_BtnLoad->setGeometry(10, 10 + kBoxH + 10, 220, 30);
    m_BtnLoad->setAutoDefault(false);
    m_BtnClear = new QPushButton(clear, this);
    m_BtnClear->setGeometry(10 + 220 + 10, 10 + kBoxH + 10, 220, 30);
    m_BtnClear->setAutoDefault(false);
    connect(m_BtnLoad, &QPushButton::clicked, this, [this] { LoadClick(); });
    connect(m_BtnClear, &QPushButton::clicked, this, [this] { ClearClick(); });
    return 1;
}

// m_Stream and m_Colour are set only after a successful draw: when the bytes cannot be decoded, -1
// comes back and the earlier picture and stream stay in force.
int TFRM_PicView::ShowPicture(QByteArray* stream, int colour)
{
    if (!stream)
        return 0;
    try {
        QPixmap shown(kBoxW, kBoxH);
        if (!stream->isEmpty()) {
            QImage img;
            // BMP is tried first, the format LoadPictureFile stores; the second call lets Qt find
            // the format from the data.
            if (!img.loadFromData(*stream, "BMP") && !img.loadFromData(*stream))
                return -1;
            shown = QPixmap::fromImage(img.scaled(kBoxW, kBoxH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        } else {
            // Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
            shown.fill(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
            QPainter p(&shown);
            p.setPen(Qt::black);
            // With a one-pixel pen drawRect covers one pixel more than the width and height given,
            // so 449 by 299 puts the frame on the last column and row.
            p.drawRect(0, 0, kBoxW - 1, kBoxH - 1);
        }
        m_Picture->setPixmap(shown);
        m_Stream = stream;
        m_Colour = colour;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_PicView::LoadPictureFile(const std::string& fileName)
{
    try {
        std::error_code ec;
        if (!m_Stream || !std::filesystem::is_regular_file(fileName, ec))
            return 0;
        const QImage img = TFRM_MembersPhoto::LoadPicture(fileName);
        if (img.isNull())
            return -1;
        // The BMP is written to a local array first, so a failed save leaves the caller's bytes as
        // they were.
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "BMP"))
            return -1;
        *m_Stream = bytes;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_PicView::LoadClick()
{
    if (!m_Stream)
        return 0;
    plxmsg::TFileDialog dlg;
    dlg.Title = TCheckListDlg::Text(&TLanguage::FRM_FieldArrangeNew_Text8, "");
    dlg.Filter = TCheckListDlg::Text(&TLanguage::FRM_FieldArrangeNew_Text7, "") + " (*.bmp *.jpg *.BMP *.JPG)";
    const std::string file = plxmsg::ChooseFile(dlg);
    if (TPendingStore::Trim(file).empty())
        return 0;
    // The result is not needed: after a failed load the stream is unchanged, and ShowPicture draws
    // the old content again.
    LoadPictureFile(file);
    return ShowPicture(m_Stream, m_Colour);
}

int TFRM_PicView::ClearClick()
{
    if (!m_Stream)
        return 0;
    m_Stream->clear();
    return ShowPicture(m_Stream, m_Colour);
}
