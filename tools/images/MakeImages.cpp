// Draws every picture of the program's Images folder: the login window's
// step pictures and banner, the main window's background and picture buttons
// (one folder per language), the seat pictures of the hall plans, the photo
// placeholders and card background, and the small list icons.
//
//   plx_make_images <Images folder>
#include "Glyphs.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <cstdlib>

namespace {
// Root folder of the run. main sets it before the first picture, because Save puts it in front of
// every relative path.
QString g_Out;
// Goes up by one after each successful write. main prints it at the end.
int g_Written = 0;

const char* kCjkFamily = "WenQuanYi Micro Hei";
const char* kLatinFamily = "Nimbus Sans";

// Last step of every picture. rel is relative to g_Out and may name a subfolder, as in
// "Chinese/main.bmp", so the folder is created first. A failed write ends the whole program with
// code 1, so no later picture is tried, while files already written stay on disk.
void Save(const QImage& img, const QString& rel)
{
    QString path = g_Out + "/" + rel;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // RGB888 has no alpha channel. That loses nothing here, because every picture starts from an
    // opaque fill and is only painted over. A picture with transparent pixels would not keep its
    // transparency in the file.
    QImage out = img.convertToFormat(QImage::Format_RGB888);
    if (!out.save(path, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    ++g_Written;
}

// Canvas for the pictures. Pass an opaque fill, since Save drops alpha. The premultiplied format
// is the one Qt's raster painter blends into efficiently.
QImage NewImage(int w, int h, const QColor& fill)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// Sizes are in pixels, not points, so the text keeps its proportion to the fixed picture sizes
// whatever resolution the image reports. weight takes a QFont::Weight value as an int.
QFont Font(bool cjk, qreal px, int weight = QFont::Normal)
{
    QFont f(cjk ? kCjkFamily : kLatinFamily);
    // Fractions are cut off: 16.5 gives a 16-pixel font. The shrinking loops further down do the
    // same.
    f.setPixelSize(int(px));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Text with a soft one-pixel shadow.
void ShadowText(QPainter& p, const QRectF& r, int flags, const QString& text, const QColor& ink, qreal alpha = 0.45)
{
    // The shadow goes down first so that the ink covers all of it but the offset edge. The default
    // alpha of 0.45 gives int(114.75) = 114. The painter is left with the ink pen set.
    p.setPen(QColor(0, 0, 0, int(255 * alpha)));
    p.drawText(r.translated(0, 1), flags, text);
    p.setPen(ink);
    p.drawText(r, flags, text);
}

// Concentric arcs of a plenary hall, faded towards the picture's right and
// bottom edges so that the picture can be extended seamlessly.
void HallArcs(QPainter& p, const QPointF& centre, int rings, qreal r0, qreal step, const QColor& ink,
              const QRectF& area, qreal fadeFromX, qreal fadeFromY)
{
    // The arcs get a layer of their own because the fade below multiplies the alpha of whatever it
    // is painted on. Done directly on p, it would eat into the background already there.
    QImage layer(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // This painter lives in an inner block so that it is finished before the layer is drawn
        // onto p.
        QPainter l(&layer);
        l.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < rings; ++i) {
            QColor c = ink;
            // Outer rings grow fainter. With 9 rings the first keeps the full alpha of ink and the
            // last keeps 1 - 0.6 * 8 / 9, about 47 percent.
            c.setAlphaF(ink.alphaF() * (1.0 - 0.6 * i / qreal(rings)));
            // Rings 0, 3, 6 and so on are drawn two pixels wide, the others one.
            l.setPen(QPen(c, i % 3 == 0 ? 2.0 : 1.0));
            // The factor 0.62 in the next line flattens each circle into an ellipse, which gives
            // the view its perspective. The painter has no brush, so only outlines appear.
            qreal r = r0 + i * step;
            l.drawEllipse(centre - area.topLeft(), r, r * 0.62);
        }
        // fade out
        l.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // The gradient is in layer coordinates and runs from opaque at fadeFromX to clear at the
        // right edge. DestinationIn keeps the arcs in proportion to this alpha and touches only
        // the filled rectangle, so everything left of fadeFromX stays as it is. With a start of
        // 930 and a width of 1024, half is left at x = 977. A start beyond the edge, such as w +
        // 1, turns the fade off.
        QLinearGradient gx(fadeFromX - area.left(), 0, area.width(), 0);
        gx.setColorAt(0, QColor(0, 0, 0, 255));
        gx.setColorAt(1, QColor(0, 0, 0, 0));
        l.fillRect(QRectF(fadeFromX - area.left(), 0, area.width(), area.height()), gx);
        // The same fade downwards. Where both rectangles overlap, in the lower right corner, the
        // two factors multiply.
        QLinearGradient gy(0, fadeFromY - area.top(), 0, area.height());
        gy.setColorAt(0, QColor(0, 0, 0, 255));
        gy.setColorAt(1, QColor(0, 0, 0, 0));
        l.fillRect(QRectF(0, fadeFromY - area.top(), area.width(), area.height()), gy);
    }
    p.drawImage(area.topLeft(), layer);
}

// ---------------------------------------------------------------- login ----

const QColor kLoginKey(0xee, 0xf1, 0xf6);   // the transparent colour (lower-left pixel)

// Writes two files per step, base_Gray.bmp and base_Light.bmp. Disc and glyph box are the same in
// both, so the symbol does not move when one picture replaces the other. Only the light one uses
// accent.
void StepPicture(const QString& base, const QString& glyphName, const QColor& accent)
{
    // Pass 0 draws the gray picture, pass 1 the lit one, each on a fresh image with its own
    // painter.
    for (int light = 0; light < 2; ++light) {
        QImage img = NewImage(60, 60, kLoginKey);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF disc(4, 4, 52, 52);
        if (light) {
            // a soft halo, then the disc
            QRadialGradient halo(30, 30, 30);
            QColor h = accent;
            h.setAlpha(90);
            // The stop at 0.75 lies 22.5 pixels from the centre, under the disc of radius 26, so
            // only the outer part of the fall from alpha 90 to 0 shows around the rim. The
            // gradient copies the colour, so h can be changed for the next stop.
            halo.setColorAt(0.75, h);
            h.setAlpha(0);
            halo.setColorAt(1.0, h);
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(QRectF(1, 1, 58, 58));
            QLinearGradient g(0, 4, 0, 56);
            g.setColorAt(0, accent.lighter(145));
            g.setColorAt(0.55, accent);
            g.setColorAt(1, accent.darker(135));
            p.setBrush(g);
            p.setPen(QPen(accent.darker(150), 1.2));
            p.drawEllipse(disc);
            // gloss
            QLinearGradient gloss(0, 6, 0, 30);
            gloss.setColorAt(0, QColor(255, 255, 255, 150));
            gloss.setColorAt(1, QColor(255, 255, 255, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(gloss);
            // The gloss covers only the upper half of the disc and goes on before the glyph, which
            // therefore stays pure white.
            p.drawEllipse(QRectF(11, 6, 38, 24));
            glyph::Draw(p, glyphName, QRectF(15, 15, 30, 30), QColor(255, 255, 255), 1.1);
        } else {
            QLinearGradient g(0, 4, 0, 56);
            g.setColorAt(0, QColor(0xd6, 0xda, 0xe0));
            g.setColorAt(1, QColor(0xb3, 0xb9, 0xc2));
            p.setBrush(g);
            p.setPen(QPen(QColor(0xa0, 0xa7, 0xb1), 1.2));
            p.drawEllipse(disc);
            glyph::Draw(p, glyphName, QRectF(15, 15, 30, 30), QColor(0xf4, 0xf6, 0xf8), 1.1);
        }
        p.end();
        Save(img, base + (light ? "_Light.bmp" : "_Gray.bmp"));
    }
}

// Built from back to front: gradient, arcs, glow, then emblem and lettering, so that the glow
// tints the arcs but not the text.
void LoginBanner()
{
    const int w = 397, h = 96;
    QImage img = NewImage(w, h, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0x13, 0x2f, 0x55));
    g.setColorAt(1, QColor(0x1f, 0x4f, 0x86));
    p.fillRect(img.rect(), g);
    // The centre lies 54 pixels below the bottom edge, so only the tops of the ellipses show. Ring
    // 3 has radius 40 + 3 * 16 = 88 and a height of 88 * 0.62, about 54.6, and just reaches the
    // picture; the three smaller ones stay outside. Fade starts of w + 1 and h + 1 mean no fade.
    HallArcs(p, QPointF(330, 150), 9, 40, 16, QColor(160, 200, 240, 70), QRectF(0, 0, w, h), w + 1, h + 1);
    QRadialGradient glow(320, 20, 180);
    glow.setColorAt(0, QColor(120, 180, 255, 70));
    glow.setColorAt(1, QColor(120, 180, 255, 0));
    p.fillRect(img.rect(), glow);
    // emblem
    QRectF em(22, 22, 52, 52);
    QLinearGradient eg(0, 22, 0, 74);
    eg.setColorAt(0, QColor(0xf0, 0xc4, 0x55));
    eg.setColorAt(1, QColor(0xc2, 0x8a, 0x1c));
    p.setPen(Qt::NoPen);
    p.setBrush(eg);
    p.drawEllipse(em);
    glyph::Draw(p, "mic", em.adjusted(12, 10, -12, -12), QColor(0x14, 0x2a, 0x4a), 1.2);
    // word mark
    QFont wm = Font(false, 30, QFont::Bold);
    // The spacing has to be set before setFont, because the painter keeps its own copy of the
    // font.
    wm.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(wm);
    ShadowText(p, QRectF(90, 18, 300, 36), Qt::AlignLeft | Qt::AlignVCenter, "PLENVOX", Qt::white);
    p.setPen(QPen(QColor(0xd9, 0xa2, 0x27), 2));
    p.drawLine(QPointF(92, 56), QPointF(180, 56));
    p.setFont(Font(false, 13));
    p.setPen(QColor(0xb8, 0xd4, 0xf2));
    p.drawText(QRectF(92, 60, 300, 20), Qt::AlignLeft | Qt::AlignVCenter, "Digital Conference System");
    // lower edge line
    p.setPen(QPen(QColor(0xd9, 0xa2, 0x27), 2));
    // A pen of width 2 centred on h - 1 fills exactly the bottom two pixel rows, 94 and 95.
    p.drawLine(QPointF(0, h - 1), QPointF(w, h - 1));
    p.end();
    Save(img, "Login_Banner.bmp");
}

// ----------------------------------------------------------- main window ---

struct TButtonDef {
    // File name without extension. PictureButton appends "1" for the pressed picture, so "1-A"
    // gives 1-A.bmp and 1-A1.bmp.
    const char* File;
    // Symbol name handed to glyph::Draw, so it must be one of the names listed in Glyphs.h.
    const char* Glyph;
    // Both labels are decoded as UTF-8, so this source has to stay saved in UTF-8.
    const char* Zh;
    const char* En;
};

// Indexed [row][column]. The row also selects the heading, the accent and kRowTop, and the column
// selects kColLeft, so these arrays must be reordered together.
const TButtonDef kButtons[4][3] = {
    {{"1-A", "info", "会议参数", "Conference"}, {"1-B", "hall", "会场设置", "Hall Layout"},
     {"1-C", "people", "代表资料", "Delegates"}},
    {{"2-A", "signin", "签到控制", "Sign-in"}, {"2-B", "vote", "议程控制", "Voting"},
     {"2-C", "mic", "会议控制", "Microphones"}},
    {{"3-A", "backup", "数据备份", "Back Up"}, {"3-B", "restore", "数据还原", "Restore"},
     {"3-C", "report", "统计报表", "Reports"}},
    {{"4-A", "usermgr", "用户管理", "Users"}, {"4-B", "gear", "系统设置", "Settings"},
     {"4-C", "power", "退出", "Exit"}},
};
const char* kRowZh[4] = {"会前准备", "开始会议", "会后整理", "系统管理"};
const char* kRowEn[4] = {"Preparation", "Meeting", "Evaluation", "System"};
const QColor kRowAccent[4] = {QColor(0x2f, 0x7a, 0xd1), QColor(0x17, 0x9c, 0x84), QColor(0xdd, 0x8e, 0x25),
                              QColor(0x67, 0x6b, 0xc2)};
const QColor kExitAccent(0xc2, 0x4b, 0x48);

// Window coordinates of the buttons; the background starts under the
// 22-pixel menu bar.
const int kColLeft[3] = {138, 428, 718};
// Window coordinates. Every use subtracts kMenuBar to get a position in the picture: 109 - 22 = 87
// for the first row.
const int kRowTop[4] = {109, 266, 424, 581};
const int kMenuBar = 22;
const int kBtnW = 147, kBtnH = 53;
const int kMainW = 1024, kMainH = 746;

// Paints everything behind the buttons but not the buttons themselves, since PictureButton cuts
// its own backdrop out of the result. cjk changes only the subtitle and the row headings with
// their fonts.
QImage MainBackground(bool cjk)
{
    QImage img = NewImage(kMainW, kMainH, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, kMainH);
    g.setColorAt(0, QColor(0x0c, 0x21, 0x3d));
    g.setColorAt(0.45, QColor(0x15, 0x3b, 0x66));
    g.setColorAt(1, QColor(0x0e, 0x28, 0x47));
    p.fillRect(img.rect(), g);
    // glows and the hall motif, kept away from the right and bottom edges
    {
        // A separate layer for the same reason as in HallArcs: the DestinationIn fades must thin
        // out the glows without touching the gradient below.
        QImage glowLayer(kMainW, kMainH, QImage::Format_ARGB32_Premultiplied);
        glowLayer.fill(Qt::transparent);
        QPainter l(&glowLayer);
        QRadialGradient glow(760, 120, 520);
        glow.setColorAt(0, QColor(90, 160, 240, 80));
        glow.setColorAt(1, QColor(90, 160, 240, 0));
        l.fillRect(glowLayer.rect(), glow);
        QRadialGradient glow2(120, 640, 420);
        glow2.setColorAt(0, QColor(40, 120, 200, 50));
        glow2.setColorAt(1, QColor(40, 120, 200, 0));
        l.fillRect(glowLayer.rect(), glow2);
        l.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // The glows run out between x = 900 and the right edge, and below between y = 640 and the
        // bottom edge. What is left at the edges is the plain vertical gradient.
        QLinearGradient fx(900, 0, kMainW, 0);
        fx.setColorAt(0, QColor(0, 0, 0, 255));
        fx.setColorAt(1, QColor(0, 0, 0, 0));
        l.fillRect(QRectF(900, 0, kMainW - 900, kMainH), fx);
        QLinearGradient fy(0, 640, 0, kMainH);
        fy.setColorAt(0, QColor(0, 0, 0, 255));
        fy.setColorAt(1, QColor(0, 0, 0, 0));
        l.fillRect(QRectF(0, 640, kMainW, kMainH - 640), fy);
        l.end();
        p.drawImage(0, 0, glowLayer);
    }
    // The centre is below the picture. The largest radius is 90 + 21 * 26 = 636, which reaches up
    // to about y = 366.
    HallArcs(p, QPointF(960, 760), 22, 90, 26, QColor(150, 195, 240, 46), QRectF(0, 0, kMainW, kMainH), 930, 650);
    // fine dot grid in the upper right
    p.setPen(Qt::NoPen);
    for (int y = 12; y < 70; y += 12)
        for (int x = 560; x < 900; x += 12) {
            // Dots fade to the right and downwards. The first, at (560, 12), has alpha int(255 *
            // 0.25) = 63; the one at (728, 36) has 0.25 * 0.506 * 0.657, which gives 21. Keep x
            // below 900 and y below 82, or a factor turns negative.
            qreal a = 0.25 * (1.0 - (x - 560) / 340.0) * (1.0 - (y - 12) / 70.0);
            p.setBrush(QColor(170, 210, 250, int(255 * a)));
            p.drawEllipse(QPointF(x, y), 1.2, 1.2);
        }

    // word mark
    QFont wm = Font(false, 28, QFont::Bold);
    wm.setLetterSpacing(QFont::AbsoluteSpacing, 5);
    p.setFont(wm);
    ShadowText(p, QRectF(34, 10, 260, 40), Qt::AlignLeft | Qt::AlignVCenter, "PLENVOX", Qt::white);
    p.setPen(QPen(QColor(0xd9, 0xa2, 0x27), 2));
    p.drawLine(QPointF(250, 22), QPointF(250, 42));
    // Latin and CJK text need different families, and the CJK one is set a pixel larger.
    p.setFont(cjk ? Font(true, 17) : Font(false, 16));
    p.setPen(QColor(0xb8, 0xd4, 0xf2));
    p.drawText(QRectF(264, 12, 500, 40), Qt::AlignLeft | Qt::AlignVCenter,
               cjk ? "数字会议管理系统" : "Digital Conference Management");

    // one glass band per row, its heading on the left
    for (int r = 0; r < 4; ++r) {
        // The same conversion as in PictureButton. If the two differ, the buttons no longer sit
        // inside their bands.
        qreal y = kRowTop[r] - kMenuBar;
        // The band reaches 16 pixels above and below the button row: 71 to 156 for row 0, while
        // the next band starts at 228.
        QRectF band(24, y - 16, 872, kBtnH + 32);
        QLinearGradient bg(0, band.top(), 0, band.bottom());
        bg.setColorAt(0, QColor(255, 255, 255, 34));
        bg.setColorAt(1, QColor(255, 255, 255, 14));
        p.setBrush(bg);
        p.setPen(QPen(QColor(255, 255, 255, 46), 1));
        p.drawRoundedRect(band, 12, 12);
        // accent bar and heading
        p.setPen(Qt::NoPen);
        p.setBrush(kRowAccent[r]);
        p.drawRoundedRect(QRectF(38, y + 6, 5, kBtnH - 12), 2, 2);
        QString heading = QString::fromUtf8(cjk ? kRowZh[r] : kRowEn[r]);
        qreal hp = cjk ? 17 : 15;
        QFont hf = Font(cjk, hp, QFont::Bold);
        // Shrinks the heading until it is at most 78 pixels wide, or stops at 10 pixels even if it
        // is still wider. Since the pixel size is a whole number, some half steps measure the same
        // font again: 14.5 and 14.0 both give 14.
        while (QFontMetricsF(hf).horizontalAdvance(heading) > 78 && hp > 10) {
            hp -= 0.5;
            hf.setPixelSize(int(hp));
        }
        p.setFont(hf);
        // The box ends at x = 136, two pixels before the first button column at 138.
        ShadowText(p, QRectF(52, y, 84, kBtnH), Qt::AlignLeft | Qt::AlignVCenter, heading, QColor(0xf2, 0xf6, 0xfb));
    }
    p.end();
    return img;
}

// Draws one button in one state. The file has no transparency, so the rounded corners and the soft
// shadow are blended onto a copy of the very piece of background the button will cover. background
// must therefore be the one of the same language and still be without buttons.
void PictureButton(const QImage& background, int row, int col, bool cjk, bool pressed, const QString& folder)
{
    const TButtonDef& def = kButtons[row][col];
    // The last button of the last row gets its own red accent instead of the row colour.
    QColor accent = (row == 3 && col == 2) ? kExitAccent : kRowAccent[row];
    // Must lie inside the background, because QImage::copy fills any part outside it with zero
    // pixels. The last button ends at x = 865 and y = 612, well within 1024 x 746.
    QRect place(kColLeft[col], kRowTop[row] - kMenuBar, kBtnW, kBtnH);
    QImage img = background.copy(place).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1.5 leaves room for half the border pen and for the shadow. The body ends at
    // 51.5, so the shadow, moved down by 1.5, ends exactly at the lower edge, 53.
    QRectF body(1.5, 1.5, kBtnW - 3, kBtnH - 3);
    // Pressed, the icon and label move one pixel right and down while the body stays put, which
    // gives the impression of depth.
    const qreal off = pressed ? 1.0 : 0.0;

    // drop shadow
    if (!pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRoundedRect(body.translated(0, 1.5), 9, 9);
    }
    QLinearGradient g(0, body.top(), 0, body.bottom());
    // Pressed, the gradient is turned round, dark at the top and lighter below, so the face looks
    // hollow instead of raised.
    if (pressed) {
        g.setColorAt(0, accent.darker(150));
        g.setColorAt(1, accent.darker(110));
    } else {
        g.setColorAt(0, accent.lighter(135));
        g.setColorAt(0.5, accent);
        g.setColorAt(1, accent.darker(125));
    }
    p.setBrush(g);
    p.setPen(QPen(accent.darker(pressed ? 190 : 160), 1.2));
    p.drawRoundedRect(body, 9, 9);
    if (!pressed) {
        QLinearGradient gloss(0, body.top(), 0, body.center().y());
        gloss.setColorAt(0, QColor(255, 255, 255, 95));
        gloss.setColorAt(1, QColor(255, 255, 255, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        p.drawRoundedRect(body.adjusted(2, 2, -2, -body.height() / 2), 7, 7);
    } else {
        // inner shadow along the top edge
        QLinearGradient in(0, body.top(), 0, body.top() + 10);
        in.setColorAt(0, QColor(0, 0, 0, 90));
        in.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(in);
        // The strip is 11 pixels high and starts one pixel inside the body. The gradient is
        // already clear before the strip ends, so its lower edge does not show.
        p.drawRoundedRect(body.adjusted(1, 1, -1, -body.height() + 12), 8, 8);
    }
    // icon disc
    QRectF disc(9 + off, 8 + off, 37, 37);
    p.setPen(QPen(QColor(255, 255, 255, pressed ? 70 : 110), 1.2));
    p.setBrush(QColor(0, 0, 0, pressed ? 60 : 40));
    p.drawEllipse(disc);
    glyph::Draw(p, def.Glyph, disc.adjusted(7, 7, -7, -7), QColor(255, 255, 255, pressed ? 225 : 255), 1.05);
    // label
    QString text = QString::fromUtf8(cjk ? def.Zh : def.En);
    qreal px = cjk ? 16 : 13;
    QFont f = cjk ? Font(true, px, QFont::Bold) : Font(false, px, QFont::Bold);
    // Starts to the right of the icon disc and is 89 pixels wide, which leaves 8 pixels free at
    // the right edge when not pressed.
    QRectF textBox(50 + off, off, kBtnW - 58, kBtnH);
    // Same shrinking as for the row headings, with the same floor of 10 pixels.
    while (QFontMetricsF(f).horizontalAdvance(text) > textBox.width() && px > 10) {
        px -= 0.5;
        f.setPixelSize(int(px));
    }
    // Added after measuring, so the loop does not count it. Four characters at 16 pixels take
    // about 64 pixels, which leaves ample room for one extra pixel each.
    if (cjk)
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(f);
    ShadowText(p, textBox, Qt::AlignCenter, text, QColor(255, 255, 255, pressed ? 230 : 255), 0.5);
    p.end();
    Save(img, folder + "/" + def.File + (pressed ? "1" : "") + ".bmp");
}

void MainPictures(const QString& folder, bool cjk)
{
    QImage bg = MainBackground(cjk);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            PictureButton(bg, r, c, cjk, false, folder);
            PictureButton(bg, r, c, cjk, true, folder);
        }
    Save(bg, folder + "/main.bmp");
}

// ----------------------------------------------------------- seat maps -----

void SeatPicture(const QString& file, int kind, int state)
{
    // Indexed by state, in the order of the names in SeatPictures. There is no range check, so
    // state must be 0 to 4.
    static const QColor kState[5] = {QColor(0x9a, 0xa3, 0xad), QColor(0x3a, 0x6e, 0xa8), QColor(0x2e, 0x9e, 0x5b),
                                     QColor(0xe5, 0x9a, 0x23), QColor(0xd6, 0x45, 0x41)};
    QColor c = kState[state];
    QImage img = NewImage(60, 60, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF body(2.5, 2.5, 55, 55);
    QLinearGradient g(0, 2, 0, 58);
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c.darker(120));
    p.setBrush(g);
    // Kind 0 is marked by a thick gold border in every state; the other kinds get a thin one in a
    // darker shade of the state colour.
    p.setPen(kind == 0 ? QPen(QColor(0xd9, 0xa2, 0x27), 2.6) : QPen(c.darker(150), 1.2));
    p.drawRoundedRect(body, 8, 8);
    // gloss
    QLinearGradient gloss(0, 3, 0, 20);
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(QRectF(5, 5, 50, 16), 6, 6);
    // symbol
    const char* sym = kind == 0 ? "star" : kind == 2 ? "headset" : "mic";
    // The symbol stays above y = 29, clear of the caption plate that starts at 36.
    QRectF box = kind == 0 ? QRectF(19, 5, 22, 22) : QRectF(19, 5, 22, 24);
    glyph::Draw(p, sym, box, QColor(255, 255, 255), kind == 1 ? 1.3 : 1.2);
    // caption plate: dark, along the bottom edge where the seat's caption is
    // drawn (white unless the operator chooses another colour)
    p.setBrush(c.darker(260));
    p.setPen(QPen(c.darker(170), 0.8));
    p.drawRoundedRect(QRectF(5, 36, 50, 20), 4, 4);
    p.end();
    Save(img, file);
}

// Writes one picture for each of the 15 pairs of kind and state, such as Pic_Chief_Disabled.bmp,
// and two without a state in the name.
void SeatPictures()
{
    // The positions in both lists are the kind and state numbers that SeatPicture tests and uses
    // as an index, so their order must not change on its own.
    const char* kinds[3] = {"Chief", "Mem", "Dragoman"};
    const char* states[5] = {"Disabled", "Normal", "Active", "Request", "Speak"};
    for (int k = 0; k < 3; ++k)
        for (int s = 0; s < 5; ++s)
            SeatPicture(QString("Pic_%1_%2.bmp").arg(kinds[k], states[s]), k, s);
    // State 1 is "Normal", so these two show the same image as Pic_Chief_Normal.bmp and
    // Pic_Mem_Normal.bmp.
    SeatPicture("Pic_Chief.bmp", 0, 1);
    SeatPicture("Pic_Mem.bmp", 1, 1);
}

void AlignIcon(const QString& file, int kind)
{
    // kind: 0 left, 1 horizontal centre, 2 right, 3 equal vertical gaps,
    //       4 top, 5 vertical centre, 6 bottom, 7 equal horizontal gaps
    QImage img = NewImage(35, 35, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor bar(0x3a, 0x6e, 0xa8), line(0x1c, 0x27, 0x33), guide(0xd9, 0xa2, 0x27);
    // Changes the pen and brush of p. That is why the cases with a reference line draw it before
    // the bars, and cases 3 and 7 set the guide pen after them.
    auto Bar = [&](QRectF r) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, bar.lighter(130));
        g.setColorAt(1, bar);
        p.setBrush(g);
        p.setPen(QPen(bar.darker(140), 0.8));
        p.drawRoundedRect(r, 1.5, 1.5);
    };
    p.setPen(QPen(line, 1.6));
    switch (kind) {
    // The line is 1.6 wide around x = 6 and so ends at 6.8; both bars start at 7 and seem to rest
    // against it. Cases 2, 4 and 6 work the same way on the other sides.
    case 0: p.drawLine(QPointF(6, 4), QPointF(6, 31)); Bar(QRectF(7, 8, 20, 7)); Bar(QRectF(7, 20, 13, 7)); break;
    // Both bars share the centre of the line: 7.5 + 20 / 2 and 11 + 13 / 2 are both 17.5. Case 5
    // does the same vertically.
    case 1: p.drawLine(QPointF(17.5, 4), QPointF(17.5, 31)); Bar(QRectF(7.5, 8, 20, 7)); Bar(QRectF(11, 20, 13, 7)); break;
    case 2: p.drawLine(QPointF(29, 4), QPointF(29, 31)); Bar(QRectF(8, 8, 20, 7)); Bar(QRectF(15, 20, 13, 7)); break;
    case 4: p.drawLine(QPointF(4, 6), QPointF(31, 6)); Bar(QRectF(8, 7, 7, 20)); Bar(QRectF(20, 7, 7, 13)); break;
    case 5: p.drawLine(QPointF(4, 17.5), QPointF(31, 17.5)); Bar(QRectF(8, 7.5, 7, 20)); Bar(QRectF(20, 11, 7, 13)); break;
    case 6: p.drawLine(QPointF(4, 29), QPointF(31, 29)); Bar(QRectF(8, 8, 7, 20)); Bar(QRectF(20, 15, 7, 13)); break;
    case 3:
        // Bars 5 high at 5, 15 and 25 leave two equal gaps of 5. The guide marks stand beside the
        // gaps, from 10.5 to 14.5 and from 20.5 to 24.5.
        Bar(QRectF(9, 5, 17, 5)); Bar(QRectF(9, 15, 17, 5)); Bar(QRectF(9, 25, 17, 5));
        p.setPen(QPen(guide, 1.4));
        p.drawLine(QPointF(30, 10.5), QPointF(30, 14.5));
        p.drawLine(QPointF(30, 20.5), QPointF(30, 24.5));
        p.drawLine(QPointF(5, 10.5), QPointF(5, 14.5));
        p.drawLine(QPointF(5, 20.5), QPointF(5, 24.5));
        break;
    case 7:
        Bar(QRectF(5, 9, 5, 17)); Bar(QRectF(15, 9, 5, 17)); Bar(QRectF(25, 9, 5, 17));
        p.setPen(QPen(guide, 1.4));
        p.drawLine(QPointF(10.5, 30), QPointF(14.5, 30));
        p.drawLine(QPointF(20.5, 30), QPointF(24.5, 30));
        p.drawLine(QPointF(10.5, 5), QPointF(14.5, 5));
        p.drawLine(QPointF(20.5, 5), QPointF(24.5, 5));
        break;
    }
    p.end();
    Save(img, file);
}

void AlignIcons()
{
    AlignIcon("Pic_LeftAdjust.bmp", 0);
    AlignIcon("Pic_CenterAdjust.bmp", 1);
    AlignIcon("Pic_RightAdjust.bmp", 2);
    AlignIcon("Pic_VerticalAdjust.bmp", 3);
    AlignIcon("Pic_TopAdjust.bmp", 4);
    AlignIcon("Pic_MiddleAdjust.bmp", 5);
    AlignIcon("Pic_BottomAdjust.bmp", 6);
    AlignIcon("Pic_HorizontalAdjust.bmp", 7);
}

// ------------------------------------------------- photos, cards, panels ---

void Portrait(const QString& file, bool woman)
{
    const int w = 85, h = 102;
    QImage img = NewImage(w, h, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0xe6, 0xec, 0xf3));
    g.setColorAt(1, QColor(0xc4, 0xd0, 0xdd));
    p.fillRect(img.rect(), g);
    const QColor fig(0x7d, 0x8d, 0xa1), figDark(0x6a, 0x79, 0x8c);
    p.setPen(Qt::NoPen);
    if (woman) {
        // hair behind the head
        QPainterPath hair;
        hair.moveTo(22, 62);
        hair.cubicTo(16, 30, 26, 14, 42.5, 14);
        hair.cubicTo(59, 14, 69, 30, 63, 62);
        hair.closeSubpath();
        p.setBrush(figDark);
        p.drawPath(hair);
    }
    // shoulders
    QPainterPath body;
    // Half the shoulder width. The man's body reaches from 4.5 to 80.5 of the 85 pixels, the
    // woman's from 8.5 to 76.5.
    qreal sw = woman ? 34 : 38;
    body.moveTo(42.5 - sw, h);
    body.cubicTo(42.5 - sw, 74, 30, 66, 42.5, 66);
    body.cubicTo(55, 66, 42.5 + sw, 74, 42.5 + sw, h);
    body.closeSubpath();
    p.setBrush(fig);
    p.drawPath(body);
    // neck and head
    p.drawRoundedRect(QRectF(36.5, 52, 12, 16), 4, 4);
    p.drawEllipse(QRectF(28.5, 22, 28, 34));
    if (!woman) {
        // collar and tie
        p.setBrush(QColor(0xf2, 0xf5, 0xf9));
        QPainterPath collar;
        collar.moveTo(34, 68);
        collar.lineTo(42.5, 82);
        collar.lineTo(51, 68);
        collar.lineTo(46, 67);
        collar.lineTo(42.5, 72);
        collar.lineTo(39, 67);
        collar.closeSubpath();
        p.drawPath(collar);
        p.setBrush(QColor(0x2b, 0x4d, 0x7a));
        QPainterPath tie;
        tie.moveTo(41, 73);
        tie.lineTo(44, 73);
        tie.lineTo(46, 92);
        tie.lineTo(42.5, 97);
        tie.lineTo(39, 92);
        tie.closeSubpath();
        p.drawPath(tie);
        // short hair
        p.setBrush(figDark);
        // This path is not closed explicitly, but the second curve ends at the starting point. It
        // has to follow the head, as it lies over the forehead.
        QPainterPath hair;
        hair.moveTo(28.5, 38);
        hair.cubicTo(27, 20, 58, 16, 56.5, 38);
        hair.cubicTo(52, 28, 34, 28, 28.5, 38);
        p.drawPath(hair);
    } else {
        p.setBrush(QColor(0xd2, 0x56, 0x7a));
        QPainterPath neckline;
        neckline.moveTo(35, 69);
        neckline.quadTo(42.5, 80, 50, 69);
        neckline.lineTo(48, 68);
        neckline.quadTo(42.5, 75, 37, 68);
        neckline.closeSubpath();
        p.drawPath(neckline);
        p.setBrush(figDark);
        QPainterPath fringe;
        fringe.moveTo(28, 40);
        fringe.cubicTo(28, 18, 57, 18, 57, 40);
        fringe.cubicTo(50, 30, 38, 28, 28, 40);
        p.drawPath(fringe);
    }
    p.setPen(QPen(QColor(0xa9, 0xb6, 0xc6), 1));
    // Without this the frame would be filled with the last hair colour and cover the portrait.
    p.setBrush(Qt::NoBrush);
    // Half-pixel coordinates put the one-pixel pen exactly on the outermost rows and columns, so
    // the frame stays sharp despite antialiasing.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.end();
    Save(img, file);
}

void CardBackground()
{
    const int w = 340, h = 210;
    QImage img = NewImage(w, h, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0x12, 0x35, 0x5f));
    g.setColorAt(1, QColor(0x1e, 0x55, 0x8f));
    p.fillRect(img.rect(), g);
    // The largest ring has radius 40 + 11 * 18 = 238 and reaches up to about y = 112, so the arcs
    // stay below the title band. As in the banner, they are not faded.
    HallArcs(p, QPointF(300, 260), 12, 40, 18, QColor(170, 210, 250, 60), QRectF(0, 0, w, h), w + 1, h + 1);
    QRadialGradient glow(60, 30, 200);
    glow.setColorAt(0, QColor(120, 180, 255, 60));
    glow.setColorAt(1, QColor(120, 180, 255, 0));
    p.fillRect(img.rect(), glow);
    // the title band and its gold rule
    p.fillRect(QRectF(0, 0, w, 78), QColor(255, 255, 255, 18));
    p.setPen(QPen(QColor(0xd9, 0xa2, 0x27), 2));
    // Two pixels wide around y = 79, so the rule starts directly below the 78-pixel band.
    p.drawLine(QPointF(0, 79), QPointF(w, 79));
    // a small emblem in the upper left corner
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9, 0xa2, 0x27));
    p.drawEllipse(QRectF(16, 22, 36, 36));
    glyph::Draw(p, "mic", QRectF(24, 28, 20, 24), QColor(0x12, 0x35, 0x5f), 1.2);
    p.end();
    Save(img, "Pic_BackGround.bmp");
}

void Logo()
{
    const int s = 200;
    QImage img = NewImage(s, s, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient bg(100, 80, 140);
    bg.setColorAt(0, QColor(0xff, 0xff, 0xff));
    bg.setColorAt(1, QColor(0xe7, 0xed, 0xf5));
    p.fillRect(img.rect(), bg);
    QRectF ring(38, 22, 124, 124);
    QLinearGradient rg(0, 22, 0, 146);
    rg.setColorAt(0, QColor(0x2f, 0x5d, 0x96));
    rg.setColorAt(1, QColor(0x13, 0x2f, 0x55));
    p.setPen(Qt::NoPen);
    p.setBrush(rg);
    p.drawEllipse(ring);
    p.setPen(QPen(QColor(0xd9, 0xa2, 0x27), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring.adjusted(6, 6, -6, -6));
    // hemicycle rows
    p.setPen(QPen(QColor(0xd9, 0xa2, 0x27, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // Each square grows by 9 on all sides, so the arcs share the centre (100, 130) with radii
        // 38, 47 and 56.
        QRectF r(62 - i * 9, 92 - i * 9, 76 + i * 18, 76 + i * 18);
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. This is the
        // upper arc from 30 to 150 degrees.
        p.drawArc(r, 30 * 16, 120 * 16);
    }
    // Drawn after the arcs, so that the microphone stands in front of them.
    glyph::Draw(p, "mic", QRectF(80, 44, 40, 50), QColor(255, 255, 255), 1.2);
    QFont f = Font(false, 22, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(f);
    p.setPen(QColor(0x13, 0x2f, 0x55));
    p.drawText(QRectF(0, 150, s, 30), Qt::AlignCenter, "PLENVOX");
    p.end();
    Save(img, "logo.bmp");
}

// A narrow bar with two chevrons, pointing right or left. The fill colour of the image shows only
// around the rounded corners.
void ToggleStrip(const QString& file, bool pointRight)
{
    const int w = 12, h = 130;
    QImage img = NewImage(w, h, QColor(0xe2, 0xe7, 0xef));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, QColor(0x3f, 0x65, 0x96));
    g.setColorAt(1, QColor(0x1f, 0x3a, 0x60));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 230), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (int i = 0; i < 2; ++i) {
        // The chevrons sit 7 pixels above and below the middle: 130 / 2 - 7 = 58 and 72.
        qreal cy = h / 2.0 - 7 + i * 14;
        QPainterPath chev;
        if (pointRight) {
            chev.moveTo(4, cy - 4);
            chev.lineTo(8, cy);
            chev.lineTo(4, cy + 4);
        } else {
            chev.moveTo(8, cy - 4);
            chev.lineTo(4, cy);
            chev.lineTo(8, cy + 4);
        }
        // The strip's gradient brush is still set and fills the open path too. It has the same
        // colours as the strip beneath, so only the white stroke is visible.
        p.drawPath(chev);
    }
    p.end();
    Save(img, file);
}

void Arrow()
{
    const int w = 48, h = 40;
    QImage img = NewImage(w, h, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath a;
    // The outline is symmetrical about y = 20: the shaft runs from 13 to 27, the head from 4 to
    // 36, with its tip at x = 45.
    a.moveTo(4, 13);
    a.lineTo(26, 13);
    a.lineTo(26, 4);
    a.lineTo(45, 20);
    a.lineTo(26, 36);
    a.lineTo(26, 27);
    a.lineTo(4, 27);
    a.closeSubpath();
    QLinearGradient g(0, 4, 0, 36);
    g.setColorAt(0, QColor(0x5f, 0x9c, 0xe0));
    g.setColorAt(1, QColor(0x23, 0x55, 0x8f));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x1a, 0x3f, 0x6b), 1.2));
    p.drawPath(a);
    p.end();
    Save(img, "Pic_Arrow.bmp");
}

// -------------------------------------------------------------- icons ------

void Icon(const QString& file, const QString& glyphName, const QColor& ink, qreal weight = 1.45,
          const QColor& fill = QColor())
{
    // Drawn at four times the final size and scaled down smoothly, which gives cleaner edges than
    // painting at 16 x 16. Strokes shrink by the same factor, hence the heavier default weight.
    QImage big = NewImage(64, 64, Qt::white);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    // A default-constructed QColor is invalid and means no coloured tile behind the glyph.
    if (fill.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    }
    glyph::Draw(p, glyphName, QRectF(4, 4, 56, 56), ink, weight);
    p.end();
    Save(big.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), file);
}

void CardIcon(const QString& file, const QColor& face, const QColor& edge, bool chip)
{
    QImage big = NewImage(64, 64, Qt::white);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF card(4, 14, 56, 38);
    QLinearGradient g(0, 14, 0, 52);
    g.setColorAt(0, face.lighter(125));
    g.setColorAt(1, face);
    p.setBrush(g);
    // After the reduction by four this outline is about 0.75 pixel wide, so a much thinner pen
    // would almost vanish.
    p.setPen(QPen(edge, 3));
    p.drawRoundedRect(card, 7, 7);
    if (chip) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf0, 0xc4, 0x55));
        p.drawRoundedRect(QRectF(12, 24, 15, 12), 2, 2);
    }
    p.setPen(QPen(edge, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 44), QPointF(42, 44));
    p.end();
    Save(big.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), file);
}

void Icons()
{
    CardIcon("Ico_NoCard.bmp", QColor(0xe3, 0xe7, 0xec), QColor(0x8a, 0x94, 0xa3), false);
    CardIcon("Ico_UsedCard.bmp", QColor(0x6c, 0xc0, 0x8a), QColor(0x23, 0x7a, 0x46), true);
    CardIcon("Ico_SuperCard.bmp", QColor(0x5f, 0x9c, 0xe0), QColor(0x1f, 0x4f, 0x86), true);
    // This icon and the next use the same glyph and differ only in colour.
    Icon("Ico_Male.bmp", "user", QColor(0x2f, 0x7a, 0xd1));
    Icon("Ico_Female.bmp", "user", QColor(0xd2, 0x56, 0x7a));
    Icon("Ico_PriorityGup.bmp", "people", QColor(0x17, 0x9c, 0x84), 1.7);
    Icon("Ico_Calendar.bmp", "calendar", QColor(0xc2, 0x4b, 0x48), 1.6);
    Icon("Ico_Seat.bmp", "seat", QColor(0x2b, 0x4d, 0x7a), 1.7);
    Icon("Ico_Device.bmp", "device", QColor(0x17, 0x7c, 0x9c), 1.7);
    Icon("Ico_Command.bmp", "command", QColor(0xdd, 0x8e, 0x25), 1.6);
    Icon("UserIco2.bmp", "usermgr", QColor(0x2b, 0x4d, 0x7a), 1.6);
}
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <Images folder>\n", argv[0]);
        // Code 2 stands for a missing argument; a failed write ends with 1 in Save.
        return 2;
    }
    // The platform plugin is chosen when QGuiApplication is constructed, so the variable must be
    // set before that. With "offscreen" the tool runs without a display. A value already in the
    // environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Must exist before any text is drawn, because Qt's font system depends on it.
    QGuiApplication app(argc, argv);
    g_Out = QString::fromLocal8Bit(argv[1]);

    StepPicture("UserCheck", "usercheck", QColor(0x2f, 0x7a, 0xd1));
    StepPicture("LoadSystemCfg", "loadcfg", QColor(0xdd, 0x8e, 0x25));
    StepPicture("ReadyGo", "ready", QColor(0x2e, 0x9e, 0x5b));
    LoginBanner();
    // The first argument is the subfolder as well, so both languages can use the same file names.
    MainPictures("Chinese", true);
    MainPictures("English", false);
    SeatPictures();
    AlignIcons();
    Portrait("Pic_Men.bmp", false);
    Portrait("Pic_Women.bmp", true);
    CardBackground();
    Logo();
    ToggleStrip("hide.bmp", true);
    ToggleStrip("Open.bmp", false);
    Arrow();
    Icons();
    // Reached only when every file was written, since Save ends the program on the first failure.
    std::printf("%d pictures written to %s\n", g_Written, qPrintable(g_Out));
    return 0;
}
