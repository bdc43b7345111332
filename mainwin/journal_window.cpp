/*
 * Shows the journal one day at a time beneath a calendar. The calendar's page decides which days
 * are marked (markDaysOfUse), and its selection decides which entries are listed (showChosenDay);
 * a change of the journal runs both again after showLatestDay has moved the calendar's end. The
 * listed entries are kept in m_entries in the order of the rows, so that addAgainCurrent can turn
 * the current row back into an entry. The journal store is only read here; adding an entry again
 * goes through the document of the day.
 */
#include "mainwin/journal_window.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QLocale>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "ledger/numbers.h"
#include "mainwin/addition_window.h"
#include "mainwin/calendar_cells.h"
#include "mainwin/calendar_dates.h"
#include "text/display_text.h"
#include "text/text.h"
#include "text/titles.h"

namespace veltrano {

namespace {

QString gramsText(double grams) { return fromUtf8(NumberText(grams)); }

QString readFault(const Fault& fault)
{
    return QStringLiteral("The journal could not be read: %1.").arg(fromUtf8(fault.text));
}

}  // namespace

JournalWindow::JournalWindow(const JournalStore& journal, DayDocument& day, QWidget* parent)
    : QWidget(parent), m_journal(journal), m_day(day)
{
    setObjectName(QStringLiteral("journalWindow"));
    setWindowTitle(kJournalTitle);
    closeOnEscape(*this);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("journalCalendar"));
    m_calendar->setAccessibleName(QStringLiteral("Day"));
    // The calendar's end is set before the record's date is selected, so that this date lies
    // within the range. Neither call reaches the slots, as the connections are made further down.
    showLatestDay();
    m_calendar->setSelectedDate(qDateOf(day.ledger().RecordDate));
    m_calendar->setGridVisible(true);
    // Each day reads in full and tells whether it was a day of use.
    nameCalendarCells(*m_calendar, [this](QDate date) { return toldOfDay(date); });
    // The calendar's own buttons, named for a screen reader.
    for (const auto& [name, spoken] :
         {std::pair{"qt_calendar_prevmonth", "Previous month"}, std::pair{"qt_calendar_nextmonth", "Next month"},
          std::pair{"qt_calendar_monthbutton", "Month"}, std::pair{"qt_calendar_yearbutton", "Year"}}) {
        // These are the object names Qt gives the calendar's inner buttons. One that is not found
        // is passed over and keeps the name it has.
        if (auto* button = m_calendar->findChild<QToolButton*>(QString::fromLatin1(name))) {
            button->setAccessibleName(QString::fromLatin1(spoken));
        }
    }
    auto* calendarCaption = new QLabel(QStringLiteral("&Day (days of use in bold):"), this);
    calendarCaption->setBuddy(m_calendar);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("journalEntries"));
    m_list->setAccessibleName(QStringLiteral("Entries of the chosen day"));
    m_list->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Food"), QStringLiteral("Grams")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This must follow the line above, which sets the mode of all the columns at once and would
    // undo the stretch of the food column.
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto* listCaption = new QLabel(QStringLiteral("E&ntries, newest first:"), this);
    listCaption->setBuddy(m_list);
    m_dayTotal = new QLabel(this);
    m_dayTotal->setObjectName(QStringLiteral("journalDayTotal"));
    m_dayTotal->setWordWrap(true);

    m_addAgain = new QPushButton(QStringLiteral("&Add Again"), this);
    m_addAgain->setObjectName(QStringLiteral("journalAddAgainButton"));
    m_addAgain->setToolTip(QStringLiteral("Add the chosen entry to today (Enter)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_addAgain);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calendarCaption);
    layout->addWidget(m_calendar);
    layout->addWidget(listCaption);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_dayTotal);
    layout->addLayout(buttons);

    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &JournalWindow::showChosenDay);
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &JournalWindow::markDaysOfUse);
    connect(m_list, &QTreeWidget::activated, this, &JournalWindow::addAgainCurrent);
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this] { m_addAgain->setEnabled(m_list->currentItem() != nullptr); });
    connect(m_addAgain, &QPushButton::clicked, this, &JournalWindow::addAgainCurrent);
    // The receiver is this window, so the connection ends with it.
    connect(&journal, &JournalStore::journalChanged, this, [this] {
        // The order matters: the end of the calendar first, then the marks, then the day. Emptying
        // m_markedMonth makes markDaysOfUse read the month again; otherwise it would return early,
        // since the page on show has not changed.
        showLatestDay();
        m_markedMonth = {};
        markDaysOfUse();
        showChosenDay();
    });
    // The first fill is asked for by hand, since nothing above has raised a signal that was
    // already connected.
    markDaysOfUse();
    showChosenDay();
}

void JournalWindow::showLatestDay()
{
    // Today, or a later day of use when the clock was moved back before it.
    const Date today = m_day.ledger().RecordDate;
    Date latest = today;
    const Expected<std::vector<JournalDay>> later =
        m_journal.journalSpan(Date(std::chrono::sys_days(today) + std::chrono::days(1)),
                              Date(std::chrono::year(9999), std::chrono::December, std::chrono::day(31)));
    // The end moves past today only when the later span was read, is not empty and its last day
    // has a date; a fault leaves it at today. With today 10 May and a later day of use on 12 May,
    // the calendar ends on 12 May. Taking back() relies on the span running from the oldest day to
    // the newest.
    if (later && !later->empty() && later->back().date) latest = *later->back().date;
    m_calendar->setMaximumDate(qDateOf(latest));
}

void JournalWindow::markDaysOfUse()
{
    // The first of the month stands for the page on show. For March 2025 it is 1 March, and the
    // span read below runs from 22 February to 14 April, which covers the neighbouring days in the
    // calendar's six weeks.
    const QDate month(m_calendar->yearShown(), m_calendar->monthShown(), 1);
    if (month == m_markedMonth) return;
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());  // clears every day's mark
    // Noted before the read, so a month that could not be read is not tried again until the page
    // or the journal changes.
    m_markedMonth = month;
    m_daysOfUse.clear();
    // The calendar shows a few days of the months either side as well.
    const Expected<std::vector<JournalDay>> days =
        m_journal.journalSpan(dateOf(month.addDays(-7)), dateOf(month.addMonths(1).addDays(13)));
    // Tells an empty month from an unread one: in both m_daysOfUse is empty, but toldOfDay may say
    // "no use" only of the first.
    m_daysKnown = days.has_value();
    if (!days) return;  // the chosen day's line tells of the fault
    QTextCharFormat used;
    used.setFontWeight(QFont::Bold);
    for (const JournalDay& usedDay : *days) {
        // A day of use may have no known date, and then it has no cell to mark. Two days of use on
        // one date mark the same cell and count once in the set.
        if (!usedDay.date) continue;
        m_calendar->setDateTextFormat(qDateOf(*usedDay.date), used);
        m_daysOfUse.insert(qDateOf(*usedDay.date));
    }
}

QString JournalWindow::toldOfDay(QDate date) const
{
    // A journal that could not be read tells nothing of the day; the chosen day's line tells why.
    if (!m_daysKnown) return {};
    return m_daysOfUse.contains(date) ? QStringLiteral(", day of use") : QStringLiteral(", no use");
}

// Reads the date twice over: its days of use for the totals and budgets, its entries for the rows.
// It ends in one of three ways: a fault told in the total's line, a note that the day was not
// used, or the rows with their totals.
void JournalWindow::showChosenDay()
{
    const Date date = dateOf(m_calendar->selectedDate());
    const QString dateText = fromUtf8(isoDateText(date));
    // The rows and m_entries are emptied together and filled together below, since a row's number
    // is its index in m_entries.
    m_list->clear();
    m_entries.clear();
    const Expected<std::vector<JournalDay>> days = m_journal.journalSpan(date, date);
    const Expected<std::vector<JournalEntry>> entries = m_journal.journalDay(date);
    if (!days || !entries) {
        m_dayTotal->setText(readFault(!days ? days.error() : entries.error()));
    } else if (days->empty()) {
        m_dayTotal->setText(QStringLiteral("%1: no entries; Veltrano was not used that day.").arg(dateText));
    } else {
        // The latest day of use of the date first: two share one only when the clock was moved back.
        const auto dayText = [](const JournalDay& used) {
            const QString budget =
                used.budget ? QStringLiteral("%1 grams").arg(gramsText(*used.budget)) : QStringLiteral("not known");
            return QStringLiteral("total %1 grams; budget %2").arg(gramsText(used.total), budget);
        };
        QString told = QStringLiteral("%1: %2.").arg(dateText, dayText(days->back()));
        // The empty label marks the latest use of the date, whose rows show the plain time. For a
        // date used twice, the loop below runs once and adds a second group labelled "earlier
        // use".
        std::vector<std::pair<QString, std::vector<JournalEntry>>> shown{{QString(), *entries}};
        // Stepping past rbegin() is valid because this branch has at least one day.
        for (auto earlier = days->rbegin() + 1; earlier != days->rend(); ++earlier) {
            const Expected<std::vector<JournalEntry>> its = m_journal.journalDayOfUse(earlier->order);
            if (!its) {
                // The fault takes the place of the totals gathered so far, while the groups
                // already read are still listed.
                told = readFault(its.error());
                break;
            }
            told += QStringLiteral(" An earlier use of the date (the clock was set back): %1.").arg(dayText(*earlier));
            shown.emplace_back(QStringLiteral("earlier use"), *its);
        }
        m_dayTotal->setText(told);
        QList<QTreeWidgetItem*> rows;
        for (const auto& [use, dayEntries] : shown) {
            for (const JournalEntry& entry : dayEntries) {
                const QString time =
                    use.isEmpty()
                        ? fromUtf8(entry.added)
                        : (entry.added.empty() ? use : QStringLiteral("%1, %2").arg(use, fromUtf8(entry.added)));
                auto* row = new QTreeWidgetItem({time, displayText(entry.name), gramsText(entry.grams)});
                row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
                // The row is read from its first cell: it names the food, not only the time.
                const QString food =
                    QStringLiteral("%1, %2 grams").arg(displayText(entry.name), gramsText(entry.grams));
                // Both places are filled in one call, so a "%1" within a food's name is not taken
                // for a place to fill.
                row->setData(0, Qt::AccessibleTextRole,
                             time.isEmpty() ? food : QStringLiteral("%1: %2").arg(time, food));
                rows.append(row);
                m_entries.push_back(entry);
            }
        }
        m_list->addTopLevelItems(rows);
        if (!rows.isEmpty()) m_list->setCurrentItem(rows.first());
    }
    m_list->setAccessibleDescription(m_dayTotal->text());
    // Set by hand as well, because a list that was empty and stays empty raises no
    // currentItemChanged.
    m_addAgain->setEnabled(m_list->currentItem() != nullptr);
    // The calendar tells the chosen day in full as well, as its cells do.
    const QString spoken = QLocale::c().toString(m_calendar->selectedDate(), QStringLiteral("dddd d MMMM yyyy")) %
                           (days && !days->empty() ? QStringLiteral(", day of use") : QStringLiteral(", no use"));
    // Tells a screen reader only when the words differ, so that a refresh of the same day is not
    // announced again.
    if (m_calendar->accessibleDescription() != spoken) {
        m_calendar->setAccessibleDescription(spoken);
        QAccessibleEvent changed(m_calendar, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void JournalWindow::addAgainCurrent()
{
    const int row = m_list->currentIndex().row();
    // The row is -1 when no entry is current, as on a day without entries.
    if (row < 0 || row >= static_cast<int>(m_entries.size())) return;
    // A copy: the step may show the day anew before it reads the entry.
    const JournalEntry entry = m_entries.at(static_cast<std::size_t>(row));
    // A refusal was told of by the document.
    static_cast<void>(m_day.addEntry(DietEntry{entry.name, entry.grams}, QStringLiteral("Add again"), entry.group));
}

}  // namespace veltrano
