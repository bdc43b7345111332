#include "mainwin/icon.h"

#include <array>
#include <initializer_list>

#include <QPixmap>

namespace veltrano {

namespace {

// The pocket calculator, drawn pixel by pixel: a slate body lit from the top
// left, a green display reading "42g", a red clear key, grey digit keys and a
// column of orange operator keys. Each key has a darker lower edge.
constexpr std::array<const char*, 1 + 14 + 32> kCalculatorXpm = {
    "32 32 14 1",
    "  c None",
    ". c #1C1C28",  // outline and display bezel
    "b c #505A78",  // body
    "h c #8490B4",  // body, lit edge
    "s c #343A50",  // body, shaded edge
    "L c #8CAA78",  // display, shaded top row
    "l c #B4D49A",  // display
    "d c #1E301C",  // display figures
    "w c #ECECF2",  // digit key
    "W c #9A9AAE",  // digit key, lower edge
    "o c #F59A3A",  // operator key
    "O c #B05A1C",  // operator key, lower edge
    "r c #E04040",  // clear key
    "R c #902020",  // clear key, lower edge
    "                                ",
    "     ......................     ",
    "    .hhhhhhhhhhhhhhhhhhhhhb.    ",
    "    .hb..................bs.    ",
    "    .hb.LLLLLLLLLLLLLLLL.bs.    ",
    "    .hb.llldldldddllllll.bs.    ",
    "    .hb.llldldllldllddll.bs.    ",
    "    .hb.llldddldddldlldl.bs.    ",
    "    .hb.llllldldlllldddl.bs.    ",
    "    .hb.llllldldddlllldl.bs.    ",
    "    .hb.llllllllllllddll.bs.    ",
    "    .hb..................bs.    ",
    "    .hbbbbbbbbbbbbbbbbbbbbs.    ",
    "    .hbrrrbbwwwbbwwwbbooobs.    ",
    "    .hbrrrbbwwwbbwwwbbooobs.    ",
    "    .hbRRRbbWWWbbWWWbbOOObs.    ",
    "    .hbbbbbbbbbbbbbbbbbbbbs.    ",
    "    .hbwwwbbwwwbbwwwbbooobs.    ",
    "    .hbwwwbbwwwbbwwwbbooobs.    ",
    "    .hbWWWbbWWWbbWWWbbOOObs.    ",
    "    .hbbbbbbbbbbbbbbbbbbbbs.    ",
    "    .hbwwwbbwwwbbwwwbbooobs.    ",
    "    .hbwwwbbwwwbbwwwbbooobs.    ",
    "    .hbWWWbbWWWbbWWWbbOOObs.    ",
    "    .hbbbbbbbbbbbbbbbbbbbbs.    ",
    "    .hbwwwbbwwwbbwwwbbooobs.    ",
    "    .hbwwwbbwwwbbwwwbbooobs.    ",
    "    .hbWWWbbWWWbbWWWbbOOObs.    ",
    "    .hbbbbbbbbbbbbbbbbbbbbs.    ",
    "    .ssssssssssssssssssssss.    ",
    "     ......................     ",
    "                                ",
};

QIcon scaledIcon(std::initializer_list<int> sizes)
{
    const QImage image = veltranoIconImage();
    QIcon icon;
    for (const int size : sizes) {
        icon.addPixmap(QPixmap::fromImage(image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    }
    return icon;
}

}  // namespace

QImage veltranoIconImage() { return QImage(kCalculatorXpm.data()); }

QIcon veltranoIcon() { return scaledIcon({32, 48, 64, 128, 256}); }

QIcon veltranoWindowIcon() { return scaledIcon({32, 48}); }

}  // namespace veltrano
