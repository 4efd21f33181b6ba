/*
 * Checks the arithmetic of ZylEdidTimingLine and of ZylEdidDesc. A ZylEdidTimingLine is one axis
 * of a timing: active, front porch, sync and back porch. A ZylEdidDesc pairs a horizontal and a
 * vertical line with a pixel clock in Hz and an extra of image size, borders and flags. The tests
 * run from the line helpers, through frequencies and clock rounding, to FromDtd and ToDtd, which
 * convert to and from an 18-byte detailed timing descriptor written here as hex. Because ToDtd
 * clamps values into the descriptor's fields and FromDtd clears what is no usable timing, the
 * final random test checks that in-bounds timings pass through both unchanged.
 */
#include "ZylEdidDesc.h"
#include "ZylEdidTimingLine.h"
#include "ZylHex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Line = ZylEdidTimingLine;

// Fills the 18 bytes from a hex string without spaces; callers remove any spaces first.
ZylEdidDesc::Dtd DtdFromHex(const std::string& hex) {
    ZylEdidDesc::Dtd dtd{};
    ZylBytesFromHexInto(hex, dtd);
    return dtd;
}

// Builds a valid descriptor directly from its parts, without going through FromDtd.
ZylEdidDesc MakeDesc(Line h, Line v, std::uint32_t clock, std::uint8_t flags = 0) {
    ZylEdidDesc desc;
    desc._h = h;
    desc._v = v;
    desc._pClock = clock;
    desc._extra._timingFlags = flags;
    desc._valid = true;
    return desc;
}

std::string Show(const Line& l) {
    return std::to_string(l._active) + "," + std::to_string(l._fp) + "," + std::to_string(l._sync) +
           "," + std::to_string(l._bp);
}

TEST(ZylEdidTimingLine, SetFromBlankingSplitsTheBlankingAroundTheSync) {
    struct Case {
        std::uint32_t active, blank, offset, width;
        Line expected;
    };
    // The back porch is the blanking minus the front porch and the sync: 320 - 24 - 136 = 160 in
    // the first case. It stays 0 even where offset plus width overflows 32 bits.
    const std::vector<Case> cases = {
        {1024, 320, 24, 136, {1024, 24, 136, 160}},
        {768, 38, 3, 6, {768, 3, 6, 29}},
        {640, 160, 16, 144, {640, 16, 144, 0}},
        // A sync reaching beyond the blanking leaves no back porch instead of a wrapped one.
        {640, 100, 80, 40, {640, 80, 40, 0}},
        {1, 5, 0xFFFFFFFF, 0xFFFFFFFF, {1, 0xFFFFFFFF, 0xFFFFFFFF, 0}},
    };
    for (const Case& c : cases) {
        Line line;
        line.SetFromBlanking(c.active, c.blank, c.offset, c.width);
        EXPECT_EQ(line, c.expected) << Show(line);
    }
}

TEST(ZylEdidTimingLine, TotalSumsTheFourParts) {
    struct Case {
        Line line;
        std::uint32_t total;
    };
    const std::vector<Case> cases = {
        {{1024, 56, 112, 168}, 1360},
        {{}, 0},
        {{1, 0, 0, 0}, 1},
        // Unsigned 32-bit arithmetic, as the fields are.
        {{0xFFFFFFFF, 1, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line.Total(), c.total) << Show(c.line);
    }
}

TEST(ZylEdidTimingLine, MakeEvenRoundsActiveDownPorchAndSyncUpAndLeavesTheBackPorchOdd) {
    struct Case {
        Line line;
        Line expected;
    };
    // Active rounds down to even, and front porch and sync round up to even. An even back porch is
    // raised to the next odd value (30 to 31, 0 to 1) and an odd one is kept. An even active
    // therefore always totals an odd number here.
    const std::vector<Case> cases = {
        {{1081, 5, 10, 31}, {1080, 6, 10, 31}},
        {{1080, 4, 10, 30}, {1080, 4, 10, 31}},
        {{1080, 4, 10, 31}, {1080, 4, 10, 31}},
        {{1, 1, 1, 1}, {0, 2, 2, 1}},
        {{0, 0, 0, 0}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Line line = c.line;
        line.MakeEven();
        EXPECT_EQ(line, c.expected) << Show(line);
    }
}

TEST(ZylEdidTimingLine, EqualsComparesAllFourValues) {
    const Line base{1024, 56, 112, 168};
    Line line;
    line.Set(1024, 56, 112, 168);
    EXPECT_TRUE(base.Equals(line));
    // A pointer to each member changes one field by 1 in turn, and both call directions are
    // checked.
    for (std::uint32_t Line::*field : {&Line::_active, &Line::_fp, &Line::_sync, &Line::_bp}) {
        Line other = base;
        other.*field += 1;
        EXPECT_FALSE(base.Equals(other));
        EXPECT_FALSE(other.Equals(base));
    }
}

TEST(ZylEdidDesc, ClearZeroesEverythingAndInstallsTheExtra) {
    ZylEdidDesc desc = MakeDesc({1024, 56, 112, 168}, {768, 1, 3, 30}, 81'800'000, 0x1E);
    desc._extra._hSize = 300;
    // Clear with no argument also resets the extra to its default. Clear(extra) installs the given
    // extra and still leaves the timing invalid.
    desc.Clear();
    EXPECT_EQ(desc._h, Line{});
    EXPECT_EQ(desc._v, Line{});
    EXPECT_EQ(desc._pClock, 0U);
    EXPECT_FALSE(desc.IsValid());
    EXPECT_EQ(desc._extra, ZylEdidDescExtra{});

    ZylEdidDescExtra extra;
    extra._hSize = 400;
    extra._vSize = 300;
    extra._timingFlags = 0x18;
    desc.Clear(extra);
    EXPECT_EQ(desc._extra, extra);
    EXPECT_FALSE(desc.IsValid());
}

TEST(ZylEdidDesc, FrequenciesFollowFromClockAndTotals) {
    struct Case {
        const char* name;
        ZylEdidDesc desc;
        float freqV, toleranceV;
        float freqH, toleranceH;
    };
    // FreqH is the clock divided by the horizontal total, and FreqV divides that by the vertical
    // total. For example, 81.8 MHz / 1360 = 60 147 Hz, and 60 147 / 802 = 74.996 Hz. A zero total
    // gives 0 instead of a division by zero.
    const std::vector<Case> cases = {
        // The built-in panel timing: about 60.0 Hz and 51.96 kHz.
        {"panel", MakeDesc({1280, 16, 112, 128}, {854, 1, 3, 8}, 79'810'000), 60.0F, 0.001F,
         51'960.0F, 1.0F},
        {"GTF 1024x768@75", MakeDesc({1024, 56, 112, 168}, {768, 1, 3, 30}, 81'800'000), 74.996F,
         0.001F, 60'147.0F, 0.5F},
        {"zero totals", MakeDesc({}, {}, 81'800'000), 0.0F, 0.0F, 0.0F, 0.0F},
        {"zero vertical total", MakeDesc({1024, 56, 112, 168}, {}, 81'800'000), 0.0F, 0.0F,
         60'147.0F, 0.5F},
        // 70 000 x 70 000 pixels exceed 32 bits; the refresh does not wrap around.
        {"huge totals", MakeDesc({70'000, 0, 0, 0}, {70'000, 0, 0, 0}, 2'450'000'000U), 0.5F,
         0.0001F, 35'000.0F, 0.01F},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.desc.FreqV(), c.freqV, c.toleranceV) << c.name;
        EXPECT_NEAR(c.desc.FreqH(), c.freqH, c.toleranceH) << c.name;
    }
}

TEST(ZylEdidDesc, InterlacedRefreshIsTwiceTheFrameRate) {
    ZylEdidDesc progressive = MakeDesc({1920, 88, 44, 148}, {1080, 4, 10, 31}, 74'250'000);
    ZylEdidDesc interlaced = progressive;
    interlaced._extra._timingFlags = ZylEdidDescExtra::kFlagInterlaced;
    // Two fields of 562.5 lines make 1125 frame lines: 74.25 MHz / (2200 x 1125) = 30 Hz a frame.
    EXPECT_NEAR(progressive.FreqV(), 30.0F, 0.0001F);
    EXPECT_NEAR(interlaced.FreqV(), 60.0F, 0.0001F);
    // Interlacing doubles only FreqV; the line rate is unchanged.
    EXPECT_EQ(interlaced.FreqV(), 2.0F * progressive.FreqV());
    EXPECT_EQ(interlaced.FreqH(), progressive.FreqH());
}

TEST(ZylEdidDesc, RoundPixelClockGoesUpFrom5100Hz) {
    struct Case {
        std::uint32_t clock;
        std::uint32_t rounded;
    };
    // Rounds to a multiple of 10 kHz and goes up from a remainder of 5 100 Hz. So 81 805 099, with
    // remainder 5 099, goes down, while 81 805 100 goes up to 81 810 000. For 4 294 967 295 the
    // remainder is 7 295, but 4 294 970 000 does not fit in 32 bits, so the result stays 4 294 960
    // 000.
    const std::vector<Case> cases = {
        {81'805'099, 81'800'000},
        {81'805'100, 81'810'000},
        {81'800'000, 81'800'000},
        {0, 0},
        {5'099, 0},
        {5'100, 10'000},
        {12'713'072, 12'710'000},
        // Too close to 2^32 to round up: the highest multiple of 10 kHz that fits.
        {4'294'967'295U, 4'294'960'000U},
        {4'294'962'394U, 4'294'960'000U},
    };
    for (const Case& c : cases) {
        ZylEdidDesc desc;
        desc._pClock = c.clock;
        desc.RoundPixelClock();
        EXPECT_EQ(desc._pClock, c.rounded) << c.clock;
    }
}

TEST(ZylEdidDesc, RoundToMultipleNeverGoesBelowOneGranule) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        std::uint32_t granule;
        std::uint32_t result;
    };
    // Rounds to the nearest multiple with halves going up, as in 1364 / 8 = 170.5 giving 171 x 8 =
    // 1368. The result is never below one granule, so zero, negative and NaN input give the
    // granule itself. Granule 0 leaves 12 as 12, and results too large for 32 bits clamp to the
    // top multiple, 2^32 - 8 for granule 8.
    const std::vector<Case> cases = {
        {1366, 8, 1368},
        {1364, 8, 1368},
        {1363.9, 8, 1360},
        {3.4, 1, 3},
        {3.5, 1, 4},
        {0.4, 1, 1},
        {0, 8, 8},
        {-5, 8, 8},
        {kNaN, 16, 16},
        {12, 0, 12},
        {81'804'999.0, 10'000, 81'800'000},
        {1e20, 10'000, 4'294'960'000U},
        {1e20, 1, 4'294'967'295U},
        {kInf, 8, 4'294'967'288U},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZylEdidDesc::RoundToMultiple(c.x, c.granule), c.result)
            << c.x << " / " << c.granule;
    }
}

TEST(ZylEdidDesc, FromDtdDecodesDetailedTimings) {
    struct Case {
        const char* name;
        std::string hex;
        std::uint32_t clock;
        Line h;
        Line v;
        std::uint16_t hSize, vSize;
        std::uint8_t hBorder, vBorder, flags;
    };
    // Expected values give the clock in Hz from the descriptor's 10 kHz units. In the widest case
    // 4095 - 1023 - 1023 = 2049 is left for the horizontal back porch and 4095 - 63 - 63 = 3969
    // for the vertical one, with a clock of 65 535 x 10 kHz.
    const std::vector<Case> cases = {
        {"built-in panel",
         "2d1f000051560c301070130041d610000018",
         79'810'000,
         {1280, 16, 112, 128},
         {854, 1, 3, 8},
         321,
         214,
         0,
         0,
         0x18},
        // 1920 x 1080 interlaced: 540 lines per field become 1080 frame lines, and the two
        // fields' half lines a 1125th line, in the back porch.
        {"1080i",
         "011d8018711c1620582c2500c48e2100009e",
         74'250'000,
         {1920, 88, 44, 148},
         {1080, 4, 10, 31},
         708,
         398,
         0,
         0,
         0x9E},
        {"1024x768 with borders",
         "641900404100263008903600630a110a081e",
         65'000'000,
         {1024, 8, 144, 168},
         {768, 3, 6, 29},
         355,
         266,
         0x0A,
         0x08,
         0x1E},
        // Every 12-bit and 10-bit field at its top.
        {"widest fields",
         "ffffffffff ffffffff ff ff ff ffff ff 00 00 00",
         655'350'000,
         {4095, 1023, 1023, 2049},
         {4095, 63, 63, 3969},
         4095,
         4095,
         0,
         0,
         0},
    };
    // Spaces in the hex only group fields for reading, and they are removed here.
    for (const Case& c : cases) {
        std::string hex;
        for (char ch : c.hex) {
            if (ch != ' ') {
                hex += ch;
            }
        }
        const ZylEdidDesc desc = ZylEdidDesc::FromDtd(DtdFromHex(hex));
        EXPECT_TRUE(desc.IsValid()) << c.name;
        EXPECT_EQ(desc._pClock, c.clock) << c.name;
        EXPECT_EQ(desc._h, c.h) << c.name << ": " << Show(desc._h);
        EXPECT_EQ(desc._v, c.v) << c.name << ": " << Show(desc._v);
        EXPECT_EQ(desc._extra._hSize, c.hSize) << c.name;
        EXPECT_EQ(desc._extra._vSize, c.vSize) << c.name;
        EXPECT_EQ(desc._extra._hBorder, c.hBorder) << c.name;
        EXPECT_EQ(desc._extra._vBorder, c.vBorder) << c.name;
        EXPECT_EQ(desc._extra._timingFlags, c.flags) << c.name;
        EXPECT_EQ(desc._extra._dummy, 0) << c.name;
    }
}

TEST(ZylEdidDesc, FromDtdClearsWhatIsNoUsableTiming) {
    struct Case {
        const char* name;
        const char* hex;
    };
    // Rows after the first three are the built-in panel timing with one field broken.
    const std::vector<Case> cases = {
        {"display descriptor (name)", "000000fc004c696e7578205847410a202020"},
        {"range limits", "000000fd003b3d2f3107000a202020202020"},
        {"01 01 01 01 filler", "010101010101010101010101010101010101"},
        {"horizontal sync beyond blanking", "2d1f000051560c3010f8130041d610000018"},
        {"vertical sync beyond blanking", "2d1f000051560c301070ff0041d610000018"},
        {"no horizontal active", "2d1f000001560c301070130041d610000018"},
        {"no vertical active", "2d1f000051000c001070130041d610000018"},
    };
    for (const Case& c : cases) {
        const ZylEdidDesc desc = ZylEdidDesc::FromDtd(DtdFromHex(c.hex));
        // Anything that is no usable timing gives a fully cleared descriptor, extra included,
        // never a partly filled one.
        EXPECT_FALSE(desc.IsValid()) << c.name;
        EXPECT_EQ(desc._pClock, 0U) << c.name;
        EXPECT_EQ(desc._h, Line{}) << c.name;
        EXPECT_EQ(desc._v, Line{}) << c.name;
        EXPECT_EQ(desc._extra, ZylEdidDescExtra{}) << c.name;
    }
}

TEST(ZylEdidDesc, FromDtdTreatsClock0101AsATimingUnlessTheFillerFollows) {
    // Clock 01 01, then 64 active pixels instead of the filler's 01.
    const ZylEdidDesc desc =
        ZylEdidDesc::FromDtd(DtdFromHex("010140010101010101010101010101010101"));
    EXPECT_TRUE(desc.IsValid());
    // Bytes 01 01 are read low byte first as 0x0101 = 257 units of 10 kHz, which is 2 570 000 Hz.
    EXPECT_EQ(desc._pClock, 2'570'000U);
    EXPECT_EQ(desc._h._active, 64U);
}

TEST(ZylEdidDesc, ToDtdClampsEveryValueIntoItsField) {
    struct Case {
        const char* name;
        ZylEdidDesc desc;
        std::uint32_t clockField;
        Line h;
        Line v;
    };
    // The clock field holds 10 kHz units and tops out at 65 520. Actives and blanking cap at 4088,
    // and front porch and sync cap at 1016 horizontally and 63 vertically, each at least 1. The
    // blanking is kept within those caps, and what front porch and sync lose goes to the back
    // porch: 100 + 100 + 33 = 233 vertical lines become 63 + 63 + 107.
    const std::vector<Case> cases = {
        {"in bounds",
         MakeDesc({1024, 56, 112, 168}, {768, 1, 3, 30}, 81'800'000),
         8180,
         {1024, 56, 112, 168},
         {768, 1, 3, 30}},
        {"clock above the field",
         MakeDesc({640, 16, 96, 48}, {480, 10, 2, 33}, 700'000'000),
         65'520,
         {640, 16, 96, 48},
         {480, 10, 2, 33}},
        {"clock near 2^32",
         MakeDesc({640, 16, 96, 48}, {480, 10, 2, 33}, 0xFFFFFFFF),
         65'520,
         {640, 16, 96, 48},
         {480, 10, 2, 33}},
        {"clock rounded",
         MakeDesc({640, 16, 96, 48}, {480, 10, 2, 33}, 81'805'100),
         8181,
         {640, 16, 96, 48},
         {480, 10, 2, 33}},
        // Zero porches: front porch and sync 1 each within a blanking of 3.
        {"zero porches",
         MakeDesc({640, 0, 0, 0}, {480, 0, 0, 0}, 25'000'000),
         2500,
         {640, 1, 1, 1},
         {480, 1, 1, 1}},
        {"actives above 4088",
         MakeDesc({5000, 16, 96, 48}, {4095, 10, 2, 33}, 100'000'000),
         10'000,
         {4088, 16, 96, 48},
         {4088, 10, 2, 33}},
        {"blanking above 4088",
         MakeDesc({640, 16, 96, 9000}, {480, 10, 2, 5000}, 100'000'000),
         10'000,
         {640, 16, 96, 3976},
         {480, 10, 2, 4076}},
        {"syncs and porches above their fields",
         MakeDesc({640, 2000, 2000, 96}, {480, 100, 100, 33}, 100'000'000),
         10'000,
         {640, 1016, 1016, 2056},
         {480, 63, 63, 107}},
        {"sync wider than the blanking",
         MakeDesc({640, 0, 50, 0}, {480, 0, 9, 0}, 25'000'000),
         2500,
         {640, 1, 48, 1},
         {480, 1, 7, 1}},
        {"porches summing beyond 32 bits",
         MakeDesc({640, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {480, 1, 1, 1}, 25'000'000),
         2500,
         {640, 1016, 1016, 2056},
         {480, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        ZylEdidDesc::Dtd dtd{};
        c.desc.ToDtd(dtd);
        // The clock field is bytes 0 and 1, low byte first: 81.8 MHz is written as 8180.
        EXPECT_EQ(dtd[0] | (dtd[1] << 8), static_cast<int>(c.clockField)) << c.name;
        // Reading back through FromDtd shows the clamped parts. A sync of 50 in a blanking of 50
        // becomes 1 + 48 + 1, with the blanking unchanged.
        const ZylEdidDesc back = ZylEdidDesc::FromDtd(dtd);
        EXPECT_EQ(back._h, c.h) << c.name << ": " << Show(back._h);
        EXPECT_EQ(back._v, c.v) << c.name << ": " << Show(back._v);
    }
}

TEST(ZylEdidDesc, ToDtdWritesFieldLinesAndNoBordersForInterlacedTimings) {
    ZylEdidDesc desc = MakeDesc({1920, 88, 44, 148}, {1080, 4, 10, 31}, 74'250'000,
                                ZylEdidDescExtra::kFlagInterlaced | 0x1E);
    desc._extra._hSize = 708;
    desc._extra._vSize = 398;
    desc._extra._hBorder = 4;
    desc._extra._vBorder = 2;
    ZylEdidDesc::Dtd dtd{};
    // An interlaced timing is written as one field. Its 1080 frame lines appear as 540 in byte 5
    // and the high nibble of byte 7, and the borders 4 and 2 are written as 0.
    desc.ToDtd(dtd);
    EXPECT_EQ(dtd, DtdFromHex("011d8018711c1620582c2500c48e2100009e"));
    EXPECT_EQ(dtd[5] | ((dtd[7] & 0xF0) << 4), 540);

    const ZylEdidDesc back = ZylEdidDesc::FromDtd(dtd);
    EXPECT_EQ(back._v, desc._v);
    EXPECT_EQ(back._extra._hBorder, 0);
    EXPECT_EQ(back._extra._vBorder, 0);
    // 0x9E is the 0x1E given plus the interlace flag.
    EXPECT_EQ(back._extra._timingFlags, 0x9E);
}

// Every timing whose values lie inside the fields comes back unchanged, the clock as its multiple
// of 10 kHz. An interlaced frame has even vertical values and one more line in its back porch,
// the fields' two half lines.
TEST(ZylEdidDesc, ToDtdAndFromDtdRoundTripInBoundsTimings) {
    // The fixed seed makes every run check the same 2000 timings.
    std::mt19937 random(20240611);
    const auto in = [&random](std::uint32_t lo, std::uint32_t hi) {
        return std::uniform_int_distribution<std::uint32_t>(lo, hi)(random);
    };
    for (int i = 0; i < 2000; ++i) {
        // Every third timing is interlaced. Its vertical values are drawn as multiples of 2, and
        // its back porch gets the extra half line.
        const bool interlaced = (i % 3) == 0;
        const std::uint32_t step = interlaced ? 2 : 1;
        ZylEdidDesc desc;
        const std::uint32_t hSync = in(1, 1016);
        // The front porch leaves at least 1 pixel for the back porch within the 4088 blanking cap,
        // and the sync stays at most 1016.
        const std::uint32_t hFp = in(1, std::min<std::uint32_t>(1016, 4088 - hSync - 1));
        const std::uint32_t hBp = in(1, 4088 - hSync - hFp);
        desc._h.Set(in(1, 4088), hFp, hSync, hBp);
        const std::uint32_t vSync = in(1, 63 / step) * step;
        const std::uint32_t vFp = in(1, 63 / step) * step;
        const std::uint32_t halfLines = interlaced ? 1 : 0;
        // This keeps the vertical blanking, the half line included, at most 4088.
        const std::uint32_t vBp =
            (in(1, (4088 - vSync - vFp - halfLines) / step) * step) + halfLines;
        desc._v.Set(in(1, 4088 / step) * step, vFp, vSync, vBp);
        // The clock is a whole number of 10 kHz units up to 65 520, the largest that ToDtd writes,
        // so it comes back exactly.
        desc._pClock = in(1, 65'520) * 10'000;
        // Image sizes span 0 to 4095, as in the widest-field case. Borders stay 0, since an
        // interlaced timing comes back without them.
        desc._extra._hSize = static_cast<std::uint16_t>(in(0, 4095));
        desc._extra._vSize = static_cast<std::uint16_t>(in(0, 4095));
        // The low 7 flag bits are random, and the interlace flag sets the top bit only for
        // interlaced timings, so the flag agrees with the vertical values.
        desc._extra._timingFlags = static_cast<std::uint8_t>(
            (in(0, 255) & 0x7F) | (interlaced ? ZylEdidDescExtra::kFlagInterlaced : 0));
        desc._valid = true;

        ZylEdidDesc::Dtd dtd{};
        desc.ToDtd(dtd);
        const ZylEdidDesc back = ZylEdidDesc::FromDtd(dtd);
        ASSERT_TRUE(back.IsValid()) << i;
        EXPECT_EQ(back._h, desc._h) << i << ": " << Show(back._h) << " vs " << Show(desc._h);
        EXPECT_EQ(back._v, desc._v) << i << ": " << Show(back._v) << " vs " << Show(desc._v);
        EXPECT_EQ(back._pClock, desc._pClock) << i;
        EXPECT_EQ(back._extra, desc._extra) << i;
    }
}

} // namespace
