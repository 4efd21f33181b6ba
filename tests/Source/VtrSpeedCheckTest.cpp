// The refresh measurement on a virtual display: the clock only moves when the measurement pauses
// or reads the beam, so every run sees the same samples, and the tests look at the measurement at
// chosen moments of virtual time.
#include "VtrSpeedCheck.h"
#include "SpeedCheckReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr DisplayId kDisplay = 7;
constexpr std::int64_t kNsPerMillisecond = 1'000'000;
constexpr std::int64_t kNsPerMicrosecond = 1'000;
// Reading the beam takes this long; the sample brackets the read.
constexpr std::int64_t kBeamReadNs = 2 * kNsPerMicrosecond;
// A pause ends up to this much later than asked, as a sleeping thread wakes up late.
constexpr std::int64_t kMaxJitterNs = 150 * kNsPerMicrosecond;
// The longest pause the measurement asks for.
constexpr std::int64_t kMaxPauseNs = 70 * kNsPerMillisecond;
// The virtual clock starts an hour after system start.
constexpr std::int64_t kClockStartNs = 3600 * kNsPerSecond;

// How the virtual display scans out: frames per second, the mode's size, and the visible and
// blanking lines of a frame together.
struct Scanout {
    double refresh = 0.0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t totalLines = 0;
};

// 1024 x 768 at 60 Hz with 806 lines a frame: 15.88 ms visible, 0.79 ms blanking.
constexpr Scanout kXga60{60.0, 1024, 768, 806};

enum class Beam {
    Scanning,    // the line the scan-out has reached, blanking lines included
    StuckAtZero, // a display that reports no beam position
    BelowHeight, // always a line of the blanking
};

// A display and a clock in virtual time. The clock advances by the asked pause plus a jitter
// that depends only on the seed, and by the duration of each beam read.
class VirtualDisplay final : public SpeedCheckSource {
public:
    explicit VirtualDisplay(Scanout scanout, std::uint64_t seed = 1)
        : _scanout(scanout), _jitter(seed) {
        // The scan-out is a third of a frame into a frame when the clock starts.
        _frameOrigin = _now - Ns(1.0 / scanout.refresh / 3.0);
    }

    std::int64_t now() override { return _now; }
    std::int64_t clockResolution() override { return 1; }

    void pause(std::int64_t microseconds) override {
        const auto jitter = static_cast<std::int64_t>(_jitter() % (kMaxJitterNs + 1));
        _now += microseconds * kNsPerMicrosecond + jitter + std::exchange(_stallNs, 0);
        while (!_events.empty() && _events.begin()->first <= _now) {
            const std::function<void()> event = std::move(_events.begin()->second);
            _events.erase(_events.begin());
            event();
        }
        if (_eachPause) {
            _eachPause();
        }
    }

    std::int32_t beamPosition(DisplayId display) override {
        EXPECT_EQ(display, kDisplay);
        _now += kBeamReadNs / 2;
        const std::int32_t line = lineNow();
        _now += kBeamReadNs - kBeamReadNs / 2;
        if (_eachBeam) {
            _eachBeam(line);
        }
        return line;
    }

    std::uint32_t pixelsWide(DisplayId display) override {
        EXPECT_EQ(display, kDisplay);
        return _scanout.width;
    }

    std::uint32_t pixelsHigh(DisplayId display) override {
        EXPECT_EQ(display, kDisplay);
        if (_eachHeightQuery) {
            _eachHeightQuery();
        }
        return _scanout.height;
    }

    // Virtual time since the clock started.
    [[nodiscard]] std::int64_t elapsedNs() const { return _now - kClockStartNs; }

    // Runs event in the first pause that ends at or after offsetNs of virtual time.
    void at(std::int64_t offsetNs, std::function<void()> event) {
        _events.emplace(kClockStartNs + offsetNs, std::move(event));
    }
    void eachPause(std::function<void()> observer) { _eachPause = std::move(observer); }
    void eachBeam(std::function<void(std::int32_t)> observer) { _eachBeam = std::move(observer); }
    void eachHeightQuery(std::function<void()> observer) { _eachHeightQuery = std::move(observer); }

    // A new mode, whose first frame starts now.
    void setScanout(Scanout scanout) {
        _scanout = scanout;
        _frameOrigin = _now;
    }
    void setBeam(Beam beam) { _beam = beam; }
    // The next pause lasts this much longer, as when the thread was not scheduled for a while.
    void stallNextPause(std::int64_t ns) { _stallNs = ns; }

private:
    [[nodiscard]] std::int32_t lineNow() const {
        switch (_beam) {
        case Beam::StuckAtZero:
            return 0;
        case Beam::BelowHeight:
            return static_cast<std::int32_t>(_scanout.height + 1);
        case Beam::Scanning:
            break;
        }
        const double frames = static_cast<double>(_now - _frameOrigin) * _scanout.refresh /
                              static_cast<double>(kNsPerSecond);
        const double line = (frames - std::floor(frames)) * _scanout.totalLines;
        return static_cast<std::int32_t>(line);
    }

    Scanout _scanout;
    Beam _beam = Beam::Scanning;
    std::mt19937_64 _jitter;
    std::int64_t _now = kClockStartNs;
    std::int64_t _frameOrigin = 0;
    std::int64_t _stallNs = 0;
    std::multimap<std::int64_t, std::function<void()>> _events;
    std::function<void()> _eachPause;
    std::function<void(std::int32_t)> _eachBeam;
    std::function<void()> _eachHeightQuery;
};

// ---------------------------------------------------------------------------------------------

struct RateCase {
    const char* name;
    Scanout scanout;
};

class VtrSpeedCheckRate : public testing::TestWithParam<RateCase> {};

// A result within 2 s, within 0.005 Hz after 5 s and within 0.001 Hz after 20 s of virtual time,
// with the sizes of the mode. The error shrinks as the span since the reference frame grows.
TEST_P(VtrSpeedCheckRate, ConvergesToTheTrueRate) {
    const Scanout scanout = GetParam().scanout;
    VirtualDisplay display(scanout);
    VtrSpeedCheck check(display);
    std::map<int, Reading> readings;
    for (const int second : {2, 5, 20}) {
        display.at(Ns(second), [&readings, &check, second] { readings[second] = Read(check); });
    }
    MeasureFor(check, display, kDisplay, 20.5);

    for (const auto& [second, reading] : readings) {
        SCOPED_TRACE(second);
        EXPECT_TRUE(reading.measured);
        EXPECT_EQ(reading.width, scanout.width);
        EXPECT_EQ(reading.height, scanout.height);
    }
    EXPECT_NEAR(readings[5].freq, scanout.refresh, 0.005);
    EXPECT_NEAR(readings[20].freq, scanout.refresh, 0.001);
}

INSTANTIATE_TEST_SUITE_P(VtrSpeedCheck, VtrSpeedCheckRate,
                         testing::Values(RateCase{"Xga60", kXga60},
                                         RateCase{"Ntsc59_94", {59.94, 640, 480, 525}},
                                         RateCase{"Svga75", {75.0, 800, 600, 625}},
                                         RateCase{"Xga75", {75.0, 1024, 768, 800}},
                                         RateCase{"Fhd143_9", {143.9, 1920, 1080, 1125}},
                                         RateCase{"Pal50", {50.0, 720, 576, 625}},
                                         RateCase{"Sxga85", {85.0, 1280, 1024, 1072}},
                                         RateCase{"Film23_976", {23.976, 1920, 1080, 1125}}),
                         [](const testing::TestParamInfo<RateCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------

// The first estimate spans 5 frames after the reference frame; until then there is no result and
// every output is 0. From then on every frame adds one to the span.
TEST(VtrSpeedCheckVirtual, ResultStaysFalseUntilAnEstimateSpansMoreThanThreeFrames) {
    VirtualDisplay display(kXga60);
    VtrSpeedCheck check(display);
    struct Seen {
        Reading reading;
        std::uint32_t frames;
    };
    std::vector<Seen> seen;
    display.eachPause([&] { seen.push_back({Read(check), check.frames()}); });
    constexpr double kSeconds = 3.0;
    MeasureFor(check, display, kDisplay, kSeconds);

    std::size_t first = 0;
    while (first < seen.size() && !seen[first].reading.measured) {
        const Reading& r = seen[first].reading;
        EXPECT_EQ(r.freq, 0.0);
        EXPECT_EQ(r.width, 0U);
        EXPECT_EQ(r.height, 0U);
        EXPECT_LE(seen[first].frames, 3U);
        ++first;
    }
    ASSERT_LT(first, seen.size());
    EXPECT_EQ(seen[first].frames, 5U);
    std::uint32_t frames = seen[first].frames;
    for (std::size_t i = first; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].reading.measured);
        // Every wrap of the beam is one frame, none is missed or counted twice.
        EXPECT_TRUE(seen[i].frames == frames || seen[i].frames == frames + 1) << i;
        frames = seen[i].frames;
    }
    // The reference frame is one of the first dozen frames.
    const auto framesShown = static_cast<std::uint32_t>(kSeconds * kXga60.refresh);
    EXPECT_LE(frames, framesShown);
    EXPECT_GE(frames, framesShown - 12);
}

TEST(VtrSpeedCheckVirtual, SmoothTakesTheFirstEstimateAndThenWeighsOneOverNDownToOne64th) {
    struct Case {
        double timeAvg;
        double period;
        std::uint32_t n;
        double expected;
    };
    const double a = 0.016;
    const double p = 0.017;
    for (const Case& c :
         {Case{0.0, p, 5, p}, Case{a, p, 5, a * 4 / 5 + p / 5}, Case{a, p, 6, a * 5 / 6 + p / 6},
          Case{a, p, 7, a * 6 / 7 + p / 7}, Case{a, p, 63, a * 62 / 63 + p / 63},
          Case{a, p, 64, a * 63 / 64 + p / 64}, Case{a, p, 1000, a * 63 / 64 + p / 64}}) {
        SCOPED_TRACE(c.n);
        EXPECT_DOUBLE_EQ(VtrSpeedCheck::smooth(c.timeAvg, c.period, c.n), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------

struct ModeChangeCase {
    const char* name;
    Scanout after;
    bool remeasured;
};

class VtrSpeedCheckModeChange : public testing::TestWithParam<ModeChangeCase> {};

// A taller mode shows as a line below the old height; that sample resets the measurement, and no
// result of the old mode is seen again. The new rate is measured afresh, unless the display
// reports no lines at all.
TEST_P(VtrSpeedCheckModeChange, NextInvalidSampleAfterAHeightChangeResetsTheMeasurement) {
    const ModeChangeCase& param = GetParam();
    constexpr double kChangeAt = 5.0;
    constexpr double kMeasureAfter = 6.0;
    VirtualDisplay display(kXga60);
    VtrSpeedCheck check(display);
    Reading beforeChange;
    bool changed = false;
    bool invalidSeen = false;
    std::vector<Reading> afterInvalid;
    display.at(Ns(kChangeAt), [&] {
        beforeChange = Read(check);
        display.setScanout(param.after);
        changed = true;
    });
    display.eachBeam([&](std::int32_t line) {
        invalidSeen = invalidSeen ||
                      (changed && (line < 1 || line >= static_cast<std::int32_t>(kXga60.height)));
    });
    display.eachPause([&] {
        if (invalidSeen) {
            afterInvalid.push_back(Read(check));
        }
    });
    MeasureFor(check, display, kDisplay, kChangeAt + kMeasureAfter);

    EXPECT_TRUE(beforeChange.measured);
    EXPECT_NEAR(beforeChange.freq, kXga60.refresh, 0.005);
    ASSERT_FALSE(afterInvalid.empty());
    EXPECT_FALSE(afterInvalid.front().measured);
    for (const Reading& r : afterInvalid) {
        if (r.measured) {
            EXPECT_EQ(r.width, param.after.width);
            EXPECT_EQ(r.height, param.after.height);
        }
    }
    const Reading last = afterInvalid.back();
    EXPECT_EQ(last.measured, param.remeasured);
    if (param.remeasured) {
        EXPECT_NEAR(last.freq, param.after.refresh, 0.005);
    }
}

INSTANTIATE_TEST_SUITE_P(
    VtrSpeedCheck, VtrSpeedCheckModeChange,
    testing::Values(ModeChangeCase{"TallerAt75", {75.0, 1280, 1024, 1066}, true},
                    ModeChangeCase{"TallerAtTheSameRate", {60.0, 1280, 960, 1000}, true},
                    ModeChangeCase{"NoLines", {60.0, 0, 0, 806}, false}),
    [](const testing::TestParamInfo<ModeChangeCase>& info) {
        return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------------------------

struct StopCase {
    const char* name;
    Beam beam;
    double stopAt;
    bool measured;
};

class VtrSpeedCheckStop : public testing::TestWithParam<StopCase> {};

// The worker notices a stop at its next pause: it ends within the longest pause, its jitter and
// one sample of virtual time after the request. A beam that never shows a visible line never
// gives a result.
TEST_P(VtrSpeedCheckStop, EndsWithinOnePauseAndOneSample) {
    const StopCase& param = GetParam();
    VirtualDisplay display(kXga60);
    display.setBeam(param.beam);
    VtrSpeedCheck check(display);
    bool everMeasured = false;
    display.eachPause([&] { everMeasured = everMeasured || check.result(); });
    MeasureFor(check, display, kDisplay, param.stopAt);

    EXPECT_FALSE(check.running());
    EXPECT_EQ(everMeasured, param.measured);
    EXPECT_EQ(check.result(), param.measured);
    EXPECT_LE(display.elapsedNs() - Ns(param.stopAt), kMaxPauseNs + kMaxJitterNs + kBeamReadNs);
}

INSTANTIATE_TEST_SUITE_P(
    VtrSpeedCheck, VtrSpeedCheckStop,
    testing::Values(StopCase{"StuckAtZero", Beam::StuckAtZero, 5.0, false},
                    StopCase{"StuckAtZeroBetweenPauses", Beam::StuckAtZero, 2.0003417, false},
                    StopCase{"BelowTheHeight", Beam::BelowHeight, 5.0, false},
                    StopCase{"WhileSynchronising", Beam::Scanning, 0.01, false},
                    StopCase{"WhileMeasuring", Beam::Scanning, 2.5, true}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A stop that arrives while the worker starts over must not be lost to the restart.
TEST(VtrSpeedCheckVirtual, StopWhileTheWorkerResetsEndsIt) {
    VirtualDisplay display(kXga60);
    VtrSpeedCheck check(display);
    int heightQueries = 0;
    // The first query is the reset before the worker starts, the second the worker's own.
    display.eachHeightQuery([&] {
        if (++heightQueries == 2) {
            check.stop();
        }
    });
    check.measureOnCallingThread(kDisplay);
    EXPECT_EQ(heightQueries, 2);
    EXPECT_FALSE(check.running());
    EXPECT_EQ(display.elapsedNs(), 0);
}

// ---------------------------------------------------------------------------------------------

struct GapCase {
    const char* name;
    std::int64_t gapNs;
    bool resynchronises;
};

class VtrSpeedCheckGap : public testing::TestWithParam<GapCase> {};

// Samples further apart than the shortest possible frame may hide a frame boundary: the worker
// resynchronises and counts from a new reference frame, keeping its average meanwhile. A shorter
// gap changes nothing.
TEST_P(VtrSpeedCheckGap, GapLongerThanAFrameResynchronisesAndKeepsTheAverage) {
    const GapCase& param = GetParam();
    constexpr double kGapAt = 3.0;
    constexpr double kMeasureAfter = 5.0;
    VirtualDisplay display(kXga60);
    VtrSpeedCheck check(display);
    bool gapNext = false;
    std::optional<Reading> beforeGap;
    std::uint32_t framesBeforeGap = 0;
    struct Seen {
        Reading reading;
        std::uint32_t frames;
        bool haveFrames;
    };
    std::vector<Seen> afterGap;
    display.at(Ns(kGapAt), [&] {
        display.stallNextPause(param.gapNs);
        gapNext = true;
    });
    display.eachPause([&] {
        if (gapNext) {
            // The long pause itself: its sample is yet to come.
            beforeGap = Read(check);
            framesBeforeGap = check.frames();
            gapNext = false;
        } else if (beforeGap) {
            afterGap.push_back({Read(check), check.frames(), check.haveFrames()});
        }
    });
    MeasureFor(check, display, kDisplay, kGapAt + kMeasureAfter);

    ASSERT_TRUE(beforeGap.has_value());
    ASSERT_TRUE(beforeGap->measured);
    ASSERT_FALSE(afterGap.empty());
    std::size_t i = 0;
    if (param.resynchronises) {
        // Untouched until the new reference frame gives its first estimate, which spans 5 frames.
        while (i < afterGap.size() && afterGap[i].frames != 5) {
            EXPECT_TRUE(afterGap[i].reading.measured);
            EXPECT_EQ(afterGap[i].reading.freq, beforeGap->freq);
            ++i;
        }
        ASSERT_LT(i, afterGap.size());
    }
    for (; i < afterGap.size(); ++i) {
        EXPECT_TRUE(afterGap[i].reading.measured);
        EXPECT_TRUE(afterGap[i].haveFrames);
        EXPECT_GE(afterGap[i].frames, param.resynchronises ? 5U : framesBeforeGap);
    }
    EXPECT_NEAR(afterGap.back().reading.freq, kXga60.refresh, 0.005);
}

INSTANTIATE_TEST_SUITE_P(VtrSpeedCheck, VtrSpeedCheckGap,
                         testing::Values(GapCase{"ShorterThanAFrame", 5 * kNsPerMillisecond, false},
                                         GapCase{"TwoFrames", 40 * kNsPerMillisecond, true},
                                         GapCase{"TwelveFrames", 200 * kNsPerMillisecond, true},
                                         GapCase{"OneSecond", kNsPerSecond, true}),
                         [](const testing::TestParamInfo<GapCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------

class VtrSpeedCheckNoSize : public testing::TestWithParam<Scanout> {};

// Heights of 0 and 1 leave no line to time, and a width of 0 no size to show: no result, and the
// measurement still runs and stops.
TEST_P(VtrSpeedCheckNoSize, GivesNoResult) {
    VirtualDisplay display(GetParam());
    VtrSpeedCheck check(display);
    bool everMeasured = false;
    display.eachPause([&] { everMeasured = everMeasured || check.result(); });
    MeasureFor(check, display, kDisplay, 3.0);
    EXPECT_FALSE(everMeasured);
    EXPECT_FALSE(check.running());
}

INSTANTIATE_TEST_SUITE_P(VtrSpeedCheck, VtrSpeedCheckNoSize,
                         testing::Values(Scanout{60.0, 1024, 0, 806}, Scanout{60.0, 1024, 1, 806},
                                         Scanout{60.0, 0, 768, 806}),
                         [](const testing::TestParamInfo<Scanout>& info) {
                             return "Width" + std::to_string(info.param.width) + "Height" +
                                    std::to_string(info.param.height);
                         });

} // namespace
