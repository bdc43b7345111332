/*
 * Grabs and prints a small coloured window and plain text, then checks the pixels, the PDFs and
 * the messages that come back. Each test runs under a dark palette that init sets and cleanup
 * takes away, so a desktop colour that leaks into a print shows as a dark pixel. PDFs go to
 * temporary folders and are read back in two ways: by their raw bytes and through the poppler
 * tools. The tests that go through printPages skip themselves where a default printer exists. A
 * fixed time makes the expected file names predictable.
 */
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <utility>

#include "pdf_tools.h"
#include "ui/print_image.h"

namespace veltrano {

namespace {

// A file that cannot be opened reads as no bytes, so pageCount gives 0 and the comparison fails on
// its own.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Page objects of a PDF, the page tree ("/Type /Pages") not counted.
qsizetype pageCount(const QByteArray& pdf)
{
    // Spaces after /Type are optional. The lookahead refuses a letter after "Page", which keeps
    // the tree's "/Type /Pages" out of the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    return QString::fromLatin1(pdf).count(page);
}

// Passed to printPages in place of the clock: 10:15:00 on 22 December 2026 becomes the name part
// 20261222-101500.
const QDateTime kNow(QDate(2026, 12, 22), QTime(10, 15, 0));

const QColor kLightBlue(192, 192, 255);
const QColor kWhite(255, 255, 255);

// A desktop palette of light text on near-black.
QPalette darkPalette()
{
    QPalette dark;
    // The first pair settles the element type for the braced pairs after it. setColor without a
    // group sets the active, inactive and disabled colours alike.
    for (const auto& [role, colour] : {std::pair{QPalette::Window, QColor(30, 30, 30)},
                                       {QPalette::Base, QColor(20, 20, 20)},
                                       {QPalette::Button, QColor(40, 40, 40)},
                                       {QPalette::WindowText, QColor(230, 230, 230)},
                                       {QPalette::Text, QColor(230, 230, 230)},
                                       {QPalette::ButtonText, QColor(230, 230, 230)},
                                       {QPalette::Highlight, QColor(0, 90, 200)},
                                       {QPalette::HighlightedText, QColor(255, 255, 255)}}) {
        dark.setColor(role, colour);
    }
    return dark;
}

// A window with colours of its own, as Veltrano's windows have: light blue
// with black text, a white box, and a text box of eight spaces, so that its
// selection shows as a plain band.
class ColouredWindow final : public QWidget {
public:
    ColouredWindow()
    {
        QPalette colours = palette();
        // Both roles must differ from the dark desktop palette, because printing keeps only
        // colours that differ from it and takes the rest from the style's standard palette.
        colours.setColor(QPalette::Window, kLightBlue);
        colours.setColor(QPalette::WindowText, Qt::black);
        setPalette(colours);
        setAutoFillBackground(true);
        resize(286, 351);
        box = new QLabel(QStringLiteral("12"), this);
        QPalette white = box->palette();
        white.setColor(QPalette::Window, kWhite);
        box->setPalette(white);
        // A child paints its Window colour only when it fills its own background; otherwise the
        // light blue would show through at the pixel tested for white.
        box->setAutoFillBackground(true);
        box->setGeometry(40, 40, 120, 30);
        // The text box is given no palette, so its colours come from the window while printing and
        // from the desktop afterwards.
        edit = new QLineEdit(QString(8, QLatin1Char(' ')), this);
        edit->setGeometry(40, 100, 120, 30);
    }

    QLabel* box = nullptr;
    QLineEdit* edit = nullptr;
};

}  // namespace

// Qt Test runs each private slot as a test, apart from init, cleanup and the _data slots, which
// supply the rows of the test they are named after.
class PrintImageTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void imageKeepsTheWindowsOwnLook();
    void windowPdfIsSharpAndLossless();
    void textPrintsOverNumberedPages();
    void unwritablePdfGivesReason_data();
    void unwritablePdfGivesReason();
    void noPrinterSavesPdf();
    void noPrinterAndNoPdfGivesReason();
    void messageTellsWhereThePageWent_data();
    void messageTellsWhereThePageWent();

private:
    QPalette m_desktopPalette;
};

// Runs before every test and every data row; cleanup follows even after a failed check, so the
// dark palette does not outlast the test.
void PrintImageTest::init()
{
    m_desktopPalette = QApplication::palette();
    QApplication::setPalette(darkPalette());
}

void PrintImageTest::cleanup() { QApplication::setPalette(m_desktopPalette); }

void PrintImageTest::imageKeepsTheWindowsOwnLook()
{
    ColouredWindow window;
    window.show();
    // Keyboard focus needs an active window, not merely a visible one. Without the wait,
    // focusWidget() could still be null below.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.edit->setFocus(Qt::TabFocusReason);
    window.edit->selectAll();
    QCOMPARE(QApplication::focusWidget(), window.edit);

    // Taken while the text box has both the focus and a selection, the two things that must leave
    // no trace in the image.
    const QImage printed = clientAreaImage(window);
    QCOMPARE(printed.size(), QSize(286, 351));
    // This point lies above and to the left of both controls, which start at x = 40, so it shows
    // the bare window.
    QCOMPARE(printed.pixelColor(10, 10), kLightBlue);
    // Inside the label, which spans x 40 to 159 and y 40 to 69, and well to the right of its "12".
    QCOMPARE(printed.pixelColor(150, 55), kWhite);
    // The selected spaces print as the box's white: no highlight band.
    QCOMPARE(printed.pixelColor(100, 115), kWhite);

    // The window is as it was: the focus, the selection and the desktop's colours.
    QCOMPARE(QApplication::focusWidget(), window.edit);
    // A line edit drops its selection when it loses the focus for most reasons, but not for a
    // popup, which is the reason given while printing.
    QCOMPARE(window.edit->selectedText(), QString(8, QLatin1Char(' ')));
    // The desktop's Base colour again: the text box had only inherited the printed colours, so
    // restoring the window's palette brings this one back too.
    QCOMPARE(window.edit->palette().color(QPalette::Base), QColor(20, 20, 20));
    QCOMPARE(window.palette().color(QPalette::Window), kLightBlue);

    // Neither a focus frame nor a cursor: the box prints as it does unfocused.
    window.edit->clearFocus();
    QVERIFY(!window.edit->hasFocus());
    // Only the text box's rectangle is compared, 120 by 30 pixels, as the focus and selection
    // could alter nothing else here.
    const QRect editArea = window.edit->geometry();
    QCOMPARE(printed.copy(editArea), clientAreaImage(window).copy(editArea));

    // At a larger scale the image holds that many more pixels.
    QCOMPARE(clientAreaImage(window, 3).size(), QSize(858, 1053));
}

void PrintImageTest::windowPdfIsSharpAndLossless()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ColouredWindow window;
    window.show();
    // Being exposed is enough here, since this test does not touch the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    QVERIFY(writePdf(windowPrintout(window), path));
    QCOMPARE(pageCount(fileBytes(path)), 1);

    const std::optional<QList<test::PdfImage>> images = test::pdfImages(path);
    // The check also guards the dereference below: there is no list when the tool is not installed
    // or fails.
    QVERIFY2(images, "pdfimages (poppler-utils) cannot read the PDF");
    QCOMPARE(images->size(), 1);
    const test::PdfImage& image = images->first();
    // Either encoding would mean that the lossless hint set in windowPrintout had no effect.
    QVERIFY2(image.encoding != QStringLiteral("jpeg") && image.encoding != QStringLiteral("jpx"),
             qPrintable(image.encoding));
    // The PDF is written at 300 dpi and the window is grabbed to match. Its plain 286 pixels
    // stretched across the page would give fewer than 50 ppi, so 150 tells the two apart.
    QVERIFY2(image.xPpi >= 150 && image.yPpi >= 150,
             qPrintable(QStringLiteral("%1 x %2 ppi").arg(image.xPpi).arg(image.yPpi)));

    // The page is light blue where the window is, dark desktop or not: a
    // point below the controls, halfway across.
    const QImage page = test::pdfFirstPageImage(path, 30);
    QVERIFY2(!page.isNull(), "pdftoppm (poppler-utils) cannot render the PDF");
    // The window fills the page's width from the top, so its row 240 lies at about 240/286 of that
    // width. On a page 248 pixels wide this reads (124, 208), below the text box, which ends at
    // row 129.
    const QColor seen = page.pixelColor(page.width() / 2, page.width() * 240 / 286);
    // Three steps of leeway in each channel absorb rounding by the renderer; the desktop's (30,
    // 30, 30) is far outside them.
    QVERIFY2(std::abs(seen.red() - 192) <= 3 && std::abs(seen.green() - 192) <= 3 && std::abs(seen.blue() - 255) <= 3,
             qPrintable(seen.name()));
}

void PrintImageTest::textPrintsOverNumberedPages()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList lines;
    // Numbered lines make a lost, repeated or misplaced one show up in the final comparison.
    for (int n = 1; n <= 150; ++n) lines.append(QStringLiteral("Line %1 of the text").arg(n));
    const QString path = folder.filePath(QStringLiteral("text.pdf"));
    QVERIFY(writePdf(textPrintout(lines.join(QLatin1Char('\n')), QFont()), path));

    const std::optional<QList<QStringList>> pages = test::pdfPageLines(path);
    QVERIFY2(pages, "pdftotext (poppler-utils) cannot read the PDF");
    // Several pages are needed for the page breaks and the numbering to be tested at all.
    QVERIFY2(pages->size() >= 3, qPrintable(QString::number(pages->size())));
    QCOMPARE(pageCount(fileBytes(path)), pages->size());
    QStringList printed;
    for (qsizetype page = 0; page < pages->size(); ++page) {
        QStringList pageLines = pages->at(page);
        // takeLast needs a line to take, and a blank page would have none.
        QVERIFY(!pageLines.isEmpty());
        // Each page ends with its number.
        QCOMPARE(pageLines.takeLast(), QString::number(page + 1));
        printed += pageLines;
    }
    // With the page numbers taken off, the pages joined together must give back all 150 lines in
    // order, none lost at a page break.
    QCOMPARE(printed, lines);
    // Text, not a picture of it.
    QCOMPARE(test::pdfImages(path).value_or(QList<test::PdfImage>{{}}).size(), 0);
}

void PrintImageTest::unwritablePdfGivesReason_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("folder that does not exist") << QStringLiteral("missing/folder/page.pdf");
    // Not even root may make files there.
    QTest::newRow("read-only file system") << QStringLiteral("/proc/veltrano-page.pdf");
}

void PrintImageTest::unwritablePdfGivesReason()
{
    QFETCH(QString, path);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A relative row is placed inside the temporary folder, where its parent folders do not exist;
    // an absolute one is used unchanged.
    const QString pdfPath = QDir::isAbsolutePath(path) ? path : folder.filePath(path);
    const Expected<void> written = writePdf(textPrintout(QStringLiteral("page"), QFont()), pdfPath);
    QVERIFY(!written);
    const QString reason = QString::fromStdString(written.error().text);
    QVERIFY2(reason.startsWith(pdfPath + QStringLiteral(" cannot be written")), qPrintable(reason));
    // printMessage adds the full stop, so a reason with its own would end in two.
    QVERIFY2(!reason.endsWith(QLatin1Char('.')), qPrintable(reason));
    QVERIFY(!QFile::exists(pdfPath));
}

void PrintImageTest::noPrinterSavesPdf()
{
    // With a default printer, printPages would try that first and put the test page on paper.
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // printPages reports the folder in this same absolute, native form, so the strings can be
    // compared exactly.
    const QString absolute = QDir::toNativeSeparators(QDir(folder.path()).absolutePath());
    const QString where = QStringLiteral(" in ") + absolute;

    const Expected<PrintedPage> first =
        printPages(textPrintout(QStringLiteral("page"), QFont()), folder.path().toStdString(), kNow);
    // Must come before *first is read, which needs a value.
    QVERIFY(first);
    QCOMPARE(*first, (PrintedPage{PrintedPage::Route::PdfWithoutPrinter, QStringLiteral("Veltrano-20261222-101500.pdf"),
                                  absolute}));
    QCOMPARE(printMessage(first),
             QStringLiteral("No printer is set up, so the page was saved as Veltrano-20261222-101500.pdf") + where +
                 QLatin1Char('.'));
    QCOMPARE(pageCount(fileBytes(folder.filePath(QStringLiteral("Veltrano-20261222-101500.pdf")))), 1);

    // A second page in the same second keeps the first.
    QCOMPARE(printMessage(printPages(textPrintout(QStringLiteral("page"), QFont()), folder.path().toStdString(), kNow)),
             QStringLiteral("No printer is set up, so the page was saved as Veltrano-20261222-101500-2.pdf") + where +
                 QLatin1Char('.'));
    // The listing is sorted by name, and "-" sorts before ".", so the second file comes first. It
    // also shows that nothing else was left in the folder.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({QStringLiteral("Veltrano-20261222-101500-2.pdf"),
                                                                      QStringLiteral("Veltrano-20261222-101500.pdf")}));
}

void PrintImageTest::noPrinterAndNoPdfGivesReason()
{
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The folder is named but not created, so opening the PDF inside it fails.
    const QString missing = folder.filePath(QStringLiteral("missing"));
    const Expected<PrintedPage> printed =
        printPages(textPrintout(QStringLiteral("page"), QFont()), missing.toStdString(), kNow);
    QVERIFY(!printed);
    const QString message = printMessage(printed).value_or(QString());
    // The reason ends with the system's error text in brackets, and printMessage closes the
    // sentence after it.
    QVERIFY2(message.endsWith(QStringLiteral(").")), qPrintable(message));
    QVERIFY2(message.startsWith(QStringLiteral("The page could not be printed or saved: ")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Veltrano-20261222-101500.pdf")), qPrintable(message));
}

void PrintImageTest::messageTellsWhereThePageWent_data()
{
    QTest::addColumn<int>("route");  // PrintedPage::Route; -1 for a fault
    QTest::addColumn<QString>("told");
    const auto row = [](const char* name, int route, const char* told) {
        QTest::newRow(name) << route << QString::fromUtf8(told);
    };
    // An empty text stands for no message at all, as a page that reached the printer needs none.
    row("printed", static_cast<int>(PrintedPage::Route::Printer), "");
    row("no printer", static_cast<int>(PrintedPage::Route::PdfWithoutPrinter),
        "No printer is set up, so the page was saved as Veltrano-1.pdf in /home/a b.");
    row("printer failed", static_cast<int>(PrintedPage::Route::PdfAfterPrinterFailed),
        "The page could not be printed, so it was saved as Veltrano-1.pdf in /home/a b.");
    row("neither", -1, "The page could not be printed or saved: /home/a b/Veltrano-1.pdf was left empty.");
}

void PrintImageTest::messageTellsWhereThePageWent()
{
    QFETCH(int, route);
    QFETCH(QString, told);
    // A negative route builds a fault; any other is cast back to the enum it came from in the data
    // rows.
    const Expected<PrintedPage> printed =
        route < 0 ? Expected<PrintedPage>(faultOf("/home/a b/Veltrano-1.pdf was left empty"))
                  : PrintedPage{static_cast<PrintedPage::Route>(route), QStringLiteral("Veltrano-1.pdf"),
                                QStringLiteral("/home/a b")};
    const std::optional<QString> message = printMessage(printed);
    // Checked apart from the text, because value_or alone would let an empty message pass for
    // none.
    QCOMPARE(message.has_value(), !told.isEmpty());
    QCOMPARE(message.value_or(QString()), told);
}

}  // namespace veltrano

// Creates the QApplication that the widgets and palettes need before any test runs.
QTEST_MAIN(veltrano::PrintImageTest)
#include "print_image_test.moc"
