#pragma once

#include <QDate>

#include "ledger/day_ledger.h"

namespace veltrano {

// A date of the plain libraries as the date widgets hold it, and back.
inline QDate qDateOf(Date date)
{
    return QDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                 static_cast<int>(static_cast<unsigned>(date.day())));
}

inline Date dateOf(QDate date)
{
    return Date(std::chrono::year(date.year()), std::chrono::month(static_cast<unsigned>(date.month())),
                std::chrono::day(static_cast<unsigned>(date.day())));
}

}  // namespace veltrano
