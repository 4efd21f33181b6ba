#include "CliMeasured.h"

#include "CardTiming.h"
#include "CliText.h"
#include "DisplayResolution.h"
#include "FramebufferTiming.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond a microhertz the figure says nothing about any display.
constexpr int kMaxDecimals = 6;
constexpr double kDecimalBase = 10.0;

// An estimate spans frames() frames between two frame boundaries, so the period is known to
// within the error of placing both boundaries over that many frames. The beam measurement reads
// the beam about once a millisecond while it waits for a frame to begin, so it places a boundary
// within about that much. A kernel timestamp of a vertical blank is taken from the scanout
// position to some microseconds, or at the interrupt, within its latency, where the driver cannot
// tell the position: 50 µs covers both. Under load, or early on, the true error comes close to
// this; later it is smaller, the more so as the kernel-timed fit averages over every blank.
constexpr double kBeamBoundarySeconds = 0.001;
constexpr double kVerticalBlankBoundarySeconds = 50e-6;

double ToleranceHz(double freq, const VtrSpeedCheck& speed) {
    const double boundary =
        speed.fromVerticalBlanks() ? kVerticalBlankBoundarySeconds : kBeamBoundarySeconds;
    const double periodError = 2.0 * boundary / std::max<std::uint32_t>(speed.frames(), 1);
    return freq * freq * periodError;
}

// The decimals down to the first one the tolerance reaches.
int DecimalsFor(double tolerance) {
    if (!(tolerance > 0.0)) {
        return kMaxDecimals;
    }
    return std::clamp(static_cast<int>(std::ceil(-std::log10(tolerance))), 0, kMaxDecimals);
}

double Rounded(double value, int decimals) {
    const double scale = std::pow(kDecimalBase, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

CliMeasured CliMeasured::Now(const Vantorix& configuration) {
    CliMeasured measured;
    double freq = 0;
    measured.valid = configuration._speed.result(&freq, &measured.width, &measured.height);
    CardTiming::Record record{};
    if (findCurrentTiming(configuration, &record, measured.width, measured.height, freq)) {
        measured.cardTiming =
            DisplayResolution::fromCardTiming(configuration._range, CardTiming::fromBytes(record))
                ._desc;
    }
    if (measured.valid) {
        const double tolerance = ToleranceHz(freq, configuration._speed);
        measured.decimals = DecimalsFor(tolerance);
        measured.freq = Rounded(freq, measured.decimals);
        // Rounded up to the same digits: a tolerance must not claim more than it knows.
        const double scale = std::pow(kDecimalBase, measured.decimals);
        measured.tolerance = std::ceil(tolerance * scale) / scale;
    }
    return measured;
}

nlohmann::ordered_json JsonMeasured(const CliMeasured& measured) {
    return {{"valid", measured.valid},
            {"freq", measured.freq},
            {"tolerance", measured.tolerance},
            {"width", measured.width},
            {"height", measured.height}};
}

std::string TextMeasured(const CliMeasured& measured, const char* indent) {
    if (!measured.valid) {
        return std::string(indent) + "measured: no result yet\n";
    }
    return CliFormat("%smeasured %.*f Hz (within %.*f Hz) at %ux%u\n", indent, measured.decimals,
                     measured.freq, measured.decimals, measured.tolerance, measured.width,
                     measured.height);
}
