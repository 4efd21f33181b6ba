#include "FramebufferTiming.h"

#include "ZylCFArray.h"
#include "ZylCFData.h"
#include "ZylCFNumber.h"
#include "ZylRefreshRate.h"

#include <cmath>

namespace {

constexpr const char* kKeyDetailedTimings = "IOFBDetailedTimings";
constexpr const char* kKeyRefreshRate = "RefreshRate";
constexpr const char* kKeyInterlaced = "kCGDisplayModeIsInterlaced";
constexpr const char* kKeyStretched = "kCGDisplayModeIsStretched";

// Rates up to this many Hz mean that the mode reports none (panels often say 0).
constexpr double kNoRefresh = 0.5;
// A record whose refresh lies further than this many Hz from the mode's is another mode.
constexpr double kRefreshTolerance = 1.0;

// The record's refresh in Hz, the field rate of an interlaced one; 0 without a clock or lines.
double RefreshOf(const CardTiming& timing) {
    return ZylRefreshRate(timing._pixelClock, std::uint64_t{timing._hActive} + timing._hBlanking,
                          std::uint64_t{timing._vActive} + timing._vBlanking, timing.isInterlaced(),
                          false);
}

} // namespace

bool findCurrentTiming(const Vantorix& configuration, CardTiming::Record* recordOut,
                       std::uint32_t widthHint, std::uint32_t heightHint, double refreshHint) {
    if (recordOut != nullptr) {
        recordOut->fill(0);
    }
    if (!configuration._registry.Contains(kKeyDetailedTimings)) {
        return false;
    }
    DisplayServices& services = configuration.services();
    const std::size_t width = services.DisplayPixelsWide(configuration._display);
    const std::size_t height = services.DisplayPixelsHigh(configuration._display);
    const ZylCFDictionary mode = services.DisplayCurrentMode(configuration._display);
    double rate = ZylCFNumber::GetDouble(mode.Get(kKeyRefreshRate));
    const bool interlaced = mode.Contains(kKeyInterlaced);
    const bool stretched = mode.Contains(kKeyStretched);

    if (width == 0 || height == 0) {
        return false;
    }
    // A mode without a rate of its own runs at the rate measured in the same size.
    if (width == widthHint && height == heightHint && !(rate > kNoRefresh)) {
        rate = refreshHint;
    }
    if (!(rate > kNoRefresh)) {
        return false;
    }

    const ZylCFArray timings = configuration._registry.Get(kKeyDetailedTimings);
    double best = 0.0;
    for (std::size_t i = 0; i < timings.Count(); ++i) {
        const ZylCFData data = timings.ValueAt(i);
        if (data.IsEmpty()) {
            continue;
        }
        const CardTiming timing = CardTiming::fromBytes(data.Bytes());
        const bool scaled = timing._hScaled == width && timing._vScaled == height;
        if (scaled != stretched || timing.isInterlaced() != interlaced) {
            continue;
        }
        if (!scaled && (timing._hActive != width || timing._vActive != height)) {
            continue;
        }
        const double refresh = RefreshOf(timing);
        if (refresh == 0.0 || std::abs(refresh - rate) > kRefreshTolerance) {
            continue;
        }
        // The closest rate wins; of equally close records the first.
        if (best == 0.0 || std::abs(refresh - rate) < std::abs(best - rate)) {
            best = refresh;
            if (recordOut != nullptr) {
                data.CopyOut(recordOut->data(), recordOut->size());
            }
        }
    }
    return best > 0.0;
}
