// How fast the application's window comes up and how much memory it keeps: starts Vantorix
// offscreen on the sample display set 20 times and reports the median time from starting the
// process to its main window shown, then the resident memory of one run after 10 s.
#include "ZylBundle.h"
#include "ZylPref.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The child's environment is built from this list of the parent's variables, after the bench's
// own.
extern char** environ;

namespace {

constexpr int kStarts = 20;
constexpr std::chrono::seconds kSettle{10};
// How long one start may take to report a shown window before it counts as showing none.
constexpr int kShownTimeoutMs = 20000;

// Same clock and same arithmetic as the probe, so the probe's reading minus startNs is a true
// interval.
std::int64_t nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// One spawned application; shownNs stays empty when no 8-byte reading arrived in time.
struct Started {
    pid_t pid = -1;
    std::int64_t startNs = 0;
    std::optional<std::int64_t> shownNs;
};

// Starts the application with the probe loaded and waits until it tells that a window is shown.
Started start() {
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    // The bench's variables are placed ahead of the inherited copies of the same names.
    std::vector<std::string> variables = {
        "QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" VANTORIX_BENCH_PROBE,
        "VANTORIX_BENCH_SHOWN_FD=" + std::to_string(pipe[1]), "VANTORIX_DISPLAYS=sample"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        variables.emplace_back(*variable);
    }
    std::vector<char*> environment;
    // environment points into these strings, so variables must stay alive until posix_spawn
    // returns.
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    std::string program = VANTORIX_BENCH_APP;
    std::array<char*, 2> arguments = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps only the write end, whose number it learns from VANTORIX_BENCH_SHOWN_FD.
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Started started;
    // Taken just before the spawn, so the interval includes the process start itself.
    started.startNs = nowNs();
    if (posix_spawn(&started.pid, program.c_str(), &actions, nullptr, arguments.data(),
                    environment.data()) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    // The parent's write end was closed first, so a child that exits without writing makes the
    // read return 0 bytes instead of waiting.
    pollfd readable{pipe[0], POLLIN, 0};
    std::int64_t shown = 0;
    if (::poll(&readable, 1, kShownTimeoutMs) == 1 &&
        ::read(pipe[0], &shown, sizeof shown) == sizeof shown) {
        started.shownNs = shown;
    }
    ::close(pipe[0]);
    return started;
}

// Sends SIGTERM and reaps the child, so no stopped process lingers between starts.
void stop(const Started& started) {
    ::kill(started.pid, SIGTERM);
    int status = 0;
    ::waitpid(started.pid, &status, 0);
}

// The resident set of a process in kilobytes, from /proc.
long residentKb(pid_t pid) {
    // The line reads like "VmRSS:   51234 kB": stol skips the spaces after the 6-character label
    // and stops at " kB". Returns -1 when no such line is found, as for a process already gone.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

} // namespace

int main() {
    // Fresh preferences with the disclaimer accepted, so no panel comes before the window.
    const auto config = std::filesystem::temp_directory_path() /
                        ("vantorix-window-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ZylPrefSetBool(kVtrBundleIdentifier, "disclaimed", true);
    // Written to disk before any start, since each child reads preferences from the inherited
    // XDG_CONFIG_HOME.
    ZylPrefSynchronize(kVtrBundleIdentifier);

    std::vector<double> milliseconds;
    for (int run = 0; run < kStarts; ++run) {
        const Started started = start();
        stop(started);
        // The child is already stopped, so failing here leaves no process behind.
        if (!started.shownNs) {
            std::cerr << "WindowStartBench: start " << run + 1 << " showed no window\n";
            return 1;
        }
        milliseconds.push_back(static_cast<double>(*started.shownNs - started.startNs) / 1e6);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    // kStarts is even, so with 20 starts the median is the mean of sorted entries 9 and 10.
    const double median = (milliseconds[kStarts / 2 - 1] + milliseconds[kStarts / 2]) / 2;

    // A separate start just for memory; its shown time is not used.
    const Started settled = start();
    std::this_thread::sleep_for(kSettle);
    const long rssKb = residentKb(settled.pid);
    stop(settled);
    std::filesystem::remove_all(config);

    // -1 from residentKb prints as a tiny negative figure.
    std::cout << "processors: " << std::thread::hardware_concurrency() << "\n"
              << "start to main window shown (offscreen, sample set, " << kStarts
              << " starts): median " << median << " ms, fastest " << milliseconds.front()
              << " ms, slowest " << milliseconds.back() << " ms (goal: under 300 ms)\n"
              << "resident memory after " << kSettle.count() << " s: " << rssKb / 1024.0
              << " MB (goal: under 60 MB)\n";
    return 0;
}
