// Writes Veltrano's window icon as the PNG files of the hicolor icon theme:
//   make_icons <folder> <icon name> <size>...
// gives <folder>/<N>x<N>/apps/<icon name>.png for each size N, each the
// window icon's own picture of that size, in the icon's palette.
#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include "mainwin/icon.h"

int main(int argc, char* argv[])
{
    // Nothing is shown, so the tool also runs on a build machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fputs("usage: make_icons <folder> <icon name> <size>...\n", stderr);
        return 2;
    }
    const QDir folder(args.at(1));
    const QString& name = args.at(2);

    const QIcon icon = veltrano::veltranoIcon();
    const QList<QRgb> palette = veltrano::veltranoIconImage().colorTable();
    for (const QString& sizeText : args.mid(3)) {
        const int n = sizeText.toInt();
        if (!icon.availableSizes().contains(QSize(n, n))) {
            std::fprintf(stderr, "make_icons: the window icon has no %d x %d picture\n", n, n);
            return 1;
        }
        const QString subfolder = QStringLiteral("%1x%1/apps").arg(n);
        const QString file = folder.filePath(subfolder + QLatin1Char('/') + name + QStringLiteral(".png"));
        const QImage picture = icon.pixmap(n, n).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage image =
            picture.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
        if (image.convertToFormat(QImage::Format_ARGB32) != picture) {
            std::fprintf(stderr, "make_icons: the %d x %d picture has colours outside the palette\n", n, n);
            return 1;
        }
        if (!folder.mkpath(subfolder) || !image.save(file)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
