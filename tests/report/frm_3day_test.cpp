/*
 * These tests drive the three-day report window through its real controls and check its look, its
 * text, its closing and its printing. The window takes the records and two callables, one that
 * prints a widget and one that shows a message, so a test can see what would have gone to the
 * printer and to the user. Most tests get their window from a helper whose callables write into a
 * shared record; cleanup after each run deletes the windows and empties that record. The last test
 * passes a callable that prints for real and reads the resulting PDF back.
 */
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "../ui/pdf_tools.h"
#include "day_lists.h"
#include "report/frm_3day.h"
#include "ui/print_image.h"

namespace veltrano {

namespace {

// What the report window handed to its surroundings while printing.
struct PrintCalls {
    // A count rather than a flag, so that one click that prints twice fails the test.
    int prints = 0;
    QString printedName;  // the object name of the widget handed to the printer
    QString printedText;
    // Taken at the moment of printing, so a box resized for the printer would show here.
    QSize textBoxSize;
    // Each pair is the message text first and the window title second, in the order the window
    // passes them.
    QList<QPair<QString, QString>> messages;
};

// The text the box shows for the example records.
const QString kExampleShown = QStringLiteral(
    "3 Day Diet Report\n\n"
    "Today's Diet Records, total  2 Records\nEggs :  12\nMilk :  8\n\n\n"
    "2nd previous day's Diet Records, total  1 Records\nTuna :  40\n\n"
    "3rd previous day's Diet Records, total  1 Records\nBeef :  30\n");

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for its namesake and cleanup runs after each row. One object serves them all, so whatever a test
// leaves in the two members would reach the next one but for cleanup.
class Frm3DayTest final : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void windowSettings();
    void controlGeometry_data();
    void controlGeometry();
    void stackingAndTabOrder();
    void centredOnOwner();
    void textIsSnapshotOfLoad();
    void namesDecodedLineByLine();
    void longNameWrapsWhole();
    void closeUnloads_data();
    void closeUnloads();
    void printReport_data();
    void printReport();
    void printedPdfHoldsTheWholeReport();

private:
    // A report window whose printing is recorded in m_calls and answers `printed`.
    QPointer<frm3Day> makeWindow(const DietRecords& records, Expected<PrintedPage> printed = PrintedPage{});

    PrintCalls m_calls;
    // Windows delete themselves once closed, and a QPointer then reads null, so cleanup cannot
    // delete one twice.
    QList<QPointer<frm3Day>> m_windows;
};

// The window has no parent, so nothing but its own closing or cleanup deletes it; the list is what
// keeps a test that fails early from leaking it into the next.
QPointer<frm3Day> Frm3DayTest::makeWindow(const DietRecords& records, Expected<PrintedPage> printed)
{
    // The answer is captured by value because the callable outlives this call: the window uses it
    // when its print button is clicked.
    auto print = [this, printed](QWidget& widget) {
        ++m_calls.prints;
        m_calls.printedName = widget.objectName();
        // Stays empty when the widget is no text box, so printing the whole window would fail the
        // comparison of the text too.
        if (const auto* box = qobject_cast<const QPlainTextEdit*>(&widget)) m_calls.printedText = box->toPlainText();
        m_calls.textBoxSize = widget.size();
        return printed;
    };
    auto show = [this](const QString& text, const QString& title) { m_calls.messages.append({text, title}); };
    m_windows.append(new frm3Day(records, print, show));
    return m_windows.last();
}

void Frm3DayTest::cleanup()
{
    // Deleting null does nothing, which covers the windows that have already closed; for one that
    // still waits for its posted deletion, deleting it here drops that event.
    for (const QPointer<frm3Day>& window : std::as_const(m_windows)) delete window.data();
    m_windows.clear();
    m_calls = {};
}

void Frm3DayTest::windowSettings()
{
    const QPointer<frm3Day> window = makeWindow(test::exampleRecords());
    QCOMPARE(window->windowTitle(), QStringLiteral("3 Day Diet Report"));
    QCOMPARE(window->objectName(), QStringLiteral("frm3Day"));
    QCOMPARE(window->size(), QSize(286, 351));  // 4290 x 5265 twips
    // Equal limits mean that the user cannot resize the window.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), nullptr);
    QCOMPARE(window->windowModality(), Qt::NonModal);
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // closeUnloads and printReport rest on this: without it a closed window would only be hidden.
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));

    const auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("txt3Day"));
    QVERIFY(text);
    // The user may add to the report before printing it; printReport types such a line.
    QVERIFY(!text->isReadOnly());
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->font(), QApplication::font(text));
    QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("cmdClose3Day"))->text(), QStringLiteral("Close"));
    QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("cmdPrint3Day"))->text(), QStringLiteral("Print Report"));
}

void Frm3DayTest::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    // The text box, for example, is 5265 + 27 = 5292 twips high, which is 352.8 pixels and so 353,
    // two more than the window's 351.
    QTest::addColumn<QRect>("pixels");
    // Twips over 15, to the nearest pixel.
    QTest::newRow("txt3Day, 27 twips taller than the window") << QStringLiteral("txt3Day") << QRect(0, 0, 225, 353);
    QTest::newRow("cmdClose3Day") << QStringLiteral("cmdClose3Day") << QRect(232, 8, 49, 25);
    QTest::newRow("cmdPrint3Day") << QStringLiteral("cmdPrint3Day") << QRect(232, 40, 49, 33);
}

void Frm3DayTest::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    const QPointer<frm3Day> window = makeWindow({});
    const auto* control = window->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), pixels);
}

void Frm3DayTest::stackingAndTabOrder()
{
    const QPointer<frm3Day> window = makeWindow(test::exampleRecords());
    auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("txt3Day"));
    auto* close = window->findChild<QPushButton*>(QStringLiteral("cmdClose3Day"));
    auto* print = window->findChild<QPushButton*>(QStringLiteral("cmdPrint3Day"));

    // Children are listed from the bottom of the stack to its top.
    const QObjectList stack = window->children();
    QVERIFY(stack.indexOf(text) > stack.indexOf(close));
    QVERIFY(stack.indexOf(text) > stack.indexOf(print));

    window->show();
    window->activateWindow();
    // Qt reports a focus widget only while a window of the program is active, so the checks below
    // must wait for that.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(QApplication::focusWidget(), print);
    QTest::keyClick(print, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), close);
    QTest::keyClick(close, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), text);
    // A QPlainTextEdit by default takes Tab as text and keeps the focus; the ring closes only if
    // the box is set to pass it on.
    QTest::keyClick(text, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), print);
}

void Frm3DayTest::centredOnOwner()
{
    QWidget owner;
    // Without a window frame the centre is (473, 389), halves rounded down, so the report's top
    // left corner has to be at (331, 214).
    owner.setGeometry(300, 200, 348, 379);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    const QPointer<frm3Day> window = makeWindow({});
    window->showCentredOn(owner);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->isVisible());
    QCOMPARE(window->geometry().center(), owner.frameGeometry().center());
    QCOMPARE(window->size(), QSize(286, 351));
}

void Frm3DayTest::textIsSnapshotOfLoad()
{
    DietRecords records = test::exampleRecords();
    const QPointer<frm3Day> window = makeWindow(records);
    // Changed after the window is built but before it is shown: the text must still be that of the
    // first records, so the window may not go back to the caller's records when it appears.
    records.Today = test::day({{"Apple", 1}, {"Eggs", 12}, {"Milk", 8}});
    records.Prev3 = {};

    QWidget owner;
    owner.show();
    window->showCentredOn(owner);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->findChild<QPlainTextEdit*>(QStringLiteral("txt3Day"))->toPlainText(), kExampleShown);
}

void Frm3DayTest::namesDecodedLineByLine()
{
    // The first name is UTF-8, where C3 A8 is one letter; the second holds a lone E9, which is
    // Latin-1 and not valid UTF-8. Decoding the whole text in one encoding would spoil one of the
    // two.
    const DietRecords records{test::day({{"Cr\xc3\xa8me", 2}, {"Caf\xe9", 1}}), {}, {}, {}};
    const QPointer<frm3Day> window = makeWindow(records);
    const auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("txt3Day"));
    QCOMPARE(text->toPlainText(), QStringLiteral(u"3 Day Diet Report\n\nToday's Diet Records, total  2 Records\n"
                                                 u"Cr\u00e8me :  2\nCaf\u00e9 :  1\n\n\n\n"));
    // One line a block: CR LF became the box's own line breaks.
    QCOMPARE(text->document()->blockCount(), 9);
}

void Frm3DayTest::longNameWrapsWhole()
{
    // One of the two longest names of the USDA reference, 134 characters, as
    // record.dat holds it (its double quote stored as a single one).
    const std::string name =
        "Lamb, Australian, imported, fresh, rack, roast, frenched, denuded, bone-in, separable lean and fat, "
        "trimmed to 0' fat, cooked, roasted";
    const DietRecords records{test::day({{name, 0}}), {}, {}, {}};
    const QPointer<frm3Day> window = makeWindow(records);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("txt3Day"));
    // Blocks count from 0: the title, an empty line, today's heading, then the first entry as
    // block 3.
    const QTextBlock line = text->document()->findBlockByNumber(3);
    QCOMPARE(line.text(), QString::fromStdString(name) + QStringLiteral(" :  0"));
    // Wider than the box, it goes on to further lines there rather than past its edge.
    QVERIFY(QFontMetrics(text->font()).horizontalAdvance(line.text()) > text->viewport()->width());
    QVERIFY(line.layout()->lineCount() > 1);
}

void Frm3DayTest::closeUnloads_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Close button") << true;
    QTest::newRow("close box") << false;
}

void Frm3DayTest::closeUnloads()
{
    QFETCH(bool, byButton);
    const QPointer<frm3Day> window = makeWindow(test::exampleRecords());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (byButton) {
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdClose3Day")), Qt::LeftButton);
    } else {
        QVERIFY(window->close());
    }
    // Closing only posts the deletion, and the test has no event loop to return to that would
    // carry it out, so it is delivered here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
    QCOMPARE(m_calls.prints, 0);
}

void Frm3DayTest::printReport_data()
{
    // How the page went: "printer", "pdf" (no printer) or "fault"; and what the user is told.
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("told");
    QTest::newRow("printed, nothing to say") << "printer" << QString();
    QTest::newRow("saved instead, the user is told")
        << "pdf"
        << QStringLiteral("No printer is set up, so the page was saved as Veltrano-20261222-101500.pdf in /tmp.");
    QTest::newRow("neither, the user is told why")
        << "fault"
        << QStringLiteral(
               "The page could not be printed or saved: /tmp/Veltrano-20261222-101500.pdf cannot be "
               "written (Permission denied).");
}

void Frm3DayTest::printReport()
{
    QFETCH(QString, route);
    QFETCH(QString, told);
    // The "printer" row matches neither branch below and keeps this default, the answer that calls
    // for no message.
    Expected<PrintedPage> printed = PrintedPage{};
    if (route == QStringLiteral("pdf")) {
        printed = PrintedPage{PrintedPage::Route::PdfWithoutPrinter, QStringLiteral("Veltrano-20261222-101500.pdf"),
                              QStringLiteral("/tmp")};
    } else if (route == QStringLiteral("fault")) {
        // The fault comes without a full stop; the window puts its own words before it and the
        // stop after it.
        printed = faultOf("/tmp/Veltrano-20261222-101500.pdf cannot be written (Permission denied)");
    }
    const QPointer<frm3Day> window = makeWindow(DietRecords{test::day({{"Egg", 6}}), {}, {}, {}}, printed);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("txt3Day"));
    auto* print = window->findChild<QPushButton*>(QStringLiteral("cmdPrint3Day"));

    // The user's own line, typed at the end of the report.
    text->moveCursor(QTextCursor::End);
    // The note is in no record, so it reaches the printer only if the window prints what the box
    // holds now rather than building the report anew.
    QTest::keyClicks(text, QStringLiteral("Own note"));
    QTest::mouseClick(print, Qt::LeftButton);

    // The text box prints, with its whole text and without the buttons; the
    // window shows as it was until it closes.
    QCOMPARE(m_calls.prints, 1);
    QCOMPARE(m_calls.printedName, QStringLiteral("txt3Day"));
    // The report ends in four line breaks, one after the entry and one after each day but the
    // last, even an empty one, so the note stands on a line of its own.
    QCOMPARE(m_calls.printedText,
             QStringLiteral("3 Day Diet Report\n\nToday's Diet Records, total  1 Records\nEgg :  6\n\n\n\nOwn note"));
    QCOMPARE(m_calls.textBoxSize, QSize(225, 353));
    if (told.isEmpty()) {
        QVERIFY(m_calls.messages.isEmpty());
    } else {
        QCOMPARE(m_calls.messages, (QList<QPair<QString, QString>>{{told, QStringLiteral("3 Day Diet Report")}}));
    }

    // The test never closes the window itself: the print button does, and on every route, even
    // when the page could be neither printed nor saved.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
}

void Frm3DayTest::printedPdfHoldsTheWholeReport()
{
    // The test needs the route that saves a PDF for want of a printer.
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    DietRecords records;
    for (int n = 1; n <= 100; ++n) {
        // Slot 0 is the newest entry, so Food 100 goes there and Food 1 into slot 99; the report
        // must then list them from 100 down.
        records.Today.Entries[static_cast<std::size_t>(100 - n)] = {"Food " + std::to_string(n),
                                                                    static_cast<std::int16_t>(n)};
    }
    records.Today.Count = 100;
    records.Prev = test::day({{"Tuna", 40}});
    // A fixed time makes the file name predictable: 10:15:00 on that day gives the 20261222-101500
    // looked for below.
    const QDateTime now(QDate(2026, 12, 22), QTime(10, 15, 0));
    const QString pdfFolder = folder.path();
    // This callable does not touch m_calls, so the test judges by the message and the PDF, not by
    // the print count.
    auto print = [pdfFolder, now](QWidget& widget) {
        return printPages(printoutOf(widget), pdfFolder.toStdString(), now);
    };
    auto show = [this](const QString& text, const QString& title) { m_calls.messages.append({text, title}); };
    const QPointer<frm3Day> window = new frm3Day(records, print, show);
    // Listed like the helper's windows, so that cleanup deletes it if a check fails before it
    // closes.
    m_windows.append(window);
    // A font of its own, told apart from the desktop's in the PDF.
    window->findChild<QPlainTextEdit*>(QStringLiteral("txt3Day"))->setFont(QFont(QStringLiteral("Liberation Mono")));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdPrint3Day")), Qt::LeftButton);

    const QString pdf = QDir(pdfFolder).filePath(QStringLiteral("Veltrano-20261222-101500.pdf"));
    QCOMPARE(m_calls.messages,
             (QList<QPair<QString, QString>>{{QStringLiteral("No printer is set up, so the page was saved as "
                                                             "Veltrano-20261222-101500.pdf in ") +
                                                  QDir::toNativeSeparators(pdfFolder) + QLatin1Char('.'),
                                              QStringLiteral("3 Day Diet Report")}}));

    // Every line of the report, newest entry first, and each page's number at
    // its foot.
    QStringList expected{QStringLiteral("3 Day Diet Report"),
                         QStringLiteral("Today's Diet Records, total 100 Records")};
    // Both places take the same number, as in "Food 7 : 7". The expected lines have single spaces
    // where the box shows two, and leave out empty lines and the days without entries.
    for (int n = 100; n >= 1; --n) expected.append(QStringLiteral("Food %1 : %1").arg(n));
    expected += {QStringLiteral("Previous day's Diet Records, total 1 Records"), QStringLiteral("Tuna : 40")};
    const std::optional<QList<QStringList>> pages = test::pdfPageLines(pdf);
    QVERIFY2(pages, "pdftotext (poppler-utils) cannot read the PDF");
    // With a single page nothing would be checked about the break between pages or the numbering
    // after 1.
    QVERIFY2(pages->size() >= 2, qPrintable(QString::number(pages->size())));
    QStringList printed;
    for (qsizetype page = 0; page < pages->size(); ++page) {
        QStringList lines = pages->at(page);
        QVERIFY(!lines.isEmpty());
        // Page index 0 carries the number 1. Taking the number off leaves only report lines, which
        // then join up across the pages.
        QCOMPARE(lines.takeLast(), QString::number(page + 1));
        printed += lines;
    }
    // Compared as one list, so a line lost, repeated or cut at a page break shows up.
    QCOMPARE(printed, expected);
    // Text in the text box's own font, and no picture of the window.
    const std::optional<QString> fonts = test::pdfToolOutput(QStringLiteral("pdffonts"), {pdf});
    QVERIFY2(fonts && fonts->contains(QStringLiteral("LiberationMono")), qPrintable(fonts.value_or(QString())));
    // If the tool gives no answer, the fallback is a list of one image, so the check fails instead
    // of passing as "no pictures".
    QCOMPARE(test::pdfImages(pdf).value_or(QList<test::PdfImage>{{}}).size(), 0);
}

}  // namespace veltrano

QTEST_MAIN(veltrano::Frm3DayTest)
#include "frm_3day_test.moc"
