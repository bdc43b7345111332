#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "day/day_document.h"
#include "day/journal_store.h"

class QCalendarWidget;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace veltrano {

// The "Journal" window: a calendar of every day, the days of use in bold, and
// the chosen day's entries, newest first, with its total and budget. An entry
// of it can be added to today again (Enter, a double-click, Add Again). The
// window reads the journal store and follows its journalChanged(); the
// document of the day does the step. Escape closes.
class JournalWindow final : public QWidget {
    Q_OBJECT

public:
    // The window reads `journal`, and adds an entry again to `day`.
    JournalWindow(const JournalStore& journal, DayDocument& day, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(JournalWindow)

private:
    // Marks the days of use of the month on show.
    // The calendar reaches the latest day of use.
    void showLatestDay();
    void markDaysOfUse();
    // What a day's cell tells after its date: ", day of use" or ", no use".
    QString toldOfDay(QDate date) const;
    void showChosenDay();
    void addAgainCurrent();

    const JournalStore& m_journal;
    DayDocument& m_day;
    std::vector<JournalEntry> m_entries;
    QDate m_markedMonth;
    QSet<QDate> m_daysOfUse;  // of the month on show and the days either side
    bool m_daysKnown = false;
    QCalendarWidget* m_calendar = nullptr;
    QLabel* m_dayTotal = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_addAgain = nullptr;
};

}  // namespace veltrano
