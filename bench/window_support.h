#pragma once

// The main window as the benchmarks drive it.

#include <filesystem>

#include "mainwin/frm_veltrano.h"

namespace veltrano::bench {

// The program's own environment for `workFolder`, except that a message box
// or a print ends the benchmark loudly: no figure may hide a dialog.
Environment benchEnvironment(const std::filesystem::path& workFolder, const std::filesystem::path& shippedTableFolder);

}  // namespace veltrano::bench
