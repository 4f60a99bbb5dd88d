// Writes the program's picture as the menu icon of the hicolor theme, one
// PNG per size the desktops look for: the picture cut to a square around
// its centre and scaled smoothly.
//
//   plenvox-icon <picture> <icons folder>
#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: plenvox-icon <picture> <icons folder>\n");
        return 2;
    }
    QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "plenvox-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const int side = std::min(picture.width(), picture.height());
    picture = picture.copy((picture.width() - side) / 2, (picture.height() - side) / 2, side, side)
                  .convertToFormat(QImage::Format_ARGB32);
    const QString out = QString::fromLocal8Bit(argv[2]);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
        const QString file = dir + QStringLiteral("/plenvox.png");
        if (!QDir().mkpath(dir) ||
            !picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(file, "PNG")) {
            std::fprintf(stderr, "plenvox-icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
