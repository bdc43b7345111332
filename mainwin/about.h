#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "ledger/expected.h"

class QUrl;

namespace veltrano {

// The "About Veltrano" text, as rich text: the version, the licence, and the
// record file and food table in use (nullopt when there is no table).
QString aboutText(const std::filesystem::path& recordFile, const std::optional<std::filesystem::path>& tableFile);

// Where the user guide lies beside the program in `programFolder`, the bin/
// of a build or an installed tree.
std::filesystem::path userGuidePath(const std::filesystem::path& programFolder);

// Opens the user guide with `openUrl` (the desktop's default viewer in the
// program); says where the guide is when it is missing or nothing opened it.
Expected<void> openUserGuide(const std::filesystem::path& programFolder,
                             const std::function<bool(const QUrl&)>& openUrl);

}  // namespace veltrano
