// A whole override install: building the file of a 40-entry list on an analogue display without
// EDID, its XML, and the request through the privileged tool, which writes the file and its
// backup. The median per install and the file's size are the figures to watch. The tool can only
// install as root; elsewhere the benchmark reports an error.
#include "OverrideFile.h"

#include "fixtures/ModelBundle.h"
#include "fixtures/ModelFixtures.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace {

constexpr std::size_t kListSize = 40;

struct Size {
    std::uint32_t width, height;
};
constexpr std::array<Size, 10> kSizes = {{
    {640, 480},
    {800, 600},
    {832, 624},
    {1024, 768},
    {1152, 864},
    {1152, 870},
    {1280, 960},
    {1280, 1024},
    {1400, 1050},
    {1600, 1200},
}};
constexpr std::array<float, 4> kRefresh = {60, 72, 75, 85};

// Manual entries over the sizes and refresh rates; those the range refuses stay listed, invalid.
void FillList(Vantorix& config) {
    config.clearResolutions();
    for (std::size_t i = 0; i < kListSize; ++i) {
        const Size size = kSizes.at(i % kSizes.size());
        auto entry = std::make_unique<DisplayResolution>(config._range, size.width, size.height);
        entry->setType(VtrFreqTypeMANUAL);
        entry->setFreqV(kRefresh.at(i / kSizes.size()));
        entry->recompute(true);
        config.addResolution(std::move(entry));
    }
}

void BM_InstallOverride(benchmark::State& state) {
    if (!model_fixtures::InModelBundle()) {
        state.SkipWithError(model_fixtures::kNotInModelBundle);
        return;
    }
    if (!model_fixtures::RunsAsRoot()) {
        state.SkipWithError("installing needs the tool to run as root");
        return;
    }
    const std::string overrides = model_fixtures::ModelOverrides();
    std::filesystem::remove_all(overrides);
    model_fixtures::LoadedDisplay display("crt-without-edid", 0, overrides);
    FillList(*display);
    for (auto _ : state) {
        if (!installOverride(*display, VtrRestrictClip)) {
            state.SkipWithError("the install failed");
            break;
        }
    }
    state.counters["entries"] = static_cast<double>(display->resolutionCount());
    state.counters["file_bytes"] =
        static_cast<double>(buildOverrideXml(*display, VtrRestrictClip).Length());
    std::filesystem::remove_all(overrides);
}
BENCHMARK(BM_InstallOverride)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    model_fixtures::PrepareModelBundle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
