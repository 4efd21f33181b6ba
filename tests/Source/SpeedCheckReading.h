// What the refresh measurement's tests share: nanoseconds of virtual time, one reading of the
// result with every output, and measuring for a span of virtual time on the calling thread.
#pragma once

#include "VtrSpeedCheck.h"

#include <cmath>
#include <cstdint>

inline constexpr std::int64_t kNsPerSecond = 1'000'000'000;

inline std::int64_t Ns(double seconds) {
    return std::llround(seconds * static_cast<double>(kNsPerSecond));
}

// result() with every output, which start off values it must overwrite.
struct Reading {
    bool measured = false;
    double freq = -1.0;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
};

inline Reading Read(const VtrSpeedCheck& check) {
    Reading r;
    r.measured = check.result(&r.freq, &r.width, &r.height);
    return r;
}

// Measures display until `seconds` of the source's virtual time have passed; the source runs an
// event at a time with at(ns, event).
template <class VirtualSource>
void MeasureFor(VtrSpeedCheck& check, VirtualSource& source, DisplayId display, double seconds) {
    source.at(Ns(seconds), [&check] { check.stop(); });
    check.measureOnCallingThread(display);
}
