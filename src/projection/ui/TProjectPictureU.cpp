/*
 * Decodes, keeps and paints one picture. The loading methods run raw bytes through Decode and set
 * two things together, the bytes kept for storing and the image painted, then ask for a repaint.
 * The two can differ: after SetContent with undecodable bytes the bytes stay as given while the
 * default picture shows. The default's path has to be set before the default can be shown;
 * UseProgramBackground does both.
 */
#include "TProjectPictureU.h"

#include "TFormTextU.h"
#include "TJpegU.h"
#include "TLanguageU.h"
#include "VaruU.h"

#include <QPainter>

#include <fstream>
#include <sstream>

namespace {
constexpr std::size_t kMaxFileBytes = 256u * 1024u * 1024u;

bool ReadFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which has to be caught before the cast to unsigned. The cap is
    // tested before the buffer is allocated.
    if (size < 0 || std::uint64_t(size) > kMaxFileBytes)
        return false;
    in.seekg(0);
    out.assign(size_t(size), '\0');
    return size == 0 || bool(in.read(out.data(), size));
}
}

TProjectPicture::TProjectPicture(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QImage TProjectPicture::Decode(const std::string& bytes)
{
    if (bytes.empty())
        return QImage();
    QImage img;
    if (img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP") && !img.isNull())
        return img;
    return plxjpeg::Decode(bytes);
}

bool TProjectPicture::SetContent(const std::string& bytes)
{
    QImage img = Decode(bytes);
    m_Bytes = bytes;
    if (img.isNull()) {
        std::string def;
        m_Shown = ReadFile(m_DefaultPath, def) ? Decode(def) : QImage();
        update();
        return false;
    }
    m_Shown = std::move(img);
    update();
    return true;
}

void TProjectPicture::UseProgramBackground()
{
    SetDefaultPath(g_AppPath + "Images/Pic_BackGround.bmp");
    LoadDefault();
}

int TProjectPicture::Show(const std::string& bytes)
{
    try {
        SetContent(bytes);
        return 1;
    } catch (const std::exception&) {
        plxui::Box(plxmsg::TKind::Error, &TLanguage::Msg71);
        LoadDefault();
        return -1;
    }
}

bool TProjectPicture::LoadFile(const std::string& path)
{
    std::string bytes;
    if (!ReadFile(path, bytes))
        return false;
    QImage img = Decode(bytes);
    if (img.isNull())
        return false;
    m_Bytes = std::move(bytes);
    m_Shown = std::move(img);
    update();
    return true;
}

void TProjectPicture::LoadDefault()
{
    std::string bytes;
    if (!ReadFile(m_DefaultPath, bytes))
        bytes.clear();
    // The default's own bytes become the content here, whereas SetContent shows the default but
    // keeps the bytes it was given. An unreadable file leaves both bytes and image empty.
    m_Bytes = bytes;
    m_Shown = Decode(bytes);
    update();
}

void TProjectPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_Shown.isNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_Shown);
}

void TProjectPicture::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DoubleClicked();
}
