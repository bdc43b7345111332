// The order of the calls of one save, as strace sees them: the temporary file
// is opened, written whole and flushed to the disk before it is renamed over
// the record file, and the folder is flushed after the rename. The record file
// itself is never opened for writing.
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "changing_state.h"
#include "ledger/record_file.h"
#include "run_program.h"
#include "temp_folder.h"

namespace veltrano {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

// One line of strace's log: `PID name(arguments) = result`.
struct Call {
    std::string name;
    std::vector<std::string> paths;  // the quoted arguments
    std::string arguments;
    long result = 0;

    // Reads the leading digits, 5 from the arguments 5, "ab", 2. It throws when the first argument
    // is a word such as AT_FDCWD, so callers check the name first.
    long fd() const { return std::stol(arguments); }
    bool is(const char* n, long resultIs) const { return name == n && result == resultIs; }
};

// Keeps the calls in log order, so that an index tells which came first. Lines that do not show a
// whole call with a numeric result, such as signals, exits and the unfinished and resumed halves
// of a call, are dropped.
std::vector<Call> parseLog(const fs::path& log)
{
    static const std::regex line(R"(^\d+\s+(\w+)\((.*)\)\s+= (-?\d+))");
    static const std::regex quoted(R"re("([^"]*)")re");
    std::vector<Call> calls;
    std::ifstream in(log);
    for (std::string text; std::getline(in, text);) {
        std::smatch match;
        if (!std::regex_search(text, match, line)) {
            continue;
        }
        Call call{match[1], {}, match[2], std::stol(match[3])};
        // The iterator refers to the string in call, which has to outlive it. The data of a write
        // is quoted too and lands in paths, so check the name before taking paths for files.
        for (auto q = std::sregex_iterator(call.arguments.begin(), call.arguments.end(), quoted);
             q != std::sregex_iterator(); ++q) {
            call.paths.push_back((*q)[1]);
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

struct OrderCase {
    const char* name;
    bool throughLink;  // record.dat is a link to data/real.dat
};

const OrderCase kOrderCases[] = {{"PlainFile", false}, {"ThroughALink", true}};

class SaveOrderTest : public ::testing::TestWithParam<OrderCase> {};

// Runs one save under strace and follows its temporary file through the log by descriptor and
// index. The ASSERTs guard later steps that index calls with what an earlier search found.
TEST_P(SaveOrderTest, TemporaryIsWrittenAndSyncedBeforeTheRenameAndTheFolderAfter)
{
    if (const std::string why = test::whyNoStrace(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const test::TempFolder folder;
    fs::path target = folder.path() / kRecordFileName;
    if (GetParam().throughLink) {
        fs::create_directory(folder.path() / "data");
        fs::create_symlink("data/real.dat", target);
        // The save has to replace the file behind the link, so from here on the temporary and the
        // flushed folder are looked for in data, not beside the link.
        target = folder.path() / "data" / "real.dat";
    }
    test::writeBytes(target, "old\r\n");

    const fs::path log = folder.path() / "strace.log";
    // With -f and -o each log line starts with the process number that parseLog expects, and the
    // log stays out of run.output. The 2 is the number of the state compared at the end.
    const test::ProgramResult run = test::runProgram(test::underStrace(
        {"-e", "trace=openat,write,fsync,fdatasync,rename,renameat,renameat2,close", "-o", log.string()},
        {VELTRANO_SAVER, "save", folder.path().string(), "2", "1"}));
    ASSERT_TRUE(run.exited && run.status == 0) << run.output;
    ASSERT_EQ(run.output, "saved\n");
    const std::vector<Call> calls = parseLog(log);
    std::ostringstream seen;
    for (const Call& call : calls) {
        if (call.arguments.find(folder.path().string()) != std::string::npos || call.name != "openat") {
            seen << "  " << call.name << '(' << call.arguments << ") = " << call.result << '\n';
        }
    }
    SCOPED_TRACE("the calls:\n" + seen.str());

    // Gives the index of the first match at or after from, or calls.size() when there is none,
    // which must be ruled out before indexing.
    const auto find = [&](std::size_t from, auto matches) {
        for (std::size_t i = from; i < calls.size(); ++i) {
            if (matches(calls[i])) {
                return i;
            }
        }
        return calls.size();
    };
    const fs::path dataFolder = target.parent_path();
    const std::string temporaryStart = (dataFolder / ('.' + target.filename().string() + '.')).string();

    const std::size_t open = find(0, [&](const Call& c) {
        return c.name == "openat" && c.result >= 0 && c.paths.size() == 1 && c.paths[0].starts_with(temporaryStart) &&
               c.arguments.find("O_CREAT") != std::string::npos && c.arguments.find("O_EXCL") != std::string::npos;
    });
    ASSERT_LT(open, calls.size()) << "no new temporary file was opened";
    const long fd = calls[open].result;
    const std::string temporary = calls[open].paths[0];
    // The system hands a closed descriptor's number out again, so only calls between this open and
    // its close are taken as the temporary's.
    const std::size_t closed = find(open + 1, [&](const Call& c) { return c.name == "close" && c.fd() == fd; });
    ASSERT_LT(closed, calls.size()) << "the temporary file was not closed";

    long written = 0;
    std::size_t lastWrite = open;
    // Ends as the last successful flush: a write at 10 and a flush at 11 pass, but a further write
    // at 12 moves lastWrite past the flush and fails.
    std::optional<std::size_t> synced;
    for (std::size_t i = open + 1; i < closed; ++i) {
        if (calls[i].name == "write" && calls[i].fd() == fd) {
            written += calls[i].result;
            lastWrite = i;
        } else if ((calls[i].is("fsync", 0) || calls[i].is("fdatasync", 0)) && calls[i].fd() == fd) {
            synced = i;
        }
    }
    const std::string expected = test::readBytes(target);
    EXPECT_EQ(written, static_cast<long>(expected.size())) << "the temporary file was not written whole";
    ASSERT_TRUE(synced && *synced > lastWrite) << "the temporary file was not flushed after its last write";

    // Searches from the open rather than from the flush, so that a rename made too early is still
    // found and reported as such below.
    const std::size_t renamed = find(open + 1, [&](const Call& c) {
        return c.name.starts_with("rename") && c.result == 0 && c.paths.size() == 2 && c.paths[0] == temporary &&
               c.paths[1] == target.string();
    });
    ASSERT_LT(renamed, calls.size()) << "the temporary file was not renamed over " << target;
    EXPECT_GT(renamed, *synced) << "renamed before it was flushed";

    const std::size_t folderOpen = find(renamed + 1, [&](const Call& c) {
        return c.name == "openat" && c.result >= 0 && c.paths.size() == 1 && c.paths[0] == dataFolder.string() &&
               c.arguments.find("O_DIRECTORY") != std::string::npos;
    });
    ASSERT_LT(folderOpen, calls.size()) << "the folder was not opened after the rename";
    const std::size_t folderSync = find(folderOpen + 1, [&](const Call& c) {
        return (c.is("fsync", 0) || c.is("fdatasync", 0)) && c.fd() == calls[folderOpen].result;
    });
    EXPECT_LT(folderSync, calls.size()) << "the folder was not flushed after the rename";

    // Covers the whole log and both names, since opening the link for writing would reach the file
    // behind it.
    for (const Call& call : calls) {
        const bool writes = call.arguments.find("O_WRONLY") != std::string::npos ||
                            call.arguments.find("O_RDWR") != std::string::npos ||
                            call.arguments.find("O_TRUNC") != std::string::npos;
        EXPECT_FALSE(call.name == "openat" && writes && !call.paths.empty() &&
                     (call.paths[0] == target.string() || call.paths[0] == (folder.path() / kRecordFileName).string()))
            << "the record file was opened for writing in place";
    }

    // The order of calls does not show that the right bytes were saved, so the content is compared
    // too. A link must still be one, not replaced by the renamed file.
    DayLedger ledger;
    DietRecords records;
    test::makeChangingState(2, ledger, records);
    EXPECT_EQ(expected, recordFileBytes(ledger, records));
    EXPECT_EQ(fs::is_symlink(folder.path() / kRecordFileName), GetParam().throughLink);
}

INSTANTIATE_TEST_SUITE_P(SaveOrder, SaveOrderTest, ::testing::ValuesIn(kOrderCases), test::CaseName());

}  // namespace
}  // namespace veltrano
