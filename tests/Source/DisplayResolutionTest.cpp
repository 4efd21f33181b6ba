/*
 * Exercises DisplayResolution, an entry that pairs a size, a refresh and a ZylEdidDesc timing with
 * a pointer to a ZylEdidRange, through its constructors, recompute, the setters and copyAsNew.
 * Each test builds an entry against kRange or kNarrowRange from TestRanges.h, changes its type,
 * refresh or timing, and checks the derived width, height, refresh, pixel clock and invalid flag.
 * Expected timings are mostly taken from the range's own GtfInRange and RefreshLimits, so the
 * tests pin the entry's choices rather than the GTF arithmetic. The range is held by pointer, so a
 * test that edits a local range copy sees the change at the next recompute or copyAsNew.
 */
#include "DisplayResolution.h"

#include "TestRanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// VESA DMT 1024 x 768 at 60 Hz: 65 MHz, negative syncs.
ZylEdidDesc Dmt1024x768At60() {
    // A fixed timing for timing-type entries; _valid is set by hand because nothing here computes
    // it.
    ZylEdidDesc desc;
    // Set takes active, front porch, sync and back porch in the order Show prints them, giving
    // totals of 1344 pixels and 806 lines, so 65 MHz is about 60.004 Hz and 48.36 kHz.
    desc._h.Set(1024, 24, 136, 160);
    desc._v.Set(768, 3, 6, 29);
    desc._pClock = 65'000'000;
    desc._valid = true;
    return desc;
}

// Formats a timing line for failure messages in the same four-field order as the brace
// initializers used in the expectations.
std::string Show(const ZylEdidTimingLine& l) {
    return std::to_string(l._active) + "," + std::to_string(l._fp) + "," + std::to_string(l._sync) +
           "," + std::to_string(l._bp);
}

// The defaults pinned here are the starting point of the setter tests below that build from
// DisplayResolution(kRange) and then call setTiming.
TEST(DisplayResolution, ARangeAloneGivesTheInitialValuesWithoutRecomputing) {
    const DisplayResolution entry(kRange);
    EXPECT_EQ(entry._range, &kRange);
    EXPECT_FALSE(entry._desc.IsValid());
    EXPECT_EQ(entry._desc._pClock, 0U);
    EXPECT_EQ(entry._desc._extra, ZylEdidDescExtra{});
    EXPECT_EQ(entry._width, 0U);
    EXPECT_EQ(entry._height, 0U);
    EXPECT_EQ(entry.type(), VtrFreqTypeAUTO);
    EXPECT_EQ(entry._speedEdit, 7);
    EXPECT_EQ(entry._freqV, 0.0F);
    EXPECT_FALSE(entry._disabled);
    // An automatic entry of width 0 would be invalid once recomputed.
    EXPECT_FALSE(entry._invalid);
}

// An automatic entry gets only a width; the height comes from the range's ratio and the refresh
// from the range's default. The totals 1344 x 795 at 64 110 000 Hz give about 60.001 Hz, and freqV
// reports that timing's own rate.
TEST(DisplayResolution, AutomaticEntryTakesItsHeightFromTheRatioAndTheDefaultRefresh) {
    const DisplayResolution entry(kRange, 1024);
    EXPECT_EQ(entry.type(), VtrFreqTypeAUTO);
    EXPECT_EQ(entry._height, 768U);
    EXPECT_FALSE(entry._invalid);
    EXPECT_EQ(entry._desc._h, (ZylEdidTimingLine{1024, 56, 104, 160})) << Show(entry._desc._h);
    EXPECT_EQ(entry._desc._v, (ZylEdidTimingLine{768, 1, 3, 23})) << Show(entry._desc._v);
    EXPECT_EQ(entry._desc._pClock, 64'110'000U);
    EXPECT_NEAR(entry.freqV(), 60.001F, 0.0005F);
    EXPECT_EQ(entry.freqV(), entry._desc.FreqV());
}

// The entry keeps the range by pointer, so SetRatio on the local copy takes effect at the next
// recompute without rebuilding the entry: 1280 at 16:10 gives 800, at 5:4 gives 1024.
TEST(DisplayResolution, AutomaticEntryFollowsAChangedRatio) {
    ZylEdidRange wide = kRange;
    wide.SetRatio(16, 10, false);
    DisplayResolution entry(wide, 1280);
    EXPECT_EQ(entry._height, 800U);
    wide.SetRatio(5, 4, false);
    // The height is derived again from the new ratio, and the vertical active part of the timing
    // follows it.
    entry.recompute(false);
    EXPECT_EQ(entry._height, 1024U);
    EXPECT_EQ(entry._desc._v._active, 1024U);
}

// Resolution entries are given both sizes, and their refresh is the range default moved inside the
// window RefreshLimits finds for that size. 1024 x 768 fits roughly 50 to 85 Hz, so 60 is kept.
// 1600 x 1200 tops out at 56.474 Hz, so 56.274 is used. 1920 x 1440 has no window and is invalid
// with refresh 0.
TEST(DisplayResolution, ResolutionEntriesGetTheDefaultRefreshKeptInsideTheirWindow) {
    struct Case {
        std::uint32_t width, height;
        float lo, hi;    // the window of refresh rates at which the size fits
        float preferred; // 0: no usable refresh
    };
    const std::vector<Case> cases = {
        {1024, 768, 50.000, 84.998, 60.0F},
        // Bounded by the 70 kHz line rate: the upper end less 0.2 Hz.
        {1600, 1200, 50.001, 56.474, 56.274F},
        {1920, 1440, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const DisplayResolution entry(kRange, c.width, c.height);
        const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height);
        const ZylEdidRange::RefreshWindow window =
            kRange.RefreshLimits(c.width, c.height, ZylEdidRange::kSearchClockLimit);
        EXPECT_NEAR(window._lo, c.lo, 0.0005F) << where;
        EXPECT_NEAR(window._hi, c.hi, 0.0005F) << where;
        EXPECT_EQ(entry.type(), VtrFreqTypeRESOLUTION) << where;
        EXPECT_EQ(entry._height, c.height) << where;
        EXPECT_NEAR(entry.preferredFreqV(), c.preferred, 0.0005F) << where;
        // Without a window the entry holds no usable timing and its refresh reads 0, so the timing
        // comparisons are skipped.
        if (c.preferred == 0) {
            EXPECT_TRUE(entry._invalid) << where;
            EXPECT_EQ(entry.freqV(), 0.0F) << where;
            continue;
        }
        EXPECT_FALSE(entry._invalid) << where;
        // Ties the entry's timing field by field to GtfInRange at the preferred rate.
        const ZylEdidDesc expected = kRange.GtfInRange(c.width, c.height, entry.preferredFreqV());
        EXPECT_EQ(entry._desc._h, expected._h) << where;
        EXPECT_EQ(entry._desc._v, expected._v) << where;
        EXPECT_EQ(entry._desc._pClock, expected._pClock) << where;
        // The stored refresh is the timing's own, a little beside the one asked for.
        EXPECT_EQ(entry.freqV(), expected.FreqV()) << where;
    }
}

// The static preferredFreqV keeps the default when it lies at least 0.2 Hz inside both ends.
// Otherwise it takes the point 0.2 Hz inside the nearer end, and it returns 0 when the window is
// narrower than 0.4 Hz. A window of exactly 0.4 Hz, 59.8 to 60.2, still keeps 60.
TEST(DisplayResolution, PreferredRefreshKeepsTwoTenthsOfAHertzFromTheWindowEnds) {
    struct Case {
        float defaultFreqV;
        ZylEdidRange::RefreshWindow window;
        float preferred;
    };
    const std::vector<Case> cases = {
        {60, {59.9F, 75}, 59.9F + 0.2F},
        {60, {50, 59.9F}, 59.9F - 0.2F},
        {60, {50, 85}, 60},
        {60, {59.8F, 60.2F}, 60},
        {75, {50, 75.1F}, 75.1F - 0.2F},
        // Narrower than 0.4 Hz, or no window at all.
        {60, {60, 60.3F}, 0},
        {60, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        // Exact comparison works because each expected value is written with the same float
        // expression, such as 59.9F + 0.2F; the two checks after the loop state the decimal values
        // meant.
        EXPECT_EQ(DisplayResolution::preferredFreqV(c.defaultFreqV, c.window), c.preferred)
            << c.defaultFreqV << " in " << c.window._lo << " to " << c.window._hi;
    }
    EXPECT_NEAR(DisplayResolution::preferredFreqV(60, {59.9F, 75}), 60.1F, 1e-5F);
    EXPECT_NEAR(DisplayResolution::preferredFreqV(60, {50, 59.9F}), 59.7F, 1e-5F);
}

// Over kNarrowRange both the automatic and the resolution constructor leave the entry invalid,
// with refresh 0 and no valid timing, since no preferred refresh exists there.
TEST(DisplayResolution, AWindowNarrowerThanFourTenthsOfAHertzLeavesAnEntryInvalid) {
    for (const DisplayResolution& entry :
         {DisplayResolution(kNarrowRange, 1024), DisplayResolution(kNarrowRange, 1024, 768)}) {
        EXPECT_EQ(entry.preferredFreqV(), 0.0F);
        EXPECT_TRUE(entry._invalid);
        EXPECT_EQ(entry.freqV(), 0.0F);
        EXPECT_FALSE(entry._desc.IsValid());
    }
}

// With adjust, recompute moves a manual refresh outside the window to the window end itself, not
// 0.2 Hz inside it: 90 becomes 84.998 and 40 becomes 50. Without adjust the value is kept and the
// entry is marked invalid. A refresh inside, like 75, passes either way.
TEST(DisplayResolution, ManualRefreshOutsideTheWindowMovesToTheNearerEndOnlyWithAdjust) {
    struct Case {
        float freqV;
        bool adjust;
        float expected;
        bool invalid;
    };
    const std::vector<Case> cases = {
        {90, true, 84.998F, false},
        {90, false, 90, true},
        {40, true, 50.000F, false},
        {40, false, 40, true},
        {75, true, 75, false},
        {75, false, 75, false},
        // A refresh that is not a number is outside, and with adjust moves to the lower end.
        {std::numeric_limits<float>::quiet_NaN(), true, 50.000F, false},
        {std::numeric_limits<float>::infinity(), true, 84.998F, false},
    };
    for (const Case& c : cases) {
        DisplayResolution entry(kRange, 1024, 768);
        entry.setType(VtrFreqTypeMANUAL);
        // setFreqV also derives a pixel clock, so writing the field directly leaves recompute as
        // the only step that acts on the value.
        entry._freqV = c.freqV;
        entry.recompute(c.adjust);
        const std::string where = std::to_string(c.freqV) + (c.adjust ? " adjusted" : " kept");
        EXPECT_NEAR(entry.freqV(), c.expected, 0.0005F) << where;
        EXPECT_EQ(entry._invalid, c.invalid) << where;
        // The timing is the GTF timing at the refresh, or cleared when that does not fit.
        const ZylEdidDesc expected = kRange.GtfInRange(1024, 768, entry._freqV);
        EXPECT_EQ(entry._desc._valid, !c.invalid) << where;
        EXPECT_EQ(entry._desc._h, expected._h) << where;
        EXPECT_EQ(entry._desc._pClock, expected._pClock) << where;
    }
}

// 75 Hz lies inside kRange's window, so the manual refresh stays exactly 75. The timing has totals
// 1360 x 802, and 75 x 1360 x 802 = 81 804 000 Hz is stored as 81 800 000.
TEST(DisplayResolution, ManualEntryAt75HzHasTheGtfTimingOf75Hz) {
    DisplayResolution entry(kRange, 1024, 768);
    entry.setType(VtrFreqTypeMANUAL);
    entry.setFreqV(75);
    entry.recompute(true);
    EXPECT_EQ(entry.freqV(), 75.0F);
    EXPECT_EQ(entry._desc._h, (ZylEdidTimingLine{1024, 56, 112, 168}));
    EXPECT_EQ(entry._desc._v, (ZylEdidTimingLine{768, 1, 3, 30}));
    EXPECT_EQ(entry._desc._pClock, 81'800'000U);
}

// With no window for 1920 x 1440, adjust has no end to move to: the 60 Hz refresh is kept and the
// entry is invalid with no timing.
TEST(DisplayResolution, ManualEntryWithoutAnyWindowIsInvalidAndKeepsItsRefresh) {
    DisplayResolution entry(kRange, 1920, 1440);
    entry.setType(VtrFreqTypeMANUAL);
    entry._freqV = 60;
    entry.recompute(true);
    EXPECT_TRUE(entry._invalid);
    EXPECT_EQ(entry.freqV(), 60.0F);
    EXPECT_FALSE(entry._desc.IsValid());
}

// A timing entry drops its constructor size at recompute and takes width and height from the
// timing's active parts. The invalid flag then says whether the timing's own rates lie in kRange;
// with totals 1344 x 806, 95 MHz is 87.7 Hz and 30 MHz is 22.3 kHz.
TEST(DisplayResolution, TimingEntryTakesItsSizeFromItsTimingAndIsCheckedAgainstTheRange) {
    struct Case {
        std::uint32_t clock;
        bool invalid;
    };
    // 65 MHz is 60 Hz and 48.4 kHz; 95 MHz is 87.7 Hz, above 85 Hz; 30 MHz is 22.3 kHz.
    const std::vector<Case> cases = {{65'000'000, false}, {95'000'000, true}, {30'000'000, true}};
    for (const Case& c : cases) {
        DisplayResolution entry(kRange, 640, 480);
        entry.setType(VtrFreqTypeTIMING);
        ZylEdidDesc desc = Dmt1024x768At60();
        desc._pClock = c.clock;
        // Assigning _desc directly rather than through setTiming leaves recompute to derive the
        // size and the refresh.
        entry._desc = desc;
        entry.recompute(true);
        EXPECT_EQ(entry._width, 1024U) << c.clock;
        EXPECT_EQ(entry._height, 768U) << c.clock;
        EXPECT_EQ(entry._invalid, c.invalid) << c.clock;
        // The refresh follows the timing even when it is out of range, and adjust does not move
        // it.
        EXPECT_EQ(entry.freqV(), desc.FreqV()) << c.clock;
    }
}

// After recompute, only the scaled entry keeps both sync polarity bits. For every type tested, the
// other flag bits set here and the interlace state survive.
TEST(DisplayResolution, RecomputingClearsBothSyncPolaritiesExceptOfScaledEntries) {
    constexpr std::uint8_t kPolarities =
        ZylEdidDescExtra::kFlagHSyncPositive | ZylEdidDescExtra::kFlagVSyncPositive;
    constexpr std::uint8_t kDigitalSeparateSync = 0x18;
    // GTF timings take the range's flags, the others keep their own.
    ZylEdidRange range = kRange;
    range._extra._timingFlags = kPolarities | kDigitalSeparateSync;
    for (const std::int32_t type : {VtrFreqTypeMANUAL, VtrFreqTypeTIMING, VtrFreqTypeSCALED,
                                    VtrFreqType720P, VtrFreqTypePAL}) {
        DisplayResolution entry(range, 1024, 768);
        entry.setType(type);
        // PAL is interlaced and the other types here are not, so the state is read before
        // recompute and compared after it.
        const bool interlaced = entry._desc.IsInterlaced();
        // The bits are set on the entry's own timing as well as the range's, so a type that keeps
        // its own flags would show them.
        entry._desc._extra._timingFlags |= kPolarities | kDigitalSeparateSync;
        entry.recompute(true);
        const std::uint8_t flags = entry._desc._extra._timingFlags;
        const std::uint8_t kept = type == VtrFreqTypeSCALED ? kPolarities : 0;
        EXPECT_EQ(flags & kPolarities, kept) << type;
        EXPECT_EQ(flags & kDigitalSeparateSync, kDigitalSeparateSync) << type;
        EXPECT_EQ(entry._desc.IsInterlaced(), interlaced) << type;
    }
}

// A scaled entry reports refresh 0 and is never invalid, even at 1920 x 1440, which has no window,
// or at width 0.
TEST(DisplayResolution, ScaledEntryHasNoRefreshAndIsNeverInvalid) {
    for (const std::uint32_t width : {1024U, 1920U, 0U}) {
        DisplayResolution entry(kRange, width, 1440);
        entry.setType(VtrFreqTypeSCALED);
        entry.recompute(false);
        EXPECT_EQ(entry.freqV(), 0.0F) << width;
        EXPECT_FALSE(entry._invalid) << width;
    }
}

// copyAsNew keeps the source's range pointer, type, size, _speedEdit and stored refresh, clears
// _disabled, and leaves a valid entry.
TEST(DisplayResolution, CopyAsNewIsEnabledAndRecomputed) {
    ZylEdidRange range = kRange;
    DisplayResolution original(range, 1024, 768);
    original.setType(VtrFreqTypeMANUAL);
    original.setFreqV(90); // outside; the copy's recomputation moves it
    original._speedEdit = 1;
    original.setDisabled(true);
    ASSERT_TRUE(original._disabled);

    const DisplayResolution copy = DisplayResolution::copyAsNew(original);
    EXPECT_EQ(copy._range, &range);
    EXPECT_FALSE(copy._disabled);
    EXPECT_FALSE(copy._invalid);
    EXPECT_EQ(copy.type(), VtrFreqTypeMANUAL);
    EXPECT_EQ(copy._width, 1024U);
    EXPECT_EQ(copy._height, 768U);
    EXPECT_EQ(copy._speedEdit, 1);
    EXPECT_EQ(copy._freqV, original._freqV);

    // Both entries point at this local range, so lowering the upper refresh limit to 70 changes
    // what the next copy is checked against, and its refresh lands near 70 with the entry valid.
    range._vMax = 70;
    const DisplayResolution narrowed = DisplayResolution::copyAsNew(original);
    EXPECT_NEAR(narrowed.freqV(), 70.0F, 0.002F);
    EXPECT_FALSE(narrowed._invalid);
}

// Plain copy and assignment, unlike copyAsNew, carry the disabled and invalid flags and the
// out-of-range 90 Hz refresh across unchanged.
TEST(DisplayResolution, CopiesAndAssignmentsKeepEveryFieldAsItIs) {
    DisplayResolution original(kRange, 1024, 768);
    original.setType(VtrFreqTypeMANUAL);
    original._freqV = 90;
    original.recompute(false);
    original._disabled = true;
    ASSERT_TRUE(original._invalid);

    const auto expectOriginal = [&](const DisplayResolution& entry, const char* how) {
        EXPECT_EQ(entry._range, &kRange) << how;
        EXPECT_TRUE(entry._disabled) << how;
        EXPECT_TRUE(entry._invalid) << how;
        EXPECT_EQ(entry._freqV, 90.0F) << how;
        EXPECT_EQ(entry.type(), VtrFreqTypeMANUAL) << how;
        EXPECT_EQ(entry._desc._valid, original._desc._valid) << how;
    };
    const DisplayResolution copy = original; // NOLINT(performance-unnecessary-copy-initialization)
    expectOriginal(copy, "copied");
    // It starts from a different range, so the check of _range shows the pointer itself was
    // assigned.
    DisplayResolution assigned(kNarrowRange);
    assigned = original;
    expectOriginal(assigned, "assigned");
}

// setTiming stores the whole descriptor, extra fields such as _hSize included, and sets the stored
// refresh to the timing's own. It returns true when the timing lies outside the range and sets
// _invalid to match; 95 MHz over 1344 x 806 is 87.70 Hz, above 85 Hz.
TEST(DisplayResolution, SetTimingTakesTheTimingWholeAndReportsWhetherItIsOutside) {
    DisplayResolution entry(kRange);
    entry.setType(VtrFreqTypeTIMING);
    ZylEdidDesc desc = Dmt1024x768At60();
    desc._extra._hSize = 320;
    EXPECT_FALSE(entry.setTiming(desc));
    EXPECT_FALSE(entry._invalid);
    EXPECT_EQ(entry._desc._h, desc._h);
    EXPECT_EQ(entry._desc._extra._hSize, 320);
    EXPECT_EQ(entry._freqV, desc.FreqV());

    desc._pClock = 95'000'000;
    EXPECT_TRUE(entry.setTiming(desc));
    EXPECT_TRUE(entry._invalid);
    EXPECT_NEAR(entry._freqV, 87.70F, 0.01F);
}

// setSize replaces only the active parts of both lines and leaves porches, sync and pixel clock;
// it does not recompute.
TEST(DisplayResolution, SetSizeChangesTheActivePartsWithoutRecomputing) {
    DisplayResolution entry(kRange);
    entry.setType(VtrFreqTypeTIMING);
    entry.setTiming(Dmt1024x768At60());
    entry.setSize(1000, 700);
    EXPECT_EQ(entry._width, 1000U);
    EXPECT_EQ(entry._height, 700U);
    EXPECT_EQ(entry._desc._h, (ZylEdidTimingLine{1000, 24, 136, 160}));
    EXPECT_EQ(entry._desc._v, (ZylEdidTimingLine{700, 3, 6, 29}));
    EXPECT_TRUE(entry._desc.IsValid());
    EXPECT_EQ(entry._desc._pClock, 65'000'000U);

    // A timing without an active part is not usable.
    for (const auto& [w, h] : {std::pair{0U, 700U}, std::pair{1000U, 0U}}) {
        // A zero width or height makes the timing invalid at once, and the next recompute marks
        // the entry invalid.
        entry.setSize(w, h);
        EXPECT_FALSE(entry._desc.IsValid()) << w << "x" << h;
        entry.recompute(true);
        EXPECT_TRUE(entry._invalid) << w << "x" << h;
    }
}

// setFreqV, setFreqH and setPixelClock each set the pixel clock from the timing's totals and leave
// the lines alone, rounding to a multiple of 10 kHz and clamping to the 32-bit range. setFreqV
// stores the refresh as given, even 0, -5 or 1e9. The other two store the refresh the new clock
// yields, doubled for interlaced timings.
TEST(DisplayResolution, FrequencySettersDeriveThePixelClock) {
    // The GTF timing of 1024 x 768 at 75 Hz has the totals 1360 x 802.
    ZylEdidDesc gtf;
    // Every case relies on these GTF totals, so the test stops if SetGtf does not report kGtfDone.
    ASSERT_EQ(gtf.SetGtf(1024, 768, 75), ZylEdidDesc::kGtfDone);
    enum class Setter { freqV, freqH, pixelClock };
    struct Case {
        Setter setter;
        double value;
        bool interlaced;
        std::uint32_t clock;
        float freqV; // the stored refresh afterwards
    };
    const std::vector<Case> cases = {
        // 75 x 1360 x 802 = 81 804 000 Hz; the refresh keeps the value as given.
        {Setter::freqV, 75, false, 81'800'000, 75},
        // The field rate of an interlaced timing is twice its frame rate.
        {Setter::freqV, 75, true, 40'900'000, 75},
        // In single precision 69.17 x 1360 x 802 is 75 445 096 (exactly 75 445 100.8), which
        // rounds down.
        {Setter::freqV, 69.17, false, 75'440'000, 69.17F},
        {Setter::freqV, 0, false, 0, 0},
        {Setter::freqV, -5, false, 0, -5},
        // 60 kHz x 1360 = 81 600 000 Hz.
        {Setter::freqH, 60'000, false, 81'600'000, 81'600'000.0F / (1360 * 802)},
        // In single precision 32 886.1 x 1360 is 44 725 100 (exactly 44 725 098.1), which rounds
        // up.
        {Setter::freqH, 32'886.1, false, 44'730'000, 44'730'000.0F / (1360 * 802)},
        {Setter::freqH, 60'000, true, 81'600'000, 2 * 81'600'000.0F / (1360 * 802)},
        // Rounded to 10 kHz, upwards from 5.1 kHz; 0.4 Hz is added before truncation.
        {Setter::pixelClock, 81'805'099, false, 81'800'000, 81'800'000.0F / (1360 * 802)},
        {Setter::pixelClock, 81'805'099.6, false, 81'810'000, 81'810'000.0F / (1360 * 802)},
        {Setter::pixelClock, 81'805'100, false, 81'810'000, 81'810'000.0F / (1360 * 802)},
        // Clocks beyond 32 bits saturate at the highest multiple of 10 kHz; negative ones are 0.
        {Setter::pixelClock, 1e12, false, 4'294'960'000, 4'294'960'000.0F / (1360 * 802)},
        {Setter::pixelClock, -1e6, false, 0, 0},
        {Setter::freqV, 1e9, false, 4'294'960'000, 1e9},
    };
    for (const Case& c : cases) {
        DisplayResolution entry(kRange);
        entry.setType(VtrFreqTypeTIMING);
        entry.setTiming(gtf);
        // Interlace is set after setTiming, so each case starts from the same progressive GTF
        // timing and only the flag differs.
        entry.setInterlaced(c.interlaced);
        switch (c.setter) {
        case Setter::freqV:
            entry.setFreqV(static_cast<float>(c.value));
            break;
        case Setter::freqH:
            entry.setFreqH(static_cast<float>(c.value));
            break;
        case Setter::pixelClock:
            entry.setPixelClock(c.value);
            break;
        }
        const std::string where = std::to_string(static_cast<int>(c.setter)) + " " +
                                  std::to_string(c.value) + (c.interlaced ? "i" : "");
        EXPECT_EQ(entry._desc._pClock, c.clock) << where;
        // EXPECT_FLOAT_EQ allows a few units in the last place, so a refresh derived from the
        // clock need not match the division written in the case bit for bit.
        EXPECT_FLOAT_EQ(entry._freqV, c.freqV) << where;
        // Only the clock changes; the horizontal line stays the GTF one for every setter.
        EXPECT_EQ(entry._desc._h, gtf._h) << where;
    }
}

// setInterlaced flips the interlace bit and doubles or halves the stored refresh, so it reads as
// the field rate. The round trip gives back the progressive value exactly.
TEST(DisplayResolution, SetInterlacedDoublesTheRefreshToTheFieldRate) {
    DisplayResolution entry(kRange);
    entry.setType(VtrFreqTypeTIMING);
    entry.setTiming(Dmt1024x768At60());
    const float progressive = entry._freqV;
    entry.setInterlaced(true);
    EXPECT_TRUE(entry._desc.IsInterlaced());
    EXPECT_EQ(entry._freqV, 2 * progressive);
    entry.setInterlaced(false);
    EXPECT_FALSE(entry._desc.IsInterlaced());
    EXPECT_EQ(entry._freqV, progressive);
}

// setDisabled(false) checks the entry against the range as it is now. With _hMax lowered to 35 kHz
// the 1024-wide automatic entry no longer fits, so re-enabling marks it invalid where disabling
// had not.
TEST(DisplayResolution, SetDisabledKeepsTheEntryCheckedAgainstTheRange) {
    ZylEdidRange range = kRange;
    DisplayResolution entry(range, 1024);
    entry.setDisabled(true);
    EXPECT_TRUE(entry._disabled);
    EXPECT_FALSE(entry._invalid);

    range._hMax = 35'000; // 768 lines at 50 Hz need about 39.5 kHz
    entry.setDisabled(false);
    EXPECT_FALSE(entry._disabled);
    EXPECT_TRUE(entry._invalid);
}

// A manual 80 Hz is valid in kRange. After the upper limit drops to 75, recompute(false) keeps 80
// and flags the entry, while recompute(true) moves it to about 75 with a valid timing again.
TEST(DisplayResolution, RecomputingAgainstAChangedRangeKeepsAManualRefreshOnlyWithAdjust) {
    ZylEdidRange range = kRange;
    DisplayResolution entry(range, 1024, 768);
    entry.setType(VtrFreqTypeMANUAL);
    entry.setFreqV(80);
    entry.recompute(true);
    ASSERT_FALSE(entry._invalid);

    range._vMax = 75;
    entry.recompute(false);
    EXPECT_TRUE(entry._invalid);
    EXPECT_EQ(entry._freqV, 80.0F);
    entry.recompute(true);
    EXPECT_FALSE(entry._invalid);
    EXPECT_NEAR(entry._freqV, 75.0F, 0.002F);
    EXPECT_TRUE(entry._desc.IsValid());
}

} // namespace
