// The simulated beam of the stored display services: where it is at a given clock reading, how it
// runs in real time, what degenerate scan-out data gives, and that any thread may read it.
#include "SimulatedDisplays.h"
#include "StoredDisplayServices.h"
#include "ZylCFArray.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylUpTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr DisplayId kDisplay = 1;
// 1024x768 with 806 lines in all; at 50 Hz a frame lasts exactly 20 ms.
constexpr std::uint32_t kHeight = 768;
constexpr std::uint32_t kTotalLines = 806;
constexpr double kRefresh = 50.0;
constexpr std::uint64_t kFrameTicks = 20'000'000;

// A one-display set; without totalLines and refresh the display has no "Beam".
std::unique_ptr<StoredDisplayServices> OneDisplay(const ZylCFRef& totalLines,
                                                  const ZylCFRef& refresh) {
    ZylCFDictionary display = ZylCFDictionary::Create();
    display.Set(ZylCFString("Height"), ZylCFNumber(std::int64_t{kHeight}));
    display.Set(ZylCFString("Framebuffer"), ZylCFDictionary::Create());
    if (!totalLines.IsEmpty()) {
        display.Set(ZylCFString("Beam"), SimulatedBeam(totalLines, refresh));
    }
    ZylCFArray displays = ZylCFArray::Create();
    displays.Append(display);
    std::string error;
    std::unique_ptr<StoredDisplayServices> services = SimulatedServices(displays, error);
    EXPECT_TRUE(services) << error;
    return services;
}

std::unique_ptr<StoredDisplayServices> OneDisplay(std::int64_t totalLines, double refresh) {
    return OneDisplay(ZylCFNumber(totalLines), ZylCFNumber(refresh));
}

// The clock reading at the middle of line `line` of frame `frame`.
std::uint64_t MiddleOfLine(std::uint64_t frame, std::uint32_t line) {
    return frame * kFrameTicks + static_cast<std::uint64_t>(
                                     (line + 0.5) * static_cast<double>(kFrameTicks) / kTotalLines);
}

} // namespace

TEST(BeamPositionTest, RunsThroughEveryLineOfAFrameInOrderBlankingIncluded) {
    const auto services = OneDisplay(kTotalLines, kRefresh);
    ASSERT_TRUE(services);
    for (std::uint32_t line = 0; line < kTotalLines; ++line) {
        ASSERT_EQ(services->BeamPositionAt(kDisplay, MiddleOfLine(3, line)), line);
    }
}

TEST(BeamPositionTest, ReadsTheLineOfTheElapsedPartOfTheFrame) {
    const auto services = OneDisplay(kTotalLines, kRefresh);
    ASSERT_TRUE(services);
    struct Case {
        std::uint64_t ticks;
        std::uint32_t line;
    };
    constexpr std::uint64_t kOneDay = 86'400'000'000'000;
    for (const Case& c : {
             Case{0, 0},                          // a frame starts with line 0
             Case{10'012'407, 403},               // half the frame: half of 806 lines
             Case{kFrameTicks - 1, 805},          // the last blanking line
             Case{kFrameTicks + 12'407, 0},       // the next frame
             Case{kFrameTicks + 19'044'665, 767}, // the last visible line
             Case{kFrameTicks + 19'069'479, 768}, // the first blanking line
             Case{kOneDay + 10'012'407, 403},     // after a day of uptime as exactly
         }) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(services->BeamPositionAt(kDisplay, c.ticks), c.line);
    }
}

TEST(BeamPositionTest, IsAlwaysZeroWithoutAUsableBeam) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        ZylCFRef totalLines;
        ZylCFRef refresh;
    };
    const std::vector<Case> cases = {
        {"no beam", ZylCFRef(), ZylCFRef()},
        {"no lines", ZylCFNumber(std::int64_t{0}), ZylCFNumber(60.0)},
        {"one line", ZylCFNumber(std::int64_t{1}), ZylCFNumber(60.0)},
        {"refresh 0", ZylCFNumber(std::int64_t{806}), ZylCFNumber(0.0)},
        {"integer refresh 0", ZylCFNumber(std::int64_t{806}), ZylCFNumber(std::int64_t{0})},
        {"negative refresh", ZylCFNumber(std::int64_t{806}), ZylCFNumber(-60.0)},
        {"refresh NaN", ZylCFNumber(std::int64_t{806}), ZylCFNumber(nan)},
        {"infinite refresh", ZylCFNumber(std::int64_t{806}), ZylCFNumber(infinity)},
        {"absurd refresh", ZylCFNumber(std::int64_t{806}), ZylCFNumber(1e300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto services = OneDisplay(c.totalLines, c.refresh);
        ASSERT_TRUE(services);
        for (const std::uint64_t ticks :
             {std::uint64_t{0}, std::uint64_t{12'345'678}, std::uint64_t{1} << 62,
              std::numeric_limits<std::uint64_t>::max()}) {
            EXPECT_EQ(services->BeamPositionAt(kDisplay, ticks), 0U);
        }
        EXPECT_EQ(services->DisplayBeamPosition(kDisplay), 0U);
    }
}

TEST(BeamPositionTest, StaysWithinTheLinesAtAnyClockReading) {
    const auto services = OneDisplay(kTotalLines, 59.94);
    ASSERT_TRUE(services);
    for (const std::uint64_t ticks :
         {std::uint64_t{1}, std::uint64_t{999'999'999}, std::uint64_t{1} << 53,
          (std::uint64_t{1} << 53) + 1, std::numeric_limits<std::uint64_t>::max()}) {
        EXPECT_LT(services->BeamPositionAt(kDisplay, ticks), kTotalLines) << ticks;
    }
}

TEST(BeamPositionTest, MovesInRealTimeAndWrapsOncePerFrame) {
    const auto services = OneDisplay(kTotalLines, 60.0);
    ASSERT_TRUE(services);
    constexpr double kSeconds = 0.25; // 15 frames
    std::set<std::uint32_t> seen;
    std::uint32_t wraps = 0;
    std::uint32_t previous = services->DisplayBeamPosition(kDisplay);
    const std::uint64_t start = ZylUpTime();
    std::uint64_t now = start;
    while (ZylTicksToSeconds(now - start) < kSeconds) {
        const std::uint32_t line = services->DisplayBeamPosition(kDisplay);
        now = ZylUpTime();
        ASSERT_LT(line, kTotalLines);
        wraps += line < previous ? 1 : 0;
        previous = line;
        seen.insert(line);
    }
    // The frame boundaries that lay between the first and the last reading. A wrap can only be
    // missed when this thread sleeps for a whole frame, which even a busy machine rarely does
    // for long.
    const auto frames = [](std::uint64_t ticks) {
        return static_cast<std::int64_t>(std::floor(ZylTicksToSeconds(ticks) * 60.0));
    };
    const std::int64_t boundaries = frames(now) - frames(start);
    EXPECT_LE(wraps, boundaries + 1);
    EXPECT_GE(wraps, boundaries / 2);
    EXPECT_GE(wraps, 1U);
    EXPECT_GT(seen.size(), std::size_t{kTotalLines / 4});
    EXPECT_TRUE(seen.upper_bound(kHeight - 1) != seen.end()) << "no blanking line was seen";
}

TEST(BeamPositionTest, AnyNumberOfThreadsMayReadTheDisplaysWhileEntriesComeAndGo) {
    const auto services = OneDisplay(kTotalLines, 75.0);
    ASSERT_TRUE(services);
    std::atomic<bool> outOfRange = false;
    constexpr int kReaders = 4;
    std::vector<std::thread> readers;
    readers.reserve(kReaders);
    for (int t = 0; t < kReaders; ++t) {
        readers.emplace_back([&services, &outOfRange] {
            for (int i = 0; i < 20'000; ++i) {
                if (services->DisplayBeamPosition(kDisplay) >= kTotalLines ||
                    services->DisplayPixelsHigh(kDisplay) != kHeight ||
                    !services->DisplayCurrentMode(kDisplay).IsEmpty()) {
                    outOfRange = true;
                }
            }
        });
    }
    for (int i = 0; i < 2'000; ++i) {
        services->ObjectRelease(services->DisplayIOServicePort(kDisplay));
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_FALSE(outOfRange);
    EXPECT_EQ(services->OutstandingEntries(), 0U);
    EXPECT_EQ(services->StrayReleases(), 0U);
}
