#pragma once

// What the benchmarks share: the files they work on, made the same way every
// run, and the hand-written floors that Veltrano's figures are set beside.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/day_ledger.h"
#include "table/protein_table.h"

namespace veltrano::bench {

// A fresh folder under TMPDIR (or /tmp), removed with everything in it at the
// end of its life. Timings of durable writes depend on that file system.
class TemporaryFolder final {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The date every benchmark calls today.
inline constexpr Date kToday{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{5}};

// A record file at its limits, dated kToday: 49 daily totals and four lists of
// `todayCount` (today) and 101 (the previous days) entries. With todayCount
// 101 the file has 458 lines.
struct RecordState {
    DayLedger ledger;
    DietRecords records;
};
RecordState fullRecordState(int todayCount = kDayListSlots);

// A food table of `records` records in the six groups, one line each, CR LF
// ended, with the same bytes on every run. Every 25th record from the first,
// and the three after each, are of kChosenGroup: 16 % of the table.
inline constexpr std::string_view kChosenGroup = "Meats";
std::string generatedTable(int records);

// The user's own foods, 1,000 of them in the six groups in turn, as the model
// of the day holds them after reading myfoods.txt.
inline constexpr int kMyFoods = 1000;
std::vector<FoodRecord> generatedMyFoods();

// The floor of reading a text file: its bytes read whole into `bytes`, cut
// into `lines` at LF (the CR before it stays on its line). Both keep their
// storage from one call to the next, so that the floor is the reading and the
// scanning alone, with no allocation or page fault that would make it depend
// on the allocator's state.
void readAndSplitLines(const std::filesystem::path& file, std::string& bytes, std::vector<std::string_view>& lines);
void splitLines(std::string_view bytes, std::vector<std::string_view>& lines);

// The floor of a save: `bytes` into a new file beside `target`, renamed over
// it; with `durable`, the file is fsynced before the rename and the folder
// after it. Throws std::system_error on failure.
void replaceFileByHand(const std::filesystem::path& target, std::string_view bytes, bool durable);

// Writes a file plainly (no fsync); throws std::system_error on failure.
void writeFile(const std::filesystem::path& file, std::string_view bytes);

// "12.3 us", "4.56 ms": three significant digits.
std::string durationText(double nanoseconds);
// "45.2 MiB".
std::string sizeText(double kibibytes);

// One row of the figures table, tab separated and ended by a line feed:
// figure, Veltrano, floor, ratio (Veltrano / floor), target (the largest ratio
// aimed at; 0 for none). A figure without a floor has ratio 0.
std::string figureRow(std::string_view figure, std::string_view veltrano, std::string_view floor, double ratio,
                      double target);
// The same row with the target said in words ("<= 16 ms"), for a figure whose
// aim is a time a user can feel rather than a ratio to its floor.
std::string figureRow(std::string_view figure, std::string_view veltrano, std::string_view floor, double ratio,
                      std::string_view target);

}  // namespace veltrano::bench
