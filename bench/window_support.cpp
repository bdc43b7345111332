#include "bench/window_support.h"

#include <cstdio>
#include <cstdlib>

#include <QString>

namespace veltrano::bench {

Environment benchEnvironment(const std::filesystem::path& workFolder, const std::filesystem::path& shippedTableFolder)
{
    Environment environment = desktopEnvironment(workFolder, shippedTableFolder);
    environment.showMessage = [](const QString& text, const QString& title) {
        std::fprintf(stderr, "benchmark stopped: the window showed a message box \"%s\": %s\n",
                     title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        std::abort();
    };
    environment.printWindow = [](QWidget&) -> Expected<PrintedPage> {
        std::fputs("benchmark stopped: the window printed\n", stderr);
        std::abort();
    };
    return environment;
}

}  // namespace veltrano::bench
