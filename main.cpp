#include <filesystem>

#include <QApplication>

#include "mainwin/frm_veltrano.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Lets a Wayland desktop match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.veltrano.Veltrano"));
    const auto shipped =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "share" / "veltrano";
    veltrano::frmVeltrano window(veltrano::DesktopEnvironment(std::filesystem::current_path(), shipped));
    window.Form_Load();
    return QApplication::exec();
}
