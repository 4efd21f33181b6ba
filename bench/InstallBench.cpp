// Wall time of one request to the privileged tool, from starting the process to its exit: a probe,
// an install of a 4 KiB override file (write, fsync, rename, under the request lock) and a read of
// it. Prints median, min and max. Other copies of the tool named on the command line (built for
// the same overrides directory, an earlier version say) are timed side by side, request by
// request, so that both see the same machine.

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

// An override file's beginning, padded to the payload size.
std::string overridePayload() {
    std::string payload = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                          "<dict>\n\t<key>padding</key>\n\t<string>";
    const std::string tail = "</string>\n</dict>\n</plist>\n";
    payload.resize(kPayloadBytes - tail.size(), 'o');
    return payload + tail;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return (values[middle - 1] + values[middle]) / 2;
}

// Times `kRuns` requests of each tool, taking turns, each with a fresh token; false when one of
// them did not succeed.
bool timeRequests(const char* label, const std::vector<std::string>& tools, std::int32_t op,
                  const std::string& payload, std::size_t expectedOutput) {
    std::vector<std::vector<double>> micros(tools.size());
    for (int i = 0; i < kRuns; ++i) {
        for (std::size_t t = 0; t < tools.size(); ++t) {
            ToolRun run;
            run.executable = tools[t];
            run.input = makeRequest(op, kVendor, kProduct, payload, ::getuid());
            const auto start = std::chrono::steady_clock::now();
            const ToolOutcome outcome = runTool(run);
            const auto end = std::chrono::steady_clock::now();
            if (outcome.exitStatus != 0 || outcome.out.size() != expectedOutput) {
                std::fprintf(stderr, "%s: %s request %d failed (status %d, signal %d): %s\n", label,
                             tools[t].c_str(), i, outcome.exitStatus.value_or(-1), outcome.signal,
                             outcome.err.c_str());
                return false;
            }
            micros[t].push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    for (std::size_t t = 0; t < tools.size(); ++t) {
        const auto [low, high] = std::minmax_element(micros[t].begin(), micros[t].end());
        std::printf("%-24s tool %zu  median %8.1f us   min %8.1f us   max %8.1f us   (%d runs)\n",
                    label, t, median(micros[t]), *low, *high, kRuns);
    }
    if (tools.size() > 1) {
        std::printf("%-24s median of tool 0 minus tool 1: %+.1f us\n", label,
                    median(micros[0]) - median(micros[1]));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (::geteuid() != 0) {
        std::fputs("InstallBench: the tool serves requests itself only as root; run as root\n",
                   stderr);
        return 1;
    }
    std::vector<std::string> tools{VANTORIX_BENCH_TOOL};
    tools.insert(tools.end(), argv + 1, argv + argc);
    std::filesystem::remove_all(VANTORIX_BENCH_OVERRIDES_ROOT);
    std::printf("nproc %ld\n", ::sysconf(_SC_NPROCESSORS_ONLN));
    for (std::size_t t = 0; t < tools.size(); ++t) {
        std::printf("tool %zu: %s\n", t, tools[t].c_str());
    }
    const std::string payload = overridePayload();
    // The probe touches no file: the cost of starting the tool and checking the caller alone.
    const bool ok = timeRequests("probe (op 5)", tools, kOpProbe, "", 0) &&
                    timeRequests("install (op 1, 4 KiB)", tools, kOpWrite, payload, 0) &&
                    timeRequests("read (op 4, 4 KiB)", tools, kOpRead, "", kPayloadBytes);
    std::filesystem::remove_all(VANTORIX_BENCH_OVERRIDES_ROOT);
    return ok ? 0 : 1;
}
