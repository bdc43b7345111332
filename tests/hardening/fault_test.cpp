// Faults that a save or a load of the record file meets on a real system. In
// each, the caller is told the reason in words, the old file keeps its bytes,
// no temporary file is left behind, and the next save, once the fault is gone,
// works: nothing in the process is left broken.
#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "case_name.h"
#include "changing_state.h"
#include "ledger/record_file.h"
#include "private_mounts.h"
#include "run_program.h"
#include "temp_folder.h"

namespace veltrano {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

constexpr std::uint32_t kOldState = 1;
constexpr std::uint32_t kNewState = 2;

std::string stateBytes(std::uint32_t seq)
{
    DayLedger ledger;
    DietRecords records;
    test::makeChangingState(seq, ledger, records);
    return recordFileBytes(ledger, records);
}

// What the caller is told by one save, as the helper program prints it.
std::string saveInThisProcess(const fs::path& folder)
{
    DayLedger ledger;
    DietRecords records;
    test::makeChangingState(kNewState, ledger, records);
    return test::saveReport(writeRecordFile(folder, ledger, records));
}

// A work folder with an old record file in it, and the fault's means.
struct Scene {
    test::TempFolder root;
    fs::path work = root.path();
    std::vector<test::Mounted> mounts;  // declared after root: unmounted before it is removed

    fs::path file() const { return work / kRecordFileName; }
    void saveOld() const { test::writeBytes(file(), stateBytes(kOldState)); }
};

struct SaveFault {
    const char* name;
    // Writes the old record file and makes the next save fail; returns why
    // that cannot be done here, or empty.
    std::string (*arrange)(Scene&);
    // Takes the fault away again.
    void (*lift)(Scene&);
    // strace's fault injection; when given, the failing save runs in the
    // helper program under strace.
    std::vector<std::string> inject;
    // What the caller is told; {file} and {folder} stand for their paths.
    const char* reason;
    // The file was renamed into place before the fault, and the caller is told
    // so: the new bytes are there.
    bool renamed = false;
};

std::string fullDisk(Scene& scene)
{
    if (std::string why = test::privateMounts(); !why.empty()) {
        return why;
    }
    scene.work = scene.root.path() / "small";
    fs::create_directory(scene.work);
    scene.mounts.push_back(test::Mounted::smallDisk(scene.work, "64k"));
    scene.saveOld();
    // Fill what is left, to the last page.
    const int fd = ::open((scene.work / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    return {};
}

void emptyDisk(Scene& scene) { fs::remove(scene.work / "filler"); }

std::string readOnlyFolder(Scene& scene)
{
    if (std::string why = test::privateMounts(); !why.empty()) {
        return why;
    }
    scene.saveOld();
    scene.mounts.push_back(test::Mounted::readOnly(scene.work));
    return {};
}

void unmount(Scene& scene) { scene.mounts.pop_back(); }

std::string injected(Scene& scene)
{
    if (std::string why = test::whyNoStrace(); !why.empty()) {
        return why;
    }
    scene.saveOld();
    return {};
}

// strace injects each fault once, in the helper program only.
void nothing(Scene&) {}

const SaveFault kSaveFaults[] = {
    {"DiskFull", fullDisk, emptyDisk, {}, "cannot write {file}: No space left on device"},
    {"WriteFailsForLackOfSpace",
     injected,
     nothing,
     {"-e", "inject=write:error=ENOSPC:when=1"},
     "cannot write {file}: No space left on device"},
    {"FileSyncFails",
     injected,
     nothing,
     {"-e", "inject=fsync,fdatasync:error=EIO:when=1"},
     "cannot write {file}: Input/output error"},
    {"RenameRefused",
     injected,
     nothing,
     {"-e", "inject=rename,renameat,renameat2:error=EACCES:when=1"},
     "cannot write {file}: Permission denied"},
    {"FolderSyncFails",
     injected,
     nothing,
     {"-e", "inject=fsync,fdatasync:error=EIO:when=2"},
     "cannot flush the folder {folder}: Input/output error",
     true},
    {"ReadOnlyFolder", readOnlyFolder, unmount, {}, "cannot write {file}: Read-only file system"},
};

std::string filled(std::string text, const Scene& scene)
{
    for (const auto& [mark, path] : {std::pair{"{file}", scene.file()}, std::pair{"{folder}", scene.work}}) {
        if (const auto at = text.find(mark); at != std::string::npos) {
            text.replace(at, std::string(mark).size(), path.string());
        }
    }
    return text;
}

class SaveFaultTest : public ::testing::TestWithParam<SaveFault> {};

TEST_P(SaveFaultTest, CallerIsToldWhyAndTheOldBytesStay)
{
    const SaveFault& fault = GetParam();
    Scene scene;
    if (const std::string why = fault.arrange(scene); !why.empty()) {
        GTEST_SKIP() << why;
    }
    std::string told;
    if (fault.inject.empty()) {
        told = saveInThisProcess(scene.work);
    } else {
        std::vector<std::string> options = {"-o", "/dev/null"};
        options.insert(options.end(), fault.inject.begin(), fault.inject.end());
        const test::ProgramResult run = test::runProgram(
            test::underStrace(options, {VELTRANO_SAVER, "save", scene.work.string(), std::to_string(kNewState), "1"}));
        ASSERT_TRUE(run.exited && run.status == 0) << "the saving program did not go on: " << run.output;
        told = run.output.substr(0, run.output.find('\n'));
    }
    EXPECT_EQ(told, (fault.renamed ? "saved, folder not synced: " : "failed: ") + filled(fault.reason, scene));
    EXPECT_EQ(test::readBytes(scene.file()), stateBytes(fault.renamed ? kNewState : kOldState));
    EXPECT_EQ(test::temporariesIn(scene.work), std::vector<std::string>{});

    fault.lift(scene);
    EXPECT_EQ(saveInThisProcess(scene.work), "saved");
    EXPECT_EQ(test::readBytes(scene.file()), stateBytes(kNewState));
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(kSaveFaults), test::CaseName());

// Root reads every file, so the file is read as the unprivileged user nobody.
TEST(LoadFaultTest, UnreadableFileIsRefusedWithItsReason)
{
    Scene scene;
    scene.saveOld();
    fs::permissions(scene.file(), fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> command = {VELTRANO_SAVER, "load", scene.work.string()};
    if (::geteuid() == 0) {
        fs::permissions(scene.work, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        command.insert(command.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    } else {
        fs::permissions(scene.file(), fs::perms::none);
    }
    const test::ProgramResult run = test::runProgram(command);
    if (run.exited && run.status == 127) {
        GTEST_SKIP() << "setpriv is not installed";
    }
    ASSERT_TRUE(run.exited && run.status == 0) << "the loading program did not go on: " << run.output;
    EXPECT_EQ(run.output, "refused: 0: cannot be opened: Permission denied\n");
    fs::permissions(scene.file(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(test::readBytes(scene.file()), stateBytes(kOldState));
}

// A record file that is a link: a save replaces the file that the link points
// to by renaming a whole new file over it, so the link stays, and whoever has
// the old file open still reads the old bytes whole: it was never rewritten in place.
TEST(LinkedRecordFileTest, SaveReplacesTheFileItPointsToWholeAndKeepsTheLink)
{
    Scene scene;
    fs::create_directory(scene.work / "data");
    const fs::path real = scene.work / "data" / "real.dat";
    fs::create_symlink("data/real.dat", scene.file());
    scene.saveOld();
    const int oldFile = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(oldFile, 0);

    EXPECT_EQ(saveInThisProcess(scene.work), "saved");

    EXPECT_TRUE(fs::is_symlink(scene.file()));
    EXPECT_EQ(fs::read_symlink(scene.file()), "data/real.dat");
    EXPECT_EQ(test::readBytes(real), stateBytes(kNewState));
    std::string before(stateBytes(kOldState).size() + 1, '\0');
    const ssize_t got = ::pread(oldFile, before.data(), before.size(), 0);
    ::close(oldFile);
    before.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    EXPECT_EQ(before, stateBytes(kOldState));
    EXPECT_EQ(test::temporariesIn(scene.work), std::vector<std::string>{});
    EXPECT_EQ(test::temporariesIn(scene.work / "data"), std::vector<std::string>{});
}

}  // namespace
}  // namespace veltrano
