/*
 * Makes the benchmarks' input data, does their plain POSIX file work and turns their results into
 * text. The record state and the food table come from Draw with fixed seeds, so the order of the
 * draws is part of the data: one draw more, or two swapped, changes what follows. The file
 * functions share Descriptor, which closes on every way out, and throwErrno, which turns a failed
 * call into an exception. The text functions build the tab separated rows of the figures table.
 */
#include "bench/bench_support.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrano::bench {

namespace fs = std::filesystem;

namespace {

// Has to be reached straight from the failed call, as any library call in between may overwrite
// errno.
[[noreturn]] void throwErrno(const std::string& what, const fs::path& file)
{
    throw std::system_error(errno, std::generic_category(), what + ' ' + file.string());
}

// Closes its descriptor however the scope is left.
struct Descriptor {
    // Negative when open failed or after close(); the destructor then leaves it alone.
    int fd;
    ~Descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
    // The exchange sets fd to -1 before the result is known, so the destructor cannot close the
    // number a second time. Writers check the result, as a write error may show up only here.
    int close() { return ::close(std::exchange(fd, -1)); }
};

void writeAll(int fd, std::string_view bytes, const fs::path& file)
{
    // write may take fewer bytes than it was given: if 4 of 10 are taken, the view shrinks to the
    // other 6 and the loop goes round again. A signal before any byte was written (EINTR) is
    // simply tried again.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throwErrno("cannot write", file);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The arrays are drawn from over their whole size, so each must be filled: a missing initializer
// would leave an empty view that turns up as an empty name or unit.
struct GroupFoods {
    std::string_view group;
    std::array<std::string_view, 8> foods;
    std::array<std::string_view, 6> ways;
    std::array<std::string_view, 4> units;
    // Both bounds can be drawn.
    int leastGrams;
    int mostGrams;
};

// Groups in the order of the group list; Meats is kChosenGroup.
constexpr std::array<GroupFoods, 6> kGroups{{
    {"Breads",
     {"Bagel", "Biscuit", "Bread", "Croissant", "English muffin", "Pita", "Roll", "Tortilla"},
     {"plain", "whole wheat", "rye", "multigrain", "sourdough", "cinnamon raisin"},
     {"medium", "slice", "piece", "small"},
     2,
     11},
    {"Dairy",
     {"Milk", "Yogurt", "Cheese", "Cottage cheese", "Kefir", "Ricotta", "Cream cheese", "Buttermilk"},
     {"whole", "2%", "skim", "low fat", "Greek style", "aged"},
     {"cup", "oz", "tbsp", "container"},
     2,
     28},
    {"Fruits",
     {"Apple", "Banana", "Orange", "Pear", "Grapes", "Mango", "Peach", "Strawberries"},
     {"raw", "dried", "canned in juice", "frozen", "sliced", "with skin"},
     {"medium", "cup", "oz", "large"},
     0,
     3},
    {"Grains",
     {"Rice", "Oatmeal", "Pasta", "Quinoa", "Barley", "Couscous", "Bulgur", "Cornmeal"},
     {"cooked", "brown", "white", "instant", "whole grain", "enriched"},
     {"cup", "oz", "half cup", "packet"},
     3,
     12},
    {"Meats",
     {"Chicken breast", "Turkey", "Beef steak", "Pork chop", "Ham", "Lamb", "Salmon", "Tuna"},
     {"roasted", "grilled", "broiled", "lean, braised", "smoked, sliced", "canned in water"},
     {"oz", "piece", "slice", "serving"},
     12,
     45},
    {"Vegetables",
     {"Broccoli", "Spinach", "Peas", "Corn", "Potato", "Carrots", "Green beans", "Lentils"},
     {"boiled", "raw", "steamed", "baked", "frozen, cooked", "canned"},
     {"cup", "medium", "half cup", "oz"},
     1,
     18},
}};
// Index of Meats in kGroups, counted from 0; it has to follow any change in the order of the
// groups.
constexpr std::size_t kChosen = 4;

// Draws the same numbers on every machine: minstd_rand is specified to the
// bit, which the standard's distributions are not.
class Draw final {
public:
    explicit Draw(std::uint32_t seed) : m_engine(seed) {}
    // Gives 0 to n - 1; n must not be 0.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(m_engine()) % n; }
    // Both ends included: between(60, 180) adds one of below(121)'s 0 to 120 to 60. most must not
    // be less than least.
    int between(int least, int most)
    {
        return least + static_cast<int>(below(static_cast<std::size_t>(most - least + 1)));
    }

private:
    std::minstd_rand m_engine;
};

std::string foodName(const GroupFoods& foods, Draw& draw)
{
    // The food is drawn before the way, in two statements, which fixes their order: "Bagel, rye".
    std::string name(foods.foods[draw.below(foods.foods.size())]);
    name += ", ";
    name += foods.ways[draw.below(foods.ways.size())];
    return name;
}

// The caller keeps count within the slots of Entries.
void fillList(DayList& list, int count, Draw& draw)
{
    list.Count = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i) {
        const GroupFoods& foods = kGroups[draw.below(kGroups.size())];
        // Braces evaluate their initializers from left to right, so the name's two draws surely
        // come before that of the grams; in a call with parentheses the order would be open.
        list.Entries[static_cast<std::size_t>(i)] = DietEntry{
            foodName(foods, draw), static_cast<std::int16_t>(draw.between(foods.leastGrams, foods.mostGrams))};
    }
}

}  // namespace

TemporaryFolder::TemporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as none.
    std::string pattern =
        ((tmp != nullptr && *tmp != '\0' ? fs::path(tmp) : fs::path("/tmp")) / "veltrano-bench-XXXXXX").string();
    // mkdtemp writes the name it chose over the six X's, so the pattern must be a writable string,
    // and m_path is set only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throwErrno("cannot make a folder like", pattern);
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // With an error_code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

RecordState fullRecordState(int todayCount)
{
    // One generator serves the totals, then today, then the earlier days. Each entry takes four
    // draws, so another todayCount also changes the entries of the three earlier days.
    Draw draw(458);
    RecordState state;
    DayLedger& ledger = state.ledger;
    ledger.Budget = 120.5;
    // A fixed number, not the sum of today's entries.
    ledger.TodayTotal = 1234;
    ledger.RecordDate = kToday;
    ledger.DayCount = kDailyTotalSlots;
    for (std::int16_t& total : ledger.DailyTotals) total = static_cast<std::int16_t>(draw.between(60, 180));
    fillList(state.records.Today, todayCount, draw);
    for (DayList* list : {&state.records.Prev, &state.records.Prev2, &state.records.Prev3}) {
        fillList(*list, kDayListSlots, draw);
    }
    return state;
}

std::string generatedTable(int records)
{
    Draw draw(100000);
    std::string table;
    // Room for about 56 bytes a record, to spare most of the regrowth; a longer table still grows.
    table.reserve(static_cast<std::size_t>(records) * 56);
    for (int i = 0; i < records; ++i) {
        // 4 in 25 records are of the chosen group; the others take turns.
        const std::size_t other = static_cast<std::size_t>(i) % 5;
        // Records 0 to 3 are Meats. Record 4 has other = 4, which steps over Meats to Vegetables
        // at 5; record 5 has other = 0, Breads.
        const GroupFoods& foods = i % 25 < 4 ? kGroups[kChosen] : kGroups[other < kChosen ? other : other + 1];
        table += '"';
        table += foods.group;
        table += "\",\"";
        // The name holds a comma, so the field needs its quotes.
        table += foodName(foods, draw);
        table += "\",";
        table += std::to_string(draw.between(1, 16));
        table += ",\"";
        table += foods.units[draw.below(foods.units.size())];
        table += "\",";
        table += std::to_string(draw.between(foods.leastGrams, foods.mostGrams));
        table += "\r\n";
    }
    return table;
}

void splitLines(std::string_view bytes, std::vector<std::string_view>& lines)
{
    // The views point into bytes and hold only as long as its storage stays unchanged. "a\r\nb"
    // gives "a\r\n" and "b": a last line without LF counts, and empty input gives no lines.
    lines.clear();
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* next = lf != nullptr ? static_cast<const char*>(lf) + 1 : end;
        lines.emplace_back(p, static_cast<std::size_t>(next - p));
        p = next;
    }
}

void readAndSplitLines(const fs::path& file, std::string& bytes, std::vector<std::string_view>& lines)
{
    const Descriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) throwErrno("cannot open", file);
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) throwErrno("cannot stat", file);
    // From here on, views left in lines by an earlier call may dangle; splitLines clears them
    // before it adds new ones.
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // One read may bring only part of the file. A return of 0, as when the file shrank after
    // fstat, has to end the loop as well, or it would never finish.
    while (got < bytes.size()) {
        const ssize_t n = ::read(in.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throwErrno("cannot read", file);
        got += static_cast<std::size_t>(n);
    }
    splitLines(bytes, lines);
}

void replaceFileByHand(const fs::path& target, std::string_view bytes, bool durable)
{
    // In the target's own folder, because rename cannot cross file systems: "totals.csv" is first
    // written as ".totals.csv.floor".
    const fs::path temporary = target.parent_path() / ('.' + target.filename().string() + ".floor");
    Descriptor out{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (out.fd < 0) throwErrno("cannot create", temporary);
    writeAll(out.fd, bytes, temporary);
    // Before the rename, or a crash could leave the target's name on a file whose bytes never
    // reached the disk.
    if (durable && ::fsync(out.fd) != 0) throwErrno("cannot fsync", temporary);
    if (out.close() != 0) throwErrno("cannot close", temporary);
    if (::rename(temporary.c_str(), target.c_str()) != 0) throwErrno("cannot rename over", target);
    // The rename is a change to the folder, so it lasts through a crash only once the folder is
    // synced too.
    if (durable) {
        const Descriptor folder{::open(target.parent_path().c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC)};
        if (folder.fd < 0) throwErrno("cannot open", target.parent_path());
        if (::fsync(folder.fd) != 0) throwErrno("cannot fsync", target.parent_path());
    }
}

void writeFile(const fs::path& file, std::string_view bytes)
{
    // Truncates the file in place, so a failure midway leaves it cut short, unlike
    // replaceFileByHand.
    Descriptor out{::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (out.fd < 0) throwErrno("cannot create", file);
    writeAll(out.fd, bytes, file);
    if (out.close() != 0) throwErrno("cannot close", file);
}

std::string durationText(double nanoseconds)
{
    static constexpr std::array<std::pair<double, const char*>, 4> kUnits{
        {{1e9, "s"}, {1e6, "ms"}, {1e3, "us"}, {1, "ns"}}};
    // From the largest unit down; nanoseconds take whatever is left, 0 included, so the return
    // after the loop is not reached.
    for (const auto& [scale, unit] : kUnits) {
        // 999.6 us shows as 1.00 ms, not as 1000 us.
        if (nanoseconds >= scale * 0.9995 || scale == 1) {
            const double value = nanoseconds / scale;
            char text[32];
            // The limits are where rounding adds a digit: 99.97 shows as "100", not "100.0", and
            // 9.997 as "10.0", not "10.00".
            std::snprintf(text, sizeof text,
                          value >= 99.95   ? "%.0f %s"
                          : value >= 9.995 ? "%.1f %s"
                                           : "%.2f %s",
                          value, unit);
            return text;
        }
    }
    return {};
}

std::string sizeText(double kibibytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", kibibytes / 1024);
    return text;
}

std::string figureRow(std::string_view figure, std::string_view veltrano, std::string_view floor, double ratio,
                      double target)
{
    char targetText[32] = "-";
    // %g drops needless zeros: a target of 1 gives "<= 1", 1.5 gives "<= 1.5".
    if (target > 0) std::snprintf(targetText, sizeof targetText, "<= %g", target);
    return figureRow(figure, veltrano, floor, ratio, std::string_view(targetText));
}

std::string figureRow(std::string_view figure, std::string_view veltrano, std::string_view floor, double ratio,
                      std::string_view target)
{
    char ratioText[32] = "-";
    // A ratio of 0 stands for none and keeps the "-"; 1.234 shows as "1.23".
    if (ratio > 0) std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
    std::string row(figure);
    for (const std::string_view cell : {veltrano, floor, std::string_view(ratioText), target}) {
        row += '\t';
        row += cell;
    }
    row += '\n';
    return row;
}

std::vector<FoodRecord> generatedMyFoods()
{
    std::vector<FoodRecord> foods;
    for (int i = 0; i < kMyFoods; ++i) {
        // No draws here: everything follows from i, so food 61 always gets 61 % 60 = 1 and 62 as
        // its two varying numbers.
        const std::string_view group = kFoodGroups[static_cast<std::size_t>(i) % kFoodGroups.size()];
        foods.push_back(FoodRecord{std::string(group), "My food " + std::to_string(i), 1, "serving",
                                   static_cast<std::int16_t>(i % 60), i + 1, true});
    }
    return foods;
}

}  // namespace veltrano::bench
