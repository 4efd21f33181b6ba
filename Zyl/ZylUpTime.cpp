#include "ZylUpTime.h"

#include "ZylOnce.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr double kSecondsPerNanosecond = 1e-9;
// Extra rounds of the step measurement after its first candidate.
constexpr int kTickStepRounds = 10;

ZylOnceWord sTickStepMeasured;
std::atomic<std::uint64_t> sTickStep{0};

std::uint64_t NextDifferentReading(std::uint64_t last) {
    std::uint64_t now = ZylUpTime();
    while (now == last) {
        now = ZylUpTime();
    }
    return now;
}

std::uint64_t MeasureTickStep() {
    // The first change is not counted: the first reading may lie anywhere within a step.
    const std::uint64_t first = NextDifferentReading(ZylUpTime());
    std::uint64_t last = NextDifferentReading(first);
    std::uint64_t step = last - first;
    for (int round = 0; round < kTickStepRounds; ++round) {
        const std::uint64_t now = NextDifferentReading(last);
        step = std::min(step, now - last);
        last = now;
    }
    return step;
}

} // namespace

std::uint64_t ZylUpTime() noexcept {
    timespec now{};
    // CLOCK_MONOTONIC cannot fail with a valid pointer.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * kNanosecondsPerSecond +
           static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint64_t ZylTicksToNanoseconds(std::uint64_t ticks) noexcept {
    return ticks;
}

double ZylTicksToSeconds(std::uint64_t ticks) noexcept {
    return static_cast<double>(ZylTicksToNanoseconds(ticks)) * kSecondsPerNanosecond;
}

std::uint64_t ZylSecondsToTicks(double seconds) noexcept {
    const double nanoseconds = seconds * static_cast<double>(kNanosecondsPerSecond);
    if (std::isnan(nanoseconds)) {
        return 0;
    }
    // 2^63 as a double; every double below it converts to a signed 64-bit integer exactly.
    constexpr double kLimit = 9223372036854775808.0;
    std::int64_t signedNanoseconds = 0;
    if (nanoseconds >= kLimit) {
        signedNanoseconds = std::numeric_limits<std::int64_t>::max();
    } else if (nanoseconds < -kLimit) {
        signedNanoseconds = std::numeric_limits<std::int64_t>::min();
    } else {
        signedNanoseconds = static_cast<std::int64_t>(std::round(nanoseconds));
    }
    // One tick is one nanosecond.
    return static_cast<std::uint64_t>(signedNanoseconds);
}

std::uint64_t ZylTickStep() {
    if (ZylOnce(sTickStepMeasured)) {
        sTickStep.store(MeasureTickStep(), std::memory_order_relaxed);
        ZylOnceDone(sTickStepMeasured);
    }
    return sTickStep.load(std::memory_order_relaxed);
}
