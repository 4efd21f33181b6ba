#include "SpeedCheckSource.h"

#include "ZylUpTime.h"

#include <chrono>
#include <limits>
#include <thread>

namespace {

// The services count in std::size_t and std::uint32_t; a value beyond the measurement's own range
// is no line or size it could use, so it is held at the largest one instead of wrapping around
// into a small, plausible number.
template <typename To, typename From> To Saturated(From value) {
    constexpr auto kMax = std::numeric_limits<To>::max();
    return value > static_cast<From>(kMax) ? kMax : static_cast<To>(value);
}

} // namespace

std::int64_t SpeedCheckDisplaySource::now() {
    // Ticks since system start fit a signed 64-bit count for centuries.
    return static_cast<std::int64_t>(ZylUpTime());
}

std::int64_t SpeedCheckDisplaySource::clockResolution() {
    return static_cast<std::int64_t>(ZylTickStep());
}

void SpeedCheckDisplaySource::pause(std::int64_t microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

std::int32_t SpeedCheckDisplaySource::beamPosition(DisplayId display) {
    return Saturated<std::int32_t>(_services.DisplayBeamPosition(display));
}

std::uint32_t SpeedCheckDisplaySource::pixelsWide(DisplayId display) {
    return Saturated<std::uint32_t>(_services.DisplayPixelsWide(display));
}

std::uint32_t SpeedCheckDisplaySource::pixelsHigh(DisplayId display) {
    return Saturated<std::uint32_t>(_services.DisplayPixelsHigh(display));
}

std::optional<VerticalBlank> SpeedCheckDisplaySource::latestVerticalBlank(DisplayId display) {
    return _services.LatestVerticalBlank(display);
}
