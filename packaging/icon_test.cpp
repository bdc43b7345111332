// The window icon and the icon files installed for the desktop: one 32 x 32
// picture of at most 16 colours, every larger size an enlargement of it pixel
// for pixel, and the files the same pictures as the window's icon.
#include <initializer_list>

#include <QIcon>
#include <QImage>
#include <QTest>

#include "mainwin/icon.h"

namespace {

// The pixel of a 32-pixel row nearest to the centre of pixel x of an n-pixel
// row: lo and hi differ when that centre lies on a border between two.
struct Source {
    int lo;
    int hi;
};
Source nearestSource(int x, int n)
{
    const int numerator = (2 * x + 1) * 32;
    const int hi = numerator / (2 * n);
    return {numerator % (2 * n) == 0 ? hi - 1 : hi, hi};
}

void addSizeRows(std::initializer_list<int> sizes)
{
    QTest::addColumn<int>("size");
    for (const int size : sizes) {
        QTest::newRow(qPrintable(QStringLiteral("%1 x %1").arg(size))) << size;
    }
}

}  // namespace

class IconTest final : public QObject {
    Q_OBJECT

private slots:
    void pictureIsSixteenColoursOnThirtyTwoPixels();
    void largerSizesEnlargePixelForPixel_data();
    void largerSizesEnlargePixelForPixel();
    void iconFilesAreTheWindowIcon_data();
    void iconFilesAreTheWindowIcon();
    void mainWindowCarriesTheTwoSmallSizes();
};

void IconTest::pictureIsSixteenColoursOnThirtyTwoPixels()
{
    const QImage picture = veltrano::veltranoIconImage();
    QCOMPARE(picture.size(), QSize(32, 32));
    QCOMPARE(picture.format(), QImage::Format_Indexed8);
    QVERIFY2(picture.colorCount() <= 16, qPrintable(QString::number(picture.colorCount())));
    // A calculator standing on a clear ground: the corners show the desktop
    // through, the middle is solid.
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)}) {
        QCOMPARE(qAlpha(picture.pixel(corner)), 0);
    }
    QCOMPARE(qAlpha(picture.pixel(16, 16)), 255);
}

void IconTest::largerSizesEnlargePixelForPixel_data() { addSizeRows({32, 48, 64, 128, 256}); }

void IconTest::largerSizesEnlargePixelForPixel()
{
    QFETCH(int, size);
    const QImage picture = veltrano::veltranoIconImage().convertToFormat(QImage::Format_ARGB32);
    const QIcon icon = veltrano::veltranoIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage enlarged = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(enlarged.size(), QSize(size, size));

    // Each pixel takes the colour of the picture's pixel nearest to it, with
    // no blending: at 48 some pixels of the picture take two, some one.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Source sx = nearestSource(x, size);
            const Source sy = nearestSource(y, size);
            const QRgb pixel = enlarged.pixel(x, y);
            const bool fromNearest = pixel == picture.pixel(sx.lo, sy.lo) || pixel == picture.pixel(sx.hi, sy.lo) ||
                                     pixel == picture.pixel(sx.lo, sy.hi) || pixel == picture.pixel(sx.hi, sy.hi);
            QVERIFY2(
                fromNearest,
                qPrintable(QStringLiteral("pixel %1, %2 is #%3").arg(x).arg(y).arg(pixel, 8, 16, QLatin1Char('0'))));
        }
    }
}

// The files drawn at build time, in the build folder (VELTRANO_ICON_FOLDER).
void IconTest::iconFilesAreTheWindowIcon_data() { addSizeRows({VELTRANO_ICON_SIZES}); }

void IconTest::iconFilesAreTheWindowIcon()
{
    QFETCH(int, size);
    const QString file = QStringLiteral(VELTRANO_ICON_FOLDER "/%1x%1/apps/" VELTRANO_APP_ID ".png").arg(size);
    const QImage installed(file);
    QVERIFY2(!installed.isNull(), qPrintable(file));
    QVERIFY2(installed.colorCount() > 0 && installed.colorCount() <= 16, "the file is no 16-colour picture");
    const QImage expected =
        veltrano::veltranoIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(installed.convertToFormat(QImage::Format_ARGB32), expected);
}

// The main window's own icon holds the title and task bar sizes alone, each
// the same picture as at that size of the full icon.
void IconTest::mainWindowCarriesTheTwoSmallSizes()
{
    const QIcon windowIcon = veltrano::veltranoWindowIcon();
    QCOMPARE(windowIcon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(48, 48)}));
    for (const int size : {32, 48}) {
        QCOMPARE(windowIcon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32),
                 veltrano::veltranoIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32));
    }
}

QTEST_MAIN(IconTest)
#include "icon_test.moc"
