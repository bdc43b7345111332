#pragma once

#include <QAction>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ledger/day_ledger.h"
#include "mainwin/frm_veltrano.h"
#include "sample_files.h"
#include "ui/print_image.h"
#include "widget_support.h"

namespace veltrano::test {

using namespace std::chrono_literals;

// The clock of every test: 22 December 2026, 10:15:00.
inline constexpr Date kToday = 2026y / std::chrono::December / 22;

struct Message {
    QString text;
    QString title;
    bool windowVisible = false;  // whether the main window showed while it was up
    bool operator==(const Message&) const = default;
};

// Shown by QCOMPARE when messages differ.
char* toString(const Message& message);

// A main window in a temporary work folder, with a clock the test sets, a message box
// that only records what it was asked to show, and a printer that keeps the
// image it was handed.
class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    bool valid() const { return m_dir.isValid(); }
    std::filesystem::path folder() const;
    std::filesystem::path recordFile() const { return folder() / "record.dat"; }

    void writeFile(const std::string& name, const std::string& bytes) const;
    // A food table of `lines` in the work folder.
    void writeTable(const std::vector<std::string>& lines) const;
    // A record file dated `today`, as a new one is, after `change`; written as
    // the program writes it.
    void writeRecord(const std::function<void(DayLedger&, DietRecords&)>& change = {}) const;
    // The file's bytes; empty when it is missing.
    std::string readFile(const std::string& name) const;
    std::string recordBytes() const { return readFile("record.dat"); }

    // Builds the window without loading it: the controls as at start.
    frmVeltrano& build();
    // Builds and loads the window, shows it and waits until it is active.
    bool start();
    frmVeltrano& window() { return *m_window; }
    // Destroys the window (and its report window), as the program does at its end.
    void destroyWindow();

    Date today = kToday;  // the clock's date; a test may move it on
    // Where the table shipped with the program is looked for: a folder of the
    // fixture's own, apart from the work folder, holding no table, when it is
    // not set before the window is built.
    std::filesystem::path shippedTableFolder;
    // The USDA reference that folder holds: a stub of one food no test looks
    // for, the reference as shipped (a link to the project's), none, or the
    // stub with its food's line cut short.
    enum class Reference { Stub, Shipped, Missing, Damaged };
    Reference reference = Reference::Stub;
    QList<Message> messages;
    // The questions asked whether to try a save again, and how they are
    // answered: by `retry`, or "Quit Without Saving" when it is not set.
    QList<Message> questions;
    std::function<RetryAnswer()> retry;
    QImage printed;
    int prints = 0;
    Expected<PrintedPage> printResult = PrintedPage{};  // where the printer says the page went
    // The files handed to the desktop's viewer, and whether it opens them.
    QList<QUrl> openedUrls;
    bool viewerOpens = true;
    // The files an export is asked to write (nullopt: the user cancels the
    // file dialog), and the names it suggested.
    std::optional<ExportFiles> exportFiles;
    QList<ExportFiles> suggestedExportFiles;

private:
    Environment environment();
    void writeStubReference(const std::filesystem::path& at) const;
    void placeReference(const std::filesystem::path& at) const;

    std::filesystem::path shippedFolder() const;

    QTemporaryDir m_dir;
    QTemporaryDir m_shippedDir;
    std::unique_ptr<frmVeltrano> m_window;
};

// Presses Exit while the program's event loop runs: true when Exit ended it,
// false when it went back to the window.
bool exitEndsTheLoop(frmVeltrano& window);

// A path as the window shows it in a message.
inline QString pathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The main window's context-menu entry of that caption; nullptr when none.
QAction* menuEntry(const frmVeltrano& window, const QString& caption);

// The control of `window` named `name`.
template <typename T>
T* findControl(const QWidget& window, const char* name)
{
    return window.findChild<T*>(QString::fromLatin1(name));
}

}  // namespace veltrano::test
