#pragma once

#include <string>

#include "ledger/day_ledger.h"

namespace veltrano {

// The text of the three-day report: the title, then today's and the three
// previous days' entries under their headings, lines ended by CR LF. Names are
// the stored bytes, unchanged.
std::string reportText(const DietRecords& records);

}  // namespace veltrano
