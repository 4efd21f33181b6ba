// The refresh measured from the kernel's vertical blanks, through the Linux display services on a
// fake card whose blanks come at a true rate with ±20 µs timestamp jitter, on virtual time: the
// clock moves only when the measurement pauses.
#include "FakeBlankingDisplays.h"
#include "SpeedCheckReading.h"
#include "VtrSpeedCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr DisplayId kDisplay = 1;
constexpr std::int64_t kNsPerMicrosecond = 1'000;
// The virtual clock starts an hour after system start; the card's clock at 0.
constexpr std::int64_t kClockStartNs = 3600 * kNsPerSecond;

// CEA-861 1920 x 1080 at 60 Hz.
constexpr std::uint32_t kPHV = DrmMode::kFlagPHSync | DrmMode::kFlagPVSync;
const DrmMode kFhd{148500, 1920, 2008, 2052, 2200, 1080, 1084, 1089, 1125, kPHV};
// CEA-861 1280 x 720 at 60 Hz.
const DrmMode kHd{74250, 1280, 1390, 1430, 1650, 720, 725, 730, 750, kPHV};

// The display services as the application has them, with the clock and the pause on virtual
// time, which also drives the fake card's blanks. Remembers the first and the latest blank the
// measurement was given.
class VirtualTimeSource final : public SpeedCheckDisplaySource {
public:
    explicit VirtualTimeSource(FakeBlankingDisplays& displays)
        : SpeedCheckDisplaySource(displays.Services()), _card(displays.Card()) {}

    std::int64_t now() override { return kClockStartNs + _elapsedNs; }
    std::int64_t clockResolution() override { return 1; }
    void pause(std::int64_t microseconds) override {
        _elapsedNs += microseconds * kNsPerMicrosecond;
        _card.SetTime(static_cast<std::uint64_t>(_elapsedNs));
        while (!_events.empty() && _events.begin()->first <= _elapsedNs) {
            const std::function<void()> event = std::move(_events.begin()->second);
            _events.erase(_events.begin());
            event();
        }
        if (_eachPause) {
            _eachPause();
        }
    }
    std::optional<VerticalBlank> latestVerticalBlank(DisplayId display) override {
        const std::optional<VerticalBlank> blank =
            SpeedCheckDisplaySource::latestVerticalBlank(display);
        if (blank) {
            _first = _first.value_or(*blank);
            _latest = *blank;
        }
        return blank;
    }

    // Runs event in the first pause that ends at or after offsetNs of virtual time.
    void at(std::int64_t offsetNs, std::function<void()> event) {
        _events.emplace(offsetNs, std::move(event));
    }
    void eachPause(std::function<void()> observer) { _eachPause = std::move(observer); }
    // Frames from the first blank given to the latest one.
    [[nodiscard]] std::uint64_t framesGiven() const {
        return _first ? _latest._sequence - _first->_sequence : 0;
    }
    // From now on, frames are counted from the next blank given.
    void countAnew() { _first.reset(); }

private:
    FakeDrmCard& _card;
    std::int64_t _elapsedNs = 0;
    std::optional<VerticalBlank> _first;
    VerticalBlank _latest;
    std::multimap<std::int64_t, std::function<void()>> _events;
    std::function<void()> _eachPause;
};

class VtrSpeedCheckVerticalBlank : public testing::TestWithParam<double> {};

// Within 0.0002 Hz of the true rate after 10 s; no result, and every output 0, until the blanks
// given span five frames, and a result at every pause from then on.
TEST_P(VtrSpeedCheckVerticalBlank, FitsTheTrueRateAndGivesNoResultBeforeFiveFrames) {
    const double rate = GetParam();
    FakeBlankingDisplays displays({rate}, kFhd);
    VirtualTimeSource source(displays);
    VtrSpeedCheck check(source);
    std::size_t pausesWithout = 0;
    std::size_t pausesWith = 0;
    source.eachPause([&] {
        const Reading r = Read(check);
        const bool fiveFrames = source.framesGiven() >= 5;
        EXPECT_EQ(r.measured, fiveFrames) << source.framesGiven();
        if (!r.measured) {
            EXPECT_EQ(r.freq, 0.0);
            EXPECT_EQ(r.width, 0U);
            EXPECT_EQ(r.height, 0U);
        }
        ++(r.measured ? pausesWith : pausesWithout);
    });
    Reading atTenSeconds;
    source.at(Ns(10.0), [&] { atTenSeconds = Read(check); });
    MeasureFor(check, source, kDisplay, 10.05);

    EXPECT_GE(pausesWithout, 1U);
    EXPECT_GE(pausesWith, 90U); // about ten reads a second
    ASSERT_TRUE(atTenSeconds.measured);
    EXPECT_NEAR(atTenSeconds.freq, rate, 0.0002);
    EXPECT_EQ(atTenSeconds.width, 1920U);
    EXPECT_EQ(atTenSeconds.height, 1080U);
    EXPECT_NEAR(check.frames(), rate * 10.0, rate * 0.1 + 1.0);
    EXPECT_TRUE(check.fromVerticalBlanks());
}

// 23.976 Hz takes more than two reads to span five frames.
INSTANTIATE_TEST_SUITE_P(VtrSpeedCheck, VtrSpeedCheckVerticalBlank,
                         testing::Values(59.94, 60.0, 75.0, 143.9, 23.976),
                         [](const testing::TestParamInfo<double>& info) {
                             std::string name = std::to_string(info.param);
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(VtrSpeedCheckVerticalBlankModes, AHeightChangeResetsTheResultUntilTheNewModeIsMeasured) {
    FakeBlankingDisplays displays({60.0}, kFhd);
    VirtualTimeSource source(displays);
    VtrSpeedCheck check(source);
    constexpr double kNewRate = 50.0;
    Reading beforeChange;
    std::vector<Reading> afterChange;
    std::vector<std::uint64_t> framesAfterChange;
    source.at(Ns(3.0), [&] {
        beforeChange = Read(check);
        const std::uint32_t crtc = FakeBlankingDisplays::CrtcOf(kDisplay);
        displays.Card().SetCrtc(crtc, kHd);
        displays.Card().SetTrueRate(crtc, kNewRate);
        source.countAnew();
        source.eachPause([&] {
            afterChange.push_back(Read(check));
            framesAfterChange.push_back(source.framesGiven());
        });
    });
    MeasureFor(check, source, kDisplay, 13.05);

    ASSERT_TRUE(beforeChange.measured);
    EXPECT_NEAR(beforeChange.freq, 60.0, 0.001);
    ASSERT_FALSE(afterChange.empty());
    // The pause of the change reads the old result; the next read of the height resets it.
    EXPECT_FALSE(afterChange[1].measured);
    EXPECT_EQ(afterChange[1].freq, 0.0);
    for (std::size_t i = 1; i < afterChange.size(); ++i) {
        if (afterChange[i].measured) {
            EXPECT_GE(framesAfterChange[i], 5U) << i;
            EXPECT_EQ(afterChange[i].height, 720U) << i;
        }
    }
    EXPECT_TRUE(afterChange.back().measured);
    EXPECT_NEAR(afterChange.back().freq, kNewRate, 0.0002);
    EXPECT_EQ(afterChange.back().width, 1280U);
}

// A card without vertical-blank interrupts gives no blank and no beam position: the beam
// measurement runs and finds nothing, and stop still ends it.
TEST(VtrSpeedCheckVerticalBlankModes, ACardWithoutBlanksLeavesTheResultFalse) {
    FakeBlankingDisplays displays({60.0}, kFhd);
    displays.Card().SetNoVerticalBlanks(FakeBlankingDisplays::CrtcOf(kDisplay));
    VirtualTimeSource source(displays);
    VtrSpeedCheck check(source);
    bool everMeasured = false;
    source.eachPause([&] { everMeasured = everMeasured || Read(check).measured; });
    MeasureFor(check, source, kDisplay, 2.0);
    EXPECT_FALSE(everMeasured);
    EXPECT_EQ(source.framesGiven(), 0U);
    EXPECT_FALSE(check.fromVerticalBlanks());
}

} // namespace
