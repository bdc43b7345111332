// The desktop's clock, message boxes, printer and file viewer.

#include "mainwin/frm_veltrano.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include "ui/print_image.h"

namespace veltrano {

namespace {

// QDesktopServices starts xdg-open and never hears its status, so a viewer
// that is not there, or fails, would pass for one that opened the file: the
// program runs xdg-open itself and hears its status without waiting for it.
void openInViewer(const QUrl& url, std::function<void()> notOpened)
{
    // Owned by the application, so that it lives on past the window that asked.
    auto* viewer = new QProcess(QCoreApplication::instance());
    viewer->setStandardInputFile(QProcess::nullDevice());
    viewer->setStandardOutputFile(QProcess::nullDevice());
    viewer->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(viewer, &QProcess::finished, viewer, [viewer, notOpened](int status, QProcess::ExitStatus exit) {
        if (exit != QProcess::NormalExit || status != 0) notOpened();
        viewer->deleteLater();
    });
    QObject::connect(viewer, &QProcess::errorOccurred, viewer, [viewer, notOpened](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        notOpened();
        viewer->deleteLater();
    });
    viewer->start(QStringLiteral("xdg-open"), {url.isLocalFile() ? url.toLocalFile() : url.toString()});
}

}  // namespace

Environment desktopEnvironment(const std::filesystem::path& workFolder, const std::filesystem::path& shippedTableFolder)
{
    Environment environment;
    environment.workFolder = workFolder;
    environment.shippedTableFolder = shippedTableFolder;
    environment.today = [] {
        const QDate today = QDate::currentDate();
        return Date{std::chrono::year{today.year()}, std::chrono::month{static_cast<unsigned>(today.month())},
                    std::chrono::day{static_cast<unsigned>(today.day())}};
    };
    environment.now = [] { return QDateTime::currentDateTime(); };
    environment.showMessage = [](const QString& text, const QString& title) {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    };
    environment.askRetry = [](const QString& text, const QString& title) {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, QApplication::activeWindow());
        QPushButton* retry = box.addButton(QStringLiteral("&Try Again"), QMessageBox::AcceptRole);
        QPushButton* quit = box.addButton(QStringLiteral("&Quit Without Saving"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(retry);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == retry) return RetryAnswer::TryAgain;
        if (box.clickedButton() == quit) return RetryAnswer::QuitWithoutSaving;
        return RetryAnswer::Cancel;
    };
    environment.chooseExportFiles = desktopExportFiles();
    environment.printWindow = [workFolder](QWidget& window) {
        return printPages(printoutOf(window), workFolder, QDateTime::currentDateTime());
    };
    environment.programFolder = QCoreApplication::applicationDirPath().toStdString();
    environment.openUrl = openInViewer;
    return environment;
}

}  // namespace veltrano
