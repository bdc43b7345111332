#pragma once

// The main window as the benchmarks drive it.

#include <QtGlobal>
#include <filesystem>

#include "mainwin/frm_veltrano.h"

namespace veltrano::bench {

// The program's own environment for `workFolder`, except that a message box
// or a print ends the benchmark loudly: no figure may hide a dialog.
Environment benchEnvironment(const std::filesystem::path& workFolder, const std::filesystem::path& shippedTableFolder);

// Whether the screen reader figures can be measured: the process runs on an X
// display with the accessibility bridge on, as it is whenever a screen reader
// runs (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and an AT-SPI bus; scripts/bench
// starts one, with a listener for every event, as a screen reader has).
bool screenReaderBridgeOn();

// Turns Qt's accessibility on or off for its lifetime: on, every change of a
// widget goes to the bridge; off, none does, as without a screen reader.
class AccessibilityActive final {
public:
    explicit AccessibilityActive(bool on);
    ~AccessibilityActive();
    Q_DISABLE_COPY_MOVE(AccessibilityActive)

private:
    bool m_wasOn;
};

}  // namespace veltrano::bench
