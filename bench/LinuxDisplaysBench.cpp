// The Linux display services on a fake sysfs tree and a fake card: the time to list the connected
// displays and load everything the model reads of each (info dictionary with the override merged
// in, framebuffer properties with the card timings, the accelerator, the current mode and size).
// The tree: an analogue CRT with a range descriptor, a laptop panel, a connector without EDID and
// a disconnected monitor. The median of the repetitions is the figure.
#include "FakeDrmCard.h"
#include "FakeSysfs.h"
#include "LinuxDisplayServices.h"
#include "ScratchDirectory.h"
#include "ZylCFData.h"
#include "ZylCFString.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr std::uint32_t kPHV = DrmMode::kFlagPHSync | DrmMode::kFlagPVSync;
constexpr DrmMode kPanelMode{148500, 1920, 2008, 2052, 2200, 1080, 1084, 1089, 1125, kPHV};
constexpr DrmMode kCrtMode{135000, 1280, 1296, 1440, 1688, 1024, 1025, 1028, 1066, kPHV};

std::string CorpusFile(const char* name) {
    const ZylCFData data = ZylCFData::ReadFile(std::string(VANTORIX_EDID_CORPUS_DIR) + "/" + name);
    return {reinterpret_cast<const char*>(data.Bytes().data()), data.Length()};
}

// The tree and the card, made once for all repetitions.
struct Desk {
    ScratchDirectory scratch;
    std::shared_ptr<FakeDrmCard> card = std::make_shared<FakeDrmCard>();

    Desk() {
        FakeSysfs sysfs(scratch.Path());
        sysfs.AddCard(0, "i915", std::nullopt);
        sysfs.AddConnector(0, "eDP-1", "connected", CorpusFile("auo-b133hab-laptop-1080p.bin"), 40);
        sysfs.AddConnector(0, "VGA-1", "connected", CorpusFile("sony-cpd-g220-crt.bin"), 41);
        sysfs.AddConnector(0, "HDMI-A-1", "connected", "", 42);
        sysfs.AddConnector(0, "DP-1", "disconnected", CorpusFile("dell-d1918h-hdmi.bin"), 43);
        card->AddConnector({40, "eDP-1", {kPanelMode}, 31});
        card->AddConnector({41, "VGA-1", {kCrtMode, kPanelMode}, 32});
        card->AddConnector({42, "HDMI-A-1", {kPanelMode}, 33});
        card->AddConnector({43, "DP-1", {}, 0});
        card->SetCrtc(31, kPanelMode);
        card->SetCrtc(32, kCrtMode);
        card->SetCrtc(33, kPanelMode);
        card->SetVersion({"i915", 1, 6, 0});
    }
};

void ListAndLoadAllDisplays(benchmark::State& state) {
    static const Desk desk;
    const std::string overrides = (desk.scratch.Path() / "overrides").string();
    for (auto _ : state) {
        LinuxDisplayServices services(desk.scratch.Path(), overrides,
                                      FakeDrmOpener({{0, desk.card}}));
        for (const DisplayId display : services.OnlineDisplayList(DisplayServices::kMaxDisplays)) {
            const RegistryEntry framebuffer = services.DisplayIOServicePort(display);
            benchmark::DoNotOptimize(services.CreateInfoDictionary(framebuffer));
            const ZylCFDictionary properties = services.RegistryEntryCreateProperties(framebuffer);
            const RegistryEntry accelerator = services.RegistryEntryFromPath(
                ZylCFString(properties.Get(ZylCFString("IOAccelTypes"))).Text());
            benchmark::DoNotOptimize(services.RegistryEntryCreateProperties(accelerator));
            services.ObjectRelease(accelerator);
            services.ObjectRelease(framebuffer);
            benchmark::DoNotOptimize(services.DisplayCurrentMode(display));
            benchmark::DoNotOptimize(services.DisplayPixelsWide(display));
            benchmark::DoNotOptimize(services.DisplayPixelsHigh(display));
        }
    }
}
BENCHMARK(ListAndLoadAllDisplays)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace
