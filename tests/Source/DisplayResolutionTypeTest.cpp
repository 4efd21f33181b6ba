/*
 * Checks the type codes of DisplayResolution and what setType does on each change of type. It
 * covers the key names for the codes, the preset timings of the television types, which types
 * clear the interlace bit, how GTF types rebuild from the size, the routes out of the scaled type,
 * and that unknown or unchanged codes are ignored. Entries are built over kRange or kNarrowRange,
 * and their timing, size, refresh and invalid flag are compared after each setType.
 */
#include "DisplayResolution.h"

#include "TestRanges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// VtrFreqTypeKey maps each code from 0 to kVtrFreqTypeCount - 1 to the name of its enumerator and
// returns an empty view outside that span. The assert keeps this list and the count in step.
TEST(DisplayResolutionType, KeysNameTheTypesInTheOrderOfTheirCodes) {
    const std::vector<std::string_view> keys = {
        "VtrFreqTypeAUTO",   "VtrFreqTypeRESOLUTION", "VtrFreqTypeMANUAL", "VtrFreqTypeTIMING",
        "VtrFreqTypeSCALED", "VtrFreqType480P",       "VtrFreqType720P",   "VtrFreqTypePAL",
        "VtrFreqTypeNTSC",   "VtrFreqType960I",       "VtrFreqType1080I",
    };
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(kVtrFreqTypeCount));
    for (std::int32_t code = 0; code < kVtrFreqTypeCount; ++code) {
        EXPECT_EQ(VtrFreqTypeKey(code), keys[static_cast<std::size_t>(code)]) << code;
    }
    EXPECT_TRUE(VtrFreqTypeKey(-1).empty());
    EXPECT_TRUE(VtrFreqTypeKey(kVtrFreqTypeCount).empty());
}

// Each television type installs one fixed timing, whatever the entry was before. The size becomes
// the preset's active parts, _speedEdit becomes kSpeedEditFreqH, and _invalid reflects kRange. For
// example, 720P has totals 1648 x 750, and 74.16 MHz over them is 60 Hz. PAL and NTSC run near
// 15.7 kHz, below the range.
TEST(DisplayResolutionType, TelevisionTypesInstallTheirPresetTimings) {
    // The size is that of the active parts.
    enum Scan { progressive, interlaced };
    struct Case {
        std::int32_t type;
        ZylEdidTimingLine h, v;
        Scan scan;
        std::uint32_t clock;
        float freqV;
        bool insideRange; // 30 to 70 kHz, 50 to 85 Hz
    };
    constexpr Scan p = progressive;
    constexpr Scan i = interlaced;
    const std::vector<Case> cases = {
        {VtrFreqType480P, {720, 24, 40, 96}, {480, 10, 3, 32}, p, 27'720'000, 60.0F, true},
        {VtrFreqType720P, {1280, 72, 80, 216}, {720, 3, 5, 22}, p, 74'160'000, 60.0F, true},
        {VtrFreqTypePAL, {768, 16, 72, 88}, {576, 12, 10, 27}, i, 14'750'000, 50.0F, false},
        // 808 x 15 734 Hz is 12 713 072 Hz before the rounding to 10 kHz.
        {VtrFreqTypeNTSC, {640, 16, 88, 64}, {480, 10, 10, 25}, i, 12'710'000, 59.925F, false},
        {VtrFreqType960I, {1440, 144, 104, 176}, {960, 30, 2, 59}, i, 58'720'000, 59.947F, true},
        {VtrFreqType1080I, {1920, 184, 144, 240}, {1080, 24, 2, 21}, i, 83'970'000, 59.894F, true},
    };
    for (const Case& c : cases) {
        // From a resolution entry with image sizes, from an interlaced timing and from a scaled
        // entry, the result is the same timing.
        DisplayResolution resolution(kRange, 1024, 768);
        // Image sizes are set only on the resolution start, to show that setType keeps them while
        // it replaces the timing.
        resolution._desc._extra._hSize = 400;
        resolution._desc._extra._vSize = 300;
        DisplayResolution timing(kRange, 1024, 768);
        timing.setType(VtrFreqTypeTIMING);
        // An interlaced start shows that the preset's own scan replaces any earlier interlace bit.
        timing.setInterlaced(true);
        DisplayResolution scaled(kRange, 1024, 768);
        scaled.setType(VtrFreqTypeSCALED);

        const std::vector<std::pair<const char*, DisplayResolution*>> starts = {
            {"resolution", &resolution}, {"timing", &timing}, {"scaled", &scaled}};
        for (const auto& [from, entry] : starts) {
            entry->setType(c.type);
            const std::string where = std::to_string(c.type) + " from " + from;
            EXPECT_EQ(entry->type(), c.type) << where;
            EXPECT_EQ(entry->_width, c.h._active) << where;
            EXPECT_EQ(entry->_height, c.v._active) << where;
            EXPECT_EQ(entry->_desc._h, c.h) << where;
            EXPECT_EQ(entry->_desc._v, c.v) << where;
            EXPECT_EQ(entry->_desc.IsInterlaced(), c.scan == interlaced) << where;
            EXPECT_TRUE(entry->_desc.IsValid()) << where;
            EXPECT_EQ(entry->_desc._pClock, c.clock) << where;
            EXPECT_NEAR(entry->freqV(), c.freqV, 0.0005F) << where;
            EXPECT_EQ(entry->_freqV, entry->_desc.FreqV()) << where;
            EXPECT_EQ(entry->_speedEdit, DisplayResolution::kSpeedEditFreqH) << where;
            EXPECT_EQ(entry->_invalid, !c.insideRange) << where;
        }
        // The image size stays what it was.
        EXPECT_EQ(resolution._desc._extra._hSize, 400) << c.type;
        EXPECT_EQ(resolution._desc._extra._vSize, 300) << c.type;
    }
}

// Automatic, resolution, manual and scaled all clear the interlace bit that PAL set. The timing
// type keeps the PAL timing as it stands, takes its size from it and checks it against the range.
TEST(DisplayResolutionType, ProgressiveTypesClearTheInterlaceBitAndTheTimingTypeKeepsIt) {
    for (const std::int32_t type :
         {VtrFreqTypeAUTO, VtrFreqTypeRESOLUTION, VtrFreqTypeMANUAL, VtrFreqTypeSCALED}) {
        DisplayResolution entry(kRange, 1024, 768);
        entry.setType(VtrFreqTypePAL);
        entry.setType(type);
        EXPECT_FALSE(entry._desc.IsInterlaced()) << type;
    }

    DisplayResolution entry(kRange, 1024, 768);
    entry.setType(VtrFreqTypePAL);
    const ZylEdidDesc pal = entry._desc;
    entry.setType(VtrFreqTypeTIMING);
    EXPECT_TRUE(entry._desc.IsInterlaced());
    EXPECT_EQ(entry._desc._h, pal._h);
    EXPECT_EQ(entry._desc._v, pal._v);
    EXPECT_EQ(entry._desc._pClock, pal._pClock);
    EXPECT_EQ(entry._width, 768U);
    EXPECT_EQ(entry._height, 576U);
    EXPECT_TRUE(entry._invalid); // 15.6 kHz is below the range
}

// Going from 720P to RESOLUTION keeps the preset's 1280 x 720 and builds the GTF timing at 60 Hz.
// AUTO then keeps the width and derives the height 960 from the range's ratio.
TEST(DisplayResolutionType, GtfTypesRecomputeTheirTimingFromTheSize) {
    DisplayResolution entry(kRange, 1024, 768);
    entry.setType(VtrFreqType720P);
    entry.setType(VtrFreqTypeRESOLUTION);
    EXPECT_EQ(entry._width, 1280U);
    EXPECT_EQ(entry._height, 720U);
    EXPECT_EQ(entry._freqV, kRange.GtfInRange(1280, 720, 60).FreqV());
    entry.setType(VtrFreqTypeAUTO);
    EXPECT_EQ(entry._height, 960U);
    EXPECT_FALSE(entry._invalid);
}

TEST(DisplayResolutionType, LeavingScaledForResolutionPassesThroughManual) {
    // On the way through the manual type the entry gets the GTF timing at the lower end of its
    // window; the resolution type then finds the window too narrow and keeps that timing.
    DisplayResolution entry(kNarrowRange, 1024, 768);
    // kNarrowRange leaves this size no usable window, so the constructor gives no valid timing.
    // After the detour the timing is valid, though the entry still is not.
    ASSERT_FALSE(entry._desc.IsValid());
    entry.setType(VtrFreqTypeSCALED);
    entry.setType(VtrFreqTypeRESOLUTION);
    EXPECT_EQ(entry.type(), VtrFreqTypeRESOLUTION);
    EXPECT_TRUE(entry._invalid);
    EXPECT_EQ(entry.freqV(), 0.0F);
    const ZylEdidRange::RefreshWindow window =
        kNarrowRange.RefreshLimits(1024, 768, ZylEdidRange::kSearchClockLimit);
    const ZylEdidDesc lowest = kNarrowRange.GtfInRange(1024, 768, window._lo);
    ASSERT_TRUE(lowest.IsValid());
    EXPECT_TRUE(entry._desc.IsValid());
    EXPECT_EQ(entry._desc._h, lowest._h);
    EXPECT_EQ(entry._desc._v, lowest._v);
    EXPECT_EQ(entry._desc._pClock, lowest._pClock);
}

// Going from SCALED to TIMING after the timing was cleared rebuilds the GTF timing at the last
// stored refresh, 75 Hz. That gives totals 1360 x 802 and 81.8 MHz, the same as a manual entry at
// 75 Hz.
TEST(DisplayResolutionType, LeavingScaledForTimingTakesTheGtfTimingOfTheLastRefresh) {
    DisplayResolution entry(kRange, 1024, 768);
    entry.setType(VtrFreqTypeMANUAL);
    entry.setFreqV(75);
    entry.setType(VtrFreqTypeSCALED);
    entry._desc.Clear();
    entry.setType(VtrFreqTypeTIMING);
    EXPECT_EQ(entry.type(), VtrFreqTypeTIMING);
    EXPECT_FALSE(entry._invalid);
    EXPECT_EQ(entry._desc._h, (ZylEdidTimingLine{1024, 56, 112, 168}));
    EXPECT_EQ(entry._desc._v, (ZylEdidTimingLine{768, 1, 3, 30}));
    EXPECT_EQ(entry._desc._pClock, 81'800'000U);
}

// setType ignores the current code and any code outside 0 to kVtrFreqTypeCount - 1. The
// out-of-range 90 Hz manual refresh and the invalid flag stay as they were.
TEST(DisplayResolutionType, SettingTheCurrentTypeOrAnUnknownCodeChangesNothing) {
    DisplayResolution entry(kRange, 1024, 768);
    entry.setType(VtrFreqTypeMANUAL);
    entry._freqV = 90;
    entry.recompute(false);
    ASSERT_TRUE(entry._invalid);
    for (const std::int32_t code :
         std::vector<std::int32_t>{VtrFreqTypeMANUAL, -1, kVtrFreqTypeCount, 42}) {
        entry.setType(code);
        EXPECT_EQ(entry.type(), VtrFreqTypeMANUAL) << code;
        EXPECT_EQ(entry._freqV, 90.0F) << code;
        EXPECT_TRUE(entry._invalid) << code;
    }
}

} // namespace
