#pragma once

#include <QLineF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ledger/day_ledger.h"
#include "day/chart_layout.h"
#include "day/chart_span.h"
#include "ui/print_image.h"
#include "text/titles.h"

class QAction;
class QComboBox;
class QImage;
class QLabel;
class QPainter;
class QStackedLayout;

namespace veltrano {

// Lays out the ledger's past days and today in `plot`: one slot of equal width
// a bar, the bar in its middle four fifths; the value axis spans from the
// lowest of zero and the figures to the highest of the budget and the figures,
// and a tenth of that span above it.
ChartGeometry chartLayout(const DayLedger& ledger, const QRectF& plot);

// A chart needs today and at least one past day.
bool hasHistory(const DayLedger& ledger);

// The plotted figures as CSV: a header line, then a line a bar, oldest first;
// the budget only on today's line, since the record keeps no past day's.
QString chartCsv(const DayLedger& ledger);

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

    // A calendar date's label under the plot, where it is drawn.
    struct DateLabel {
        QString text;
        QRectF rect;
    };
    // The labels of the journal's dates under `geometry`'s plot, at `y`, none
    // over another: the dated days', left to right, and "date not known"
    // under the undated days where it fits before them, else on the line
    // below at the plot's left edge, clear of the axis's title "date".
    std::vector<DateLabel> dateLabels(const ChartGeometry& geometry, double y) const;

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
