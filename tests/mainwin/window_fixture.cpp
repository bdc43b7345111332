/*
 * Runs the main window in a folder of its own and replaces what lies outside it: messages,
 * questions, prints and opened links are recorded for the test to read. Files are written first,
 * then start() loads the window. The callbacks hold a pointer to the fixture, so the destructor
 * destroys the window before the records go.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTest>

#include "report/frm_3day.h"
#include "ui/print_image.h"

namespace veltrano::test {

WindowFixture::WindowFixture() = default;

WindowFixture::~WindowFixture() { destroyWindow(); }

// The report window is deleted first, while the main window can still be asked for it. A second
// call does nothing.
void WindowFixture::destroyWindow()
{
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

// A file that cannot be opened reads as empty, just like an empty one.
std::string WindowFixture::readFile(const std::string& name) const
{
    QFile file(QString::fromStdString((folder() / name).string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

Environment WindowFixture::environment()
{
    Environment environment;
    environment.workFolder = folder();
    environment.shippedTableFolder = folder() / "shipped";
    // Read at each call, so a test can change the day while the window runs; the clock below stays
    // at 10:15.
    environment.today = [this] { return today; };
    environment.now = [] { return QDateTime(QDate(2026, 12, 22), QTime(10, 15)); };
    environment.showMessage = [this](const QString& text, const QString& title) {
        messages.append({text, title, m_window && m_window->isVisible()});
    };
    environment.askRetry = [this](const QString& text, const QString& title) {
        questions.append({text, title, m_window && m_window->isVisible()});
        // With no retry function set, the answer is no.
        return retry && retry();
    };
    environment.printWindow = [this](QWidget& window) {
        printed = ClientAreaImage(window);
        ++prints;
        return printResult;
    };
    environment.programFolder = folder() / "bin";
    environment.openUrl = [this](const QUrl& url) {
        openedUrls.append(url);
        return viewerOpens;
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
    return QTest::qWaitForWindowActive(m_window.get());
}

std::string RecordFile(const std::string& date, const std::string& budget, const std::string& total,
                       const std::vector<int>& dailyTotals)
{
    // Budget 100, total 0 and no daily totals give "#2026-12-22#,100,0,0" and four "0" lines, one
    // per empty list.
    std::string bytes = '#' + date + "#," + budget + ',' + total + ',' + std::to_string(dailyTotals.size()) + "\r\n";
    for (int dayTotal : dailyTotals) bytes += std::to_string(dayTotal) + "\r\n";
    for (int list = 0; list < 4; ++list) bytes += "0\r\n";
    return bytes;
}

}  // namespace veltrano::test
