/*
 * Builds the bytes of record files and food tables for tests, every line ended by CR LF.
 */
#include "sample_files.h"

namespace veltrano::test {

// The texts go in unchecked, so a test can also build a bad header. Date 2024-03-01, budget 700,
// total 30 and totals {30, 20} give "#2024-03-01#,700,30,2", then "30", "20" and four "0" lines.
std::string recordFile(const std::string& date, const std::string& budget, const std::string& total,
                       const std::vector<int>& dailyTotals)
{
    std::string bytes = '#' + date + "#," + budget + ',' + total + ',' + std::to_string(dailyTotals.size()) + "\r\n";
    for (int dayTotal : dailyTotals) bytes += std::to_string(dayTotal) + "\r\n";
    for (int list = 0; list < 4; ++list) bytes += "0\r\n";
    return bytes;
}

std::string tableFile(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

}  // namespace veltrano::test
