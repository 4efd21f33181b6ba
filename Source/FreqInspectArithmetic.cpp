/*
 * Turns the numbers typed into the resolution detail editor into bounded counts and frequencies,
 * and fits an edited television timing back to its standard. The read and snap helpers clamp and
 * round single values. The two fit functions take whole timing lines and rebuild one with
 * ZylEdidTimingLine::Set. The vertical fit keeps the standard's total and sync. The horizontal fit
 * keeps the typed active part and rescales the sync.
 */
#include "FreqInspectArithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Front porch limits of a vertical line, lines; interlaced frames count both fields.
constexpr std::uint32_t kVFrontPorchMaxProgressive = 63;
// Each interlaced limit is twice its progressive one, because both fields are counted.
constexpr std::uint32_t kVFrontPorchMaxInterlaced = 126;
constexpr std::uint32_t kVFrontPorchMaxProgressiveBefore104 = 15;
constexpr std::uint32_t kVFrontPorchMaxInterlacedBefore104 = 30;

// A fitted vertical active part never shrinks below this many lines, so that a changed back porch
// cannot eat the picture.
constexpr std::int64_t kTelevisionActiveMin = 128;

// The fitted horizontal sync rounds its share of the line up from 0.2 of a step.
constexpr double kSyncRoundingBias = 0.8;

// Lets a step of 0 act as 1, so callers never divide by zero.
std::uint32_t EffectiveStep(std::uint32_t step) {
    return step == 0 ? 1 : step;
}

} // namespace

std::uint32_t VtrReadCount(float typed, std::uint32_t lo, std::uint32_t hi) {
    // Adding 0.5 and truncating rounds halves up: 12.5 gives 13.
    const double rounded = std::trunc(static_cast<double>(typed) + 0.5);
    // Written as a negated comparison so that NaN, which fails every comparison, also gives lo.
    if (!(rounded > static_cast<double>(lo))) {
        return lo;
    }
    if (rounded >= static_cast<double>(hi)) {
        return hi;
    }
    return static_cast<std::uint32_t>(rounded);
}

std::uint32_t VtrSnapToStep(std::uint32_t count, std::uint32_t step) {
    const std::uint32_t s = EffectiveStep(step);
    // Rounds to the nearest multiple, halves up: with step 4, a count of 13 gives 12 and 14 gives
    // 16.
    return (count + (s / 2)) / s * s;
}

float VtrClampFrequency(float typed) {
    // NaN fails the comparison and so gives the minimum.
    if (!(typed > kVtrFrequencyMin)) {
        return kVtrFrequencyMin;
    }
    return std::min(typed, kVtrFrequencyMax);
}

std::uint32_t VtrVerticalFrontPorchMax(bool interlaced, bool system104OrLater) {
    if (system104OrLater) {
        return interlaced ? kVFrontPorchMaxInterlaced : kVFrontPorchMaxProgressive;
    }
    return interlaced ? kVFrontPorchMaxInterlacedBefore104 : kVFrontPorchMaxProgressiveBefore104;
}

ZylEdidTimingLine VtrFitTelevisionVertical(const ZylEdidTimingLine& typed,
                                           const ZylEdidTimingLine& before,
                                           const ZylEdidTimingLine& standard, std::uint32_t fpMax) {
    // Signed: what the typed parts leave of the standard may be less than nothing.
    const std::int64_t sActive = standard._active;
    const std::int64_t sFp = standard._fp;
    const std::int64_t sBp = standard._bp;
    const std::int64_t uActive = typed._active;
    const std::int64_t uBp = typed._bp;

    // The sync is left out of this sum, so the standard's sync can be reused unchanged at the end.
    const std::int64_t withoutSync = sActive + sFp + sBp;
    // The front porch takes up whatever the typed active part and back porch leave, but never
    // drops below the standard's and never goes over fpMax.
    const std::int64_t fp =
        std::min<std::int64_t>(fpMax, std::max(sFp, withoutSync - uActive - uBp));
    const std::int64_t rest = withoutSync - fp;
    const std::int64_t half = rest / 2;
    std::int64_t active = uActive;
    // Only a changed back porch lets the active part move, and then only between
    // kTelevisionActiveMin and the standard's active part.
    if (typed._bp != before._bp) {
        active = std::min(
            sActive, std::max(kTelevisionActiveMin, rest - std::min(half, std::max(sBp, uBp))));
    }
    const std::int64_t bp = std::min(half, std::max(sBp, rest - active));

    ZylEdidTimingLine line;
    // Active is rest minus bp, so active, fp and bp always add back to the standard's sum.
    // Example: standard 480/10/30 and typed active 470 with an unchanged bp of 30 give fp 20, rest
    // 500, bp 30 and active 470.
    line.Set(static_cast<std::uint32_t>(rest - bp), static_cast<std::uint32_t>(fp), standard._sync,
             static_cast<std::uint32_t>(bp));
    return line;
}

ZylEdidTimingLine VtrFitTelevisionHorizontal(const ZylEdidTimingLine& typed,
                                             const ZylEdidTimingLine& standard,
                                             std::uint32_t step) {
    const std::uint32_t s = EffectiveStep(step);
    const std::uint32_t fp = std::max(standard._fp, typed._fp);
    const std::uint32_t bp = std::max(standard._bp, typed._bp);
    const double total = static_cast<double>(typed._active) + fp + standard._sync + bp;
    // The sync's share of the standard line, scaled to the new total and counted in steps.
    // Example: sync 44 of 2200, a new total of 2200 and step 8 give 5.5 steps, which becomes 6
    // steps, or 48.
    const double share =
        static_cast<double>(standard._sync) * total / (static_cast<double>(standard.Total()) * s);
    const auto sync = static_cast<std::uint32_t>(std::trunc(share + kSyncRoundingBias)) * s;

    ZylEdidTimingLine line;
    line.Set(typed._active, fp, sync, bp);
    return line;
}
