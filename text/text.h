#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

#include "ledger/expected.h"

namespace veltrano {

// Texts between the plain libraries, which hold UTF-8 bytes, and the widgets.
// Names from the food table are shown with displayText (display_text.h), which
// also reads 8-bit names; these are for Veltrano's own texts and for paths.
QString fromUtf8(std::string_view bytes);
std::string toUtf8(const QString& text);
QString pathText(const std::filesystem::path& path);
// A fault's text as the sentence that opens a message: capitalised, with its full stop.
QString sentenceOf(const Fault& fault);

}  // namespace veltrano
