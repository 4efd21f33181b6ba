// Wall time of applying installed EDID with the privileged tool on a fake tree of connectors, from
// starting the process to its exit, with no re-probe wait (the installed tool waits about a second
// per connector, with the connector off): `Install --apply-installed` with one installed EDID and
// one display, and with eight of each. A stand-in kernel answers each "detect" within about a
// millisecond, which the figures include. Prints median, min and max and the core count.

#include "FakeDisplays.h"
#include "TestFiles.h"
#include "ToolProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 50;
constexpr std::int32_t kOpWriteEdid = 7;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return (values[middle - 1] + values[middle]) / 2;
}

std::string connectorName(int display) {
    return "DP-" + std::to_string(display + 1);
}

// `displays` displays attached, each with its own EDID and an installed one.
bool installDisplays(FakeDisplays& tree, int displays) {
    for (int display = 0; display < displays; ++display) {
        const auto product = static_cast<std::uint32_t>(0x1000 + display);
        tree.plug("0", connectorName(display), makeEdid(kEdidVendor, product, 1, 1));
        ToolRun run;
        run.executable = VANTORIX_BENCH_TOOL;
        run.input = makeRequest(kOpWriteEdid, kEdidVendor, product,
                                makeEdid(kEdidVendor, product, 2, 2), ::getuid());
        if (runTool(run).exitStatus != 0) {
            return false;
        }
    }
    return true;
}

// Times `kRuns` applies, each from the displays' own EDID and an empty parameter.
bool timeApplies(const char* label, int displays) {
    std::filesystem::remove_all(VANTORIX_BENCH_OVERRIDES_ROOT);
    FakeDisplays tree(VANTORIX_BENCH_OVERRIDES_ROOT);
    if (!installDisplays(tree, displays)) {
        std::fprintf(stderr, "%s: installing the EDID failed\n", label);
        return false;
    }
    std::vector<double> micros;
    for (int i = 0; i < kRuns; ++i) {
        tree.setParameter("");
        for (int display = 0; display < displays; ++display) {
            const auto product = static_cast<std::uint32_t>(0x1000 + display);
            tree.plug("0", connectorName(display), makeEdid(kEdidVendor, product, 1, 1));
        }
        ToolRun run;
        run.executable = VANTORIX_BENCH_TOOL;
        run.arguments = {"--apply-installed"};
        const auto start = std::chrono::steady_clock::now();
        const ToolOutcome outcome = runTool(run);
        const auto end = std::chrono::steady_clock::now();
        if (outcome.exitStatus != 0) {
            std::fprintf(stderr, "%s: apply %d failed: %s\n", label, i, outcome.err.c_str());
            return false;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    const auto [low, high] = std::minmax_element(micros.begin(), micros.end());
    std::printf("%-34s median %8.1f us   min %8.1f us   max %8.1f us   (%d runs)\n", label,
                median(micros), *low, *high, kRuns);
    return true;
}

} // namespace

int main() {
    if (::geteuid() != 0) {
        std::fputs("EdidApplyBench: the tool applies EDID only as root; run as root\n", stderr);
        return 1;
    }
    std::printf("nproc %ld\n", ::sysconf(_SC_NPROCESSORS_ONLN));
    const bool ok = timeApplies("apply-installed, 1 display", 1) &&
                    timeApplies("apply-installed, 8 displays", 8);
    std::filesystem::remove_all(VANTORIX_BENCH_OVERRIDES_ROOT);
    return ok ? 0 : 1;
}
