// The desktop's clock, message boxes, printer and file viewer.

#include "mainwin/frm_veltrano.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "ui/print_image.h"

namespace veltrano {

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
    environment.printWindow = [workFolder](QWidget& window) {
        return printPages(printoutOf(window), workFolder, QDateTime::currentDateTime());
    };
    environment.programFolder = QCoreApplication::applicationDirPath().toStdString();
    environment.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return environment;
}

}  // namespace veltrano
