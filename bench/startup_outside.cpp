// Start-up as a user meets it, measured from outside the programs: each is
// spawned on the X display of DISPLAY in a folder that holds a full record
// file dated today, and timed from just before the fork to the first
// MapNotify of a top-level window (SubstructureNotify on the root window).
// Then the child is killed, and its peak RSS comes from wait4. The programs
// take turns, A B A B, so that a change of the machine's load touches all
// alike; the medians of Veltrano and of each floor, their ratios, the 90th
// percentile and the count of starts that waited (100 ms over the median) are
// printed as rows of the figures table: to FILE, or to standard output.
//
//     bench_startup_outside [--runs=N] [--label=TEXT] [--figures=FILE]
//                           VELTRANO_EXE BARE_FLOOR_EXE [CONTROLS_FLOOR_EXE]

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "bench/bench_support.h"
#include "bench/startup_runs.h"
#include "ledger/record_file.h"

namespace {

using namespace veltrano::bench;

constexpr std::string_view kProgram = "bench_startup_outside";
constexpr double kTarget = 1.15;
// The target against a window of the same controls without Veltrano's logic.
constexpr double kControlsTarget = 1.05;
// A program that maps no window within this time fails the benchmark.
constexpr long long kTimeoutNs = 20'000'000'000LL;
// A start this much slower than the median waited on something.
constexpr double kWaitNs = 100'000'000.0;

struct Sample {
    double mappedNs = 0;
    double maxRssKiB = 0;
};

[[noreturn]] void fail(const std::string& what) { failStartup(kProgram, what); }

// Today by the local clock, as Veltrano reads it.
veltrano::Date localToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return veltrano::Date{std::chrono::year{local.tm_year + 1900},
                          std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                          std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

// The connection to the display, told of every window mapped on its root.
class MapWatcher final {
public:
    MapWatcher() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) != 0) fail("cannot connect to the X display of DISPLAY");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        const xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error{xcb_request_check(m_connection, cookie),
                                                                             &std::free}) {
            fail("cannot watch the root window for mapped windows");
        }
    }
    ~MapWatcher() { xcb_disconnect(m_connection); }
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    // Drops the events of earlier runs.
    void discardEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) std::free(event);
    }

    // Waits for the next MapNotify of a child of the root window and returns
    // its time; 0 when `child` ends first or nothing is mapped in time.
    long long waitForMap(pid_t child, long long startNs)
    {
        pollfd watched{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        for (;;) {
            // Asked before the events are read: a window the child mapped
            // before it ended has its MapNotify waiting by then.
            siginfo_t ended{};
            const bool childEnded =
                ::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                ended.si_pid == child;
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY &&
                                    reinterpret_cast<xcb_map_notify_event_t*>(event)->event == m_root;
                std::free(event);
                if (mapped) return monotonicNs();
            }
            if (xcb_connection_has_error(m_connection) != 0) fail("lost the connection to the X display");
            if (childEnded || monotonicNs() - startNs > kTimeoutNs) return 0;
            // Short polls, so that a child that dies unmapped is seen soon.
            if (::poll(&watched, 1, 10) < 0 && errno != EINTR) fail(std::string("poll: ") + std::strerror(errno));
        }
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

// One run of `executable` in `folder`, up to its first mapped window.
Sample run(MapWatcher& watcher, const std::string& executable, const std::filesystem::path& folder)
{
    watcher.discardEvents();
    const long long startNs = monotonicNs();
    const pid_t pid = ::fork();
    if (pid < 0) fail(std::string("cannot fork: ") + std::strerror(errno));
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        // What a floor prints of its own first paint is no concern here.
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) ::dup2(null, STDOUT_FILENO);
        std::string program = executable;
        char* const argv[] = {program.data(), nullptr};
        ::execv(argv[0], argv);
        std::perror(argv[0]);
        ::_exit(127);
    }
    const long long mappedAt = watcher.waitForMap(pid, startNs);
    ::kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) fail(std::string("wait4: ") + std::strerror(errno));
    }
    if (mappedAt == 0) fail(executable + " mapped no window");
    return Sample{static_cast<double>(mappedAt - startNs), static_cast<double>(usage.ru_maxrss)};
}

}  // namespace

int main(int argc, char* argv[])
{
    StartupOptions options =
        parseStartupOptions(argc, argv, kProgram, 2, 3,
                            "usage: bench_startup_outside [--runs=N] [--label=TEXT] [--figures=FILE] VELTRANO_EXE "
                            "BARE_FLOOR_EXE [CONTROLS_FLOOR_EXE]");
    // Absolute, since the children start in the record file's folder.
    for (std::string& executable : options.executables) executable = std::filesystem::absolute(executable).string();

    const TemporaryFolder folder;
    RecordState state = fullRecordState();
    state.ledger.RecordDate = localToday();
    const std::string recordBytes = veltrano::recordFileBytes(state.ledger, state.records);
    const std::filesystem::path recordFile = folder.path() / veltrano::kRecordFileName;
    const std::filesystem::path lockFile = recordFile.string() + ".lock";

    MapWatcher watcher;
    std::vector<std::vector<Sample>> samples(options.executables.size());
    // One run of each first fills the page cache; then they take turns.
    for (int i = -1; i < options.runs; ++i) {
        for (std::size_t p = 0; p < options.executables.size(); ++p) {
            // Each run finds the same full record file, whatever a killed run
            // left, and no lock: a copy closed by the user takes its lock
            // away, and a start after a crash (a lock to take over) is not
            // what these figures are of.
            writeFile(recordFile, recordBytes);
            std::filesystem::remove(lockFile);
            const Sample sample = run(watcher, options.executables[p], folder.path());
            if (i >= 0) samples[p].push_back(sample);
        }
    }

    std::string text;
    const auto against = [&](const std::vector<Sample>& floor, const std::string& floorName, double target) {
        const double mapped = median(samples[0], &Sample::mappedNs);
        const double floorMapped = median(floor, &Sample::mappedNs);
        text += figureRow("Start-up to first mapped window" + floorName + options.label, durationText(mapped),
                          durationText(floorMapped), mapped / floorMapped, target);
        const double rss = median(samples[0], &Sample::maxRssKiB);
        const double floorRss = median(floor, &Sample::maxRssKiB);
        text += figureRow("Peak RSS to that window" + floorName + options.label, sizeText(rss), sizeText(floorRss),
                          rss / floorRss, kTarget);
    };
    against(samples[1], ", from outside", kTarget);
    if (samples.size() == 3) against(samples[2], ", against its controls", kControlsTarget);
    // The slow starts that a median hides: a wait on a disk flush or on
    // another process shows here first.
    const std::vector<Sample>& floor = samples.back();
    const double slow = quantile(samples[0], &Sample::mappedNs, 0.9);
    const double floorSlow = quantile(floor, &Sample::mappedNs, 0.9);
    text += figureRow("Start-up to first mapped window, 90th percentile" + options.label, durationText(slow),
                      durationText(floorSlow), slow / floorSlow, kControlsTarget);
    const auto waited = [](const std::vector<Sample>& runs) {
        const double limit = median(runs, &Sample::mappedNs) + kWaitNs;
        const auto count = std::count_if(runs.begin(), runs.end(), [&](const Sample& s) { return s.mappedNs > limit; });
        return std::to_string(count) + " of " + std::to_string(runs.size());
    };
    text += figureRow("Starts 100 ms or more over their median" + options.label, waited(samples[0]), waited(floor), 0,
                      std::string_view("0"));
    return writeFigures(options, kProgram, text);
}
