#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "ledger/expected.h"

class QUrl;
class QWidget;

namespace veltrano {

// The "About Veltrano" text: the version, the licence, and the record file and
// food table in use.
QString AboutText(const std::filesystem::path& recordFile, const std::filesystem::path& tableFile);

// Shows the About text in a box of its own.
void showAbout(QWidget* parent, const std::filesystem::path& recordFile, const std::filesystem::path& tableFile);

// Where the user guide lies beside the program in `programFolder`, the bin/
// of a build or an installed tree.
std::filesystem::path UserGuidePath(const std::filesystem::path& programFolder);

// Opens the user guide with `openUrl` (the desktop's default viewer in the
// program); says where the guide is when it is missing or nothing opened it.
Expected<void> OpenUserGuide(const std::filesystem::path& programFolder,
                             const std::function<bool(const QUrl&)>& openUrl);

}  // namespace veltrano
