// The history chart: its layout as plain values, what it draws at chosen
// pixels, the copied figures, and its window's entries.

#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "mainwin/history_chart.h"

using namespace veltrano;

namespace {

// A ledger of past totals, newest first, today's total and the budget.
DayLedger ledgerOf(std::initializer_list<int> pastTotals, double today, double budget)
{
    DayLedger ledger;
    for (const int total : pastTotals) {
        ledger.DailyTotals[static_cast<std::size_t>(ledger.DayCount++)] = static_cast<std::int16_t>(total);
    }
    ledger.TodayTotal = today;
    ledger.Budget = budget;
    return ledger;
}

// `count` past days of the same total.
DayLedger sameDays(int count, int total, double today, double budget)
{
    DayLedger ledger = ledgerOf({}, today, budget);
    ledger.DayCount = static_cast<std::int16_t>(count);
    ledger.DailyTotals.fill(static_cast<std::int16_t>(total));
    return ledger;
}

struct BarCheck {
    int index;  // from the left
    int daysBefore;
    QRectF rect;
    bool overBudget;
    std::optional<double> average;
};

struct StepCheck {
    int block;
    double average;
    QLineF line;
};

struct GeometryCase {
    const char* name;
    DayLedger ledger;
    QRectF plot;
    int barCount;
    double budgetY;
    std::vector<BarCheck> bars;
    std::vector<StepCheck> steps;
};

// Day d before today (1 to 20) holds d grams; today 3, budget 10.
DayLedger twentyDays()
{
    DayLedger ledger = ledgerOf({}, 3, 10);
    ledger.DayCount = 20;
    for (int slot = 0; slot < 20; ++slot) ledger.DailyTotals[static_cast<std::size_t>(slot)] = std::int16_t(slot + 1);
    return ledger;
}

// 49 days of 50 grams but the oldest, 120; today 70 against 60.
DayLedger fortyNineDays()
{
    DayLedger ledger = sameDays(49, 50, 70, 60);
    ledger.DailyTotals[48] = 120;
    return ledger;
}

// Each plot is 100 units a bar wide or sized so that the values fall on round
// numbers: a slot of width w holds its bar from 0.1 w to 0.9 w. The value axis
// reaches a tenth of its span above the highest bar or line, and only today is
// held to the budget, the one the record keeps.
const std::vector<GeometryCase> kGeometryCases = {
    // From 0 to 55 over 110: 2 units a gram.
    {"no past day",
     ledgerOf({}, 25, 50),
     QRectF(0, 0, 100, 110),
     1,
     10,
     {{0, 0, QRectF(10, 60, 80, 50), false, std::nullopt}},
     {}},
    {"one past day",
     ledgerOf({40}, 20, 50),
     QRectF(0, 0, 200, 110),
     2,
     10,
     {{0, 1, QRectF(10, 30, 80, 80), false, std::nullopt}, {1, 0, QRectF(110, 70, 80, 40), false, std::nullopt}},
     {}},
    {"plot away from the origin",
     ledgerOf({40}, 20, 50),
     QRectF(30, 10, 200, 110),
     2,
     20,
     {{0, 1, QRectF(40, 40, 80, 80), false, std::nullopt}, {1, 0, QRectF(140, 80, 80, 40), false, std::nullopt}},
     {}},
    // From -20 to 68 over 176: 2 units a gram, zero at 136. The 60 two days
    // before is over today's budget, but that day's budget is not known.
    {"a negative total",
     ledgerOf({-20, 60}, 10, 40),
     QRectF(0, 0, 300, 176),
     3,
     56,
     {{0, 2, QRectF(10, 16, 80, 120), false, std::nullopt},
      {1, 1, QRectF(110, 136, 80, 40), false, std::nullopt},
      {2, 0, QRectF(210, 116, 80, 20), false, std::nullopt}},
     {}},
    // From 0 to 110 over 220, the budget highest.
    {"a budget above every total",
     ledgerOf({10, 20, 30}, 5, 100),
     QRectF(0, 0, 400, 220),
     4,
     20,
     {{0, 3, QRectF(10, 160, 80, 60), false, std::nullopt},
      {2, 1, QRectF(210, 200, 80, 20), false, std::nullopt},
      {3, 0, QRectF(310, 210, 80, 10), false, std::nullopt}},
     {}},
    // Days 1 to 7 hold 10 to 70: one block, averaging 40. From 0 to 77 over 154.
    {"seven days",
     ledgerOf({10, 20, 30, 40, 50, 60, 70}, 0, 35),
     QRectF(0, 0, 800, 154),
     8,
     84,
     {{0, 7, QRectF(10, 14, 80, 140), false, 40},
      {3, 4, QRectF(310, 74, 80, 80), false, 40},
      {4, 3, QRectF(410, 94, 80, 60), false, 40},
      {6, 1, QRectF(610, 134, 80, 20), false, 40},
      {7, 0, QRectF(710, 154, 80, 0), false, std::nullopt}},
     {{0, 40, QLineF(0, 74, 700, 74)}}},
    // Two complete blocks: days 1-7 average 4, days 8-14 average 11. From 0 to
    // 22 over 220: 10 units a gram.
    {"twenty days",
     twentyDays(),
     QRectF(0, 0, 2100, 220),
     21,
     120,
     {{0, 20, QRectF(10, 20, 80, 200), false, std::nullopt},
      {5, 15, QRectF(510, 70, 80, 150), false, std::nullopt},
      {6, 14, QRectF(610, 80, 80, 140), false, 11},
      {13, 7, QRectF(1310, 150, 80, 70), false, 4},
      {19, 1, QRectF(1910, 210, 80, 10), false, 4},
      {20, 0, QRectF(2010, 190, 80, 30), false, std::nullopt}},
     {{0, 4, QLineF(1300, 180, 2000, 180)}, {1, 11, QLineF(600, 110, 1300, 110)}}},
    // Seven blocks; the oldest holds the 120 and averages floor(420 / 7) = 60.
    // From 0 to 132 over 264; today's 70 is over today's 60.
    {"forty-nine days",
     fortyNineDays(),
     QRectF(0, 0, 5000, 264),
     50,
     144,
     {{0, 49, QRectF(10, 24, 80, 240), false, 60},
      {7, 42, QRectF(710, 164, 80, 100), false, 50},
      {48, 1, QRectF(4810, 164, 80, 100), false, 50},
      {49, 0, QRectF(4910, 124, 80, 140), true, std::nullopt}},
     {{0, 50, QLineF(4200, 164, 4900, 164)}, {5, 50, QLineF(700, 164, 1400, 164)}, {6, 60, QLineF(0, 144, 700, 144)}}},
};

// Past totals newest first: day 1 at 20, day 2 at 90 above the budget of 50,
// day 3 below zero; today 30.
DayLedger mixedDays() { return ledgerOf({20, 90, -30}, 30, 50); }

// The same days, and today at 60 over the budget.
DayLedger todayOverBudget() { return ledgerOf({20, 90, -30}, 60, 50); }

// The pixel at a point in logical coordinates, at the image's pixel ratio;
// compared as QRgb, since QColor also compares its colour model and would tell apart equal colours.
QRgb pixelAt(const QImage& image, QPointF point) { return image.pixel((point * image.devicePixelRatio()).toPoint()); }

QRgb role(const QWidget& widget, QPalette::ColorRole role) { return widget.palette().color(role).rgb(); }

// The distinct colours along the 8 pixels right of `start`: a hatch's period.
std::set<QRgb> coloursAlong(const QImage& image, QPointF start)
{
    std::set<QRgb> colours;
    const QPoint first = (start * image.devicePixelRatio()).toPoint();
    for (int dx = 0; dx < 8; ++dx) colours.insert(image.pixel(first + QPoint(dx, 0)));
    return colours;
}

struct Message {
    QString text;
    QString title;
};

// A chart window whose file chooser, printer and messages are recorded.
struct ChartHost {
    explicit ChartHost(const DayLedger& ledger)
        : window(ChartEnvironment{[this](QWidget&) { return chosenFile; },
                                  [this](QWidget& chart) {
                                      printed.push_back(clientAreaImage(chart));
                                      return printAnswer;
                                  },
                                  [this](const QString& text, const QString& title) {
                                      messages.push_back({text, title});
                                  }})
    {
        window.showLedger(ledger);
        window.resize(640, 400);
        window.show();
        window.activateWindow();
    }

    QString chosenFile;
    Expected<PrintedPage> printAnswer = PrintedPage{};
    std::vector<QImage> printed;
    std::vector<Message> messages;
    HistoryChart window;
};

}  // namespace

class HistoryChartTest final : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void overBudgetOnlyAboveIt_data();
    void overBudgetOnlyAboveIt();
    void toolTips_data();
    void toolTips();
    void drawing_data();
    void drawing();
    void drawsAtTwiceTheScale();
    void copiedFigures();
    void noHistoryUntilADayHasEnded();
    void saveImage_data();
    void saveImage();
    void saveImageFailures();
    void printAnswers_data();
    void printAnswers();
    void escapeCloses();
    void readsAsAChart();
};

void HistoryChartTest::layout_data()
{
    QTest::addColumn<int>("caseIndex");
    for (std::size_t i = 0; i < kGeometryCases.size(); ++i) {
        QTest::newRow(kGeometryCases[i].name) << static_cast<int>(i);
    }
}

void HistoryChartTest::layout()
{
    QFETCH(int, caseIndex);
    const GeometryCase& expected = kGeometryCases[static_cast<std::size_t>(caseIndex)];
    const ChartGeometry geometry = chartLayout(expected.ledger, expected.plot);

    QCOMPARE(static_cast<int>(geometry.bars.size()), expected.barCount);
    for (const BarCheck& check : expected.bars) {
        const ChartBar& bar = geometry.bars[static_cast<std::size_t>(check.index)];
        QCOMPARE(bar.daysBefore, check.daysBefore);
        QCOMPARE(bar.rect, check.rect);
        QCOMPARE(bar.overBudget, check.overBudget);
        QCOMPARE(bar.hasAverage, check.average.has_value());
        if (check.average) QCOMPARE(bar.average, *check.average);
    }
    QCOMPARE(geometry.budgetLine,
             QLineF(expected.plot.left(), expected.budgetY, expected.plot.right(), expected.budgetY));
    for (const StepCheck& check : expected.steps) {
        const auto step = std::find_if(geometry.steps.begin(), geometry.steps.end(),
                                       [&](const AverageStep& s) { return s.block == check.block; });
        QVERIFY2(step != geometry.steps.end(), "a block has no step");
        QCOMPARE(step->average, check.average);
        QCOMPARE(step->line, check.line);
    }
    // Every complete block has a step, and no incomplete one.
    QCOMPARE(static_cast<int>(geometry.steps.size()), (expected.barCount - 1) / 7);
}

void HistoryChartTest::overBudgetOnlyAboveIt_data()
{
    // Today's bar against a budget of 60, beside a day of 40: a bar exactly
    // at the budget keeps to it, one gram more goes over.
    QTest::addColumn<double>("today");
    QTest::addColumn<bool>("over");
    QTest::newRow("one under") << 59.0 << false;
    QTest::newRow("exactly at") << 60.0 << false;
    QTest::newRow("one over") << 61.0 << true;
}

void HistoryChartTest::overBudgetOnlyAboveIt()
{
    QFETCH(double, today);
    QFETCH(bool, over);
    const ChartGeometry geometry = chartLayout(ledgerOf({40}, today, 60), QRectF(0, 0, 200, 100));
    QCOMPARE(geometry.bars.size(), std::size_t{2});
    QCOMPARE(geometry.bars[0].overBudget, false);
    QCOMPARE(geometry.bars[1].overBudget, over);
}

void HistoryChartTest::toolTips_data()
{
    QTest::addColumn<int>("barIndex");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("oldest, below zero") << 0 << QStringLiteral("3 days before today: -30 grams");
    QTest::newRow("above today's budget") << 1 << QStringLiteral("2 days before today: 90 grams");
    QTest::newRow("yesterday") << 2 << QStringLiteral("1 day before today: 20 grams");
    QTest::newRow("today") << 3 << QStringLiteral("Today so far: 30 grams");
}

void HistoryChartTest::toolTips()
{
    QFETCH(int, barIndex);
    QFETCH(QString, toolTip);
    ChartHost host(mixedDays());
    ChartView& chart = *host.window.chart();
    const ChartBar bar = chart.currentGeometry().bars[static_cast<std::size_t>(barIndex)];
    QCOMPARE(chart.toolTipAt(bar.rect.center()), toolTip);
    // Above a short bar, in its column, still the same day.
    QCOMPARE(chart.toolTipAt(QPointF(bar.rect.center().x(), chart.plotArea().top() + 1)), toolTip);
    QCOMPARE(chart.toolTipAt(QPointF(1, 1)), QString());
}

void HistoryChartTest::drawing_data()
{
    QTest::addColumn<QPalette>("palette");
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Mid, QColor(150, 150, 150));
    light.setColor(QPalette::Highlight, QColor(40, 90, 200));
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Mid, QColor(90, 90, 90));
    dark.setColor(QPalette::Highlight, QColor(60, 140, 240));
    QTest::newRow("light") << light;
    QTest::newRow("dark") << dark;
}

void HistoryChartTest::drawing()
{
    QFETCH(QPalette, palette);
    ChartHost host(mixedDays());
    ChartView& chart = *host.window.chart();
    chart.setPalette(palette);
    const QImage image = chart.grab().toImage();
    const ChartGeometry geometry = chart.currentGeometry();
    const ChartBar& belowZero = geometry.bars[0];
    const ChartBar& above = geometry.bars[1];
    const ChartBar& yesterday = geometry.bars[2];
    const ChartBar& today = geometry.bars[3];

    // CTest runs this again at QT_SCALE_FACTOR 1.5 and 2: the image is then at that ratio.
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    QCOMPARE(image.devicePixelRatio(), scale.toDouble());
    QCOMPARE(pixelAt(image, QPointF(1, 1)), palette.color(QPalette::Base).rgb());
    // A day within the budget is one flat colour, the palette's mid tone.
    QCOMPARE(pixelAt(image, yesterday.rect.center()), palette.color(QPalette::Mid).rgb());
    QCOMPARE(coloursAlong(image, yesterday.rect.center()).size(), std::size_t(1));
    // A past day above today's budget is drawn as every past day: its own
    // budget is not known.
    QCOMPARE(coloursAlong(image, above.rect.center()), std::set<QRgb>{palette.color(QPalette::Mid).rgb()});
    // Today stands apart from the past days.
    QCOMPARE(pixelAt(image, today.rect.center()), palette.color(QPalette::Highlight).rgb());
    // A negative total is drawn below the zero axis, inside the widget.
    QVERIFY(belowZero.rect.top() > geometry.yOf(0) - 0.5);
    QVERIFY(belowZero.rect.bottom() <= chart.height());
    QCOMPARE(pixelAt(image, belowZero.rect.center()), palette.color(QPalette::Mid).rgb());

    // Today over the budget: hatched, and neither in the highlight nor in the past days' colour.
    host.window.showLedger(todayOverBudget());
    const QImage over = chart.grab().toImage();
    const std::set<QRgb> todayColours = coloursAlong(over, chart.currentGeometry().bars[3].rect.center());
    QVERIFY(todayColours.size() >= 2);
    QVERIFY(!todayColours.count(palette.color(QPalette::Mid).rgb()));
    QVERIFY(!todayColours.count(palette.color(QPalette::Highlight).rgb()));
}

void HistoryChartTest::drawsAtTwiceTheScale()
{
    ChartHost host(todayOverBudget());
    ChartView& chart = *host.window.chart();
    QImage image(chart.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    chart.render(&image);
    const ChartGeometry geometry = chart.currentGeometry();
    const QRectF yesterday = geometry.bars[2].rect;
    QCOMPARE(pixelAt(image, yesterday.center()), role(chart, QPalette::Mid));
    // The bar's edges sit at twice their logical place: a device pixel inside
    // is the bar, one pixel and a half outside the background.
    QCOMPARE(pixelAt(image, QPointF(yesterday.left() + 1, yesterday.center().y())), role(chart, QPalette::Mid));
    QCOMPARE(pixelAt(image, QPointF(yesterday.left() - 1.5, yesterday.center().y())), role(chart, QPalette::Base));
    QVERIFY(coloursAlong(image, geometry.bars[3].rect.center()).size() >= 2);
}

void HistoryChartTest::copiedFigures()
{
    // Days 1 to 7 hold 10 to 70, averaging 40; day 8 is in no complete block.
    // The budget is today's: the record keeps none for the past days.
    const DayLedger ledger = ledgerOf({10, 20, 30, 40, 50, 60, 70, 5}, 12, 45.5);
    const QString expected = QStringLiteral(
        "day,total,budget,average\n"
        "8,5,,\n"
        "7,70,,40\n"
        "6,60,,40\n"
        "5,50,,40\n"
        "4,40,,40\n"
        "3,30,,40\n"
        "2,20,,40\n"
        "1,10,,40\n"
        "0,12,45.5,\n");
    QCOMPARE(chartCsv(ledger), expected);

    ChartHost host(ledger);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&host.window, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void HistoryChartTest::noHistoryUntilADayHasEnded()
{
    ChartHost host(ledgerOf({}, 40, 60));
    const auto* note = host.window.findChild<QLabel*>(QStringLiteral("noHistory"));
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QVERIFY(note->text().startsWith(QStringLiteral("No history yet: ")));
    QVERIFY(!host.window.chart()->isVisible());
    for (const QAction* action : host.window.actions()) QVERIFY(!action->isEnabled());

    // The day that ends brings the chart, with its summary for a screen reader.
    host.window.showLedger(ledgerOf({40}, 10, 60));
    QVERIFY(host.window.chart()->isVisible());
    QVERIFY(!note->isVisible());
    QCOMPARE(host.window.chart()->accessibleDescription(),
             QStringLiteral("Daily totals of the last day; today so far 10 grams against today's budget of 60 grams"));
    for (const QAction* action : host.window.actions()) QVERIFY(action->isEnabled());
    host.window.showLedger(fortyNineDays());
    QCOMPARE(
        host.window.chart()->accessibleDescription(),
        QStringLiteral("Daily totals of the last 49 days; today so far 70 grams against today's budget of 60 grams"));
}

void HistoryChartTest::saveImage_data()
{
    // The name chosen, the file written and the first bytes of its format.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("magic");
    const QByteArray png("\x89PNG\r\n\x1a\n");
    QTest::newRow("no suffix: a PNG") << QStringLiteral("chart") << QStringLiteral("chart.png") << png;
    QTest::newRow("png") << QStringLiteral("chart.png") << QStringLiteral("chart.png") << png;
    QTest::newRow("jpg") << QStringLiteral("chart.jpg") << QStringLiteral("chart.jpg") << QByteArray("\xff\xd8\xff");
    QTest::newRow("BMP in capitals") << QStringLiteral("chart.BMP") << QStringLiteral("chart.BMP") << QByteArray("BM");
    QTest::newRow("not an image format: a PNG") << QStringLiteral("chart.v2") << QStringLiteral("chart.v2.png") << png;
}

void HistoryChartTest::saveImage()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ChartHost host(mixedDays());
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    ChartView& chart = *host.window.chart();

    host.chosenFile = folder.filePath(chosen);
    QTest::keyClick(&host.window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
    QFile file(folder.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(magic.size()), magic);
    // The chart at the screen's ratio.
    QImage saved;
    QVERIFY(saved.load(folder.filePath(written)));
    QCOMPARE(saved.size(), chart.size() * chart.devicePixelRatio());
    if (magic != "\xff\xd8\xff") {  // JPEG does not keep colours exactly
        saved.setDevicePixelRatio(chart.devicePixelRatio());
        QCOMPARE(pixelAt(saved, chart.currentGeometry().bars[2].rect.center()), role(chart, QPalette::Mid));
    }
    QVERIFY(host.messages.empty());
}

void HistoryChartTest::saveImageFailures()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ChartHost host(mixedDays());
    QVERIFY(QTest::qWaitForWindowActive(&host.window));

    // Cancelled: nothing written, nothing said.
    host.chosenFile.clear();
    host.window.saveImage();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(host.messages.empty());

    // A folder that does not exist: the user is told the file and why.
    host.chosenFile = folder.filePath(QStringLiteral("missing/chart.png"));
    host.window.saveImage();
    QCOMPARE(host.messages.size(), std::size_t(1));
    QCOMPARE(host.messages[0].text,
             QStringLiteral("The image could not be saved: cannot write %1: No such file or directory.")
                 .arg(host.chosenFile));
    QCOMPARE(host.messages[0].title, QStringLiteral("History Chart"));
}

void HistoryChartTest::printAnswers_data()
{
    // The printer's answer: a fault, a PDF of that name when no printer is set
    // up, or (both empty) a page on the printer.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("pdfName");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("printed") << QString() << QString() << QStringList();
    QTest::newRow("into a PDF") << QString() << QStringLiteral("Veltrano-x.pdf")
                                << QStringList{QStringLiteral(
                                       "No printer is set up, so the page was saved as Veltrano-x.pdf in /home/ann.")};
    QTest::newRow("failed") << QStringLiteral("the folder is read-only") << QString()
                            << QStringList{
                                   QStringLiteral("The page could not be printed or saved: the folder is read-only.")};
}

void HistoryChartTest::printAnswers()
{
    QFETCH(QString, fault);
    QFETCH(QString, pdfName);
    QFETCH(QStringList, shown);
    ChartHost host(mixedDays());
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    if (!fault.isEmpty()) {
        host.printAnswer = faultOf(fault.toStdString());
    } else if (!pdfName.isEmpty()) {
        host.printAnswer = PrintedPage{PrintedPage::Route::PdfWithoutPrinter, pdfName, QStringLiteral("/home/ann")};
    }
    QTest::keyClick(&host.window, Qt::Key_P, Qt::ControlModifier);

    QCOMPARE(host.printed.size(), std::size_t(1));
    QCOMPARE(host.printed[0].size(), host.window.chart()->size() * host.window.chart()->devicePixelRatio());
    QStringList messages;
    for (const Message& message : host.messages) messages.append(message.text);
    QCOMPARE(messages, shown);
}

void HistoryChartTest::escapeCloses()
{
    ChartHost host(mixedDays());
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    QTest::keyClick(host.window.chart(), Qt::Key_Escape);
    QVERIFY(!host.window.isVisible());
}

// A screen reader hears the chart as a chart of that name, not as a bare widget.
void HistoryChartTest::readsAsAChart()
{
    ChartHost host(mixedDays());
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(host.window.chart());
    QVERIFY(chart);
    QCOMPARE(chart->role(), QAccessible::Chart);
    QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("History chart"));
    QVERIFY(chart->text(QAccessible::Description).startsWith(QStringLiteral("Daily totals of the last ")));
}

QTEST_MAIN(HistoryChartTest)
#include "history_chart_test.moc"
