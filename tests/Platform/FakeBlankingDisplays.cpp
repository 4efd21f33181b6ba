/*
 * Builds a fake machine for blanking measurements: one card, "i915", with one connected DP-n
 * connector per entry of ratesHz, each driving its own CRTC in the given mode at that true rate.
 * Everything is served through LinuxDisplayServices over a fake sysfs in a scratch directory.
 */
#include "FakeBlankingDisplays.h"

namespace {

// Connector i gets 40 + i, so DP-1 is 40.
constexpr std::uint32_t kFirstConnectorId = 40;
// CrtcOf maps display 1 to 80, display 2 to 81, and so on.
constexpr std::uint32_t kFirstCrtcId = 80;

} // namespace

FakeBlankingDisplays::FakeBlankingDisplays(const std::vector<double>& ratesHz,
                                           const DrmMode& mode) {
    FakeSysfs sysfs(_scratch.Path());
    sysfs.AddCard(0, "i915", std::nullopt);
    for (std::uint32_t i = 0; i < ratesHz.size(); ++i) {
        const std::string name = "DP-" + std::to_string(i + 1);
        const std::uint32_t crtc = CrtcOf(i + 1);
        // Without an EDID: the unknown display, which is all a measurement needs.
        sysfs.AddConnector(0, name, "connected", "", kFirstConnectorId + i);
        _card->AddConnector({kFirstConnectorId + i, name, {mode}, crtc});
        _card->SetCrtc(crtc, mode);
        _card->SetTrueRate(crtc, ratesHz[i]);
    }
    _services = std::make_unique<LinuxDisplayServices>(
        sysfs.Root(), (_scratch.Path() / "overrides").string(), FakeDrmOpener({{0, _card}}));
}

// Display numbers start at 1, so display 3 gives 80 + 3 - 1 = 82.
std::uint32_t FakeBlankingDisplays::CrtcOf(DisplayId display) {
    return kFirstCrtcId + display - 1;
}
