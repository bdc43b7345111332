#include <cstdio>
#include <filesystem>
#include <optional>

#include <QApplication>
#include <QCommandLineParser>

#include "mainwin/frm_veltrano.h"
#include "mainwin/single_instance.h"
#include "ui/window_roles.h"
#include "veltrano/version.h"

namespace {

// Reads the command line before any window system is reached: --help and
// --version print and give the exit status, as does any other argument, which
// is refused. Nothing is read or written. Empty when the window is to start.
std::optional<int> answerCommandLine(int argc, char* argv[])
{
    const QCoreApplication probe(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Veltrano"));
    QCoreApplication::setApplicationVersion(QLatin1String(veltrano::kVersion));
    QCommandLineParser parser;
    // "-style" is refused as one unknown option, not as the letters s, t, y, l and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QLatin1String(veltrano::kDescription) %
                                     QStringLiteral(".\nIts record and food table are in the folder it starts in."));
    // Not addHelpOption(): its --help-all lists Qt's own options, which are refused here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const auto refuse = [](const QString& reason) {
        std::fprintf(stderr, "veltrano: %s Try 'veltrano --help'.\n", qPrintable(reason));
        return 2;
    };
    if (!parser.parse(QCoreApplication::arguments())) return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty()) {
        return refuse(QStringLiteral("Unknown argument '%1'.").arg(parser.positionalArguments().constFirst()));
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("Veltrano %s\n", veltrano::kVersion);
        return 0;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (const auto status = answerCommandLine(argc, argv)) return *status;
    QApplication app(argc, argv);
    // Lets a Wayland desktop match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.veltrano.Veltrano"));
    veltrano::giveWindowsTheirRoles();
    const auto shipped =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "share" / "veltrano";
    const std::filesystem::path folder = std::filesystem::current_path();
    // One copy per record file: a second one would save over the first one's figures.
    const veltrano::FolderLock lock(folder);
    if (lock.heldElsewhere()) return veltrano::refuseSecondCopy(lock.file());
    veltrano::frmVeltrano window(veltrano::desktopEnvironment(folder, shipped));
    window.Form_Load();
    return QApplication::exec();
}
