#pragma once

#include <QDate>
#include <QWidget>
#include <string>
#include <vector>

#include "day/day_model.h"

class QCalendarWidget;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace veltrano {

// The "Journal" window: a calendar of every day, the days of use in bold, and
// the chosen day's entries, newest first, with its total and budget. An entry
// of it can be added to today again (Enter, a double-click, Add Again). The
// window reads the journal through `day` and follows its journalChanged();
// the model does the step. Escape closes.
class JournalWindow final : public QWidget {
    Q_OBJECT

public:
    explicit JournalWindow(const DayModel& day, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(JournalWindow)

signals:
    // The entry, and the food table's group it came from (empty when none).
    void addAgainRequested(const veltrano::DietEntry& entry, const std::string& group);

private:
    // Marks the days of use of the month on show.
    // The calendar reaches the latest day of use.
    void showLatestDay();
    void markDaysOfUse();
    void showChosenDay();
    void addAgainCurrent();

    const DayModel& m_day;
    std::vector<JournalEntry> m_entries;
    QDate m_markedMonth;
    QCalendarWidget* m_calendar = nullptr;
    QLabel* m_dayTotal = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_addAgain = nullptr;
};

}  // namespace veltrano
