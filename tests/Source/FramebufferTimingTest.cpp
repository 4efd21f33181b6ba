// Finding the card's timing of the current mode among the timings a framebuffer publishes. Every
// display of the set sits on the same card's timings, each in a different current mode.

#include "FramebufferTiming.h"

#include "fixtures/ModelFixtures.h"

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <limits>
#include <string>

namespace {

struct Case {
    const char* _name;
    int _display;
    std::uint32_t _widthHint;
    std::uint32_t _heightHint;
    double _refreshHint;
    bool _found;
    std::uint64_t _pixelClock; // of the record found
    std::uint32_t _hActive;
    std::uint32_t _hSyncOffset;
};

class FramebufferTimingTest : public ::testing::TestWithParam<Case> {};

TEST_P(FramebufferTimingTest, FindsTheRecordOfTheCurrentMode) {
    const Case& c = GetParam();
    const model_fixtures::LoadedDisplay display("framebuffer-timings", c._display);
    ASSERT_TRUE(display->isValid());

    CardTiming::Record record;
    record.fill(0xA5);
    EXPECT_EQ(findCurrentTiming(*display, &record, c._widthHint, c._heightHint, c._refreshHint),
              c._found);
    // The answer does not depend on whether the caller wants the record.
    EXPECT_EQ(findCurrentTiming(*display, nullptr, c._widthHint, c._heightHint, c._refreshHint),
              c._found);
    if (!c._found) {
        EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](auto b) { return b == 0; }));
        return;
    }
    const CardTiming timing = CardTiming::fromBytes(record);
    EXPECT_EQ(timing._pixelClock, c._pixelClock);
    EXPECT_EQ(timing._hActive, c._hActive);
    EXPECT_EQ(timing._hSyncOffset, c._hSyncOffset);
}

// The card's timings, in the order it publishes them: 1280x854 at 60 Hz (79.81 MHz); a value
// that is no record; 1024x768 at 59.94 Hz (64.93 MHz), at 60.00 Hz (65 MHz, sync offset 24) and
// the same again with sync offset 40; 1920x1080 interlaced at 60 fields (74.25 MHz) and
// progressive at 60 Hz (148.5 MHz); a scaled 1024x768 without lines; the 1280x854 timing as
// the scaled mode 1024x768.
const auto kCases = std::to_array<Case>({
    {"panel_without_refresh_takes_the_measured_rate", 0, 1280, 854, 59.99, true, 79'810'000, 1280,
     16},
    {"panel_measured_in_another_size_finds_nothing", 0, 1024, 768, 59.99, false, 0, 0, 0},
    {"panel_not_measured_yet_finds_nothing", 0, 0, 0, 0.0, false, 0, 0, 0},
    {"measured_rate_that_is_no_number_finds_nothing", 0, 1280, 854,
     std::numeric_limits<double>::quiet_NaN(), false, 0, 0, 0},
    {"closest_rate_wins_and_the_first_of_equals_stays", 1, 0, 0, 0.0, true, 65'000'000, 1024, 24},
    {"reported_rate_is_preferred_to_the_measured_one", 1, 1024, 768, 59.94, true, 65'000'000, 1024,
     24},
    {"interlaced_mode_takes_the_interlaced_record_at_twice_its_frame_rate", 2, 0, 0, 0.0, true,
     74'250'000, 1920, 16},
    {"progressive_mode_never_takes_an_interlaced_record", 3, 0, 0, 0.0, true, 148'500'000, 1920,
     16},
    {"stretched_mode_takes_the_record_scaled_to_its_size", 4, 0, 0, 0.0, true, 79'810'000, 1280,
     16},
    {"rate_more_than_one_hertz_from_every_record_finds_nothing", 5, 0, 0, 0.0, false, 0, 0, 0},
    {"card_without_timings_finds_nothing", 6, 0, 0, 0.0, false, 0, 0, 0},
    {"display_without_a_size_finds_nothing", 7, 0, 0, 60.0, false, 0, 0, 0},
});

INSTANTIATE_TEST_SUITE_P(Modes, FramebufferTimingTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param._name); });

} // namespace
