/*
 * Tests the file layer on real files: durable writes of one file or of several together, reads,
 * renames that leave a taken name alone, removal of stale temporaries, and the test whether two
 * names are one file. A test builds its starting state in the fixture's folder, makes the call,
 * then compares the fault text, the bytes and often the folder's listing, so a leftover temporary
 * shows as well as a wrong result. Faults are compared as whole messages, where no value means
 * success. Failures come from real conditions such as folder permissions, a file size limit or a
 * folder in the way. The table-driven tests take the same fixture and add a parameter to it.
 */
#include "ledger/file_io.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "case_name.h"
#include "expected_view.h"
#include "ledger/record_file.h"
#include "temp_folder.h"
#include "unprivileged.h"

namespace veltrano {
namespace {

using test::faultText;
using test::PrintTo;
namespace fs = std::filesystem;
using test::readBytes;
using test::trueAsNobody;
using test::trueInChild;
using test::writeBytes;

// GoogleTest builds a new fixture for each test, and so for each table case, which gives each one
// its own m_folder and lets the tests run in any order.
class FileIoTest : public ::testing::Test {
protected:
    // Gives a path and makes nothing; a test that needs an old file there writes it first.
    fs::path target() const { return m_folder.path() / "record.dat"; }

    // The names in the folder, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_folder.path())) {
            found.push_back(entry.path().filename().string());
        }
        // A directory iterator gives its entries in no set order, so without the sort the
        // comparisons with literal lists could fail by chance. Names are ordered by byte value,
        // which puts those with a leading dot before "record.dat".
        std::sort(found.begin(), found.end());
        return found;
    }

    test::TempFolder m_folder;
};

using Names = std::vector<std::string>;

TEST_F(FileIoTest, CreatesANewFile)
{
    EXPECT_EQ(faultText(writeFileDurably(target(), "new\r\n")), std::nullopt);
    EXPECT_EQ(readBytes(target()), "new\r\n");
    // The listing holds the target alone, so a temporary left by the write would fail here.
    EXPECT_EQ(names(), Names{"record.dat"});
}

TEST_F(FileIoTest, ReplacesAnOldFileAndKeepsItsPermissions)
{
    // The old content is longer than the new, so a write over it in place without truncating would
    // leave a tail and fail the comparison of bytes.
    writeBytes(target(), "a much longer old content\r\n");
    // Sets mode 0640, whose group read bit would be lost if the new file came out with owner
    // access alone.
    fs::permissions(target(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(faultText(writeFileDurably(target(), "new")), std::nullopt);
    EXPECT_EQ(readBytes(target()), "new");
    EXPECT_EQ(fs::status(target()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names(), Names{"record.dat"});
}

TEST_F(FileIoTest, ReplacesTheDataALinkPointsToAndKeepsTheLink)
{
    fs::create_directory(m_folder.path() / "data");
    writeBytes(m_folder.path() / "data" / "real.dat", "old");
    // The link's text is relative, so it resolves from the folder the link is in, not from the
    // working directory of the test.
    fs::create_symlink("data/real.dat", target());
    EXPECT_EQ(faultText(writeFileDurably(target(), "new")), std::nullopt);
    // A rename onto the link's own name would put a regular file there and leave real.dat old;
    // this line and the next catch the two halves of that.
    EXPECT_TRUE(fs::is_symlink(target()));
    EXPECT_EQ(readBytes(m_folder.path() / "data" / "real.dat"), "new");

    // Here the link leads to a name that does not exist yet: the write must create the file at the
    // far end and leave the link a link.
    fs::create_symlink("data/later.dat", m_folder.path() / "dangling");
    EXPECT_EQ(faultText(writeFileDurably(m_folder.path() / "dangling", "created")), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(m_folder.path() / "dangling"));
    EXPECT_EQ(readBytes(m_folder.path() / "data" / "later.dat"), "created");
}

// Runs `save` where the folder cannot be written: as root (for whom the
// permission bits do not count) in a child that drops to nobody, otherwise
// with the folder made read-only. True when the save reported the fault
// `expected` (no fault: success).
template <typename Call>
bool saveFailsInUnwritableFolder(const fs::path& folder, const Call& save, const std::optional<std::string>& expected)
{
    constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    if (::geteuid() != 0) {
        fs::permissions(folder, kReadOnly);
        const bool failed = faultText(save()) == expected;
        // The write permission comes back before the function returns, so that the caller can go
        // on using the folder. The result is taken first, because the save has to run while the
        // folder is read-only.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        return failed;
    }
    // The folder's owner keeps write access, while others have read and search only. The child,
    // running as nobody, can therefore reach the files but make none.
    fs::permissions(folder, kReadOnly | fs::perms::owner_write);
    return trueAsNobody([&] { return faultText(save()) == expected; });
}

TEST_F(FileIoTest, FailedSaveKeepsTheOldFileAndSaysWhy)
{
    writeBytes(target(), "old bytes\r\n");
    // The message must name the file the caller asked for, not a temporary that could not be made.
    EXPECT_TRUE(saveFailsInUnwritableFolder(
        m_folder.path(), [&] { return writeFileDurably(target(), "new bytes\r\n"); },
        "cannot write " + target().string() + ": Permission denied"));
    EXPECT_EQ(readBytes(target()), "old bytes\r\n");
    EXPECT_EQ(names(), Names{"record.dat"});
}

TEST_F(FileIoTest, ReplaceableOnlyWhereTheFolderCanBeWritten)
{
    writeBytes(target(), "old bytes\r\n");
    EXPECT_EQ(faultText(checkReplaceable(target())), std::nullopt);
    // The fault names the folder here, unlike a failed write, which names the file.
    EXPECT_TRUE(saveFailsInUnwritableFolder(
        m_folder.path(), [&] { return checkReplaceable(target()); },
        "cannot write in " + m_folder.path().string() + ": Permission denied"));
    EXPECT_EQ(names(), Names{"record.dat"});
}

TEST_F(FileIoTest, ReplaceableThroughALinkIntoAWritableFolder)
{
    const fs::path data = m_folder.path() / "data";
    const fs::path links = m_folder.path() / "links";
    fs::create_directory(data);
    fs::create_directory(links);
    // Nobody must be able to pass through the parent folder to reach both subfolders; without
    // search permission the check would fail for a reason this test is not about.
    fs::permissions(m_folder.path(), fs::perms::others_exec, fs::perm_options::add);
    // Opened to all, since in a run as root the check is made by nobody, who does not own the
    // folder.
    fs::permissions(data, fs::perms::all);
    fs::create_symlink(data / "record.dat", links / "record.dat");
    // The link's own folder cannot be written; the folder of its data can.
    EXPECT_TRUE(saveFailsInUnwritableFolder(
        links, [&] { return checkReplaceable(links / "record.dat"); }, std::nullopt));
}

TEST_F(FileIoTest, FailedRecordSaveKeepsTheOldRecordFile)
{
    // The old content is kept as literal bytes, so the comparison at the end needs no reading or
    // parsing of records.
    writeBytes(target(), "#2024-03-05#,700,0,0\r\n0\r\n0\r\n0\r\n0\r\n");
    DayLedger ledger;
    DietRecords records;
    // Fills the ledger and records with a valid new state for another day, so a save that did go
    // through would change the file's bytes.
    resetToNewFile(ledger, records, std::chrono::year(2024) / 3 / 6);
    EXPECT_TRUE(saveFailsInUnwritableFolder(
        m_folder.path(), [&] { return writeRecordFile(m_folder.path(), ledger, records); },
        "cannot write " + target().string() + ": Permission denied"));
    EXPECT_EQ(readBytes(target()), "#2024-03-05#,700,0,0\r\n0\r\n0\r\n0\r\n0\r\n");
}

// A write that stops part way (here at the process's file size limit) must
// not cost the old file: it is never opened for writing.
TEST_F(FileIoTest, WriteStoppedPartWayKeepsTheOldFile)
{
    writeBytes(target(), "old bytes\r\n");
    const std::string expected = "cannot write " + target().string() + ": File too large";
    // The limit is set in a child because a lowered hard limit cannot be raised again without
    // privilege and would hamper the tests that follow.
    EXPECT_TRUE(trueInChild([&] {
        const rlimit limit{16, 16};
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write reports "File too large" instead. Of the 100 bytes at most 16 fit, so
        // the fault comes after a part could already be written.
        return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &limit) == 0 &&
               faultText(writeFileDurably(target(), std::string(100, 'x'))) == expected;
    }));
    EXPECT_EQ(readBytes(target()), "old bytes\r\n");
    EXPECT_EQ(names(), Names{"record.dat"});
}

TEST_F(FileIoTest, FolderInPlaceOfTheTargetIsAFailure)
{
    fs::create_directory(target());
    EXPECT_EQ(faultText(writeFileDurably(target(), "new")), "cannot write " + target().string() + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(target()));
    // The temporary must be gone although the failure came from what stands at the target's name.
    EXPECT_EQ(names(), Names{"record.dat"});
}

TEST_F(FileIoTest, MissingFolderIsAFailure)
{
    const fs::path file = m_folder.path() / "gone" / "record.dat";
    EXPECT_EQ(faultText(writeFileDurably(file, "new")),
              "cannot write " + file.string() + ": No such file or directory");
}

TEST_F(FileIoTest, StaleTemporariesOfTheTargetAreRemovedAndNeverTakenForIt)
{
    // The first two names have the target's name and a number pair, and are to go. The other three
    // differ in one point each: another file's name, no number pair, or no temporary's ending.
    for (const char* name : {".record.dat.123-1.veltrano-tmp", ".record.dat.9-9.veltrano-tmp",
                             ".other.dat.1-1.veltrano-tmp", ".record.dat.veltrano-tmp", "record.dat.bak"}) {
        writeBytes(m_folder.path() / name, "partial");
    }
    // A folder whose name fits the pattern must be left in place.
    fs::create_directory(m_folder.path() / ".record.dat.5-5.veltrano-tmp");
    // Asked before the clean-up, while the temporaries are still there: none of them may count as
    // a record file.
    EXPECT_FALSE(recordFileExists(m_folder.path()));

    removeStaleTemporaries(target());
    EXPECT_EQ(names(), (Names{".other.dat.1-1.veltrano-tmp", ".record.dat.5-5.veltrano-tmp", ".record.dat.veltrano-tmp",
                              "record.dat.bak"}));
}

// A case expects either bytes with an empty error, or no bytes with a reason. An empty file
// belongs to the first kind: its bytes are an empty string, which differs from no value.
struct ReadCase {
    const char* name;
    void (*make)(const fs::path& file);
    std::optional<std::string> bytes;
    std::string error;
};

// The explicit length 5 keeps the zero byte and what follows it; built from the literal alone, the
// string would end after "a". The pipe has no writer, so a plain blocking open for reading would
// hang the test rather than fail it.
const ReadCase kReadCases[] = {
    {"RegularFile", [](const fs::path& file) { writeBytes(file, std::string("a\0b\r\n", 5)); },
     std::string("a\0b\r\n", 5), ""},
    {"EmptyFile", [](const fs::path& file) { writeBytes(file, ""); }, "", ""},
    {"Missing", [](const fs::path&) {}, std::nullopt, "No such file or directory"},
    {"Folder", [](const fs::path& file) { fs::create_directory(file); }, std::nullopt, "it is a folder, not a file"},
    {"NamedPipe", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); }, std::nullopt, "it is not a regular file"},
};

class ReadWholeFileTest : public FileIoTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadWholeFileTest, ReadsRegularFilesOnly)
{
    const ReadCase& c = GetParam();
    c.make(target());
    const auto bytes = readWholeFile(target());
    EXPECT_EQ(test::valueOf(bytes), c.bytes);
    EXPECT_EQ(faultText(bytes).value_or(""), c.error);
}

INSTANTIATE_TEST_SUITE_P(FileIo, ReadWholeFileTest, ::testing::ValuesIn(kReadCases), test::CaseName());

// The expected result has three states: true for moved, false for a new name already taken, and no
// value for a fault.
struct RenameCase {
    const char* name;
    const char* from;  // bytes of "from", nullptr for no such file
    const char* to;    // bytes of "to", nullptr for no such file
    std::optional<bool> moved;
    const char* fromAfter;  // nullptr when "from" is gone after it
    const char* toAfter;
};

const RenameCase kRenameCases[] = {
    {"FreeName", "damaged", nullptr, true, nullptr, "damaged"},
    {"TakenNameIsLeftAlone", "damaged", "earlier", false, "damaged", "earlier"},
    {"MissingSourceIsAFault", nullptr, nullptr, std::nullopt, nullptr, nullptr},
};

class RenameTest : public FileIoTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTest, NeverReplacesTheNewName)
{
    const RenameCase& c = GetParam();
    const fs::path from = m_folder.path() / "from";
    const fs::path to = m_folder.path() / "to";
    const auto bytesOf = [](const fs::path& file) {
        return fs::exists(file) ? std::optional<std::string>(readBytes(file)) : std::nullopt;
    };
    // Turns a null pointer into no value, as a std::string must not be built from null. "No such
    // file" thus compares equal to what bytesOf gives for a missing file.
    const auto optionalText = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
    if (c.from) writeBytes(from, c.from);
    if (c.to) writeBytes(to, c.to);

    const auto moved = renameWithoutReplacing(from, to);
    EXPECT_EQ(test::valueOf(moved), c.moved);
    // Asks whether the optional is empty, not whether it holds false. A taken name has the value
    // false, so it skips this check and counts as an answer, not a fault.
    if (!c.moved) {
        EXPECT_EQ(faultText(moved), "cannot rename " + from.string() + ": No such file or directory");
    }
    EXPECT_EQ(bytesOf(from), optionalText(c.fromAfter));
    EXPECT_EQ(bytesOf(to), optionalText(c.toAfter));
}

INSTANTIATE_TEST_SUITE_P(FileIo, RenameTest, ::testing::ValuesIn(kRenameCases), test::CaseName());

// Two files written together: both in place, or both as they were.
TEST_F(FileIoTest, FilesWrittenTogetherReplaceTheOldOnesAndTheLinksStay)
{
    const fs::path first = m_folder.path() / "first.csv";
    const fs::path second = m_folder.path() / "second.csv";
    writeBytes(first, "old first");
    fs::permissions(first, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory(m_folder.path() / "data");
    fs::create_symlink("data/real.csv", second);  // a link to a file not made yet
    EXPECT_EQ(faultText(writeFilesTogether({{first, "new first"}, {second, "new second"}})), std::nullopt);
    EXPECT_EQ(readBytes(first), "new first");
    EXPECT_EQ(fs::status(first).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_symlink(second));
    EXPECT_EQ(readBytes(m_folder.path() / "data" / "real.csv"), "new second");
    // The listing does not go down into "data"; it shows that no temporary stays beside the two
    // names.
    EXPECT_EQ(names(), (Names{"data", "first.csv", "second.csv"}));
}

TEST_F(FileIoTest, OneFileGivenTwiceIsNotWrittenTogether)
{
    writeBytes(target(), "old");
    // The two paths differ as text but lead to one file, so the link has to be followed to notice
    // it. The fault names the path as it was given, not the file behind it.
    fs::create_symlink("record.dat", m_folder.path() / "link");
    EXPECT_EQ(faultText(writeFilesTogether({{target(), "first"}, {m_folder.path() / "link", "second"}})),
              (m_folder.path() / "link").string() + " is given twice; the files were left as they were");
    EXPECT_EQ(readBytes(target()), "old");
    EXPECT_EQ(names(), (Names{"link", "record.dat"}));
}

// The first file of the pair could be written in each case; the second is the one that fails, and
// `reason` is the middle of the message that names it.
struct TogetherCase {
    const char* name;
    const char* second;                     // in the test's folder
    void (*spoil)(const fs::path& second);  // makes the second file fail
    std::string reason;
};

const TogetherCase kTogetherCases[] = {
    // Its temporary cannot be made: nothing was put in place yet.
    {"SecondFolderMissing", "gone/second.csv", [](const fs::path&) {}, "No such file or directory"},
    // Written, but it cannot go where a folder is: the first is taken back.
    {"SecondIsAFolder", "second", [](const fs::path& second) { fs::create_directory(second); }, "Is a directory"},
};

class FilesTogetherTest : public FileIoTest, public ::testing::WithParamInterface<TogetherCase> {};

TEST_P(FilesTogetherTest, FailureLeavesEveryFileAsItWas)
{
    const TogetherCase& c = GetParam();
    const fs::path old = m_folder.path() / "old.csv";
    const fs::path made = m_folder.path() / "made.csv";
    const fs::path second = m_folder.path() / c.second;
    writeBytes(old, "old bytes");
    c.spoil(second);
    // The first file is tried in both states: old.csv has bytes that must come back, while
    // made.csv does not exist and must not be there afterwards.
    for (const fs::path& first : {old, made}) {
        const auto written = writeFilesTogether({{first, "new first"}, {second, "new second"}});
        EXPECT_EQ(faultText(written),
                  "cannot write " + second.string() + ": " + c.reason + "; the files were left as they were");
    }
    EXPECT_EQ(readBytes(old), "old bytes");
    EXPECT_FALSE(fs::exists(made));
    // No temporary stays behind.
    EXPECT_EQ(names(), fs::exists(second) ? (Names{"old.csv", "second"}) : (Names{"old.csv"}));
}

INSTANTIATE_TEST_SUITE_P(FileIo, FilesTogetherTest, ::testing::ValuesIn(kTogetherCases), test::CaseName());

// `make` is a plain function pointer, so the table's lambdas capture nothing and get the folder as
// their argument.
struct SameFileCase {
    const char* name;
    // Makes the files in `folder` and gives the two names.
    std::pair<fs::path, fs::path> (*make)(const fs::path& folder);
    bool same;
};

// The cases cover names that can be compared through an existing file and names with nothing on
// disk yet, where the answer has to come from the paths themselves.
const SameFileCase kSameFileCases[] = {
    {"OneNameTwice",
     [](const fs::path& f) {
         return std::pair{f / "a.csv", f / "a.csv"};
     },
     true},
    {"OneNameNotMadeYetSpeltTwoWays",
     [](const fs::path& f) {
         // Leaving out "." and stepping back from "sub" gives a.csv again, though the file does
         // not exist to be compared.
         return std::pair{f / "a.csv", f / "sub" / ".." / "." / "a.csv"};
     },
     true},
    {"ALinkToTheOther",
     [](const fs::path& f) {
         writeBytes(f / "a.csv", "x");
         fs::create_symlink("a.csv", f / "link.csv");
         return std::pair{f / "a.csv", f / "link.csv"};
     },
     true},
    {"ALinkToTheOtherNotMadeYet",
     [](const fs::path& f) {
         // The link dangles, so its target has to be read from the link and compared as a path.
         fs::create_symlink(f / "a.csv", f / "link.csv");
         return std::pair{f / "link.csv", f / "a.csv"};
     },
     true},
    {"AHardLink",
     [](const fs::path& f) {
         writeBytes(f / "a.csv", "x");
         // Neither name is a link to the other and the paths stay different when resolved; what
         // they share is the file's identity on disk.
         fs::create_hard_link(f / "a.csv", f / "b.csv");
         return std::pair{f / "a.csv", f / "b.csv"};
     },
     true},
    {"TwoFiles",
     [](const fs::path& f) {
         writeBytes(f / "a.csv", "x");
         // The same content as the first file, so equal bytes must not be taken for one file.
         writeBytes(f / "b.csv", "x");
         return std::pair{f / "a.csv", f / "b.csv"};
     },
     false},
    {"TwoNamesNotMadeYet",
     [](const fs::path& f) {
         // The names differ in case alone and neither exists; they count as two files.
         return std::pair{f / "a.csv", f / "A.csv"};
     },
     false},
};

class SameFileTest : public FileIoTest, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SameFileTest, TellsTwoNamesOfOneFile)
{
    const SameFileCase& c = GetParam();
    // Made for the case that goes through "sub" and back; the other cases ignore it.
    fs::create_directory(m_folder.path() / "sub");
    const auto [first, second] = c.make(m_folder.path());
    EXPECT_EQ(sameFile(first, second), c.same);
    // The answer must not depend on the order, so a link is tried both as the first and as the
    // second name.
    EXPECT_EQ(sameFile(second, first), c.same);
}

INSTANTIATE_TEST_SUITE_P(FileIo, SameFileTest, ::testing::ValuesIn(kSameFileCases), test::CaseName());

}  // namespace
}  // namespace veltrano
