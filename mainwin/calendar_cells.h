#pragma once

#include <QDate>
#include <QString>
#include <functional>

class QCalendarWidget;

namespace veltrano {

// Makes each day of `calendar` read for a screen reader as its date in full
// followed by `toldOf(date)` ("Saturday 19 December 2026" and ", day of use"),
// where Qt's calendar reads its day number alone ("19"). The weekday names
// above the days keep their names, a week's number reads as "Week 51". The
// calendar's keys, marks and events stay Qt's own. Call it once the calendar
// is made and before it is shown.
void nameCalendarCells(QCalendarWidget& calendar, std::function<QString(QDate)> toldOf);

}  // namespace veltrano
