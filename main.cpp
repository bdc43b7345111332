#include <filesystem>

#include <QApplication>

#include "mainwin/frm_veltrano.h"
#include "mainwin/single_instance.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Lets a Wayland desktop match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.veltrano.Veltrano"));
    const auto shipped =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "share" / "veltrano";
    const std::filesystem::path folder = std::filesystem::current_path();
    // One copy per folder: a second one would save over the first one's figures.
    const veltrano::FolderLock lock(folder);
    if (lock.heldElsewhere()) return veltrano::RefuseSecondCopy(folder);
    veltrano::frmVeltrano window(veltrano::DesktopEnvironment(folder, shipped));
    window.Form_Load();
    return QApplication::exec();
}
