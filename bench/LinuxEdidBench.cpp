// The Linux EDID of a 40-entry list on a real HDMI monitor (its CTA-861 block with audio and an
// HDMI vendor block kept): the median time to build it, and how many blocks 40 timings take.
#include "CorpusDisplaySet.h"
#include "LinuxEdid.h"
#include "OverrideBase.h"
#include "StoredDisplayServices.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kListSize = 40;
constexpr const char* kMonitor = "dell-d1918h-hdmi.bin";

// Manual entries 768 lines tall at 60 Hz, widths growing, until kListSize are taken.
void FillList(Vantorix& config) {
    // Clearing first means the list holds only what this loop adds.
    config.clearResolutions();
    // Widths step by 8 from 640, so the loop tries at most 432 widths (640 to 4088). It stops
    // sooner once takenTimings reports kListSize entries.
    for (std::uint32_t width = 640; takenTimings(config).size() < kListSize && width < 4096;
         width += 8) {
        auto entry = std::make_unique<DisplayResolution>(config._range, width, 768);
        entry->setType(VtrFreqTypeMANUAL);
        entry->setFreqV(60.0F);
        entry->recompute(true);
        // Entries the range marks invalid are dropped, so they never count toward the list.
        if (!entry->_invalid) {
            config.addResolution(std::move(entry));
        }
    }
}

void BM_BuildLinuxEdid(benchmark::State& state) {
    // The process id in the folder name keeps concurrent runs apart; the folder is removed after
    // the timed loop.
    const fs::path folder =
        fs::temp_directory_path() / ("vantorix-linux-edid-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ifstream in(fs::path(VANTORIX_EDID_CORPUS_DIR) / kMonitor, std::ios::binary);
    // Reads the whole corpus file into the EDID bytes.
    const std::vector<std::uint8_t> edid{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    const std::unique_ptr<StoredDisplayServices> services = StoredDisplayServices::Open(
        WriteCorpusDisplaySet("monitor", edid, folder), (folder / "none").string(), error);
    if (services == nullptr) {
        // When the stored set cannot be opened, the run is skipped with its error text.
        state.SkipWithError(error.c_str());
        return;
    }
    // The first online display; at throws if the list is empty.
    const DisplayId display = services->OnlineDisplayList(DisplayServices::kMaxDisplays).at(0);
    Vantorix config(*services, 0, services->DisplayIOServicePort(display), display);
    FillList(config);
    LinuxEdid built;
    for (auto _ : state) {
        // Only the build is timed; setup above and the counters below lie outside the loop.
        built = buildLinuxEdid(config, VtrRestrictClip);
        benchmark::DoNotOptimize(built.bytes.data());
    }
    std::size_t timings = 0;
    // built holds the last iteration's result; timings sums the entries of its carried blocks.
    for (const auto& block : built.carried) {
        timings += block.size();
    }
    state.counters["timings"] = static_cast<double>(timings);
    // Integer division counts whole blocks only.
    const std::size_t blocks = built.bytes.size() / ZylEdid::kBlockSize;
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["left_out"] = static_cast<double>(built.leftOut.size());
    fs::remove_all(folder);
}
BENCHMARK(BM_BuildLinuxEdid)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
