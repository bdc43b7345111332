// A journal that cannot be written: locked by another program, on a
// read-only folder or on a full disk. The write is refused with one clear
// sentence, the journal keeps what it held, and the next write that can be
// made brings it up to date.
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "journal/journal.h"
#include "journal_support.h"
#include "ledger/today_edits.h"
#include "private_mounts.h"
#include "temp_folder.h"
#include "unprivileged.h"

namespace veltrano {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

// A work folder with a journal in it, and the fault's means.
struct Scene {
    test::TempFolder root;
    fs::path work = root.path();
    std::vector<test::Mounted> mounts;  // declared after root: unmounted before it is removed
    test::OtherProgram otherProgram;
};

struct JournalFault {
    std::string name;
    // Readies the folder for the journal (before it is made).
    std::string (*ready)(Scene&);
    // Makes the next write fail; returns why that cannot be done here, or empty.
    std::string (*arrange)(Scene&);
    void (*lift)(Scene&);
    std::string reason;
};

std::string nothingToReady(Scene&) { return {}; }

std::string smallDisk(Scene& scene)
{
    if (std::string why = test::privateMounts(); !why.empty()) return why;
    scene.work = scene.root.path() / "small";
    fs::create_directory(scene.work);
    scene.mounts.push_back(test::Mounted::smallDisk(scene.work, "256k"));
    return {};
}

std::string fillTheDisk(Scene& scene)
{
    const int fd = ::open((scene.work / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    return {};
}

void emptyTheDisk(Scene& scene) { fs::remove(scene.work / "filler"); }

std::string readOnlyFolder(Scene& scene)
{
    if (std::string why = test::privateMounts(); !why.empty()) return why;
    scene.mounts.push_back(test::Mounted::readOnly(scene.work));
    return {};
}

void unmount(Scene& scene) { scene.mounts.pop_back(); }

// Another program holds the journal's write lock.
std::string lockByAnotherProgram(Scene& scene)
{
    scene.otherProgram = test::lockJournal(scene.work);
    return scene.otherProgram ? std::string() : std::string("cannot lock");
}

void unlock(Scene& scene) { scene.otherProgram.reset(); }

const JournalFault kFaults[] = {
    {"LockedByAnotherProgram", nothingToReady, lockByAnotherProgram, unlock,
     "the journal is locked by another program"},
    {"ReadOnlyFolder", nothingToReady, readOnlyFolder, unmount, "the journal or its folder cannot be written"},
    {"DiskFull", smallDisk, fillTheDisk, emptyTheDisk, "the disk is full"},
};

// The state of the record file after the change the journal cannot take:
// today's list grown by many long names, more than one page of the journal.
test::RecordState grown()
{
    test::RecordState state = test::twoDaysOfUse();
    for (int i = 0; i < 60; ++i) {
        insertTodayEntry(state.ledger, state.records, 0, {std::string(200, static_cast<char>('a' + i % 26)), 1});
    }
    return state;
}

class JournalFaultTest : public ::testing::TestWithParam<JournalFault> {};

TEST_P(JournalFaultTest, WriteIsRefusedAndMadeAtTheNextChance)
{
    const JournalFault& fault = GetParam();
    Scene scene;
    if (const std::string why = fault.ready(scene); !why.empty()) GTEST_SKIP() << why;
    const test::RecordState before = test::twoDaysOfUse();
    std::string held;
    {
        Journal journal = test::openJournal(scene.work);
        test::DayDates dates;
        ASSERT_TRUE(dates.level(journal, before.ledger, before.records));
        held = test::journalText(journal);
    }
    if (const std::string why = fault.arrange(scene); !why.empty()) GTEST_SKIP() << why;

    const test::RecordState after = grown();
    auto opened = Journal::open(scene.work, "20240305-120000");
    std::string told;
    test::DayDates openedDates;
    if (!opened) {
        told = opened.error().text;
    } else {
        EXPECT_FALSE(opened->movedAside);
        const auto written = openedDates.level(opened->journal, after.ledger, after.records);
        told = written ? "written" : written.error().text;
    }
    EXPECT_EQ(told, fault.reason);

    fault.lift(scene);
    if (opened) {
        // The journal still open writes again once it can: the model's next save.
        EXPECT_EQ(test::journalText(opened->journal), held);
        ASSERT_TRUE(openedDates.level(opened->journal, after.ledger, after.records));
    }
    Journal journal = test::openJournal(scene.work);
    if (!opened) {
        EXPECT_EQ(test::journalText(journal), held);
    }
    test::DayDates dates;
    ASSERT_TRUE(dates.level(journal, after.ledger, after.records));
    const std::string caughtUp = test::journalText(journal);
    EXPECT_NE(caughtUp, held);
    EXPECT_TRUE(caughtUp.starts_with("? - 30: Ham 20, Egg 10\n2024-03-02 700 65: ")) << caughtUp;
}

INSTANTIATE_TEST_SUITE_P(Faults, JournalFaultTest, ::testing::ValuesIn(kFaults), test::CaseName{});

// The journal's side files in `folder` that are there now.
std::vector<std::string> sideFiles(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(folder / (std::string(kJournalFileName) + suffix))) found.push_back(suffix);
    }
    return found;
}

struct FailedOpen {
    std::string name;
    // Makes the journal in the scene's work folder that cannot be opened;
    // returns why that cannot be done here, or empty.
    std::string (*arrange)(Scene&);
    // Opens it as the program would; returns the fault's text.
    std::string (*open)(Scene&);
    std::string reason;
};

std::string openFaultOf(const fs::path& folder)
{
    const auto opened = Journal::open(folder, "20240305-120000");
    return opened ? std::string("opened") : opened.error().text;
}

std::string openAsTheProgram(Scene& scene) { return openFaultOf(scene.work); }

std::string newerJournalInWriteAheadMode(Scene& scene)
{
    test::runSql(scene.work / kJournalFileName,
                 "CREATE TABLE day (id INTEGER PRIMARY KEY); PRAGMA journal_mode = WAL; PRAGMA user_version = 3;");
    return {};
}

std::string fullDiskWithoutJournal(Scene& scene)
{
    if (std::string why = smallDisk(scene); !why.empty()) return why;
    return fillTheDisk(scene);
}

std::string readOnlyJournalFile(Scene& scene)
{
    {
        Journal journal = test::openJournal(scene.work);
        const test::RecordState state = test::twoDaysOfUse();
        test::DayDates dates;
        if (!dates.level(journal, state.ledger, state.records)) return "cannot write the journal";
    }
    fs::permissions(scene.work, fs::perms::all);
    fs::permissions(scene.work / kJournalFileName,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return {};
}

// Opened by a user whom the file's permission bits bind.
std::string openAsAUserTheBitsBind(Scene& scene)
{
    const bool refused = test::holdsForUnprivilegedUser([&] {
        // In a child process when this one is root: the fault is known by its sentence.
        return openFaultOf(scene.work) == "the journal is read-only" && sideFiles(scene.work).empty();
    });
    return refused ? "the journal is read-only" : "opened, or left a side file";
}

const FailedOpen kFailedOpens[] = {
    {"NewerJournalInWriteAheadMode", newerJournalInWriteAheadMode, openAsTheProgram,
     "the journal was made by a newer version of Veltrano; it is left as it is, and this version will not write it"},
    {"FullDiskWithoutAJournal", fullDiskWithoutJournal, openAsTheProgram, "the disk is full"},
    {"ReadOnlyJournalFile", readOnlyJournalFile, openAsAUserTheBitsBind, "the journal is read-only"},
};

class FailedOpenTest : public ::testing::TestWithParam<FailedOpen> {};

TEST_P(FailedOpenTest, LeavesNoSideFileItMade)
{
    Scene scene;
    if (const std::string why = GetParam().arrange(scene); !why.empty()) GTEST_SKIP() << why;
    const fs::path file = scene.work / kJournalFileName;
    const bool hadJournal = fs::exists(file);
    const std::string bytes = hadJournal ? test::readBytes(file) : std::string();
    EXPECT_EQ(GetParam().open(scene), GetParam().reason);
    EXPECT_EQ(sideFiles(scene.work), std::vector<std::string>{});
    // A journal that was there is left as it was; none is left where none was.
    EXPECT_EQ(fs::exists(file), hadJournal);
    if (hadJournal) {
        EXPECT_EQ(test::readBytes(file), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Opens, FailedOpenTest, ::testing::ValuesIn(kFailedOpens), test::CaseName{});

}  // namespace
}  // namespace veltrano
