// The monotonic clock for timing measurements: a tick counter since system start, conversions
// between ticks and seconds, and the counter's real step. One tick is one nanosecond.
#pragma once

#include <cstdint>

// The current tick count. A single clock read, no lock and no allocation: safe in tight
// sampling loops.
std::uint64_t ZylUpTime() noexcept;

std::uint64_t ZylTicksToNanoseconds(std::uint64_t ticks) noexcept;
double ZylTicksToSeconds(std::uint64_t ticks) noexcept;
// Rounds to the nearest tick. Negative spans come back as the two's complement of their ticks,
// so that adding them to a reading in 64-bit arithmetic goes back in time. Spans beyond the
// signed 64-bit nanosecond range saturate; NaN gives 0.
std::uint64_t ZylSecondsToTicks(double seconds) noexcept;

// The smallest step between two different readings of ZylUpTime, at least 1; measured on the
// first call and the same for the rest of the process.
std::uint64_t ZylTickStep();
