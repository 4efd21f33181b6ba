/*
 * Checks how ZylEdid reads a 128-byte EDID base block and how it writes one back. Small helpers
 * build blocks by hand: EmptyBlock gives the header and version, PutDescriptor and the descriptor
 * makers fill the four 18-byte slots, and Sealed sets the checksum byte. Because any changed byte
 * breaks the checksum, every test edits a block first and seals it last. Parsing fills the
 * identity, the mode lists, the frequency range, the default durations, the aspect ratio and a
 * preferred timing. The later tests cover StripIdentity and BuildEdid, which derive a new block
 * from the stored source block.
 */
#include "ZylEdid.h"
#include "ZylEdidRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Block = ZylEdid::Block;
using Dtd = ZylEdidDesc::Dtd;
using Line = ZylEdidTimingLine;

// Offset of the first of four 18-byte descriptor slots. Slot n starts at 54 + 18 n, so slot 3 ends
// at byte 125, just before byte 126 and the checksum at 127.
constexpr std::size_t kDescriptorSlot0 = 54;

// An EDID 1.3 block with header and nothing else; Sealed() adds the checksum.
Block EmptyBlock(std::uint8_t revision = 3) {
    Block b{};
    // Bytes 0 and 7 stay zero from the value-initialised array, which gives the header 00 FF FF FF
    // FF FF FF 00. Byte 18 is the version and byte 19 the revision, which several tests vary.
    std::fill(b.begin() + 1, b.begin() + 7, 0xFF);
    b[18] = 1;
    b[19] = revision;
    return b;
}

Block Sealed(Block b) {
    // Sums bytes 0 to 126 and stores in byte 127 the value that makes all 128 bytes sum to 0
    // modulo 256. For EmptyBlock() the sum is 6 x 255 + 1 + 3 = 1534, and 1534 % 256 = 254, so
    // byte 127 becomes 2. The outer % 256 turns a needed 256 into 0.
    const unsigned sum = std::accumulate(b.begin(), b.begin() + 127, 0U);
    b[127] = static_cast<std::uint8_t>((256 - (sum % 256)) % 256);
    return b;
}

void PutDescriptor(Block& b, std::size_t slot, const Dtd& d) {
    // The slot must be 0 to 3, so that the 18 bytes land inside the descriptor area and before
    // byte 126.
    std::copy(d.begin(), d.end(), b.begin() + kDescriptorSlot0 + (slot * 18));
}

Dtd DescriptorAt(const Block& b, std::size_t slot) {
    Dtd d{};
    std::copy_n(b.begin() + kDescriptorSlot0 + (slot * 18), 18, d.begin());
    return d;
}

// Byte 3 holds the tag, and up to 13 text bytes go from byte 5; longer text is cut. The zero clock
// in bytes 0 and 1 keeps the descriptor from being read as a timing.
Dtd DisplayDescriptor(std::uint8_t tag, const std::string& text = "") {
    Dtd d{};
    d[3] = tag;
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 13), d.begin() + 5);
    return d;
}

// Tag 0xFD carries the minimum and maximum refresh in Hz, the minimum and maximum line rate in
// kHz, and the top pixel clock in units of 10 MHz; the tests read 16 back as 160 MHz.
Dtd RangeDescriptor(std::uint8_t vMin, std::uint8_t vMax, std::uint8_t hMinKHz,
                    std::uint8_t hMaxKHz, std::uint8_t clock10MHz) {
    Dtd d = DisplayDescriptor(0xFD);
    d[5] = vMin;
    d[6] = vMax;
    d[7] = hMinKHz;
    d[8] = hMaxKHz;
    d[9] = clock10MHz;
    return d;
}

// Builds a valid timing straight from its lines and its clock in Hz. The image size is in
// millimetres, and the flag byte is fixed at 0x1E.
ZylEdidDesc Timing(Line h, Line v, std::uint32_t clock, std::uint16_t hMm = 0,
                   std::uint16_t vMm = 0) {
    ZylEdidDesc desc;
    desc._h = h;
    desc._v = v;
    desc._pClock = clock;
    desc._extra._hSize = hMm;
    desc._extra._vSize = vMm;
    desc._extra._timingFlags = 0x1E;
    desc._valid = true;
    return desc;
}

// Encodes through ToDtd, so a timing placed in a block is whatever ToDtd writes, clamping
// included.
Dtd DtdOf(const ZylEdidDesc& desc) {
    Dtd d{};
    desc.ToDtd(d);
    return d;
}

// 1280 x 1024 at 60 Hz (DMT), 63.98 kHz; 1600 x 1200 at 60 Hz (DMT), 75 kHz.
const ZylEdidDesc k1280x1024 =
    Timing({1280, 48, 112, 248}, {1024, 1, 3, 38}, 108'000'000, 376, 301);
// The totals are 2160 x 1250, so 162 MHz / 2160 = 75 000 Hz a line and 60 Hz a frame. Its 1600
// width beats 1280 wherever the preferred timing is chosen by width.
const ZylEdidDesc k1600x1200 =
    Timing({1600, 64, 192, 304}, {1200, 1, 3, 46}, 162'000'000, 408, 306);
// A line rate of exactly 100 kHz: 200 MHz over 2000 pixels, 80 Hz over 1250 lines.
const ZylEdidDesc k100kHz = Timing({1600, 64, 192, 144}, {1200, 3, 6, 41}, 200'000'000);

// Reference preferred timings come from SetGtf. The EXPECT fails the calling test if the formula
// does not finish, but the descriptor is still returned.
ZylEdidDesc GtfTiming(std::uint32_t width, std::uint32_t height, float refresh) {
    ZylEdidDesc desc;
    EXPECT_EQ(desc.SetGtf(width, height, refresh), ZylEdidDesc::kGtfDone);
    return desc;
}

// Seals before parsing, so callers may change any byte of b. The parse must succeed.
ZylEdid Parsed(const Block& b) {
    ZylEdid edid;
    EXPECT_TRUE(edid.Parse(Sealed(b)));
    return edid;
}

// Compares the refresh bounds, the line-rate bounds and _pMaxConnection as floats within a few
// units in the last place.
void ExpectRange(const ZylEdid& edid, float vMin, float vMax, float hMin, float hMax, float pMax) {
    EXPECT_FLOAT_EQ(edid._vMin, vMin);
    EXPECT_FLOAT_EQ(edid._vMax, vMax);
    EXPECT_FLOAT_EQ(edid._hMin, hMin);
    EXPECT_FLOAT_EQ(edid._hMax, hMax);
    EXPECT_FLOAT_EQ(edid._pMaxConnection, pMax);
}

// Compares only the lines, the clock and the validity. Tests that also need the image size and the
// flags check _extra separately.
void ExpectSameTiming(const ZylEdidDesc& actual, const ZylEdidDesc& expected) {
    EXPECT_EQ(actual._h, expected._h);
    EXPECT_EQ(actual._v, expected._v);
    EXPECT_EQ(actual._pClock, expected._pClock);
    EXPECT_EQ(actual.IsValid(), expected.IsValid());
}

TEST(ZylEdid, ConstructionAndResetGiveTheStartValues) {
    ZylEdid edid;
    const auto expectStart = [](const ZylEdid& e) {
        // In the start state each range has its minimum above its maximum, which the tests use as
        // the mark of no range. The porch and sync durations start at fixed values in seconds.
        EXPECT_GT(e._vMin, e._vMax);
        EXPECT_GT(e._hMin, e._hMax);
        EXPECT_FALSE(e._preferred.IsValid());
        EXPECT_FLOAT_EQ(e._hFp, 1.29e-6F);
        EXPECT_FLOAT_EQ(e._hSync, 1.38e-6F);
        EXPECT_FLOAT_EQ(e._hBp, 2.61e-6F);
        EXPECT_FLOAT_EQ(e._vFp, 0.000223F);
        EXPECT_FLOAT_EQ(e._vSync, 7.344e-5F);
        EXPECT_FLOAT_EQ(e._vBp, 0.000734F);
        EXPECT_FALSE(e._hasRange);
        EXPECT_FALSE(e._hasAnyResolution);
        EXPECT_FALSE(e._isDigital);
        EXPECT_FALSE(e._isValid);
        EXPECT_EQ(e._vendorName, (std::array<char, 4>{}));
        EXPECT_EQ(e._vendorId, 0U);
        EXPECT_EQ(e._modelId, 0U);
        EXPECT_FALSE(e.IsValid());
    };
    expectStart(edid);
    EXPECT_EQ(edid._edidSrc, Block{});

    Block b = EmptyBlock();
    // Sets the vendor bytes, the digital-input bit in byte 20 and the 640 x 480 at 60 Hz bit. The
    // parse therefore sets fields that Reset must then clear.
    b[8] = 0x06;
    b[9] = 0x10;
    b[20] = 0x80;
    b[35] = 0x20;
    ASSERT_TRUE(edid.Parse(Sealed(b)));
    edid.Reset();
    expectStart(edid);
    // The source block survives a reset.
    EXPECT_EQ(edid._edidSrc, Sealed(b));
}

TEST(ZylEdid, ParseRejectsBlocksWithoutHeaderOrChecksum) {
    struct Case {
        const char* name;
        std::size_t index;
        std::uint8_t value;
        bool seal;
    };
    // Header cases change one header byte and reseal, so only the header is wrong. The checksum
    // case adds 1 to byte 127 of a sealed block, which puts the sum off by exactly one; its value
    // field is unused.
    const std::vector<Case> cases = {
        {"first header byte", 0, 0x01, true},
        {"last header byte", 7, 0xFF, true},
        {"middle header byte", 3, 0x00, true},
        {"checksum off by one", 127, 0, false},
    };
    for (const Case& c : cases) {
        Block b = EmptyBlock();
        b[35] = 0x20; // 640 x 480 at 60 Hz
        b = Sealed(b);
        b[c.index] = c.seal ? c.value : static_cast<std::uint8_t>(b[c.index] + 1);
        if (c.seal) {
            b = Sealed(b);
        }
        ZylEdid edid;
        EXPECT_FALSE(edid.Parse(b)) << c.name;
        EXPECT_FALSE(edid._isValid) << c.name;
        EXPECT_FALSE(edid.IsValid()) << c.name;
        EXPECT_FALSE(edid._hasAnyResolution) << c.name;
        EXPECT_GT(edid._vMin, edid._vMax) << c.name;
        EXPECT_EQ(edid._vendorId, 0U) << c.name;
        // A rejected block is still stored as the source.
        EXPECT_EQ(edid._edidSrc, b) << c.name;
    }
}

TEST(ZylEdid, ParseNeedsAWholeBaseBlockAndIgnoresExtensions) {
    Block b = EmptyBlock();
    b[35] = 0x20;
    b = Sealed(b);

    ZylEdid edid;
    // Input shorter than 128 bytes, or empty input, fails.
    EXPECT_FALSE(edid.Parse(std::span(b).first(127)));
    EXPECT_FALSE(edid.Parse({}));

    std::vector<std::uint8_t> withExtension(b.begin(), b.end());
    withExtension.resize(256, 0xA5); // an extension block with a wrong checksum of its own
    ASSERT_TRUE(edid.Parse(withExtension));
    // Only the first 128 bytes are kept, and the bad checksum of the 0xA5 tail does not fail the
    // parse.
    EXPECT_EQ(edid._edidSrc, b);
    EXPECT_TRUE(edid.IsValid());
    EXPECT_FLOAT_EQ(edid._vMin, 60);
}

TEST(ZylEdid, ParseReadsTheIdentity) {
    struct Case {
        std::array<std::uint8_t, 4> bytes;
        const char* vendorName;
        std::uint32_t vendorId;
        std::uint32_t modelId;
    };
    // The vendor ID reads bytes 8 and 9 high byte first, and the model ID reads bytes 10 and 11
    // low byte first; for example, 0x1C, 0x92 gives 0x921C.
    const std::vector<Case> cases = {
        {{0x06, 0x10, 0x1C, 0x92}, "APP", 0x0610, 0x921C},
        {{0x4D, 0xD9, 0x71, 0x05}, "SNY", 0x4DD9, 0x0571},
        {{0x31, 0xD8, 0x00, 0x00}, "LNX", 0x31D8, 0},
        {{0x04, 0x21, 0xFF, 0xFF}, "AAA", 0x0421, 0xFFFF},
    };
    for (const Case& c : cases) {
        Block b = EmptyBlock();
        std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + 8);
        const ZylEdid edid = Parsed(b);
        EXPECT_STREQ(edid._vendorName.data(), c.vendorName);
        EXPECT_EQ(edid._vendorId, c.vendorId);
        EXPECT_EQ(edid._modelId, c.modelId);
    }
}

TEST(ZylEdid, VendorCodeMapsFiveBitLetters) {
    struct Case {
        std::uint32_t id;
        const char* code;
    };
    // Each letter is a 5-bit field, bits 14 to 10 first, added to '@'. So 0x0610 splits into 1,
    // 16, 16 and gives A, P, P; 0 gives '@' and 31 gives '_'.
    const std::vector<Case> cases = {
        {(1U << 10) | (1U << 5) | 1U, "AAA"},
        {(26U << 10) | (26U << 5) | 26U, "ZZZ"},
        {0x0610, "APP"},
        {0, "@@@"},
        {0x7FFF, "___"},
        // Only the low 15 bits count.
        {0xFFFF0610, "APP"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ZylEdid::VendorCode(c.id).data(), c.code) << c.id;
    }
}

TEST(ZylEdid, EstablishedTimingsListTheUsedBitsInTableOrder) {
    Block all = EmptyBlock();
    // All 24 bits are set. The 14 modes expected are the ones left after the 10 bits that the
    // unused case below sets: two in byte 35, one in byte 36 and seven in byte 37.
    all[35] = all[36] = all[37] = 0xFF;
    const std::vector<ZylEdidListedMode> expected = {
        {1280, 1024, 75}, {1152, 870, 75}, {1024, 768, 75}, {1024, 768, 70}, {1024, 768, 60},
        {832, 624, 75},   {800, 600, 75},  {800, 600, 72},  {800, 600, 60},  {800, 600, 56},
        {640, 480, 75},   {640, 480, 72},  {640, 480, 60},  {640, 480, 67},
    };
    EXPECT_EQ(ZylEdid::EstablishedTimings(all), expected);

    // 720 x 400, 1024 x 768 interlaced and the manufacturer's timings are not used.
    Block unused = EmptyBlock();
    unused[35] = 0xC0;
    unused[36] = 0x10;
    unused[37] = 0x7F;
    EXPECT_TRUE(ZylEdid::EstablishedTimings(unused).empty());
    const ZylEdid edid = Parsed(unused);
    // Bits that list no used mode leave the block without any resolution.
    EXPECT_FALSE(edid._hasAnyResolution);
}

TEST(ZylEdid, StandardTimingsDecodeWidthAspectAndRefresh) {
    struct Case {
        std::uint8_t first, second;
        std::uint8_t revision;
        std::vector<ZylEdidListedMode> modes;
    };
    // Width is (first + 31) x 8. Bits 7 and 6 of the second byte pick the aspect, and its low 6
    // bits are added to 60 Hz. For example, 0x61 gives 128 x 8 = 1024, and 0x59 gives aspect 1
    // (4:3, so 768 lines) and 25 + 60 = 85 Hz.
    const std::vector<Case> cases = {
        {0xD1, 0xC0, 3, {{1920, 1080, 60}}},
        {0x81, 0x80, 3, {{1280, 1024, 60}}},
        {0x45, 0x40, 3, {{800, 600, 60}}},
        {0x61, 0x59, 3, {{1024, 768, 85}}},
        {0xA9, 0x7F, 3, {{1600, 1200, 123}}},
        // Aspect code 0 is 16:10 from EDID 1.3 on and 1:1 before.
        {0x81, 0x00, 3, {{1280, 800, 60}}},
        {0xFF, 0x01, 4, {{2288, 1430, 61}}},
        {0x81, 0x00, 2, {{1280, 1280, 60}}},
        // Unused slots.
        {0x01, 0x01, 3, {}},
        {0x00, 0x00, 3, {}},
        {0x01, 0xC1, 3, {}},
        {0x00, 0xFF, 3, {}},
    };
    for (const Case& c : cases) {
        Block b = EmptyBlock(c.revision);
        // All eight 2-byte standard timing slots (bytes 38 to 53) start as 01 01, and each case
        // goes into the fourth slot at bytes 44 and 45.
        std::fill(b.begin() + 38, b.begin() + 54, 0x01);
        b[44] = c.first;
        b[45] = c.second;
        EXPECT_EQ(ZylEdid::StandardTimings(b), c.modes)
            << std::hex << int{c.first} << " " << int{c.second};
        // _hasAnyResolution follows whether a standard timing decodes. In the unused cases, a
        // first byte of 0 or 1 leaves the slot empty whatever the second byte holds.
        EXPECT_EQ(Parsed(b)._hasAnyResolution, !c.modes.empty());
    }
}

TEST(ZylEdid, DetailedTimingsDecodeTheTimingSlotsInOrder) {
    Dtd filler{};
    // Filler of all 0x01, which FromDtd treats as no timing.
    filler.fill(0x01);
    const std::array<Dtd, 4> slots = {DtdOf(k1600x1200), DisplayDescriptor(0xFC, "Name\n"), filler,
                                      DtdOf(k1280x1024)};
    struct Case {
        std::uint8_t revision;
        std::vector<ZylEdidDesc> timings;
    };
    const ZylEdidDesc cleared;
    const std::vector<Case> cases = {
        // The name is a display descriptor and no timing; the filler is a timing slot without one.
        {3, {k1600x1200, cleared, k1280x1024}},
        // EDID 1.0 has timings in every slot.
        {0, {k1600x1200, cleared, cleared, k1280x1024}},
    };
    for (const Case& c : cases) {
        Block b = EmptyBlock(c.revision);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            PutDescriptor(b, i, slots[i]);
        }
        // In revision 3 the name slot gives no entry, while the filler gives a cleared ZylEdidDesc
        // that keeps its place. Revision 0 reads the name slot as a timing too, and it also comes
        // out cleared.
        const std::vector<ZylEdidDesc> timings = ZylEdid::DetailedTimings(b);
        ASSERT_EQ(timings.size(), c.timings.size()) << int{c.revision};
        for (std::size_t i = 0; i < timings.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSameTiming(timings[i], c.timings[i]);
        }
    }
}

TEST(ZylEdid, ListedModesGiveAWidenedRangeAndAFormulaPreferredTiming) {
    struct Case {
        const char* name;
        std::uint8_t est35, est36;
        float vMin, vMax, hMin, hMax, pMax;
    };
    // The line rate of a listed mode is height x refresh: 480 x 60 = 28 800 Hz and 600 x 60 = 36
    // 000 Hz. With two rates the bounds widen by 3 % to 27 936 and 37 080, and the refresh widens
    // by 0.13 Hz. The pixel ceiling is the largest width x height x refresh, here 800 x 600 x 60 =
    // 28 800 000.
    const std::vector<Case> cases = {
        // 640 x 480 and 800 x 600 at 60 Hz: 28 800 and 36 000 Hz, widened.
        {"two modes", 0x21, 0x00, 59.87F, 60.13F, 27'936.0F, 37'080.0F, 28'800'000.0F},
        // A single line rate is not widened.
        {"one mode", 0x20, 0x00, 60.0F, 60.0F, 28'800.0F, 28'800.0F, 18'432'000.0F},
        {"56 to 75 Hz", 0x06, 0x02, 56.0F - 0.13F, 75.13F, 33'600.0F * 0.97F, 57'600.0F * 1.03F,
         58'982'400.0F},
    };
    // In the third case the lowest line rate is 600 x 56 = 33 600 Hz and the highest is 768 x 75 =
    // 57 600 Hz, with 1024 x 768 x 75 = 58 982 400 as the pixel ceiling.
    for (const Case& c : cases) {
        Block b = EmptyBlock();
        b[35] = c.est35;
        b[36] = c.est36;
        const ZylEdid edid = Parsed(b);
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(edid._hasAnyResolution);
        EXPECT_FALSE(edid._hasRange);
        ExpectRange(edid, c.vMin, c.vMax, c.hMin, c.hMax, c.pMax);
        EXPECT_TRUE(edid.IsValid());
        // Without detailed timings, the preferred timing is GTF 1024 x 768 at 75 Hz in all three
        // cases.
        ExpectSameTiming(edid._preferred, GtfTiming(1024, 768, 75));
    }
}

TEST(ZylEdid, OnlyDetailedTimingsGiveTheFixedDefaultRange) {
    Block b = EmptyBlock();
    b[21] = 48; // 16:10 screen, replaced by the default 4:3
    b[22] = 30;
    PutDescriptor(b, 0, DtdOf(k1280x1024));
    const ZylEdid edid = Parsed(b);
    // With only a detailed timing, the range is the fixed 45 to 100 Hz, 2 to 50 kHz and 160 MHz,
    // even though this timing's 63.98 kHz lies above 50 kHz.
    ExpectRange(edid, 45, 100, 2'000, 50'000, 160'000'000.0F);
    EXPECT_FLOAT_EQ(edid._defaultFreqV, 60);
    EXPECT_EQ(edid._ratioX, 4U);
    EXPECT_EQ(edid._ratioY, 3U);
    EXPECT_FALSE(edid._hasAnyResolution);
    // The detailed timing's line rate is below 90 kHz: the preferred timing is GTF 1024 x 768 at
    // 75 Hz, which keeps the detailed timing's sizes and flags.
    EXPECT_TRUE(edid.IsValid());
    ExpectSameTiming(edid._preferred, GtfTiming(1024, 768, 75));
    EXPECT_EQ(edid._preferred._extra, k1280x1024._extra);
}

TEST(ZylEdid, FastDisplaysGetTheLargerFormulaTimingAndShortDurations) {
    Block b = EmptyBlock();
    // 100 kHz is above the 90 kHz point, so the preferred timing becomes GTF 1280 x 1024 at 85 Hz
    // and the default durations take shorter values.
    PutDescriptor(b, 0, DtdOf(k100kHz));
    const ZylEdid edid = Parsed(b);
    ExpectSameTiming(edid._preferred, GtfTiming(1280, 1024, 85));
    EXPECT_FLOAT_EQ(edid._hFp, 3e-7F);
    EXPECT_FLOAT_EQ(edid._hSync, 1e-6F);
    EXPECT_FLOAT_EQ(edid._hBp, 1.5e-6F);
    EXPECT_FLOAT_EQ(edid._vFp, 1e-5F);
    EXPECT_FLOAT_EQ(edid._vSync, 3e-5F);
    EXPECT_FLOAT_EQ(edid._vBp, 0.0005F);
}

TEST(ZylEdid, RangeDescriptorGivesExactLimitsThatLaterTimingsWiden) {
    struct Case {
        const char* name;
        std::vector<Dtd> slots;
        float hMax;
        float vMax;
    };
    // The range is 50 to 85 Hz, 30 to 96 kHz and 16 x 10 MHz = 160 MHz.
    const Dtd range = RangeDescriptor(50, 85, 30, 96, 16);
    const std::vector<Case> cases = {
        {"range only", {range}, 96'000, 85},
        {"100 kHz timing after the range", {range, DtdOf(k100kHz)}, 100'000, 85},
        // The range overwrites what came before it.
        {"100 kHz timing before the range", {DtdOf(k100kHz), range}, 96'000, 85},
    };
    for (const Case& c : cases) {
        Block b = EmptyBlock();
        b[35] = 0x20; // a listed mode, not widened and overwritten by the range
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            PutDescriptor(b, i, c.slots[i]);
        }
        const ZylEdid edid = Parsed(b);
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(edid._hasRange);
        // The pixel ceiling rises to the 200 MHz clock only when the 100 kHz timing is read after
        // the range. When it is read before, the range replaces both its line rate and its clock.
        ExpectRange(edid, 50, c.vMax, 30'000, c.hMax,
                    c.hMax > 96'000 ? 200'000'000.0F : 160'000'000.0F);
    }
}

TEST(ZylEdid, RevisionZeroBlocksKnowNoRangeDescriptor) {
    Block b = EmptyBlock(0);
    b[35] = 0x20;
    PutDescriptor(b, 1, RangeDescriptor(50, 85, 30, 96, 16));
    const ZylEdid edid = Parsed(b);
    // Revision 0 ignores the range descriptor, which leaves the range from the 640 x 480 at 60 Hz
    // mode: 28 800 Hz and 640 x 480 x 60 = 18 432 000.
    EXPECT_FALSE(edid._hasRange);
    ExpectRange(edid, 60, 60, 28'800, 28'800, 18'432'000.0F);
}

TEST(ZylEdid, PreferredTimingIsTheWidestDetailedTimingTheEarliestOnTies) {
    struct Case {
        const char* name;
        std::vector<ZylEdidDesc> timings;
        std::size_t preferred;
    };
    // This timing has the same lines as k1600x1200 but a different clock and size, so the winner
    // shows which timing was kept. The clock does not break the tie.
    ZylEdidDesc other1600 = k1600x1200;
    other1600._pClock = 175'500'000;
    other1600._extra._hSize = 520;
    other1600._extra._vSize = 320;
    const std::vector<Case> cases = {
        {"wider second", {k1280x1024, k1600x1200}, 1},
        {"wider first", {k1600x1200, k1280x1024}, 0},
        {"equal widths", {k1600x1200, other1600}, 0},
        {"equal widths, other first", {other1600, k1600x1200}, 0},
    };
    for (const Case& c : cases) {
        Block b = EmptyBlock();
        b[35] = 0x20; // a listed mode, so that the detailed timings choose
        for (std::size_t i = 0; i < c.timings.size(); ++i) {
            PutDescriptor(b, i, DtdOf(c.timings[i]));
        }
        const ZylEdid edid = Parsed(b);
        SCOPED_TRACE(c.name);
        ExpectSameTiming(edid._preferred, c.timings[c.preferred]);
        EXPECT_EQ(edid._preferred._extra, c.timings[c.preferred]._extra);
    }
}

TEST(ZylEdid, AspectRatioComesFromTheScreenOrThePreferredTimingsImageSize) {
    struct Case {
        const char* name;
        std::uint8_t hCm, vCm;
        bool digital;
        std::uint16_t hMm, vMm;
        std::uint32_t ratioX, ratioY;
    };
    // Analogue sizes come out as a known ratio (48 x 30 as 16:10, not 8:5), while digital ones
    // keep the raw numbers. An image size in the first detailed timing replaces the screen size,
    // and 376 x 301 stays as it is.
    const std::vector<Case> cases = {
        {"analogue screen 48 x 30", 48, 30, false, 0, 0, 16, 10},
        {"digital screen 48 x 30", 48, 30, true, 0, 0, 48, 30},
        {"analogue screen 40 x 30", 40, 30, false, 0, 0, 4, 3},
        {"no screen size", 0, 0, false, 0, 0, 0, 0},
        {"timing image size wins", 48, 30, false, 376, 301, 376, 301},
        {"timing image size reduced", 48, 30, false, 480, 300, 16, 10},
        {"timing image size on digital", 48, 30, true, 480, 300, 480, 300},
    };
    for (const Case& c : cases) {
        Block b = EmptyBlock();
        b[20] = c.digital ? 0x80 : 0x00;
        b[21] = c.hCm;
        b[22] = c.vCm;
        b[35] = 0x20;
        if (c.hMm != 0) {
            PutDescriptor(b, 0,
                          DtdOf(Timing(k1280x1024._h, k1280x1024._v, 108'000'000, c.hMm, c.vMm)));
        }
        const ZylEdid edid = Parsed(b);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edid._isDigital, c.digital);
        // The cast reads the _isDigital of the ZylEdidRange base, which ZylEdid's own _isDigital
        // hides. Both must follow bit 7 of byte 20.
        EXPECT_EQ(static_cast<const ZylEdidRange&>(edid)._isDigital, c.digital);
        EXPECT_EQ(edid._ratioX, c.ratioX);
        EXPECT_EQ(edid._ratioY, c.ratioY);
    }
}

TEST(ZylEdid, BlockWithoutTimingsIsValidButNotUsable) {
    Block b = EmptyBlock();
    PutDescriptor(b, 0, DisplayDescriptor(0xFC, "Nothing\n"));
    PutDescriptor(b, 1, Dtd{}); // a zero clock: no timing
    ZylEdid edid;
    EXPECT_TRUE(edid.Parse(Sealed(b)));
    // Parse succeeds and marks the block valid, but IsValid also needs a usable timing. So IsValid
    // stays false, and the ranges stay empty.
    EXPECT_TRUE(edid._isValid);
    EXPECT_FALSE(edid.IsValid());
    EXPECT_FALSE(edid._preferred.IsValid());
    EXPECT_GT(edid._vMin, edid._vMax);
    EXPECT_GT(edid._hMin, edid._hMax);
}

TEST(ZylEdid, DetailedTimingsKeepTheShortestDurations) {
    Block b = EmptyBlock();
    b[35] = 0x20;
    const ZylEdidDesc tiny = Timing({640, 0, 96, 48}, {480, 10, 2, 33}, 25'170'000);
    PutDescriptor(b, 0, DtdOf(k1280x1024));
    PutDescriptor(b, 1, DtdOf(k1600x1200));
    const ZylEdid edid = Parsed(b);
    // 1600 x 1200 has the shorter horizontal front porch (64 at 162 MHz against 48 at 108 MHz
    // is 0.395 against 0.444 µs); vertical sync 3 lines at 75 kHz against 63.98 kHz.
    EXPECT_FLOAT_EQ(edid._hFp, 64.0F / 162e6F);
    EXPECT_FLOAT_EQ(edid._vSync, 3.0F / k1600x1200.FreqH());

    ZylEdid withZeroPorch = edid;
    withZeroPorch.AddDetailedTiming(DtdOf(tiny));
    // ToDtd writes at least 1 pixel of front porch.
    EXPECT_FLOAT_EQ(withZeroPorch._hFp, 1.0F / 25.17e6F);
}

TEST(ZylEdid, AddDetailedTimingWidensTheRangeAndMayReplaceThePreferredTiming) {
    Block b = EmptyBlock();
    b[35] = 0x20;
    // The range is 50 to 75 Hz, 30 to 64 kHz and 110 MHz, and the 1280 x 1024 timing at about 60
    // Hz and 63.98 kHz lies inside it.
    PutDescriptor(b, 0, RangeDescriptor(50, 75, 30, 64, 11));
    PutDescriptor(b, 1, DtdOf(k1280x1024));
    ZylEdid edid = Parsed(b);
    ExpectSameTiming(edid._preferred, k1280x1024);

    // The 100 kHz timing at 80 Hz and 200 MHz lifts vMax, hMax and the clock ceiling. Being 1600
    // wide, it also replaces the 1280 preferred timing.
    edid.AddDetailedTiming(DtdOf(k100kHz));
    ExpectRange(edid, 50, 80, 30'000, 100'000, 200'000'000.0F);
    ExpectSameTiming(edid._preferred, k100kHz);

    // Invalid descriptors change nothing.
    const ZylEdid before = edid;
    edid.AddDetailedTiming(DisplayDescriptor(0xFC, "name"));
    edid.AddDetailedTiming(Dtd{});
    ExpectRange(edid, before._vMin, before._vMax, before._hMin, before._hMax,
                before._pMaxConnection);
    ExpectSameTiming(edid._preferred, before._preferred);
}

TEST(ZylEdid, StripIdentityClearsIdentityTimingsAndDescriptors) {
    Block b;
    // The bytes run 0x55, 0x56 and upward, wrapping past 0xFF, so the header is wrong and Parse
    // fails; its result is ignored. The source is still stored for StripIdentity.
    std::iota(b.begin(), b.end(), std::uint8_t{0x55});
    ZylEdid edid;
    edid.Parse(b);
    edid.StripIdentity();
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Bytes 8 to 17 and 35 to 126 are cleared, and byte 24 loses only bit 0. Everything else,
        // byte 127 included, is untouched, so StripIdentity does not reseal.
        const bool cleared = (i >= 8 && i <= 17) || (i >= 35 && i <= 126);
        if (i == 24) {
            EXPECT_EQ(edid._edidSrc[i], b[i] & 0xFE) << i;
        } else if (cleared) {
            EXPECT_EQ(edid._edidSrc[i], 0) << i;
        } else {
            EXPECT_EQ(edid._edidSrc[i], b[i]) << i;
        }
    }
}

TEST(ZylEdid, TemplateStripsToAPlainAnalogueBlock) {
    const Block templateBlock = ZylEdid::TemplateBlock();
    ZylEdid edid;
    ASSERT_TRUE(edid.Parse(templateBlock));
    // The template parses but holds no usable timing.
    EXPECT_FALSE(edid.IsValid());
    edid.StripIdentity();

    Block expected{};
    const std::vector<std::uint8_t> head = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0,
                                            0,    0,    0,    0,    0,    0,    0,    0,    0,
                                            0x01, 0x00, 0x3F, 0x20, 0x18, 0x99, 0xC8, 0x68, 0xB8,
                                            0x9C, 0x59, 0x4E, 0x98, 0x26, 0x10, 0x48, 0x4C};
    std::copy(head.begin(), head.end(), expected.begin());
    // Compares bytes 0 to 126; those beyond the 35 listed must be zero.
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 127, edid._edidSrc.begin()));

    // The override writer's use: 32 cm wide, the height from a 4:3 range.
    ZylEdidRange range;
    // A default ZylEdidRange gives 24 cm for 32 cm, the 4:3 height.
    const std::uint32_t vCm = range.HeightForWidth(32);
    EXPECT_EQ(vCm, 24U);
    Block built{};
    // The input byte 0x18 and the sizes replace the template's. Slot 0 takes the new timing, and
    // since the stripped source has no display descriptors, slots 1 to 3 come out zero.
    ASSERT_TRUE(edid.BuildEdid(built, DtdOf(k1280x1024), 0x18, 32, vCm));
    EXPECT_EQ(built[20], 0x18);
    EXPECT_EQ(built[21], 32);
    EXPECT_EQ(built[22], 24);
    EXPECT_EQ(DescriptorAt(built, 0), DtdOf(k1280x1024));
    for (std::size_t slot = 1; slot < 4; ++slot) {
        EXPECT_EQ(DescriptorAt(built, slot), Dtd{}) << slot;
    }
    ZylEdid reread;
    EXPECT_TRUE(reread.Parse(built));
}

TEST(ZylEdid, BuildEdidKeepsNameColourPointAndSerialWhereTheSourceHadDisplayDescriptors) {
    const Dtd name = DisplayDescriptor(0xFC, "Monitor\n");
    const Dtd name2 = DisplayDescriptor(0xFC, "Second\n");
    const Dtd serial = DisplayDescriptor(0xFF, "12345\n");
    const Dtd colour = DisplayDescriptor(0xFB);
    const Dtd text = DisplayDescriptor(0xFE, "text\n");
    const Dtd range = RangeDescriptor(50, 85, 30, 96, 16);
    const Dtd timing = DtdOf(k1280x1024);
    const Dtd zero{};
    struct Case {
        const char* name;
        std::array<Dtd, 4> source;
        std::array<Dtd, 3> built; // slots 1 to 3
    };
    // Name (0xFC), colour point (0xFB) and serial (0xFF) are kept in that rank, equal tags in slot
    // order, while text and range descriptors are dropped. The kept descriptors fill, in order,
    // those of slots 1 to 3 whose source slot held a display descriptor, and the other slots
    // become zero. In the slot-0 case the display slots are 0, 2 and 3, so name and serial land in
    // slots 2 and 3.
    const std::vector<Case> cases = {
        {"timing, timing, serial, name", {timing, timing, serial, name}, {zero, name, serial}},
        {"timing, name, range, serial", {timing, name, range, serial}, {name, serial, zero}},
        {"name beats colour point beats serial",
         {timing, serial, colour, name},
         {name, colour, serial}},
        {"equal tags in slot order", {timing, name2, range, name}, {name2, name, zero}},
        {"text and range are dropped", {timing, text, range, text}, {zero, zero, zero}},
        {"a name in slot 0 moves on", {name, timing, serial, range}, {zero, name, serial}},
        {"only timings", {timing, timing, timing, timing}, {zero, zero, zero}},
    };
    const Dtd newTiming = DtdOf(k1600x1200);
    for (const Case& c : cases) {
        Block b = EmptyBlock();
        for (std::size_t i = 0; i < 4; ++i) {
            PutDescriptor(b, i, c.source[i]);
        }
        ZylEdid edid;
        edid.Parse(Sealed(b));
        Block out{};
        // An input of 0 and sizes of 0 keep the source's input and size bytes.
        ASSERT_TRUE(edid.BuildEdid(out, newTiming, 0, 0, 0));
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescriptorAt(out, 0), newTiming);
        for (std::size_t slot = 1; slot < 4; ++slot) {
            EXPECT_EQ(DescriptorAt(out, slot), c.built[slot - 1]) << slot;
        }
    }
}

TEST(ZylEdid, BuildEdidReplacesInputAndSizeClearsListedTimingsAndSeals) {
    struct Case {
        std::uint8_t videoInput;
        std::uint32_t hCm, vCm;
        std::uint8_t input, hSize, vSize;
    };
    // A nonzero video input replaces byte 20. The sizes replace bytes 21 and 22 only when both are
    // nonzero, each capped at 255; otherwise the source's 40 x 30 stays.
    const std::vector<Case> cases = {
        {0, 0, 0, 0x0E, 40, 30},  {0x80, 0, 0, 0x80, 40, 30}, {0x18, 52, 32, 0x18, 52, 32},
        {0, 52, 0, 0x0E, 40, 30}, {0, 0, 32, 0x0E, 40, 30},   {0, 300, 1000, 0x0E, 255, 255},
    };
    Block b = EmptyBlock();
    std::fill(b.begin() + 8, b.begin() + 18, 0x77); // identity, serial and date are kept
    b[20] = 0x0E;
    b[21] = 40;
    b[22] = 30;
    b[24] = 0xEF;
    b[35] = b[36] = b[37] = 0xFF;
    std::fill(b.begin() + 38, b.begin() + 54, 0x81);
    b[126] = 1;
    ZylEdid edid;
    edid.Parse(Sealed(b));
    for (const Case& c : cases) {
        Block out{};
        ASSERT_TRUE(edid.BuildEdid(out, DtdOf(k1280x1024), c.videoInput, c.hCm, c.vCm));
        EXPECT_EQ(out[20], c.input);
        EXPECT_EQ(out[21], c.hSize);
        EXPECT_EQ(out[22], c.vSize);
        // Bit 0 of byte 24 is cleared, so 0xEF becomes 0xEE.
        EXPECT_EQ(out[24], 0xEE);
        // The established and standard timing bytes 35 to 53 come out cleared.
        EXPECT_TRUE(std::all_of(out.begin() + 35, out.begin() + 54, [](auto x) { return x == 0; }));
        EXPECT_TRUE(std::equal(out.begin() + 8, out.begin() + 18, b.begin() + 8));
        EXPECT_EQ(out[126], 1);
        // The output is sealed: all 128 bytes sum to 0 modulo 256.
        EXPECT_EQ(std::accumulate(out.begin(), out.end(), 0U) % 256, 0U);
        ZylEdid reread;
        EXPECT_TRUE(reread.Parse(out));
        EXPECT_TRUE(reread.IsValid());
    }
}

} // namespace
