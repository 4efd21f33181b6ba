// The arithmetic of the resolution detail editor: how it turns the numbers a user typed into
// counts and frequencies, and how an edited television timing is fitted back to its standard.
#pragma once

#include "ZylEdidTimingLine.h"

#include <cstdint>

// Bounds of typed counts: pixels of a horizontal part, lines of a vertical one.
inline constexpr std::uint32_t kVtrActiveMin = 8;
inline constexpr std::uint32_t kVtrActiveMax = 4080;
inline constexpr std::uint32_t kVtrHeightMin = 1;
inline constexpr std::uint32_t kVtrVSyncMax = 1008;
inline constexpr std::uint32_t kVtrVBackPorchMax = 2032;
// The units of the frequency fields.
inline constexpr float kVtrHzPerMHz = 1000000.0F;
inline constexpr float kVtrHzPerKHz = 1000.0F;
// Bounds of a typed frequency, in the field's unit (MHz, kHz or Hz).
inline constexpr float kVtrFrequencyMin = 1.0F;
inline constexpr float kVtrFrequencyMax = 10000.0F;

// A typed count: the number rounded half up to an integer, then kept within lo and hi. A number
// that is not one gives lo.
[[nodiscard]] std::uint32_t VtrReadCount(float typed, std::uint32_t lo, std::uint32_t hi);
// The nearest multiple of step, halves going up; a step of 0 counts as 1.
[[nodiscard]] std::uint32_t VtrSnapToStep(std::uint32_t count, std::uint32_t step);
// A typed frequency kept within its bounds; a number that is not one gives the lower bound.
[[nodiscard]] float VtrClampFrequency(float typed);
// The longest vertical front porch the system accepts, lines: an interlaced frame counts both
// fields; systems before 10.4 take only a quarter as many.
[[nodiscard]] std::uint32_t VtrVerticalFrontPorchMax(bool interlaced, bool system104OrLater);

// The vertical line of a television timing after the user changed it from `before` to `typed`:
// the standard's total and sync stay; the changed part is kept where the standard's porches allow
// it, and the front porch takes up the rest up to fpMax.
[[nodiscard]] ZylEdidTimingLine VtrFitTelevisionVertical(const ZylEdidTimingLine& typed,
                                                         const ZylEdidTimingLine& before,
                                                         const ZylEdidTimingLine& standard,
                                                         std::uint32_t fpMax);
// The horizontal line of a television timing as typed, with porches no shorter than the
// standard's and a sync that keeps the standard's share of the line, in multiples of step.
[[nodiscard]] ZylEdidTimingLine VtrFitTelevisionHorizontal(const ZylEdidTimingLine& typed,
                                                           const ZylEdidTimingLine& standard,
                                                           std::uint32_t step);
