#pragma once

#include <QLineF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ledger/day_ledger.h"
#include "mainwin/chart_span.h"
#include "ui/print_image.h"
#include "text/titles.h"

class QAction;
class QComboBox;
class QImage;
class QLabel;
class QPainter;
class QStackedLayout;

namespace veltrano {

// One bar of the chart: a past day of use, or today so far.
struct ChartBar {
    int daysBefore = 0;  // 0 is today
    double total = 0;
    double average = 0;  // of the day's 7-day block, when hasAverage
    bool hasAverage = false;
    bool overBudget = false;  // over the day's budget: today's alone in the record file
    QRectF rect;              // from the zero axis up, or down for a negative total
    // From the journal: the day's date and budget, or a day whose date is not known.
    std::optional<Date> date;
    std::optional<double> budget;
    bool undated = false;
};

// One step of the 7-day averages: block k covers the days 7k + 1 to 7k + 7
// before today.
struct AverageStep {
    int block = 0;
    double average = 0;
    QLineF line;
};

// Where everything lies in a plot area, in the area's logical coordinates.
struct ChartGeometry {
    QRectF plot;
    double low = 0;              // the value at the plot's bottom edge
    double high = 0;             // the value at its top edge
    std::vector<ChartBar> bars;  // oldest on the left, today last
    QLineF budgetLine;
    std::vector<AverageStep> steps;  // block 0, the latest, first

    // The y of `value` in the plot.
    double yOf(double value) const;
};

// Lays out the ledger's past days and today in `plot`: one slot of equal width
// a bar, the bar in its middle four fifths; the value axis spans from the
// lowest of zero and the figures to the highest of the budget and the figures,
// and a tenth of that span above it.
ChartGeometry chartLayout(const DayLedger& ledger, const QRectF& plot);

// The part of a layout shared by every span, once the bars hold their totals
// and `geometry` the lowest and highest value: a tenth of the span above the
// highest (a span of at least 1), bar i in the middle four fifths of slot
// `slotOf[i]` of `slotCount` across `plot`, from 0 to its total, and the
// budget line at `budget`. Returns a slot's width.
double placeBars(ChartGeometry& geometry, const QRectF& plot, const std::vector<int>& slotOf, int slotCount,
                 double budget);

// A chart needs today and at least one past day.
bool hasHistory(const DayLedger& ledger);

// The plotted figures as CSV: a header line, then a line a bar, oldest first;
// the budget only on today's line, since the record keeps no past day's.
QString chartCsv(const DayLedger& ledger);

// "3 days before today: 45 grams", or today's.
QString barToolTip(const ChartBar& bar);

// What the chart shows, in a sentence, for a screen reader.
QString chartSummary(const DayLedger& ledger);

// The chart itself, drawn with QPainter in logical coordinates so that it is
// sharp at any scale factor, in the palette's colours. Qt Charts was weighed
// and left out: Debian 12 ships it under GPL-3 only while Veltrano is MIT, it
// pulls in the QML runtime, and upstream has deprecated it; the few shapes
// drawn here need none of it.
class ChartView final : public QWidget {
    Q_OBJECT

public:
    explicit ChartView(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(ChartView)

    void setLedger(const DayLedger& ledger);
    // Shows `span` of the journal's `history`, or the ledger again for nullopt.
    void setHistory(std::optional<DatedHistory> history, ChartSpan span);
    bool showsHistory() const { return m_history.has_value(); }

    // The bar the arrow keys have chosen, -1 for none; its tooltip is the
    // chart's accessible description while it is chosen.
    int highlighted() const { return m_highlight; }

    // The plot area inside the axis labels, and the layout in it, at the
    // widget's present size.
    QRectF plotArea() const;
    ChartGeometry currentGeometry() const;

    // The tooltip at `pos`: the bar's day and total, empty off the bars.
    QString toolTipAt(const QPointF& pos) const;

    // The chart at the screen's device pixel ratio.
    QImage image();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ChartGeometry layoutIn(const QRectF& plot) const;
    // The calendar dates under the plot, at `y`, none over another.
    void drawDates(QPainter& painter, const ChartGeometry& geometry, double y) const;
    QString summary() const;
    void highlight(int bar);

    DayLedger m_ledger;
    std::optional<DatedHistory> m_history;
    ChartSpan m_span = ChartSpan::RecordDays;
    int m_highlight = -1;
};

// What the chart window takes from its surroundings.
struct ChartEnvironment {
    // Asks where to save the image; empty when the user cancels.
    std::function<QString(QWidget& parent)> chooseImageFile;
    // Prints an image of the chart, as the main window prints its own.
    PrintWindow printWindow;
    // A modal message box with one OK button.
    ShowMessage showMessage;
};

// The desktop's file dialog, around the given printing and message box.
ChartEnvironment desktopChartEnvironment(PrintWindow printWindow, ShowMessage showMessage);

// The "History Chart" window: the chart of the ledger's daily totals, or a
// note that there is no history yet. Its context menu and shortcuts save
// the image, copy the figures and print.
class HistoryChart final : public QWidget {
    Q_OBJECT

public:
    explicit HistoryChart(ChartEnvironment environment, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(HistoryChart)

    // Shows `ledger`; the main window calls it whenever its figures change.
    void showLedger(const DayLedger& ledger);
    // Shows the journal's days over the chosen span once it holds more than
    // the ledger; the main window calls it whenever the journal changes.
    void showHistory(DatedHistory history);

    QComboBox* spanChoice() const { return m_span; }

    ChartView* chart() const { return m_chart; }

    void saveImage();
    void copyData();
    void printChart();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showChosen();

    ChartEnvironment m_env;
    DayLedger m_ledger;
    std::optional<DatedHistory> m_history;
    QComboBox* m_span = nullptr;
    ChartView* m_chart = nullptr;
    QLabel* m_noHistory = nullptr;
    QStackedLayout* m_stack = nullptr;
    // Save Image, Copy Data and Print: the window's own entries.
    QList<QAction*> m_entries;
};

}  // namespace veltrano
