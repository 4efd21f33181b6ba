// Rebuilding and recomputing a display's resolution list: 40 entries of the GTF types (automatic,
// resolution, manual) against an analogue monitor's range. Each entry costs two bisections over
// the refresh, each a GTF timing per step. The median per list is the figure to watch.
#include "DisplayResolution.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// An analogue monitor: 30 to 70 kHz, 50 to 85 Hz, 160 MHz, refresh 60 Hz for new entries, 4:3.
ZylEdidRange MonitorRange() {
    ZylEdidRange range;
    range._hMin = 30'000;
    range._hMax = 70'000;
    range._vMin = 50;
    range._vMax = 85;
    range._pMaxConnection = 160'000'000.0F;
    return range;
}

constexpr std::size_t kListSize = 40;

struct Size {
    std::uint32_t width, height;
};
// Sizes of an analogue monitor's list, smallest to largest.
constexpr std::array<Size, 14> kSizes = {{
    {640, 480},
    {720, 480},
    {800, 600},
    {832, 624},
    {1024, 640},
    {1024, 768},
    {1152, 864},
    {1152, 870},
    {1280, 800},
    {1280, 960},
    {1280, 1024},
    {1400, 1050},
    {1600, 1000},
    {1600, 1200},
}};
constexpr std::array<float, 4> kManualRefresh = {60, 72, 75, 85};

// The list as a configuration builds it: the three GTF types in turn over the sizes.
std::vector<std::unique_ptr<DisplayResolution>> BuildList(const ZylEdidRange& range) {
    std::vector<std::unique_ptr<DisplayResolution>> list;
    list.reserve(kListSize);
    for (std::size_t i = 0; i < kListSize; ++i) {
        const Size size = kSizes.at(i % kSizes.size());
        switch (static_cast<std::int32_t>(i % 3)) {
        case VtrFreqTypeAUTO:
            list.push_back(std::make_unique<DisplayResolution>(range, size.width));
            break;
        case VtrFreqTypeRESOLUTION:
            list.push_back(std::make_unique<DisplayResolution>(range, size.width, size.height));
            break;
        default: {
            auto entry = std::make_unique<DisplayResolution>(range, size.width, size.height);
            entry->setType(VtrFreqTypeMANUAL);
            entry->setFreqV(kManualRefresh.at(i % kManualRefresh.size()));
            entry->recompute(true);
            list.push_back(std::move(entry));
            break;
        }
        }
    }
    return list;
}

// Re-checks every entry against the range, as after the range was edited.
void Recompute(const std::vector<std::unique_ptr<DisplayResolution>>& list) {
    for (const auto& entry : list) {
        entry->recompute(false);
    }
}

void BM_RebuildAndRecomputeList(benchmark::State& state) {
    const ZylEdidRange range = MonitorRange();
    for (auto _ : state) {
        auto list = BuildList(range);
        Recompute(list);
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kListSize));
}
BENCHMARK(BM_RebuildAndRecomputeList)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_RecomputeList(benchmark::State& state) {
    ZylEdidRange range = MonitorRange();
    const auto list = BuildList(range);
    bool narrow = false;
    for (auto _ : state) {
        // Alternate between two ranges so that every pass does real work.
        narrow = !narrow;
        range._vMax = narrow ? 75.0F : 85.0F;
        Recompute(list);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kListSize));
}
BENCHMARK(BM_RecomputeList)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace
