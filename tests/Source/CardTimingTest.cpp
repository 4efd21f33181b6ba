/*
 * Tests reading and writing the card's timing records, and turning them into timing entries. A
 * record is an array of big-endian fields at fixed offsets: fromBytes reads it, and toBytes writes
 * it back. DisplayResolution::fromCardTiming turns a CardTiming into an entry checked against a
 * range. One progressive and one interlaced sample timing serve most cases, each changed in a few
 * fields to reach the edge cases.
 */
#include "CardTiming.h"
#include "DisplayResolution.h"

#include "TestRanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A range for television timings: 15 to 70 kHz, 48 to 85 Hz.
const ZylEdidRange kTvRange{._hMin = 15'000,
                            ._hMax = 70'000,
                            ._vMin = 48,
                            ._vMax = 85,
                            ._pMaxConnection = 160'000'000.0F,
                            ._extra = {}};

// VESA DMT 1024 x 768 at 60 Hz as the card describes it: 65 MHz, blanking and sync placement.
CardTiming Dmt1024x768At60() {
    // Horizontal totals are 1024 + 320 = 1344 and vertical totals 768 + 38 = 806, so 65 MHz /
    // 1083264 is about 60.004 Hz, the rate checked below.
    CardTiming card;
    card._pixelClock = 65'000'000;
    card._hActive = 1024;
    card._hBlanking = 320;
    card._hSyncOffset = 24;
    card._hSyncWidth = 136;
    card._vActive = 768;
    card._vBlanking = 38;
    card._vSyncOffset = 3;
    card._vSyncWidth = 6;
    return card;
}

// SMPTE 274M 1080i at 30 frames: 74.25 MHz, 2200 x 1125, frame lines.
CardTiming Smpte1080i() {
    CardTiming card;
    card._signalConfig = CardTiming::kSignalInterlaced;
    card._pixelClock = 74'250'000;
    card._hActive = 1920;
    card._hBlanking = 280;
    card._hSyncOffset = 88;
    card._hSyncWidth = 44;
    card._vActive = 1080;
    card._vBlanking = 45;
    card._vSyncOffset = 5;
    card._vSyncWidth = 5;
    card._hSyncConfig = CardTiming::kSyncPositive;
    card._vSyncConfig = CardTiming::kSyncPositive;
    return card;
}

TEST(CardTiming, FieldsAreBigEndianWordsAtTheirOffsets) {
    CardTiming::Record record{};
    const auto put = [&record](std::size_t offset, std::vector<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    // Each put writes one field big-endian at its offset: 00 00 05 00 at offset 24 reads as 0x500
    // = 1280, the _hScaled expected below. The clock at offset 40 takes eight bytes.
    put(24, {0x00, 0x00, 0x05, 0x00});
    put(28, {0x00, 0x00, 0x03, 0x20});
    put(32, {0x00, 0x00, 0x00, 0x04});
    put(40, {0x00, 0x00, 0x00, 0x01, 0x04, 0x3D, 0xEB, 0xC0});
    put(64, {0x00, 0x00, 0x04, 0x00});
    put(68, {0x00, 0x00, 0x01, 0x40});
    put(72, {0x00, 0x00, 0x00, 0x18});
    put(76, {0x00, 0x00, 0x00, 0x88});
    put(80, {0x00, 0x00, 0x03, 0x00});
    put(84, {0x00, 0x00, 0x00, 0x26});
    put(88, {0x00, 0x00, 0x00, 0x03});
    put(92, {0x00, 0x00, 0x00, 0x06});
    put(112, {0x00, 0x00, 0x00, 0x01});
    put(120, {0x80, 0x00, 0x00, 0x00});
    // Bytes the application does not read.
    put(0, {0xFF, 0xFF, 0xFF, 0xFF});
    put(36, {0xFF, 0xFF, 0xFF, 0xFF});
    put(156, {0xFF, 0xFF, 0xFF, 0xFF});

    const CardTiming card = CardTiming::fromBytes(record);
    EXPECT_EQ(card._hScaled, 1280U);
    EXPECT_EQ(card._vScaled, 800U);
    EXPECT_EQ(card._signalConfig, 4U);
    EXPECT_TRUE(card.isInterlaced());
    EXPECT_EQ(card._pixelClock, 0x1'043D'EBC0U);
    EXPECT_EQ(card._hActive, 1024U);
    EXPECT_EQ(card._hBlanking, 320U);
    EXPECT_EQ(card._hSyncOffset, 24U);
    EXPECT_EQ(card._hSyncWidth, 136U);
    EXPECT_EQ(card._vActive, 768U);
    EXPECT_EQ(card._vBlanking, 38U);
    EXPECT_EQ(card._vSyncOffset, 3U);
    EXPECT_EQ(card._vSyncWidth, 6U);
    EXPECT_EQ(card._hSyncConfig, 1U);
    EXPECT_EQ(card._vSyncConfig, 0x80000000U);

    // Written again, the fields land where they came from and every other byte is 0.
    CardTiming::Record expected = record;
    // The bytes at 0, 36 and 156 are not read, so toBytes writes zeros there.
    std::fill_n(expected.begin(), 4, 0);
    std::fill_n(expected.begin() + 36, 4, 0);
    std::fill_n(expected.begin() + 156, 4, 0);
    EXPECT_EQ(card.toBytes(), expected);
}

// A shorter input reads as though zero-filled to full size. 64 bytes keep only the fields before
// offset 64 (scaled sizes, signal and clock). 96 bytes add the line fields, and only 160 bytes
// bring the sync configs at 112 and 120.
TEST(CardTiming, ShortValuesReadAsZeroFilledAndLongOnesAsCut) {
    const CardTiming::Record full = Smpte1080i().toBytes();
    struct Case {
        std::size_t size;
        CardTiming expected;
    };
    CardTiming upToTheLines = Smpte1080i();
    upToTheLines._hSyncConfig = 0;
    upToTheLines._vSyncConfig = 0;
    const std::vector<Case> cases = {
        {0, CardTiming{}},
        {64,
         [] {
             CardTiming head = Smpte1080i();
             head._hActive = head._hBlanking = head._hSyncOffset = head._hSyncWidth = 0;
             head._vActive = head._vBlanking = head._vSyncOffset = head._vSyncWidth = 0;
             head._hSyncConfig = head._vSyncConfig = 0;
             return head;
         }()},
        {96, upToTheLines},
        {160, Smpte1080i()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardTiming::fromBytes(std::span(full).first(c.size)), c.expected) << c.size;
    }
    // Bytes past the record's length are ignored, even when they are all 0xFF.
    std::vector<std::uint8_t> longer(full.begin(), full.end());
    longer.resize(400, 0xFF);
    EXPECT_EQ(CardTiming::fromBytes(longer), Smpte1080i());
}

TEST(CardTiming, ProgressiveTimingBecomesATimingEntry) {
    // Blanking splits into offset, width and back porch: 320 - 24 - 136 = 160 horizontally, and 38
    // - 3 - 6 = 29 vertically.
    const DisplayResolution entry = DisplayResolution::fromCardTiming(kRange, Dmt1024x768At60());
    EXPECT_EQ(entry.type(), VtrFreqTypeTIMING);
    EXPECT_EQ(entry._range, &kRange);
    EXPECT_EQ(entry._width, 1024U);
    EXPECT_EQ(entry._height, 768U);
    EXPECT_EQ(entry._desc._h, (ZylEdidTimingLine{1024, 24, 136, 160}));
    EXPECT_EQ(entry._desc._v, (ZylEdidTimingLine{768, 3, 6, 29}));
    EXPECT_EQ(entry._desc._pClock, 65'000'000U);
    EXPECT_TRUE(entry._desc.IsValid());
    EXPECT_FALSE(entry._desc.IsInterlaced());
    EXPECT_NEAR(entry.freqV(), 60.004F, 0.0005F);
    // The cached _freqV must equal what the description computes.
    EXPECT_EQ(entry._freqV, entry._desc.FreqV());
    EXPECT_FALSE(entry._invalid);
    EXPECT_FALSE(entry._disabled);
}

TEST(CardTiming, InterlacedTimingKeepsWholeFieldsAndTheActiveSizeAsRead) {
    struct Case {
        CardTiming card;
        ZylEdidTimingLine v;
        std::uint32_t height;
        float freqV; // 74.25 MHz / (2200 x vertical total) x 2 fields
    };
    // Odd values round down to even: offset 3 becomes 2 and width 7 becomes 6, and the back porch
    // takes the rest, 47 - 2 - 6 = 39. The total of 1127 lines gives 74.25 MHz / (2200 x 1127) x
    // 2, about 59.894 Hz.
    CardTiming odd = Smpte1080i();
    odd._vBlanking = 47;
    odd._vSyncOffset = 3;
    odd._vSyncWidth = 7;
    const std::vector<Case> cases = {
        // Blanking 45 becomes 44, offset 5 becomes 4, width 5 becomes 4; the fields' two half
        // lines make the 1125th line again, in the back porch.
        {Smpte1080i(), {1080, 4, 4, 37}, 1080, 60.0F},
        {odd, {1080, 2, 6, 39}, 1080, 59.894F},
    };
    for (const Case& c : cases) {
        const DisplayResolution entry = DisplayResolution::fromCardTiming(kTvRange, c.card);
        // Horizontal values are not halved: 280 - 88 - 44 = 148.
        EXPECT_EQ(entry._desc._h, (ZylEdidTimingLine{1920, 88, 44, 148}));
        EXPECT_EQ(entry._desc._v, c.v);
        EXPECT_EQ(entry._height, c.height);
        EXPECT_TRUE(entry._desc.IsInterlaced());
        EXPECT_EQ(entry._desc._pClock, 74'250'000U);
        EXPECT_NEAR(entry.freqV(), c.freqV, 0.0005F);
        EXPECT_FALSE(entry._invalid);
    }
}

TEST(CardTiming, SyncPolaritiesOfTheCardDoNotSurviveTheRecomputation) {
    // Whatever the card's sync configs hold, from 0 to all bits set, the entry's timing flags stay
    // 0.
    for (const std::uint32_t config : {0U, 1U, 3U, 0xFFFFFFFFU}) {
        CardTiming card = Dmt1024x768At60();
        card._hSyncConfig = config;
        card._vSyncConfig = config;
        const DisplayResolution entry = DisplayResolution::fromCardTiming(kRange, card);
        EXPECT_EQ(entry._desc._extra._timingFlags, 0) << config;
    }
}

// The range's image size and flags are copied into the entry, and an interlaced timing adds
// kFlagInterlaced to the flags.
TEST(CardTiming, TimingCarriesTheRangesImageSizeAndOtherFlags) {
    ZylEdidRange range = kRange;
    range._extra._hSize = 320;
    range._extra._vSize = 240;
    range._extra._timingFlags = 0x18; // digital separate sync
    const DisplayResolution entry = DisplayResolution::fromCardTiming(range, Smpte1080i());
    EXPECT_EQ(entry._desc._extra._hSize, 320);
    EXPECT_EQ(entry._desc._extra._vSize, 240);
    EXPECT_EQ(entry._desc._extra._timingFlags, 0x18 | ZylEdidDescExtra::kFlagInterlaced);
}

TEST(CardTiming, UnusableRecordsGiveAnInvalidEntry) {
    struct Case {
        std::string what;
        CardTiming card;
        std::uint32_t clock;
    };
    CardTiming noClock = Dmt1024x768At60();
    noClock._pixelClock = 0;
    CardTiming hugeClock = Dmt1024x768At60();
    hugeClock._pixelClock = 0xFFFF'FFFF'FFFFULL; // saturates at the highest multiple of 10 kHz
    CardTiming noActive = Dmt1024x768At60();
    noActive._vActive = 0;
    // Lines that do not add up: each would wrap around or lengthen the line to a rate inside
    // the range.
    CardTiming syncBeyondBlanking = Dmt1024x768At60();
    // Sync ending at 300 + 100 = 400 passes the blanking of 320, which leaves no room for a back
    // porch.
    syncBeyondBlanking._hSyncOffset = 300;
    syncBeyondBlanking._hSyncWidth = 100;
    CardTiming vSyncBeyondBlanking = Dmt1024x768At60();
    // Offset plus width overflows 32 bits.
    vSyncBeyondBlanking._vSyncOffset = 0xFFFFFFFFU;
    vSyncBeyondBlanking._vSyncWidth = 0xFFFFFFFFU;
    CardTiming hugeBlanking = Dmt1024x768At60();
    // 1024 + 0xFFFFFFFF exceeds 32 bits for the line total.
    hugeBlanking._hBlanking = 0xFFFFFFFFU;
    const std::vector<Case> cases = {
        {"zero", CardTiming{}, 0},
        {"no clock", noClock, 0},
        {"huge clock", hugeClock, 4'294'960'000},
        {"no active lines", noActive, 65'000'000},
        {"sync beyond blanking", syncBeyondBlanking, 65'000'000},
        {"vertical sync beyond blanking", vSyncBeyondBlanking, 65'000'000},
        {"blanking beyond 32 bits", hugeBlanking, 65'000'000},
    };
    // Every case still gives a timing entry, only marked invalid. Its clock is kept as read, or
    // saturated for the huge one.
    for (const Case& c : cases) {
        const DisplayResolution entry = DisplayResolution::fromCardTiming(kRange, c.card);
        EXPECT_EQ(entry.type(), VtrFreqTypeTIMING) << c.what;
        EXPECT_TRUE(entry._invalid) << c.what;
        EXPECT_EQ(entry._desc._pClock, c.clock) << c.what;
    }
}

} // namespace
