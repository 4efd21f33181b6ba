// Wall time of one request to the privileged tool, from starting the process to its exit: an
// install of a 4 KiB override file (write, fsync, rename) and a read of it. Prints median, min and
// max.

#include "ToolProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 200;
constexpr std::size_t kPayloadBytes = 4096;
constexpr std::uint32_t kVendor = 1552;
constexpr std::uint32_t kProduct = 40976;
constexpr std::int32_t kOpWrite = 1;
constexpr std::int32_t kOpRead = 4;
constexpr std::int32_t kOpProbe = 5;

// Times `runs` requests, each with a fresh token; false when one of them did not succeed.
bool timeRequests(const char* label, std::int32_t op, const std::string& payload,
                  std::size_t expectedOutput) {
    std::vector<double> micros;
    micros.reserve(kRuns);
    ToolRun run;
    run.executable = VANTORIX_BENCH_TOOL;
    for (int i = 0; i < kRuns; ++i) {
        run.input = makeRequest(op, kVendor, kProduct, payload, ::getuid());
        const auto start = std::chrono::steady_clock::now();
        const ToolOutcome outcome = runTool(run);
        const auto end = std::chrono::steady_clock::now();
        if (outcome.exitStatus != 0 || outcome.out.size() != expectedOutput) {
            std::fprintf(stderr, "%s: request %d failed (status %d, signal %d): %s\n", label, i,
                         outcome.exitStatus.value_or(-1), outcome.signal, outcome.err.c_str());
            return false;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    const double median = (micros[kRuns / 2 - 1] + micros[kRuns / 2]) / 2;
    std::printf("%-28s median %8.1f us   min %8.1f us   max %8.1f us   (%d runs)\n", label, median,
                micros.front(), micros.back(), kRuns);
    return true;
}

} // namespace

int main() {
    if (::geteuid() != 0) {
        std::fputs("InstallBench: the tool serves requests itself only as root; run as root\n",
                   stderr);
        return 1;
    }
    std::filesystem::remove_all(VANTORIX_BENCH_OVERRIDES_ROOT);
    std::printf("nproc %ld, tool %s\n", ::sysconf(_SC_NPROCESSORS_ONLN), VANTORIX_BENCH_TOOL);
    const std::string payload(kPayloadBytes, 'o');
    // The probe touches no file: the cost of starting the tool and checking the token alone.
    const bool ok = timeRequests("probe (op 5)", kOpProbe, "", 0) &&
                    timeRequests("install (op 1, 4 KiB)", kOpWrite, payload, 0) &&
                    timeRequests("read (op 4, 4 KiB)", kOpRead, "", kPayloadBytes);
    std::filesystem::remove_all(VANTORIX_BENCH_OVERRIDES_ROOT);
    return ok ? 0 : 1;
}
