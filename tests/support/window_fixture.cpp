#include "window_fixture.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include "ledger/record_file.h"
#include "report/frm_3day.h"
#include "table/protein_table.h"
#include "table/reference_foods.h"
#include "ui/print_image.h"

namespace veltrano::test {

// QCOMPARE frees the result with delete[], which fits qstrdup. Title "Save" and text "Done" with
// the window hidden give "[Save: Done (window hidden)]".
char* toString(const Message& message)
{
    return qstrdup(
        QStringLiteral("[%1: %2%3]")
            .arg(message.title, message.text, message.windowVisible ? QString() : QStringLiteral(" (window hidden)"))
            .toUtf8()
            .constData());
}

// The shipped folder stands apart from the work folder, which a test may
// mount a disk over or make read-only.
WindowFixture::WindowFixture() { writeStubReference(shippedFolder() / kReferenceFolderName); }

std::filesystem::path WindowFixture::shippedFolder() const { return m_shippedDir.path().toStdString(); }

// Runs while all members still exist, as the window's callbacks use them.
WindowFixture::~WindowFixture() { destroyWindow(); }

void WindowFixture::destroyWindow()
{
    // The report window is reached through the main window, so it has to go first. A second call
    // finds no window and does nothing.
    if (m_window) delete m_window->reportWindow();
    m_window.reset();
}

std::filesystem::path WindowFixture::folder() const { return m_dir.path().toStdString(); }

void WindowFixture::writeFile(const std::string& name, const std::string& bytes) const
{
    QFile file(QString::fromStdString((folder() / name).string()));
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write a test file");
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string WindowFixture::readFile(const std::string& name) const
{
    QFile file(QString::fromStdString((folder() / name).string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

void WindowFixture::writeTable(const std::vector<std::string>& lines) const
{
    writeFile(kProteinTableFileName, tableFile(lines));
}

void WindowFixture::writeRecord(const std::function<void(DayLedger&, DietRecords&)>& change) const
{
    DayLedger ledger;
    DietRecords records;
    // Starts from the state of a new file, so `change` sets only what the test is about.
    resetToNewFile(ledger, records, today);
    if (change) change(ledger, records);
    if (const auto written = writeRecordFile(folder(), ledger, records); !written)
        qFatal("cannot write a test record file: %s", written.error().text.c_str());
}

void WindowFixture::placeReference(const std::filesystem::path& at) const
{
    std::error_code failed;
    if (reference == Reference::Stub) {
        // Written as the fixture was made in its own folder; in another, unless it has one.
        if (!std::filesystem::exists(at, failed)) writeStubReference(at);
        return;
    }
    // Only the fixture's own folder is changed: never a folder of the project's.
    if (at != shippedFolder() / kReferenceFolderName) return;
    std::filesystem::remove_all(at, failed);
    if (reference == Reference::Shipped) {
        std::filesystem::create_directory_symlink(
            std::filesystem::path(qEnvironmentVariable("VELTRANO_TEST_DATA").toStdString()) / kReferenceFolderName, at,
            failed);
    } else if (reference == Reference::Damaged) {
        writeStubReference(at);
        QFile food(QString::fromStdString((at / kReferenceFoodsFile).string()));
        if (food.open(QIODevice::WriteOnly)) food.write("~01001~^~0100\r\n");
    }
}

void WindowFixture::writeStubReference(const std::filesystem::path& at) const
{
    std::error_code failed;
    // One food of a name no test looks for, in SR28's own form.
    std::filesystem::create_directories(at, failed);
    const auto write = [&at](const char* name, const char* bytes) {
        QFile file(QString::fromStdString((at / name).string()));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    };
    write(kReferenceGroupsFile, "~0100~^~Dairy and Egg Products~\r\n");
    write(kReferenceFoodsFile, "~01001~^~0100~^~Zyzz~^~ZYZZ~^^^~Y~^^0^^6.38^4.27^8.79^3.87\r\n");
    write(kReferenceProteinFile, "~01001~^~203~^0.85^16^0.074^~1~^^^^^^^^^^^11/1976^\r\n");
    write(kReferenceMeasuresFile, "~01001~^1^1^~tbsp~^14.2^^\r\n");
}

Environment WindowFixture::environment()
{
    Environment environment;
    environment.workFolder = folder();
    environment.shippedTableFolder = shippedTableFolder.empty() ? shippedFolder() : shippedTableFolder;
    placeReference(environment.shippedTableFolder / kReferenceFolderName);
    environment.today = [this] { return today; };
    environment.now = [] { return QDateTime(QDate(2026, 12, 22), QTime(10, 15)); };
    environment.showMessage = [this](const QString& text, const QString& title) {
        messages.append({text, title, m_window && m_window->isVisible()});
    };
    environment.askRetry = [this](const QString& text, const QString& title) {
        questions.append({text, title, m_window && m_window->isVisible()});
        return retry ? retry() : RetryAnswer::QuitWithoutSaving;
    };
    environment.printWindow = [this](QWidget& window) {
        printed = clientAreaImage(window);
        ++prints;
        return printResult;
    };
    environment.chooseExportFiles = [this](QWidget&, const ExportFiles& suggested) {
        suggestedExportFiles.append(suggested);
        return exportFiles;
    };
    environment.programFolder = folder() / "bin";
    environment.openUrl = [this](const QUrl& url, const std::function<void()>& notOpened) {
        openedUrls.append(url);
        if (!viewerOpens) notOpened();
    };
    return environment;
}

frmVeltrano& WindowFixture::build()
{
    m_window = std::make_unique<frmVeltrano>(environment());
    return *m_window;
}

bool WindowFixture::start()
{
    build().Form_Load();
    QApplication::setActiveWindow(m_window.get());
    if (!QTest::qWaitForWindowActive(m_window.get())) return false;
    // The journal opens once the window has been painted, as a user finds it.
    QCoreApplication::processEvents();
    return true;
}

// Runs the program's loop, not a QEventLoop: after the first Exit of a test
// run a new QEventLoop would end at once. The loop is told to end with status
// 1 just before the click, so that its status is 0 only when Exit ended it.
QAction* menuEntry(const frmVeltrano& window, const QString& caption)
{
    for (QAction* action : window.actions()) {
        // The whole text must match, including any '&' that marks a mnemonic.
        if (action->text() == caption) return action;
    }
    return nullptr;
}

bool exitEndsTheLoop(frmVeltrano& window)
{
    // The timer fires only once exec() runs the loop; an exit() called before that would have no
    // effect. With `window` as its context it does not fire after the window is gone.
    QTimer::singleShot(0, &window, [&window] {
        QCoreApplication::exit(1);
        QTest::mouseClick(findControl<QPushButton>(window, "cmdExit"), Qt::LeftButton);
    });
    return QCoreApplication::exec() == 0;
}

}  // namespace veltrano::test
