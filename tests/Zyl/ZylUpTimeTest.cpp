/*
 * Tests the ZylUpTime clock and its conversions. Readings are unsigned 64-bit counts of
 * one-nanosecond ticks that advance with real time and never go back. ZylSecondsToTicks rounds to
 * the nearest tick and saturates out-of-range input. Negative spans come out as two's-complement
 * tick counts, so adding one to a reading moves it back. ZylTickStep must give the same positive
 * value on every thread.
 */
#include "ZylUpTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kTwoTo63 = std::uint64_t{1} << 63;

// A negative span in ticks, as 64-bit arithmetic on readings expects it.
constexpr std::uint64_t Negative(std::uint64_t ticks) {
    // Two's complement: Negative(100) is 2^64 - 100, and adding that to a reading wraps around to
    // reading - 100.
    return ~ticks + 1;
}

TEST(ZylUpTime, AdvancesAtLeastAsLongAsASleep) {
    const std::uint64_t before = ZylUpTime();
    std::this_thread::sleep_for(2ms);
    const std::uint64_t after = ZylUpTime();
    // Because one tick is one nanosecond, a 2ms sleep must show up as at least 2,000,000 ticks.
    EXPECT_GE(after - before, 2'000'000U);
}

TEST(ZylUpTime, NeverGoesBack) {
    std::uint64_t last = ZylUpTime();
    // ASSERT stops at the first backward reading instead of reporting up to 10000 failures.
    for (int i = 0; i < 10000; ++i) {
        const std::uint64_t now = ZylUpTime();
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(ZylUpTime, OneTickIsOneNanosecond) {
    for (const std::uint64_t ticks :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1'000'000'000}, kTwoTo63, kMax}) {
        EXPECT_EQ(ZylTicksToNanoseconds(ticks), ticks);
    }
}

TEST(ZylUpTime, TicksToSeconds) {
    struct Case {
        std::uint64_t ticks;
        double seconds;
    };
    // Counts near 2^64 cannot be held exactly in a double, so EXPECT_DOUBLE_EQ's few-ULP tolerance
    // lets kMax match 18446744073.709551615.
    const std::vector<Case> cases = {
        {0, 0.0},
        {1, 1e-9},
        {100, 1e-7},
        {2'500'000, 0.0025},
        {1'000'000'000, 1.0},
        {kTwoTo63 - 1, 9223372036.854775807},
        {kTwoTo63, 9223372036.854775808},
        {kMax, 18446744073.709551615},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ZylTicksToSeconds(c.ticks), c.seconds) << c.ticks;
    }
}

TEST(ZylUpTime, SecondsToTicksRoundsToTheNearestNanosecond) {
    struct Case {
        double seconds;
        std::uint64_t ticks;
    };
    // 0.4e-9 rounds down to 0 and 0.6e-9 rounds up to 1. Too large or infinite input saturates to
    // the int64 maximum, -1e300 becomes 2^63 (the int64 minimum as unsigned), and NaN gives 0.
    const std::vector<Case> cases = {
        {0.0, 0},
        {0.0025, 2'500'000},
        {0.3333, 333'300'000},
        {1e-7, 100},
        {0.4e-9, 0},
        {0.6e-9, 1},
        {2.147483647, 2'147'483'647},
        // Spans beyond 32 bits of nanoseconds stay exact.
        {5.0, 5'000'000'000},
        {-0.0025, Negative(2'500'000)},
        {-1e-7, Negative(100)},
        {-5.0, Negative(5'000'000'000)},
        {1e300, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())},
        {-1e300, kTwoTo63},
        {std::numeric_limits<double>::infinity(),
         static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZylSecondsToTicks(c.seconds), c.ticks) << c.seconds;
    }
}

TEST(ZylUpTime, SecondsSurviveTheRoundTripWithinOneTick) {
    for (const double seconds : {0.0025, 0.3333, 1e-7, 1.5}) {
        // The tolerance is one tick, that is 1e-9 seconds.
        EXPECT_NEAR(ZylTicksToSeconds(ZylSecondsToTicks(seconds)), seconds, ZylTicksToSeconds(1))
            << seconds;
    }
}

TEST(ZylUpTime, NegativeSpansGoBackInTime) {
    const std::uint64_t reading = 10'000'000'000;
    // 10,000,000,000 + (2^64 - 2,500,000) wraps modulo 2^64 to 9,997,500,000.
    EXPECT_EQ(reading + ZylSecondsToTicks(-0.0025), reading - 2'500'000);
}

TEST(ZylUpTime, TickStepIsPositiveAndTheSameForEveryCaller) {
    constexpr int kThreads = 4;
    std::vector<std::uint64_t> steps(kThreads);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int i = 0; i < kThreads; ++i) {
        // Each thread writes only its own slot, and the joins below order those writes before the
        // reads.
        threads.emplace_back([&steps, i] { steps[i] = ZylTickStep(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::uint64_t step = ZylTickStep();
    EXPECT_GE(step, 1U);
    for (const std::uint64_t seen : steps) {
        EXPECT_EQ(seen, step);
    }
    EXPECT_EQ(ZylTickStep(), step);
}

} // namespace
