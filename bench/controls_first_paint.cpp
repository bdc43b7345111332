// The second floor of start-up: a window with the main window's 31 controls,
// of the kinds, captions, fonts, places and visibility the layout table gives
// them, made of the toolkit's own widgets and nothing of Veltrano's: no record
// file, no food table, no icon, no list model, no handlers. Up to its first
// paint.

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "bench/first_paint.h"
#include "mainwin/layout.h"
#include "ui/twips.h"

namespace {

using namespace veltrano::layout;
using veltrano::toPixels;

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QWidget* makeControl(const Control& control, QWidget* parent)
{
    const QString caption = text(control.caption);
    switch (control.kind) {
        case Kind::Button:
            return new QPushButton(caption, parent);
        case Kind::ListBox: {
            auto* list = new QListWidget(parent);
            list->addItems(caption.split(QLatin1Char('|')));
            return list;
        }
        case Kind::Label:
        case Kind::WhiteBox: {
            auto* label = new QLabel(caption, parent);
            label->setWordWrap(control.wordWrap || !control.autoSize);
            if (control.kind == Kind::WhiteBox) label->setFrameStyle(QFrame::Box | QFrame::Plain);
            return label;
        }
        case Kind::TextBox:
            return new QLineEdit(caption, parent);
        case Kind::Frame: {
            auto* frame = new QFrame(parent);
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            return frame;
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[])
{
    using namespace veltrano::bench;
    const long long mainStartNs = monotonicNs();
    QApplication application(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Veltrano"));
    window.resize(toPixels(kClientWidth), toPixels(kClientHeight));
    QWidget* frame = &window;
    for (const Control& control : kControls) {
        QWidget* widget = makeControl(control, control.insideFrame ? frame : &window);
        if (control.kind == Kind::Frame) frame = widget;
        if (!control.font.family.empty()) {
            QFont font(text(control.font.family));
            font.setPointSizeF(control.font.points);
            font.setBold(control.font.bold);
            widget->setFont(font);
        }
        widget->setGeometry(toPixels(control.left), toPixels(control.top), toPixels(control.width),
                            toPixels(control.height));
        if (!control.visible) widget->hide();
    }
    const QuitAtFirstPaint quit(window);
    window.show();
    QApplication::exec();
    return quit.reportFirstPaint(argc, argv, mainStartNs);
}
