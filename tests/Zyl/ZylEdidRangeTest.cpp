/*
 * Checks ZylEdidRange, a monitor's limits of line rate, refresh and pixel clock together with an
 * aspect ratio. The tests cover resetting, ratio reduction, heights from widths, whether a timing
 * lies inside, and the window of refresh rates each size fits in. Most tests start from
 * ExampleRange and build timings with SetGtf through Gtf, so each expectation is a GTF timing
 * judged against 30 to 70 kHz, 50 to 85 Hz and 160 MHz. ClassifyGtf and RefreshLimits also take a
 * caller's clock limit, and _pMaxIgnore turns the clock test off.
 */
#include "ZylEdidRange.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The range of the resolution list's examples: 30 to 70 kHz, 50 to 85 Hz, 160 MHz, 4:3.
ZylEdidRange ExampleRange() {
    // Line rates and clock are set in hertz: 30'000 stands for 30 kHz and 160'000'000 for 160 MHz.
    ZylEdidRange range;
    range._hMin = 30'000;
    range._hMax = 70'000;
    range._vMin = 50;
    range._vMax = 85;
    range._pMaxConnection = 160'000'000.0F;
    return range;
}

// Uses EXPECT because the helper returns a value. A failed SetGtf is recorded, and the caller goes
// on with whatever desc holds.
ZylEdidDesc Gtf(std::uint32_t width, std::uint32_t height, float refresh) {
    ZylEdidDesc desc;
    EXPECT_EQ(desc.SetGtf(width, height, refresh), ZylEdidDesc::kGtfDone);
    return desc;
}

TEST(ZylEdidRange, ResetRangeGivesAnEmptyRangeWithTheExtra) {
    // Every field is first moved away from its reset value, so each check below proves that
    // ResetRange wrote it.
    ZylEdidRange range = ExampleRange();
    range._defaultFreqV = 75;
    range._stepH = 1;
    range._pMaxIgnore = 1;
    range._isDigital = true;
    range.SetRatio(16, 9, false);
    ZylEdidDescExtra extra;
    extra._hSize = 300;
    extra._timingFlags = 0x18;
    range.ResetRange(extra);

    // An empty range has its minimum above its maximum, so no line rate or refresh can lie inside.
    EXPECT_EQ(range._hMin, 2147483648.0F);
    EXPECT_EQ(range._hMax, 0.0F);
    EXPECT_EQ(range._vMin, 2147483648.0F);
    EXPECT_EQ(range._vMax, 0.0F);
    EXPECT_EQ(range._pMaxConnection, 0.0F);
    EXPECT_EQ(range._defaultFreqV, 60.0F);
    EXPECT_EQ(range._flags, 0);
    EXPECT_EQ(range._stepH, 8);
    EXPECT_EQ(range._pMaxIgnore, 0);
    EXPECT_FALSE(range._isDigital);
    EXPECT_EQ(range._ratioX, 4U);
    EXPECT_EQ(range._ratioY, 3U);
    EXPECT_EQ(range._extra, extra);

    // Without an argument the extra is cleared, whereas the call above kept the one passed in.
    range.ResetRange();
    EXPECT_EQ(range._extra, ZylEdidDescExtra{});
}

TEST(ZylEdidRange, SetRatioReducesAnalogueRatiosAndNames8To5As16To10) {
    struct Case {
        std::uint32_t x, y;
        bool reduce;
        bool digital;
        std::uint32_t ratioX, ratioY;
    };
    // 40:30 divides by 10 to 4:3, and 48:30 divides by 6 to 8:5, which is then named 16:10. Ratios
    // with no common factor (47:30, 34:27) or a zero part stay as given. Nothing is reduced when
    // reduce is false or the display is digital.
    const std::vector<Case> cases = {
        {40, 30, true, false, 4, 3},
        {48, 30, true, false, 16, 10},
        {32, 18, true, false, 16, 9},
        {47, 30, true, false, 47, 30},
        {1, 1, true, false, 1, 1},
        {8, 5, true, false, 16, 10},
        {16, 10, true, false, 16, 10},
        {34, 27, true, false, 34, 27},
        {1, 255, true, false, 1, 255},
        {0, 0, true, false, 0, 0},
        {60, 0, true, false, 60, 0},
        {48, 30, false, false, 48, 30},
        // A digital display keeps its native size.
        {41, 26, true, true, 41, 26},
        {48, 30, true, true, 48, 30},
        {1280, 854, false, true, 1280, 854},
    };
    for (const Case& c : cases) {
        ZylEdidRange range;
        range._isDigital = c.digital;
        range.SetRatio(c.x, c.y, c.reduce);
        EXPECT_EQ(range._ratioX, c.ratioX) << c.x << ":" << c.y;
        EXPECT_EQ(range._ratioY, c.ratioY) << c.x << ":" << c.y;
    }
}

TEST(ZylEdidRange, HeightForWidthFollowsTheRatio) {
    struct Case {
        std::uint32_t ratioX, ratioY;
        std::uint32_t width;
        std::uint32_t height;
    };
    // Heights follow width * ratioY / ratioX. For example, 1680 * 10 / 16 = 1050, and 1366 * 9 /
    // 16 = 768.375 gives 768.
    const std::vector<Case> cases = {
        {4, 3, 1024, 768},
        {16, 10, 1680, 1050},
        {16, 9, 1366, 768},
        {5, 4, 1280, 1024},
        {4, 3, 32, 24},
        {4, 3, 0, 0},
        {1280, 854, 1280, 854},
        // A ratio with a zero part (no image size reported) counts as 4:3.
        {0, 0, 32, 24},
        {0, 0, 1024, 768},
        {16, 0, 1024, 768},
        {0, 9, 1024, 768},
        // Heights beyond 32 bits saturate.
        {1, 255, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        ZylEdidRange range;
        // reduce is false so that each ratio is used exactly as listed.
        range.SetRatio(c.ratioX, c.ratioY, false);
        EXPECT_EQ(range.HeightForWidth(c.width), c.height)
            << c.ratioX << ":" << c.ratioY << " at " << c.width;
    }
}

TEST(ZylEdidRange, ContainsTestsRefreshLineRateAndClock) {
    struct Case {
        const char* name;
        ZylEdidDesc desc;
        std::uint8_t pMaxIgnore;
        bool contains;
    };
    // An inside timing with only its valid flag cleared. It must fail on the flag alone, even with
    // the clock test off.
    ZylEdidDesc invalid = Gtf(1024, 768, 60);
    invalid._valid = false;
    // Apart from the invalid pair, each case breaks exactly the one limit its name gives.
    const std::vector<Case> cases = {
        {"inside", Gtf(1024, 768, 60), 0, true},
        {"refresh below", Gtf(1024, 768, 45), 0, false},
        {"refresh above", Gtf(800, 600, 90), 0, false},
        {"line rate below", Gtf(640, 480, 55), 0, false},
        {"line rate above", Gtf(1600, 1200, 60), 0, false},
        {"clock above", Gtf(1920, 1080, 60), 0, false},
        {"not valid", invalid, 0, false},
        {"not valid, clock ignored", invalid, 1, false},
    };
    const ZylEdidRange example = ExampleRange();
    for (const Case& c : cases) {
        ZylEdidRange range = example;
        range._pMaxIgnore = c.pMaxIgnore;
        EXPECT_EQ(range.Contains(c.desc), c.contains) << c.name;
    }
}

TEST(ZylEdidRange, ContainsAcceptsAnyClockWhenTheLimitIsIgnored) {
    ZylEdidRange range = ExampleRange();
    // With the line-rate ceiling raised out of the way, 1920x1440 at 60 Hz fails on the clock
    // alone.
    range._hMax = 1e9F;
    ZylEdidDesc desc = Gtf(1920, 1440, 60);
    EXPECT_FALSE(range.Contains(desc));
    range._pMaxIgnore = 1;
    EXPECT_TRUE(range.Contains(desc));
    desc._pClock = 0xFFFFFFFF;
    // A larger clock on the same totals raises the refresh far above 85 Hz, so _vMax is lifted to
    // keep the refresh test from failing.
    range._vMax = 1e9F;
    EXPECT_TRUE(range.Contains(desc));
}

TEST(ZylEdidRange, GtfInRangeCarriesTheRangesExtraOrIsCleared) {
    ZylEdidRange range = ExampleRange();
    ZylEdidDescExtra extra;
    extra._hSize = 320;
    extra._vSize = 240;
    extra._timingFlags = 0x18;
    range._extra = extra;

    // The timing inside the range carries the range's extra, with the same lines as plain GTF and
    // a 64.11 MHz clock.
    const ZylEdidDesc fits = range.GtfInRange(1024, 768, 60);
    EXPECT_TRUE(fits.IsValid());
    EXPECT_EQ(fits._extra, extra);
    EXPECT_EQ(fits._h, Gtf(1024, 768, 60)._h);
    EXPECT_EQ(fits._pClock, 64'110'000U);

    // 40 Hz lies below the range, 100 Hz above it, and 0 Hz gives no timing. Each comes back
    // invalid, with no clock and empty lines but the range's extra still attached.
    for (const float refresh : {40.0F, 100.0F, 0.0F}) {
        const ZylEdidDesc outside = range.GtfInRange(1024, 768, refresh);
        EXPECT_FALSE(outside.IsValid()) << refresh;
        EXPECT_EQ(outside._pClock, 0U) << refresh;
        EXPECT_EQ(outside._h, ZylEdidTimingLine{}) << refresh;
        EXPECT_EQ(outside._extra, extra) << refresh;
    }
}

TEST(ZylEdidRange, ClassifyGtfTellsWhichSideOfTheRangeATimingFalls) {
    struct Case {
        std::uint32_t width, height;
        float refresh;
        float clockLimit;
        std::uint8_t pMaxIgnore;
        ZylEdidRange::GtfFit fit;
    };
    const std::vector<Case> cases = {
        {1024, 768, 60, 4e8F, 0, ZylEdidRange::kGtfFits},
        {1024, 768, 45, 4e8F, 0, ZylEdidRange::kGtfTooLow},
        {1024, 768, 90, 4e8F, 0, ZylEdidRange::kGtfTooHigh},
        // Line rate: 640 x 480 at 55 Hz is below 30 kHz, 1920 x 1440 at 60 Hz above 70 kHz.
        {640, 480, 55, 4e8F, 0, ZylEdidRange::kGtfTooLow},
        {1920, 1440, 60, 4e8F, 0, ZylEdidRange::kGtfTooHigh},
        // The clock limit passed in, not the range's own, decides; unless ignored.
        {1600, 1200, 55, 1e8F, 0, ZylEdidRange::kGtfTooHigh},
        {1600, 1200, 55, 1e8F, 1, ZylEdidRange::kGtfFits},
        {1600, 1200, 55, 4e8F, 0, ZylEdidRange::kGtfFits},
        // No timing at all counts as too low; a clock beyond the GTF's limit as too high.
        {1024, 768, 0, 4e8F, 0, ZylEdidRange::kGtfTooLow},
        {4000, 3000, 120, 4e8F, 1, ZylEdidRange::kGtfTooHigh},
        {1024, 768, 5000, 4e8F, 0, ZylEdidRange::kGtfTooHigh},
    };
    for (const Case& c : cases) {
        ZylEdidRange range = ExampleRange();
        range._pMaxIgnore = c.pMaxIgnore;
        // The clock limit passed here is separate from the range's _pMaxConnection of 160 MHz.
        EXPECT_EQ(range.ClassifyGtf(c.width, c.height, c.refresh, c.clockLimit), c.fit)
            << c.width << "x" << c.height << "@" << c.refresh;
    }
}

TEST(ZylEdidRange, RefreshLimitsFindTheWindowOfEachSize) {
    struct Case {
        std::uint32_t width, height;
        float lo, hi;
    };
    const std::vector<Case> cases = {
        // Bounded below by 50 Hz and above by the 70 kHz line rate.
        {1600, 1200, 50.001F, 56.474F},
        // Bounded by the refresh at both ends.
        {1024, 768, 50.0F, 84.998F},
        // Fits nowhere: above 70 kHz at every refresh from 50 Hz.
        {1920, 1440, 0, 0},
        // Below 30 kHz at every refresh up to 85 Hz.
        {320, 200, 0, 0},
    };
    const ZylEdidRange range = ExampleRange();
    for (const Case& c : cases) {
        const auto [lo, hi] =
            range.RefreshLimits(c.width, c.height, ZylEdidRange::kSearchClockLimit);
        // Each end must agree to within 1 mHz, since the window's ends come from a numeric search.
        EXPECT_NEAR(lo, c.lo, 0.001F) << c.width << "x" << c.height;
        EXPECT_NEAR(hi, c.hi, 0.001F) << c.width << "x" << c.height;
    }
}

TEST(ZylEdidRange, RefreshLimitsSearchTheWholeRefreshRange) {
    // With line rate and clock out of the way, the window spans the range's refresh limits.
    ZylEdidRange range;
    // A line rate from 1 Hz to 10 MHz and a 1 GHz clock leave only the refresh limits binding.
    range._hMin = 1;
    range._hMax = 1e7F;
    range._vMin = 50;
    range._vMax = 85;
    range._pMaxConnection = 1e9F;
    const auto [lo, hi] = range.RefreshLimits(1024, 768, ZylEdidRange::kSearchClockLimit);
    // Both ends land inside 50 to 85 Hz, at most 0.01 Hz in from each limit.
    EXPECT_GE(lo, 50.0F);
    EXPECT_LT(lo, 50.01F);
    EXPECT_LE(hi, 85.0F);
    EXPECT_GT(hi, 84.99F);
    // Every refresh in the window gives a fitting timing, the ends included.
    for (const float refresh : {lo, (lo + hi) / 2, hi}) {
        EXPECT_EQ(range.ClassifyGtf(1024, 768, refresh, ZylEdidRange::kSearchClockLimit),
                  ZylEdidRange::kGtfFits)
            << refresh;
    }
}

TEST(ZylEdidRange, RefreshLimitsHonourTheClockLimitUnlessIgnored) {
    ZylEdidRange range = ExampleRange();
    // Raising the line-rate ceiling to 200 kHz leaves the 100 MHz clock as the only ceiling.
    range._hMax = 200'000;
    range._pMaxConnection = 100'000'000.0F;
    // 1280 x 1024 needs about 109 MHz at 60 Hz: only lower rates stay below 100 MHz.
    const auto limited = range.RefreshLimits(1280, 1024, ZylEdidRange::kSearchClockLimit);
    EXPECT_GT(limited._lo, 50.0F);
    EXPECT_LT(limited._hi, 60.0F);
    // Even the window's top refresh still needs no more than 100 MHz.
    EXPECT_LE(Gtf(1280, 1024, limited._hi)._pClock, 100'000'000U);
    // A lower clock limit from the caller wins over the range's.
    const auto callerLimited = range.RefreshLimits(1280, 1024, 90'000'000.0F);
    EXPECT_LT(callerLimited._hi, limited._hi);

    range._pMaxIgnore = 1;
    // With the clock ignored, the top returns to about 85 Hz, the refresh limit.
    const auto unlimited = range.RefreshLimits(1280, 1024, ZylEdidRange::kSearchClockLimit);
    EXPECT_NEAR(unlimited._hi, 85.0F, 0.01F);
    EXPECT_GT(unlimited._hi, limited._hi);
}

TEST(ZylEdidRange, SearchRefreshGivesNothingOnAnEmptyRange) {
    // A default-built range has no limits set. SearchRefresh gives 0 for either value of its flag,
    // and the window comes back as 0 to 0.
    const ZylEdidRange empty;
    EXPECT_EQ(empty.SearchRefresh(1024, 768, false, ZylEdidRange::kSearchClockLimit), 0.0F);
    EXPECT_EQ(empty.SearchRefresh(1024, 768, true, ZylEdidRange::kSearchClockLimit), 0.0F);
    const auto window = empty.RefreshLimits(1024, 768, ZylEdidRange::kSearchClockLimit);
    EXPECT_EQ(window._lo, 0.0F);
    EXPECT_EQ(window._hi, 0.0F);
}

} // namespace
