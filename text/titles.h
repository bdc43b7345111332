#pragma once

#include <QString>
#include <functional>

namespace veltrano {

// The titles of Veltrano's windows and of the messages they show, in one
// place, so that a window and the messages about it carry the same words.

// Windows.
inline const QString kMainTitle = QStringLiteral("Veltrano");
inline const QString kReportTitle = QStringLiteral("3 Day Diet Report");
inline const QString kFindFoodTitle = QStringLiteral("Find Food");
inline const QString kEntriesTitle = QStringLiteral("Today's Entries");
inline const QString kQuickAddTitle = QStringLiteral("Quick Add");
inline const QString kHistoryChartTitle = QStringLiteral("History Chart");
inline const QString kMealsTitle = QStringLiteral("Meals");
inline const QString kSaveAsMealTitle = QStringLiteral("Save as Meal");
inline const QString kMyFoodsTitle = QStringLiteral("My Foods");
inline const QString kJournalTitle = QStringLiteral("Journal");
inline const QString kExportTitle = QStringLiteral("Export");

// Messages.
inline const QString kDataFileErrorTitle = QStringLiteral("Data File Error");
inline const QString kDataFileOpenTitle = QStringLiteral("Data File Open");
inline const QString kNewDayTitle = QStringLiteral("New Day");
inline const QString kDietRecordsUpdateTitle = QStringLiteral("Diet Records Update");
inline const QString kChangeGramsTitle = QStringLiteral("Change Grams");
inline const QString kAboutTitle = QStringLiteral("About Veltrano");
inline const QString kUserGuideTitle = QStringLiteral("User Guide");
// %1: the earlier day, "previous day", "2nd previous day" or "3rd previous day".
inline const QString kAddToDayTitle = QStringLiteral("Add to the %1");
// %1: the earlier day's date where it is known, "Sat 2025-08-02".
inline const QString kAddToDateTitle = QStringLiteral("Add to %1");
inline const QString kJournalErrorTitle = QStringLiteral("Journal Error");

// The one way a message reaches the user: a modal box with one OK button and
// no icon, showing `text` under `title`. The program passes QMessageBox; a
// test passes one that records what it was given.
using ShowMessage = std::function<void(const QString& text, const QString& title)>;

}  // namespace veltrano
