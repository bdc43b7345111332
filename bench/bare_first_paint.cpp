// The floor of start-up: a bare Qt Widgets window of the main window's size,
// linked with Print Support as Veltrano is, up to its first paint. It shows no
// text: a text would load the font database, which is the cost of controls.

#include <QApplication>
#include <QWidget>

#include "bench/first_paint.h"

int main(int argc, char* argv[])
{
    using namespace veltrano::bench;
    const long long mainStartNs = monotonicNs();
    QApplication application(argc, argv);

    QWidget window;
    // 5220 x 5685 twips at 15 twips a pixel.
    window.resize(348, 379);
    const QuitAtFirstPaint quit(window);
    window.show();
    QApplication::exec();
    return quit.reportFirstPaint(argc, argv, mainStartNs);
}
