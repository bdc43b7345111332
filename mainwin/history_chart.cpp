/*
 * Draws daily totals as a bar chart with averages and a budget line, inside a window that can
 * save, copy and print it. The bars come from one of two sources: a DayLedger, laid out by
 * chartLayout, or a DatedHistory with a span, laid out by spanLayout; HistoryChart::showChosen
 * picks between them. ChartView stores no geometry: painting, keys and tooltips lay the bars out
 * afresh for the present size, so they agree with one another. New data drops the highlighted bar,
 * because its index belongs to the old bars. The file dialog, printing and messages are reached
 * through ChartEnvironment.
 */
#include "mainwin/history_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QBuffer>
#include <QGuiApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QAbstractItemView>
#include <QStackedLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include "journal/journal.h"
#include "ledger/file_io.h"
#include "ledger/rollover.h"
#include "mainwin/addition_window.h"
#include "text/text.h"

namespace veltrano {

namespace {

// The clamp keeps a negative or too large DayCount from indexing outside DailyTotals; the loops
// below rely on it.
int pastDaysOf(const DayLedger& ledger) { return std::clamp<int>(ledger.DayCount, 0, kDailyTotalSlots); }

// A step of 1, 2 or 5 times a power of ten giving four to eight grid lines.
double tickStep(double span)
{
    // A span of 50 gives raw 6.25, power 1 and fraction 6.25, hence a step of 10. A span of 240
    // gives raw 30, power 10 and fraction 3, hence 50.
    const double raw = span / 8.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    const double nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    // The floor of 1 keeps the lines on whole grams, and it also catches a span of zero: power is
    // then 0 and the product 0, so the step comes out as 1 and the loop in ticksOf still advances.
    return std::max(1.0, nice * power);
}

// The values of the grid lines between a geometry's low and high.
std::vector<double> ticksOf(const ChartGeometry& geometry)
{
    const double step = tickStep(geometry.high - geometry.low);
    std::vector<double> ticks;
    // Starts at the first multiple of the step not below low: from -3 to 47 the step is 10 and the
    // lines are 0, 10, 20, 30 and 40. The small tolerance keeps a top line that repeated addition
    // has pushed a hair above high.
    for (double tick = std::ceil(geometry.low / step) * step; tick <= geometry.high + 1e-9; tick += step) {
        ticks.push_back(tick);
    }
    return ticks;
}

// The bars over the budget: a warm colour, lighter on a dark background.
QColor overBudgetColour(const QPalette& palette)
{
    // Judged by the palette's own background, so the colour follows a dark theme without a
    // setting.
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    return QColor::fromHsl(8, 190, dark ? 150 : 105);
}

// Labels under the bars: every one when they are few, else every seventh day.
bool labelsDay(int daysBefore, int barCount) { return barCount <= 10 || daysBefore % 7 == 0; }

// Margin in pixels around the labels and the plot; plotArea and paintEvent must use the same
// value, or the labels leave the room reserved for them.
constexpr int kPad = 6;
// The narrowest bar that shows its hatch.
constexpr double kHatchedWidth = 3;

}  // namespace

// Lays out the ledger's past days and today, oldest bar on the left. The values and the low and
// high are gathered first, then placeBars sets the bars into the plot, and the average steps come
// last because they need the slot width it returns.
ChartGeometry chartLayout(const DayLedger& ledger, const QRectF& plot)
{
    ChartGeometry geometry;
    geometry.plot = plot;
    const int pastDays = pastDaysOf(ledger);
    const int barCount = pastDays + 1;

    // The averages as the main window computes them, from the same totals.
    DayLedger averaged = ledger;
    // Works on the copy, since the averages are written into the ledger passed in and the caller's
    // must stay as it is.
    Get_Averages(averaged);
    const int weeks = averaged.AverageFlag != 0 ? averaged.WeekCount : 0;

    // Zero and the budget are always within the range, so the axis and the budget line have a
    // place in the plot even when the totals lie far from them.
    geometry.low = std::min(0.0, ledger.Budget);
    geometry.high = std::max(0.0, ledger.Budget);
    for (int index = 0; index < barCount; ++index) {
        ChartBar bar;
        // With 9 past days there are 10 bars: index 0 is 9 days before today and index 9 is today.
        // DailyTotals counts the other way, with yesterday in slot 0, hence the daysBefore - 1
        // below.
        bar.daysBefore = barCount - 1 - index;
        bar.total =
            bar.daysBefore == 0 ? ledger.TodayTotal : ledger.DailyTotals[static_cast<std::size_t>(bar.daysBefore - 1)];
        // Days 1 to 7 before today fall in block 0, days 8 to 14 in block 1. For today the
        // division truncates -1 / 7 to 0 as well, so the daysBefore > 0 test is what keeps today
        // out of the latest week's average.
        const int block = (bar.daysBefore - 1) / 7;
        if (bar.daysBefore > 0 && block < weeks) {
            bar.hasAverage = true;
            // A week without a value is shown as an average of 0, here and in the step line below.
            bar.average = averaged.WeekAverages[static_cast<std::size_t>(block)].value_or(0);
        }
        // The record keeps today's budget alone: no past day is held to it.
        bar.overBudget = bar.daysBefore == 0 && bar.total > ledger.Budget;
        geometry.low = std::min(geometry.low, bar.total);
        geometry.high = std::max(geometry.high, bar.total);
        geometry.bars.push_back(bar);
    }
    // Bar n goes into slot n: the ledger's days have no gaps between them.
    std::vector<int> slotOf(static_cast<std::size_t>(barCount));
    std::iota(slotOf.begin(), slotOf.end(), 0);
    const double slot = placeBars(geometry, plot, slotOf, barCount, ledger.Budget);
    // With 14 past days there are 15 slots: block 0 starts at 15 - 1 - 7 = 7 and spans slots 7 to
    // 13, block 1 starts at 0 and spans 0 to 6, and today's slot 14 has no step.
    for (int block = 0; block < weeks; ++block) {
        // The block's oldest day, 7 * block + 7 days before today, is its left end.
        const int first = barCount - 1 - (7 * block + 7);
        const double average = averaged.WeekAverages[static_cast<std::size_t>(block)].value_or(0);
        const double y = geometry.yOf(average);
        geometry.steps.push_back(
            {block, average, QLineF(plot.left() + first * slot, y, plot.left() + (first + 7) * slot, y)});
    }
    return geometry;
}

// Today alone is not a history: at least one past day must stand beside it.
bool hasHistory(const DayLedger& ledger) { return pastDaysOf(ledger) + 1 >= 2; }

// Takes its rows from chartLayout, so the copied numbers are those of the drawn bars, oldest
// first. Only the values matter here, hence the one by one plot. Today's row has an empty average,
// and a past day's row an empty budget.
QString chartCsv(const DayLedger& ledger)
{
    QString csv = QStringLiteral("day,total,budget,average\n");
    for (const ChartBar& bar : chartLayout(ledger, QRectF(0, 0, 1, 1)).bars) {
        // The budget on today's line only: the record keeps none for a past day.
        csv += QString::number(bar.daysBefore) % u',' % chartGrams(bar.total) % u',' %
               (bar.daysBefore == 0 ? chartGrams(ledger.Budget) : QString()) % u',' %
               (bar.hasAverage ? chartGrams(bar.average) : QString()) % u'\n';
    }
    return csv;
}

QString chartSummary(const DayLedger& ledger)
{
    const int pastDays = pastDaysOf(ledger);
    // A single day drops its number, so that the sentence reads "the last day" and not "the last 1
    // days".
    const QString days = pastDays == 1 ? QStringLiteral("day") : QStringLiteral("%1 days").arg(pastDays);
    return QStringLiteral("Daily totals of the last %1; today so far %2 grams against today's budget of %3 grams")
        .arg(days, chartGrams(ledger.TodayTotal), chartGrams(ledger.Budget));
}

namespace {

// The chart reads as a chart, not as a bare widget ("filler").
QAccessibleInterface* chartAccessible(const QString& className, QObject* object)
{
    // Qt asks its factories about each class name up an object's hierarchy; nullptr passes the
    // question on, so other widgets keep their usual interface.
    if (className == QLatin1String(ChartView::staticMetaObject.className()) && object && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
    }
    return nullptr;
}

}  // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    // The static runs its initialiser once for the whole program, so a second view does not
    // install the factory again.
    static const bool readAsChart = [] {
        QAccessible::installFactory(chartAccessible);
        return true;
    }();
    static_cast<void>(readAsChart);
    setObjectName(QStringLiteral("historyChart"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("History chart"));
    setAccessibleDescription(chartSummary(m_ledger));
}

// Only replaces the ledger: if a history is set, the bars and the summary still come from that
// history, while the budget key takes the new ledger's budget.
void ChartView::setLedger(const DayLedger& ledger)
{
    m_ledger = ledger;
    m_highlight = -1;
    setAccessibleDescription(summary());
    update();
}

// An empty history returns the view to the ledger's bars, and the span then has no effect on them.
void ChartView::setHistory(std::optional<DatedHistory> history, ChartSpan span)
{
    m_history = std::move(history);
    m_span = span;
    m_highlight = -1;
    setAccessibleDescription(summary());
    update();
}

// The one place that chooses the source of the bars. Whatever needs bars should come through here,
// or the drawing and the tooltips could show different data.
ChartGeometry ChartView::layoutIn(const QRectF& plot) const
{
    return m_history ? spanLayout(*m_history, m_span, plot) : chartLayout(m_ledger, plot);
}

QString ChartView::summary() const { return m_history ? spanSummary(*m_history, m_span) : chartSummary(m_ledger); }

// Marks a bar by its index from the left. The accessible description becomes that bar's tooltip
// text, so a screen reader hears what the frame shows; an index outside the bars falls back to the
// summary.
void ChartView::highlight(int bar)
{
    m_highlight = bar;
    const ChartGeometry geometry = currentGeometry();
    setAccessibleDescription(bar >= 0 && bar < static_cast<int>(geometry.bars.size())
                                 ? barToolTip(geometry.bars[static_cast<std::size_t>(bar)])
                                 : summary());
    // Setting a new description is not enough for a reader already on the chart: the event tells
    // it to read the text again.
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    update();
}

void ChartView::keyPressEvent(QKeyEvent* event)
{
    const int count = static_cast<int>(currentGeometry().bars.size());
    // Keys with a modifier are passed on, so that Shift+F10 reaches the window's own handler and
    // opens the menu.
    if (count == 0 || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Without a chosen bar the keys start from today, the last.
    const int from = m_highlight < 0 ? count - 1 : m_highlight;
    // With 50 bars and none chosen, from is 49: Left picks bar 48, yesterday, while Right stays on
    // 49, today. Both ends stop rather than wrap round.
    switch (event->key()) {
        case Qt::Key_Left:
            highlight(std::max(0, from - 1));
            break;
        case Qt::Key_Right:
            highlight(std::min(count - 1, from + 1));
            break;
        case Qt::Key_Home:
            highlight(0);
            break;
        case Qt::Key_End:
            highlight(count - 1);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

// Finds the room left for the plot once the labels are measured. The label width depends on the
// tick values and those on the data's low and high, not on the plot's size, so a trial layout in a
// unit rectangle is enough to break the circle.
QRectF ChartView::plotArea() const
{
    const QFontMetricsF metrics(font());
    const ChartGeometry whole = layoutIn(QRectF(0, 0, 1, 1));
    double labelWidth = 0;
    for (const double tick : ticksOf(whole)) {
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(chartGrams(tick) % QStringLiteral(" g")));
    }
    const double left = kPad + labelWidth + kPad;
    const double top = kPad + metrics.height();                             // room for the budget's key
    const double bottom = height() - (kPad + 3 * metrics.height() + kPad);  // days, title, legend
    const double right = width() - 2 * kPad;
    // A window too small for its labels still gets a plot one pixel wide and high, never an
    // inverted rectangle.
    return QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));
}

ChartGeometry ChartView::currentGeometry() const { return layoutIn(plotArea()); }

// Gives an empty text where no bar's column lies under the position, which event() takes as the
// sign to hide the tooltip.
QString ChartView::toolTipAt(const QPointF& pos) const
{
    const ChartGeometry geometry = currentGeometry();
    for (const ChartBar& bar : geometry.bars) {
        // The bar's whole column, so that a bar of zero height has a tooltip too.
        const QRectF column(bar.rect.left(), geometry.plot.top(), bar.rect.width(), geometry.plot.height());
        if (column.contains(pos)) return barToolTip(bar);
    }
    return {};
}

// Renders the widget as it stands, at its present size and in its present colours, with the frame
// of a highlighted bar if there is one.
QImage ChartView::image() { return grab().toImage(); }

QSize ChartView::sizeHint() const { return {640, 360}; }

QSize ChartView::minimumSizeHint() const { return {320, 200}; }

bool ChartView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            // An ignored tooltip event is offered to the parent widget next, although true is
            // returned here.
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

// Paints from back to front: grid, bars, day labels, highlight frame and legend, then the zero
// axis, averages and budget line, which the bars would otherwise cover. The painter's pen and
// brush carry over from step to step, so moving a block means checking which ones it sets itself.
void ChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));

    const ChartGeometry geometry = currentGeometry();
    const QRectF& plot = geometry.plot;
    const QFontMetricsF metrics(font());
    const QColor text = colours.color(QPalette::Text);

    // The value axis: grid lines and their labels in grams.
    QColor grid = text;
    // A faint shade of the text colour keeps the grid visible on light and dark backgrounds alike.
    grid.setAlphaF(0.15f);
    for (const double tick : ticksOf(geometry)) {
        const double y = geometry.yOf(tick);
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QLineF(plot.left(), y, plot.right(), y));
        painter.setPen(text);
        // The plot's left edge is two pads plus the widest label, so this width is exactly the
        // widest label's.
        const QRectF label(kPad, y - metrics.height() / 2, plot.left() - 2 * kPad, metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, chartGrams(tick) % QStringLiteral(" g"));
    }

    // The bars: past days in the mid tone, today in the highlight; over the
    // budget in a warm colour and hatched, so that it shows without colour too.
    const int barCount = static_cast<int>(geometry.bars.size());
    const double dayLabelY = plot.bottom() + kPad;
    // Each colour in one call: ten years are 3,650 bars.
    std::array<QVector<QRectF>, 3> filled;  // over the budget, today, the past days
    // Being over the budget goes before being today, so today's bar over its budget gets the warm
    // fill; the outline drawn further down still marks it as today. The three indexes must match
    // the order of the fills below.
    for (const ChartBar& bar : geometry.bars) filled[bar.overBudget ? 0 : bar.daysBefore == 0 ? 1 : 2].append(bar.rect);
    painter.setPen(Qt::NoPen);
    // Upright edges need no smoothing; without it the raster engine fills each bar at once.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const std::array<QBrush, 3> fills = {overBudgetColour(colours), colours.color(QPalette::Highlight),
                                         colours.color(QPalette::Mid)};
    for (std::size_t kind = 0; kind < filled.size(); ++kind) {
        painter.setBrush(fills[kind]);
        painter.drawRects(filled[kind]);
    }
    // The hatch where a bar is wide enough to show it: on a narrower one the
    // pattern cannot be seen, and drawing it would cost ten years' chart a frame.
    QVector<QRectF> hatched;
    for (const QRectF& bar : filled[0]) {
        if (bar.width() >= kHatchedWidth) hatched.append(bar);
    }
    // Drawn over the solid fill: a pattern brush leaves the space between its lines untouched, so
    // the warm colour shows through.
    painter.setBrush(QBrush(text, Qt::BDiagPattern));
    painter.drawRects(hatched);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ChartBar& bar : geometry.bars) {
        if (bar.daysBefore == 0) {
            painter.setPen(QPen(text, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(bar.rect);
        }
        // Counted days are for the ledger only; with a history drawDates writes calendar dates on
        // the same line instead.
        if (!m_history && labelsDay(bar.daysBefore, barCount)) {
            painter.setPen(text);
            const QString day = bar.daysBefore == 0 ? QStringLiteral("today") : QString::number(bar.daysBefore);
            const double centre = bar.rect.center().x();
            const double half = metrics.horizontalAdvance(day) / 2 + 1;
            // The last label ("today") moves in rather than past the edge.
            const double left = std::min(centre - half, width() - kPad / 2.0 - 2 * half);
            painter.drawText(QRectF(left, dayLabelY, 2 * half, metrics.height()), Qt::AlignCenter, day);
        }
    }
    if (m_history) drawDates(painter, geometry, dayLabelY);
    // The frame takes the plot's full height, so a chosen bar of zero height can be seen too. The
    // test covers -1, which stands for no bar.
    if (m_highlight >= 0 && m_highlight < barCount) {
        const QRectF chosen = geometry.bars[static_cast<std::size_t>(m_highlight)].rect;
        painter.setPen(QPen(text, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(chosen.left() - 2, plot.top(), chosen.width() + 4, plot.height()));
    }
    painter.setPen(text);
    painter.drawText(QRectF(plot.left(), dayLabelY + metrics.height(), plot.width(), metrics.height()), Qt::AlignCenter,
                     m_history ? QStringLiteral("date") : QStringLiteral("days before today"));

    // The legend: what the colours, the hatch and the step line mean.
    const double legendY = dayLabelY + 2 * metrics.height();
    const double swatch = metrics.height() * 0.8;
    double x = plot.left();
    // Writes a caption at x and moves x on to the next entry. Each entry must draw its swatch at x
    // and add the swatch's width before calling this, so the order of the calls is the order in
    // the legend.
    const auto legendText = [&](const QString& caption) {
        x += swatch * 0.4;
        painter.setPen(text);
        const double width = metrics.horizontalAdvance(caption) + 2;
        painter.drawText(QRectF(x, legendY, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
        x += width + swatch;
    };
    const QRectF overSwatch(x, legendY + (metrics.height() - swatch) / 2, swatch, swatch);
    painter.fillRect(overSwatch, overBudgetColour(colours));
    painter.fillRect(overSwatch, QBrush(text, Qt::BDiagPattern));
    x += swatch;
    legendText(m_history ? QStringLiteral("over the day's budget") : QStringLiteral("today over budget"));
    const QRectF todaySwatch(x, legendY + (metrics.height() - swatch) / 2, swatch, swatch);
    painter.fillRect(todaySwatch, colours.color(QPalette::Highlight));
    painter.setPen(QPen(text, 1.5));
    painter.drawRect(todaySwatch);
    x += swatch;
    legendText(QStringLiteral("today so far"));
    painter.setPen(QPen(colours.color(QPalette::Link), 2.5));
    painter.drawLine(QLineF(x, legendY + metrics.height() / 2, x + 2 * swatch, legendY + metrics.height() / 2));
    x += 2 * swatch;
    // Without a history m_span is not looked at, since the ledger's averages are by the week of
    // seven days.
    legendText(!m_history || m_span == ChartSpan::TwoWeeks || m_span == ChartSpan::RecordDays
                   ? QStringLiteral("7-day average")
               : m_span == ChartSpan::SixMonths ? QStringLiteral("weekly average")
                                                : QStringLiteral("monthly average"));

    // The zero axis, the averages' steps and the budget line on top.
    painter.setPen(QPen(text, 1));
    painter.drawLine(QLineF(plot.left(), geometry.yOf(0), plot.right(), geometry.yOf(0)));
    painter.setPen(QPen(colours.color(QPalette::Link), 2.5));
    for (const AverageStep& averageStep : geometry.steps) painter.drawLine(averageStep.line);
    // This dashed pen also serves the key's text and the short sample line beside it, so no other
    // pen may be set in between.
    painter.setPen(QPen(text, 1.5, Qt::DashLine));
    painter.drawLine(geometry.budgetLine);
    // Its key above the plot's right end, clear of the bars.
    const QString budget = QStringLiteral("today's budget %1 g").arg(chartGrams(m_ledger.Budget));
    const double budgetWidth = metrics.horizontalAdvance(budget) + 2;
    const QRectF budgetKey(plot.right() - budgetWidth, plot.top() - kPad / 2.0 - metrics.height(), budgetWidth,
                           metrics.height());
    painter.drawText(budgetKey, Qt::AlignRight | Qt::AlignVCenter, budget);
    const double keyY = budgetKey.center().y();
    painter.drawLine(QLineF(budgetKey.left() - 2.4 * swatch, keyY, budgetKey.left() - 0.4 * swatch, keyY));
}

// Works out which date captions fit below the bars and where; y is the top of their line. Without
// a history there are none.
std::vector<ChartView::DateLabel> ChartView::dateLabels(const ChartGeometry& geometry, double y) const
{
    std::vector<DateLabel> labels;
    if (!m_history) return labels;
    const QFontMetricsF metrics(font());
    const QRectF& plot = geometry.plot;
    const Date start = spanStart(*m_history, m_span);
    const int undated = m_span == ChartSpan::Everything ? static_cast<int>(m_history->undated.size()) : 0;
    const auto first = std::chrono::sys_days(start);
    const auto last = std::chrono::sys_days(spanEnd(*m_history));
    // Every calendar day from first to last has a slot, with the undated days' slots before them.
    // Fourteen dates and 3 undated days make 3 + 13 + 1 = 17 slots, and the first date has index
    // 3.
    const int slotCount = undated + static_cast<int>((last - first).count()) + 1;
    const double slot = plot.width() / slotCount;
    const double gap = metrics.horizontalAdvance(QStringLiteral("  "));
    double clear = plot.left();  // labels never overlap: each starts right of the last
    // Centres a caption, pushes it inside the plot, and drops it if it would touch the one before.
    // The loop below therefore has to go from left to right.
    const auto label = [&](const QString& caption, double centre) {
        const double width = metrics.horizontalAdvance(caption) + 4;
        const double left = std::clamp(centre - width / 2, plot.left(), plot.right() - width);
        if (left < clear) return;
        labels.push_back({caption, QRectF(left, y, width, metrics.height())});
        clear = left + width + gap;
    };
    const bool daily = m_span == ChartSpan::TwoWeeks || m_span == ChartSpan::RecordDays;
    for (auto day = first; day <= last; day += std::chrono::days(1)) {
        const Date date(day);
        const int index = undated + static_cast<int>((day - first).count());
        const double centre = plot.left() + (index + 0.5) * slot;
        const QString iso = fromUtf8(isoDateText(date));
        if (daily) {
            // Each day on two weeks, each seventh back from today on the 49 days.
            if (m_span == ChartSpan::TwoWeeks || (last - day).count() % 7 == 0) label(iso.mid(5), centre);
        } else if (date.day() == std::chrono::day(1)) {
            // Longer spans name the first of each month, centred on the left edge of its slot,
            // where the month begins.
            label(iso.left(7), plot.left() + index * slot);
        }
    }
    if (undated > 0) {
        // Centred under the undated days where it fits before the first date's label; else on the
        // line below, from the plot's left edge, before the axis's title centred there.
        const QString caption = QStringLiteral("date not known");
        const double width = metrics.horizontalAdvance(caption) + 4;
        // With the plot starting at 60, the first label at 200 and a gap of 8, the room is 192 -
        // 60 = 132 pixels.
        const double room = (labels.empty() ? plot.right() : labels.front().rect.left() - gap) - plot.left();
        if (width <= room) {
            const double left =
                std::clamp(plot.left() + undated * slot / 2 - width / 2, plot.left(), plot.left() + room - width);
            // Put at the front to keep the list in order from left to right.
            labels.insert(labels.begin(), {caption, QRectF(left, y, width, metrics.height())});
        } else {
            const double title = metrics.horizontalAdvance(QStringLiteral("date")) + 4;
            // The space left of the axis title, which paintEvent centres on that same line under
            // the word "date". In a plot 400 wide with a title of 34 and a gap of 8 this is 200 -
            // 17 - 8 = 175; the caption is cut to 171, as its rectangle adds 4.
            const double below = plot.width() / 2 - title / 2 - gap;
            const QString shown = metrics.elidedText(caption, Qt::ElideRight, below - 4);
            if (!shown.isEmpty()) {
                labels.insert(labels.begin(), {shown, QRectF(plot.left(), y + metrics.height(),
                                                             metrics.horizontalAdvance(shown) + 4, metrics.height())});
            }
        }
    }
    return labels;
}

void ChartView::drawDates(QPainter& painter, const ChartGeometry& geometry, double y) const
{
    painter.setPen(palette().color(QPalette::Text));
    for (const DateLabel& label : dateLabels(geometry, y)) painter.drawText(label.rect, Qt::AlignCenter, label.text);
}

ChartEnvironment desktopChartEnvironment(PrintWindow printWindow, ShowMessage showMessage)
{
    ChartEnvironment environment;
    // The filter lists the formats this Qt installation can write. A cancelled dialog returns an
    // empty path, which saveImage takes as nothing to do.
    environment.chooseImageFile = [](QWidget& parent) {
        QStringList patterns;
        for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        }
        return QFileDialog::getSaveFileName(&parent, QStringLiteral("Save Image"), QStringLiteral("history-chart.png"),
                                            QStringLiteral("Images (%1)").arg(patterns.join(u' ')));
    };
    environment.printWindow = std::move(printWindow);
    environment.showMessage = std::move(showMessage);
    return environment;
}

// Builds a window of its own, even with a parent. The widgets, the stack and the entries must all
// exist before the closing showLedger call, which sets them all.
HistoryChart::HistoryChart(ChartEnvironment environment, QWidget* parent)
    : QWidget(parent, Qt::Window), m_env(std::move(environment))
{
    setObjectName(QStringLiteral("frmHistoryChart"));
    setWindowTitle(kHistoryChartTitle);
    closeOnEscape(*this);
    m_chart = new ChartView(this);
    m_noHistory = new QLabel(
        QStringLiteral("No history yet: the chart shows your days once a day of use has ended besides today."), this);
    m_noHistory->setObjectName(QStringLiteral("noHistory"));
    m_noHistory->setAlignment(Qt::AlignCenter);
    m_noHistory->setWordWrap(true);
    // A label takes no focus by default; with it the keyboard and a screen reader can reach the
    // message.
    m_noHistory->setFocusPolicy(Qt::StrongFocus);
    m_noHistory->setAccessibleName(QStringLiteral("No history yet"));
    m_noHistory->setAccessibleDescription(m_noHistory->text());
    m_span = new QComboBox(this);
    m_span->setObjectName(QStringLiteral("chartSpan"));
    m_span->setAccessibleName(QStringLiteral("Span"));
    // The index in this list is cast to ChartSpan, so the names must stand in the order of its
    // values.
    m_span->addItems(spanNames());
    m_span->view()->setAccessibleName(QStringLiteral("Spans"));
    m_span->setCurrentIndex(static_cast<int>(ChartSpan::RecordDays));
    auto* spanCaption = new QLabel(QStringLiteral("S&pan:"), this);
    spanCaption->setBuddy(m_span);
    auto* spanRow = new QHBoxLayout;
    spanRow->addWidget(spanCaption);
    spanRow->addWidget(m_span);
    spanRow->addStretch();
    m_stack = new QStackedLayout;
    m_stack->addWidget(m_chart);
    m_stack->addWidget(m_noHistory);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(spanRow);
    layout->addLayout(m_stack, 1);
    // Connected only after the list is filled and its index set: both change the index, and
    // showChosen would run before the stack and the entries are ready.
    connect(m_span, &QComboBox::currentIndexChanged, this, &HistoryChart::showChosen);

    // Adding the action to the window makes its shortcut work there; m_entries holds the same
    // actions for the context menu and for switching them on and off together.
    const auto addEntry = [this](const QString& caption, QKeySequence::StandardKey key, void (HistoryChart::*act)()) {
        auto* action = new QAction(caption, this);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, act);
        addAction(action);
        m_entries.append(action);
    };
    addEntry(QStringLiteral("&Save Image..."), QKeySequence::Save, &HistoryChart::saveImage);
    addEntry(QStringLiteral("&Copy Data"), QKeySequence::Copy, &HistoryChart::copyData);
    addEntry(QStringLiteral("&Print..."), QKeySequence::Print, &HistoryChart::printChart);
    // Its menu lists the chart's own entries, not the main window's that
    // share its keys.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { QMenu::exec(m_entries, mapToGlobal(pos), nullptr, this); });
    // Brings the span list, the shown page and the entries into step before a caller has handed
    // over any data.
    showLedger(m_ledger);
}

void HistoryChart::showLedger(const DayLedger& ledger)
{
    m_ledger = ledger;
    m_chart->setLedger(ledger);
    showChosen();
}

void HistoryChart::showHistory(DatedHistory history)
{
    m_history = std::move(history);
    showChosen();
}

// Run after each change of ledger, history or span. It decides the source of the bars, whether the
// spans can be chosen, which page is on top and whether the entries work.
void HistoryChart::showChosen()
{
    // The journal's dates once it holds more than the record file; until then the record file's days.
    const bool dated = m_history && datedEnough(*m_history);
    m_span->setEnabled(dated);
    m_span->setToolTip(dated ? QString()
                             : QStringLiteral("The spans open once the journal holds more days than the last 49"));
    if (dated) {
        // Passes a copy and keeps m_history, since the next change of span needs it again.
        m_chart->setHistory(m_history, static_cast<ChartSpan>(m_span->currentIndex()));
    } else if (m_chart->showsHistory()) {
        // Reached when a history that was shown no longer holds enough days: the view must let go
        // of it to show the ledger.
        m_chart->setHistory(std::nullopt, ChartSpan::RecordDays);
    }
    const bool enough = dated || hasHistory(m_ledger);
    // The cast gives both branches one type; the two pointer classes have none in common that the
    // operator would find.
    m_stack->setCurrentWidget(enough ? static_cast<QWidget*>(m_chart) : m_noHistory);
    for (QAction* action : m_entries) action->setEnabled(enough);
}

void HistoryChart::saveImage()
{
    QString path = m_env.chooseImageFile(*this);
    if (path.isEmpty()) return;
    // The format the name's suffix asks for; a name without one that Qt can
    // write becomes a PNG.
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    // "chart.JPG" asks for jpg and keeps its name, while "chart" and "chart.v2" become "chart.png"
    // and "chart.v2.png".
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        path += QStringLiteral(".png");
        format = "png";
    }
    // The image is encoded in memory first, so a failed encoding leaves a file already at that
    // path untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(m_chart->image())) {
        m_env.showMessage(QStringLiteral("The image could not be saved as %1: %2.").arg(path, writer.errorString()),
                          kHistoryChartTitle);
        return;
    }
    const Expected<Written> written =
        writeFileDurably(toUtf8(path), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // Three outcomes: an error, a file written whose folder was not synced, and full success,
    // which shows no message.
    if (!written) {
        m_env.showMessage(QStringLiteral("The image could not be saved: %1.").arg(fromUtf8(written.error().text)),
                          kHistoryChartTitle);
    } else if (written->folderNotSynced) {
        m_env.showMessage(
            QStringLiteral("The image was saved as %1, but its folder could not be synced (%2), so it may "
                           "not survive a power cut.")
                .arg(path, fromUtf8(written->folderNotSynced->text)),
            kHistoryChartTitle);
    }
}

void HistoryChart::copyData()
{
    // Copies the source that is on screen. The chart shows a history only when showChosen has
    // passed it m_history, so the value is there to read.
    QGuiApplication::clipboard()->setText(m_chart->showsHistory()
                                              ? spanCsv(*m_history, static_cast<ChartSpan>(m_span->currentIndex()))
                                              : chartCsv(m_ledger));
}

void HistoryChart::printChart()
{
    // No message from printMessage means there is nothing to tell the user.
    if (const std::optional<QString> message = printMessage(m_env.printWindow(*m_chart))) {
        m_env.showMessage(*message, kHistoryChartTitle);
    }
}

void HistoryChart::keyPressEvent(QKeyEvent* event)
{
    // The keyboard's way to the context menu. With no mouse position to go by, it opens at the
    // window's centre.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QMenu::exec(m_entries, mapToGlobal(rect().center()), nullptr, this);
    } else {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace veltrano
