#pragma once

#include <string>
#include <vector>

namespace veltrano::test {

// The bytes of a record file dated `date` with the given budget and total, the
// daily totals (newest first) and empty day lists.
std::string recordFile(const std::string& date, const std::string& budget, const std::string& total,
                       const std::vector<int>& dailyTotals = {});

// The bytes of a food table of `lines`, each ended by CR LF.
std::string tableFile(const std::vector<std::string>& lines);

}  // namespace veltrano::test
