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

// Hands a file to the desktop's default viewer; calls `notOpened`, at once or
// once the viewer has answered, when no program opened it.
using OpenUrl = std::function<void(const QUrl& url, std::function<void()> notOpened)>;

// Opens the user guide with `openUrl`; `tell` says where the guide is when it
// is missing (at once) or when no program opened it (once the viewer says so).
void openUserGuide(const std::filesystem::path& programFolder, const OpenUrl& openUrl,
                   const std::function<void(const Fault&)>& tell);

}  // namespace veltrano
