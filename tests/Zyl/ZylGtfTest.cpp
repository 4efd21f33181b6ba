/*
 * Exercises the GTF timing generator of the EDID descriptor. SetGtf takes a width, height and
 * refresh, fills the horizontal and vertical timing lines and the pixel clock, sets the valid flag
 * and returns a result code. The tests compare exact values for common modes, width rounding to
 * 8-pixel cells, an untouched extra block, refusal near the clock limit with the old timing kept,
 * rejection of unusable refresh values, and invariants over a grid of sizes and rates. Show
 * formats a line for failure messages.
 */
#include "ZylEdidDesc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using Line = ZylEdidTimingLine;

std::string Show(const Line& l) {
    // The order is active, front porch, sync, back porch, as in the expected Line values below.
    return std::to_string(l._active) + "," + std::to_string(l._fp) + "," + std::to_string(l._sync) +
           "," + std::to_string(l._bp);
}

TEST(ZylGtf, SetGtfGivesTheWorksheetTimingsOfCommonSizes) {
    struct Case {
        std::uint32_t width, height;
        float refresh;
        Line h;
        Line v;
        std::uint32_t clock;
    };
    // For 1024 x 768 at 75 the totals are 1024+56+112+168 = 1360 and 768+1+3+30 = 802; 81 800 000
    // / 1360 = 60 147 Hz and 60 147 / 802 = 74.996 Hz, the rates checked in the next test.
    const std::vector<Case> cases = {
        {1024, 768, 75, {1024, 56, 112, 168}, {768, 1, 3, 30}, 81'800'000},
        {640, 480, 60, {640, 16, 64, 80}, {480, 1, 3, 13}, 23'860'000},
        {1280, 1024, 85, {1280, 96, 136, 232}, {1024, 1, 3, 47}, 159'360'000},
        {1920, 1080, 60, {1920, 120, 208, 328}, {1080, 1, 3, 34}, 172'800'000},
    };
    for (const Case& c : cases) {
        ZylEdidDesc desc;
        EXPECT_EQ(desc.SetGtf(c.width, c.height, c.refresh), ZylEdidDesc::kGtfDone);
        EXPECT_TRUE(desc.IsValid());
        EXPECT_EQ(desc._h, c.h) << c.width << "x" << c.height << ": " << Show(desc._h);
        EXPECT_EQ(desc._v, c.v) << c.width << "x" << c.height << ": " << Show(desc._v);
        EXPECT_EQ(desc._pClock, c.clock) << c.width << "x" << c.height;
    }
}

TEST(ZylGtf, SetGtf1024x768At75HasItsNominalRates) {
    ZylEdidDesc desc;
    ASSERT_EQ(desc.SetGtf(1024, 768, 75), ZylEdidDesc::kGtfDone);
    EXPECT_NEAR(desc.FreqV(), 74.996F, 0.0005F);
    EXPECT_NEAR(desc.FreqH(), 60'147.0F, 0.5F);
}

TEST(ZylGtf, SetGtfRoundsTheWidthToWholeCharacterCells) {
    struct Case {
        std::uint32_t width, height;
        std::uint32_t hActive, vActive;
    };
    // The width goes to the nearest multiple of 8, with a tie rounding up: 1366 and 1364 (170.5
    // cells) give 1368, and 1363 gives 1360. 3 rounds to 0 and is raised to one 8-pixel cell.
    const std::vector<Case> cases = {
        {1366, 768, 1368, 768},
        {1364, 768, 1368, 768},
        {1363, 768, 1360, 768},
        // At least one cell and one line.
        {0, 0, 8, 1},
        {3, 1, 8, 1},
    };
    for (const Case& c : cases) {
        ZylEdidDesc desc;
        ASSERT_EQ(desc.SetGtf(c.width, c.height, 60), ZylEdidDesc::kGtfDone) << c.width;
        EXPECT_EQ(desc._h._active, c.hActive) << c.width;
        EXPECT_EQ(desc._v._active, c.vActive) << c.width;
    }
}

TEST(ZylGtf, SetGtfLeavesTheExtraAlone) {
    ZylEdidDesc desc;
    ZylEdidDescExtra extra;
    extra._hSize = 520;
    extra._vSize = 320;
    extra._hBorder = 3;
    // This is an arbitrary flag pattern; any value must survive SetGtf unchanged after Clear
    // installs the extra block.
    extra._timingFlags = 0x1E;
    desc.Clear(extra);
    ASSERT_EQ(desc.SetGtf(1680, 1050, 60), ZylEdidDesc::kGtfDone);
    EXPECT_EQ(desc._extra, extra);
}

TEST(ZylGtf, SetGtfRefusesClocksFromThe16BitClockFieldsLimitOn) {
    struct Case {
        std::uint32_t width, height;
        float refresh;
    };
    const std::vector<Case> cases = {
        {4000, 3000, 120},
        {4096, 4096, 60},
        {0xFFFFFFFF, 1080, 60},
        {1920, 0xFFFFFFFF, 60},
    };
    for (const Case& c : cases) {
        ZylEdidDesc desc;
        ASSERT_EQ(desc.SetGtf(640, 480, 60), ZylEdidDesc::kGtfDone);
        // The copy is taken after a valid 640 x 480 timing, so the refused call is shown to clear
        // only the valid flag.
        const ZylEdidDesc before = desc;
        EXPECT_EQ(desc.SetGtf(c.width, c.height, c.refresh), ZylEdidDesc::kGtfClockTooHigh)
            << c.width << "x" << c.height;
        EXPECT_FALSE(desc.IsValid());
        // Nothing but the valid flag changes.
        EXPECT_EQ(desc._h, before._h);
        EXPECT_EQ(desc._v, before._v);
        EXPECT_EQ(desc._pClock, before._pClock);
    }
}

TEST(ZylGtf, SetGtfAcceptsClocksJustBelowTheLimit) {
    // Searching the refresh at which 2560 x 1600 crosses the limit: just below it the timing is
    // made and its clock is below 655 330 000 Hz.
    float lo = 60;
    float hi = 200;
    // Sixty halvings of [60, 200] shrink the interval below float resolution, and lo only moves to
    // accepted rates, so it ends at the highest accepted refresh.
    for (int i = 0; i < 60; ++i) {
        const float mid = (lo + hi) / 2;
        ZylEdidDesc desc;
        if (desc.SetGtf(2560, 1600, mid) == ZylEdidDesc::kGtfDone) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    ZylEdidDesc desc;
    ASSERT_EQ(desc.SetGtf(2560, 1600, lo), ZylEdidDesc::kGtfDone);
    EXPECT_LT(desc._pClock, ZylEdidDesc::kGtfClockLimit);
    // The clock is a multiple of 10 kHz, so within 20 000 Hz means one of the last two steps below
    // the limit.
    EXPECT_GE(desc._pClock, ZylEdidDesc::kGtfClockLimit - 20'000);
}

TEST(ZylGtf, SetGtfReportsRefreshRatesThatAdmitNoTiming) {
    struct Case {
        float refresh;
        ZylEdidDesc::GtfResult result;
    };
    // Infinity counts as no clock while the largest finite float counts as too high, so the two
    // codes split at the float range.
    const std::vector<Case> cases = {
        {0.0F, ZylEdidDesc::kGtfNoClock},
        {-60.0F, ZylEdidDesc::kGtfNoClock},
        {std::numeric_limits<float>::quiet_NaN(), ZylEdidDesc::kGtfNoClock},
        {std::numeric_limits<float>::infinity(), ZylEdidDesc::kGtfNoClock},
        {std::numeric_limits<float>::denorm_min(), ZylEdidDesc::kGtfNoClock},
        // 1 / 550 µs: no time is left beside the minimum vertical sync and back porch.
        {1818.19F, ZylEdidDesc::kGtfClockTooHigh},
        {5000.0F, ZylEdidDesc::kGtfClockTooHigh},
        {std::numeric_limits<float>::max(), ZylEdidDesc::kGtfClockTooHigh},
    };
    for (const Case& c : cases) {
        ZylEdidDesc desc;
        EXPECT_EQ(desc.SetGtf(1024, 768, c.refresh), c.result) << c.refresh;
        EXPECT_FALSE(desc.IsValid()) << c.refresh;
    }
}

// At line rates below about 14 kHz the sync (8 % of the line) and the smallest front porch fill
// the whole GTF blanking; the back porch then keeps one character cell.
TEST(ZylGtf, SetGtfKeepsABackPorchOfOneCellAtVeryLowLineRates) {
    struct Case {
        std::uint32_t width, height;
        float refresh;
    };
    const std::vector<Case> cases = {
        {1024, 200, 30},
        {1920, 100, 50},
        {640, 240, 25},
    };
    for (const Case& c : cases) {
        ZylEdidDesc desc;
        ASSERT_EQ(desc.SetGtf(c.width, c.height, c.refresh), ZylEdidDesc::kGtfDone);
        // This confirms each case lies in the low line-rate regime; the back porch is then exactly
        // one cell, the front porch at least one, and blanking stays under the active width.
        EXPECT_LT(desc.FreqH(), 14'000.0F) << c.width << "x" << c.height;
        EXPECT_EQ(desc._h._bp, 8U) << Show(desc._h);
        EXPECT_GE(desc._h._fp, 8U) << Show(desc._h);
        EXPECT_LT(desc._h.Total(), 2 * desc._h._active) << Show(desc._h);
    }
}

// Over the sizes and rates a display list offers, every GTF timing is whole: porches and sync in
// character cells, at least one cell each, and a refresh within a small fraction of the request.
TEST(ZylGtf, SetGtfTimingsAreConsistentAcrossSizesAndRates) {
    // With 9 widths and 10 rates at 4:3 heights, large sizes at high rates exceed the clock limit;
    // those are skipped, and every other result must be Done.
    const std::vector<std::uint32_t> widths = {640, 800, 1024, 1152, 1280, 1366, 1600, 1920, 2048};
    const std::vector<float> rates = {50, 56, 60, 67, 70, 72, 75, 85, 100, 120};
    for (const std::uint32_t width : widths) {
        for (const float rate : rates) {
            const std::uint32_t height = width * 3 / 4;
            ZylEdidDesc desc;
            const auto result = desc.SetGtf(width, height, rate);
            if (result == ZylEdidDesc::kGtfClockTooHigh) {
                continue;
            }
            ASSERT_EQ(result, ZylEdidDesc::kGtfDone) << width << "@" << rate;
            for (const std::uint32_t part : {desc._h._fp, desc._h._sync, desc._h._bp}) {
                EXPECT_EQ(part % 8, 0U) << width << "@" << rate << ": " << Show(desc._h);
                EXPECT_GE(part, 8U) << width << "@" << rate << ": " << Show(desc._h);
            }
            // Horizontal blanking is a multiple of 16 pixels, two cells, on top of each part being
            // a whole cell.
            EXPECT_EQ((desc._h.Total() - desc._h._active) % 16, 0U) << Show(desc._h);
            EXPECT_EQ(desc._v._fp, 1U);
            EXPECT_EQ(desc._v._sync, 3U);
            EXPECT_EQ(desc._pClock % 10'000, 0U);
            EXPECT_NEAR(desc.FreqV(), rate, rate * 0.002F) << width << "@" << rate;
            // The vertical sync and back porch last at least 550 µs, less one line of rounding.
            const float syncAndBackPorch =
                static_cast<float>(desc._v._sync + desc._v._bp + 1) / desc.FreqH();
            EXPECT_GE(syncAndBackPorch, 550e-6F) << width << "@" << rate;
        }
    }
}

} // namespace
