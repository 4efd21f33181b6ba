/*
 * Checks how a DisplayResolution entry is stored as a fixed-size Record and read back. A record
 * holds four big-endian 32-bit words at offsets 0, 4, 8 and 12: width, height, a value word and a
 * flag word. The entry's detailed timing bytes follow from offset 16, and zeros fill the rest. The
 * flag word's top byte is a kind, and fromRecord maps each kind to a type. A record with kind 0
 * uses an older layout that gives the type through low flag bits. EntryOfType supplies one entry
 * per type. The tests check the exact bits written, round trips and rejected kinds, and finish
 * with a seeded fuzz run.
 */
#include "DisplayResolution.h"

#include "TestRanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Record = DisplayResolution::Record;

// VESA DMT 640 x 480 at 59.94 Hz: 25.175 MHz, which a detailed timing holds as 25.17 MHz.
ZylEdidDesc Dmt640x480At60() {
    ZylEdidDesc desc;
    desc._h.Set(640, 16, 96, 48);
    desc._v.Set(480, 10, 2, 33);
    // A detailed timing stores the clock in 10 kHz steps, so the descriptor keeps 25'170'000. The
    // record's value word is what carries the exact 25'175'000 back.
    desc._pClock = 25'175'000;
    desc._valid = true;
    return desc;
}

// Reads four bytes most significant first; for example, 08 00 F1 00 gives 0x0800F100. at() throws
// rather than reading past the record's end.
std::uint32_t Word(const Record& record, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8U) | record.at(offset + i);
    }
    return value;
}

// Inverse of Word: byte i takes bits 31-8i down to 24-8i, so the value is stored big-endian.
void SetWord(Record& record, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        record.at(offset + i) = static_cast<std::uint8_t>(value >> (24U - (8U * i)));
    }
}

Record ToRecord(const DisplayResolution& entry) {
    Record record{};
    entry.toRecord(record);
    return record;
}

ZylEdidDesc::Dtd ToDtd(const ZylEdidDesc& desc) {
    ZylEdidDesc::Dtd dtd{};
    desc.ToDtd(dtd);
    return dtd;
}

// One entry of every type, as the list holds them.
DisplayResolution EntryOfType(const ZylEdidRange& range, std::int32_t type) {
    switch (type) {
    case VtrFreqTypeAUTO:
        // Only the width is given here. The cases below expect this entry to be 1024x768, so its
        // height comes from the constructor.
        return {range, 1024};
    case VtrFreqTypeRESOLUTION:
        return {range, 1280, 1024};
    case VtrFreqTypeMANUAL: {
        DisplayResolution entry(range, 1024, 768);
        entry.setType(VtrFreqTypeMANUAL);
        entry.setFreqV(75);
        // The refresh is set before recompute, so the timing is derived from 75 Hz at 1024x768.
        entry.recompute(true);
        return entry;
    }
    case VtrFreqTypeTIMING: {
        DisplayResolution entry(range);
        entry.setType(VtrFreqTypeTIMING);
        entry.setTiming(Dmt640x480At60());
        entry.recompute(true);
        return entry;
    }
    case VtrFreqTypeSCALED: {
        DisplayResolution entry(range, 1600, 1200);
        entry.setType(VtrFreqTypeSCALED);
        entry.setSize(1600, 1200);
        return entry;
    }
    default: {
        // Covers the fixed broadcast types. They start as 1024x768, yet the cases below expect
        // 720x480, 1920x1080 and so on, so setType puts in each type's own size and timing.
        DisplayResolution entry(range, 1024, 768);
        entry.setType(type);
        return entry;
    }
    }
}

TEST(DisplayResolutionRecord, ToRecordWritesSizeValueFlagsAndTimingOfEveryType) {
    struct Case {
        std::int32_t type;
        std::uint32_t kind;
        std::uint32_t width, height;
        // What the value word at offset 8 must hold: zero, the descriptor's pixel clock, or the
        // raw bits of the single-precision refresh.
        enum { zero, clock, refresh } value;
    };
    const std::vector<Case> cases = {
        {VtrFreqTypeAUTO, 2, 1024, 768, Case::zero},
        {VtrFreqTypeRESOLUTION, 3, 1280, 1024, Case::zero},
        {VtrFreqTypeMANUAL, 4, 1024, 768, Case::refresh},
        {VtrFreqTypeTIMING, 8, 640, 480, Case::clock},
        {VtrFreqTypeSCALED, 1, 1600, 1200, Case::zero},
        {VtrFreqType480P, 9, 720, 480, Case::clock},
        {VtrFreqType720P, 10, 1280, 720, Case::clock},
        {VtrFreqTypePAL, 14, 768, 576, Case::clock},
        {VtrFreqTypeNTSC, 12, 640, 480, Case::clock},
        {VtrFreqType960I, 13, 1440, 960, Case::clock},
        {VtrFreqType1080I, 11, 1920, 1080, Case::clock},
    };
    for (const Case& c : cases) {
        for (const bool disabled : {false, true}) {
            DisplayResolution entry = EntryOfType(kRange, c.type);
            entry._disabled = disabled;
            entry._speedEdit = 2;
            const Record record = ToRecord(entry);
            const std::string where = std::to_string(c.type) + (disabled ? " disabled" : "");

            EXPECT_EQ(Word(record, 0), c.width) << where;
            EXPECT_EQ(Word(record, 4), c.height) << where;
            const std::uint32_t value = Word(record, 8);
            const std::uint32_t flags = Word(record, 12);
            EXPECT_EQ(flags >> 24U, c.kind) << where;
            // _speedEdit is kept in bits 13-15 of the flag word, so its values are limited to 0-7.
            EXPECT_EQ((flags >> 13U) & 7U, 2U) << where;
            EXPECT_EQ((flags & 0x100U) != 0, disabled) << where;
            // Bit 0x1000 is set for every type whose value word is not a refresh, including the
            // types whose value is zero.
            EXPECT_EQ((flags & 0x1000U) != 0, c.value != Case::refresh) << where;
            // The mask covers every bit not checked above: bits 0-7, 9-11 and 16-23. Only the kind
            // byte, the speed bits, 0x1000 and the disabled bit 0x100 may be set.
            EXPECT_EQ(flags & 0x00FF0EFFU, 0U) << where;
            switch (c.value) {
            case Case::zero:
                EXPECT_EQ(value, 0U) << where;
                break;
            case Case::clock:
                EXPECT_EQ(value, entry._desc._pClock) << where;
                EXPECT_NE(value, 0U) << where;
                break;
            case Case::refresh:
                EXPECT_EQ(value, std::bit_cast<std::uint32_t>(entry._freqV)) << where;
                break;
            }
            const ZylEdidDesc::Dtd dtd = ToDtd(entry._desc);
            EXPECT_TRUE(std::equal(dtd.begin(), dtd.end(), record.begin() + 16)) << where;
            // The descriptor fills offsets 16 to 33, its 18 bytes, and everything after it must be
            // zero.
            EXPECT_TRUE(std::all_of(record.begin() + 34, record.end(), [](std::uint8_t b) {
                return b == 0;
            })) << where;
        }
    }
}

TEST(DisplayResolutionRecord, ManualEntryStoresItsRefreshAsASinglePrecisionNumber) {
    const DisplayResolution entry = EntryOfType(kRange, VtrFreqTypeMANUAL);
    // Asserting exactly 75.0F first ties the expected word below to the bits of 75, the same
    // bit_cast the case table checks.
    ASSERT_EQ(entry._freqV, 75.0F);
    const Record record = ToRecord(entry);
    EXPECT_EQ(Word(record, 8), 0x42960000U);
    // A clear 0x1000 marks the value word as a refresh, which is how fromRecord knows to read it
    // as a float.
    EXPECT_EQ(Word(record, 12) & 0x1000U, 0U);

    const auto read = DisplayResolution::fromRecord(kRange, record);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->type(), VtrFreqTypeMANUAL);
    EXPECT_EQ(read->freqV(), 75.0F);
    EXPECT_FALSE(read->_invalid);
}

TEST(DisplayResolutionRecord, DisabledTimingEntryHasTheFlagWord0800F100) {
    DisplayResolution entry = EntryOfType(kRange, VtrFreqTypeTIMING);
    entry._speedEdit = 7;
    entry.setDisabled(true);
    const Record record = ToRecord(entry);
    // Worked value: kind 8 shifted to the top byte gives 0x08000000; speed 7 in bits 13-15 gives
    // 0xE000; the clock flag gives 0x1000; disabled gives 0x100. Together they make 0x0800F100.
    EXPECT_EQ(Word(record, 12), 134'279'424U);
    EXPECT_EQ(Word(record, 12), 0x0800F100U);
    EXPECT_EQ(Word(record, 8), 25'175'000U);
}

TEST(DisplayResolutionRecord, EveryTypeReadsBackAsTheEntryItWasWrittenFrom) {
    for (std::int32_t type = 0; type < kVtrFreqTypeCount; ++type) {
        for (const bool disabled : {false, true}) {
            // 7 is the largest speed the three flag bits can hold, so the round trip covers both
            // ends of the field.
            for (const std::int32_t speedEdit : {0, 1, 2, 7}) {
                DisplayResolution entry = EntryOfType(kRange, type);
                entry._speedEdit = speedEdit;
                entry.setDisabled(disabled);
                const auto read = DisplayResolution::fromRecord(kRange, ToRecord(entry));
                const std::string where = std::to_string(type) + (disabled ? " disabled " : " ") +
                                          std::to_string(speedEdit);
                ASSERT_NE(read, nullptr) << where;
                EXPECT_EQ(read->_range, &kRange) << where;
                EXPECT_EQ(read->type(), type) << where;
                EXPECT_EQ(read->_width, entry._width) << where;
                EXPECT_EQ(read->_height, entry._height) << where;
                EXPECT_EQ(read->_speedEdit, speedEdit) << where;
                EXPECT_EQ(read->_disabled, disabled) << where;
                EXPECT_EQ(read->_invalid, entry._invalid) << where;
                EXPECT_EQ(read->freqV(), entry.freqV()) << where;
                EXPECT_EQ(read->_desc._h, entry._desc._h) << where;
                EXPECT_EQ(read->_desc._v, entry._desc._v) << where;
                EXPECT_EQ(read->_desc._pClock, entry._desc._pClock) << where;
                EXPECT_EQ(read->_desc.IsInterlaced(), entry._desc.IsInterlaced()) << where;
                // Besides the fields matching, writing the entry read back must give the identical
                // bytes, so no field is lost or altered in either direction.
                EXPECT_EQ(ToRecord(*read), ToRecord(entry)) << where;
            }
        }
    }
}

TEST(DisplayResolutionRecord, ValueWordGivesTheExactClockWhereItIsOne) {
    struct Case {
        std::uint32_t kind;
        std::uint32_t value;
        bool valueIsClock;
        std::uint32_t clock;
    };
    // The descriptor of 640 x 480 holds 25.17 MHz.
    const std::vector<Case> cases = {
        {8, 25'175'000, true, 25'175'000},
        {8, 0, true, 25'170'000},
        {8, 25'175'000, false, 25'170'000},
        {9, 25'175'000, true, 25'175'000},
        // Scaled entries have no clock of their own: the value word is not read.
        {1, 25'175'000, true, 25'170'000},
    };
    for (const Case& c : cases) {
        Record record = ToRecord(EntryOfType(kRange, VtrFreqTypeTIMING));
        SetWord(record, 8, c.value);
        // Only the kind and the clock flag are set, so speed 0 and an enabled entry are used for
        // every case.
        SetWord(record, 12, (c.kind << 24U) | (c.valueIsClock ? 0x1000U : 0U));
        const auto read = DisplayResolution::fromRecord(kRange, record);
        ASSERT_NE(read, nullptr) << c.kind;
        EXPECT_EQ(read->_desc._pClock, c.clock) << c.kind << " " << c.value;
    }
}

TEST(DisplayResolutionRecord, ManualRecordWithoutAUsableRefreshGetsTheLowestThatFits) {
    // The fallback for a manual refresh is the lowest refresh the range allows at 1024x768 within
    // its search clock limit.
    const float lowest = kRange.RefreshLimits(1024, 768, ZylEdidRange::kSearchClockLimit)._lo;
    struct Case {
        std::uint32_t value;
        bool valueIsClock;
    };
    const std::vector<Case> cases = {
        {0x42960000, true},  // a clock, not a refresh
        {0x7FC00000, false}, // not a number
        {0x7F800000, false}, // infinite
        {0x00000000, false},
    };
    for (const Case& c : cases) {
        Record record = ToRecord(EntryOfType(kRange, VtrFreqTypeMANUAL));
        SetWord(record, 8, c.value);
        // Kind 4 is the manual kind. Each case makes the value word unusable as a refresh: it is
        // marked as a clock, or its bits are NaN, infinity or zero.
        SetWord(record, 12, (4U << 24U) | (c.valueIsClock ? 0x1000U : 0U));
        const auto read = DisplayResolution::fromRecord(kRange, record);
        ASSERT_NE(read, nullptr) << c.value;
        EXPECT_EQ(read->freqV(), lowest) << c.value;
        EXPECT_FALSE(read->_invalid) << c.value;
    }
}

TEST(DisplayResolutionRecord, OlderLayoutTellsTheTypeByFlagBits) {
    struct Case {
        std::uint32_t flags;
        std::uint32_t width, height;
        std::int32_t type; // -1: rejected
    };
    const std::vector<Case> cases = {
        // A plain resolution whose height follows the 4:3 ratio is automatic.
        {0x01, 1280, 960, VtrFreqTypeAUTO},
        {0x01, 1280, 1024, VtrFreqTypeRESOLUTION},
        {0x00, 1280, 960, -1},
        {0x10, 640, 480, VtrFreqTypeTIMING},
        {0x20, 1280, 960, VtrFreqTypeSCALED},
        // Scaled before timing before plain.
        {0x31, 1280, 960, VtrFreqTypeSCALED},
        {0x11, 640, 480, VtrFreqTypeTIMING},
        {0x101, 1280, 960, VtrFreqTypeAUTO},
        // Bits that carry no type do not make a record.
        {0x1000 | 0x100 | 0xE000 | 0x0E, 1280, 960, -1},
    };
    for (const Case& c : cases) {
        // The rest of the record, including the 640x480 descriptor, comes from a written timing
        // entry, so the timing case has a real descriptor to read.
        Record record = ToRecord(EntryOfType(kRange, VtrFreqTypeTIMING));
        SetWord(record, 0, c.width);
        SetWord(record, 4, c.height);
        SetWord(record, 8, 12'345'678); // never read in this layout
        SetWord(record, 12, c.flags);
        const auto read = DisplayResolution::fromRecord(kRange, record);
        if (c.type < 0) {
            EXPECT_EQ(read, nullptr) << c.flags;
            continue;
        }
        ASSERT_NE(read, nullptr) << c.flags;
        EXPECT_EQ(read->type(), c.type) << c.flags;
        EXPECT_EQ(read->_width, c.width) << c.flags;
        EXPECT_EQ(read->_height, c.height) << c.flags;
        EXPECT_EQ(read->_disabled, (c.flags & 0x100U) != 0) << c.flags;
        EXPECT_NE(read->_desc._pClock, 12'345'678U) << c.flags;
    }
}

TEST(DisplayResolutionRecord, RecordsOfUnknownKindsAreRejected) {
    for (const std::uint32_t kind : {5U, 6U, 7U, 15U, 16U, 128U, 255U}) {
        Record record = ToRecord(EntryOfType(kRange, VtrFreqTypeTIMING));
        // Even with the clock flag set, these kinds (gaps 5-7, values past 14, and 255) give no
        // entry.
        SetWord(record, 12, (kind << 24U) | 0x1000U);
        EXPECT_EQ(DisplayResolution::fromRecord(kRange, record), nullptr) << kind;
    }
}

TEST(DisplayResolutionRecord, EntryOfAnUnknownTypeIsWrittenAsARecordToSkip) {
    DisplayResolution entry = EntryOfType(kRange, VtrFreqTypeTIMING);
    // A type outside the known range is written with kind 0. Its flags then hold none of the older
    // layout's type bits, 0x01, 0x10 or 0x20. The disabled bit 0x100 alone does not make the
    // record readable, so it reads back as nothing.
    entry._type = 42;
    entry.setDisabled(true);
    const Record record = ToRecord(entry);
    EXPECT_EQ(Word(record, 12) >> 24U, 0U);
    EXPECT_EQ(DisplayResolution::fromRecord(kRange, record), nullptr);
}

// Whether a record's flag word names a type.
bool Readable(std::uint32_t flags) {
    const std::uint32_t kind = flags >> 24U;
    if (kind == 0) {
        return (flags & 0x31U) != 0;
    }
    return kind <= 4 || (kind >= 8 && kind <= 14);
}

// What every entry read from any record satisfies.
void ExpectSound(const ZylEdidRange& range, const Record& record, const std::string& where) {
    const std::uint32_t flags = Word(record, 12);
    const auto entry = DisplayResolution::fromRecord(range, record);
    // ASSERT rather than EXPECT: when the acceptance differs, nothing further about the entry can
    // be checked.
    ASSERT_EQ(entry != nullptr, Readable(flags)) << where;
    if (!entry) {
        return;
    }
    const std::int32_t type = entry->type();
    ASSERT_GE(type, 0) << where;
    ASSERT_LT(type, kVtrFreqTypeCount) << where;
    EXPECT_EQ(entry->_disabled, (flags & 0x100U) != 0) << where;
    EXPECT_EQ(entry->_speedEdit, static_cast<std::int32_t>((flags >> 13U) & 7U)) << where;
    // The refresh must be finite even for records whose value word is NaN or infinite, as the
    // manual fallback test shows.
    EXPECT_TRUE(std::isfinite(entry->freqV())) << where;
    if (type == VtrFreqTypeSCALED) {
        EXPECT_FALSE(entry->_invalid) << where;
    } else if (type != VtrFreqTypeMANUAL && !entry->_invalid) {
        // A valid entry of these types has a timing inside the range.
        EXPECT_TRUE(range.Contains(entry->_desc)) << where;
    }
    if (!entry->_invalid && entry->_desc.IsValid()) {
        EXPECT_GT(entry->_desc._h._active, 0U) << where;
        EXPECT_GT(entry->_desc._v._active, 0U) << where;
    }
    // Written again, it reads back as the same type with the same flags. The types whose size
    // and refresh do not come from a descriptor (which clamps what does not fit its fields) read
    // back as the same mode.
    const auto again = DisplayResolution::fromRecord(range, ToRecord(*entry));
    // Every entry fromRecord produces must survive another write and read, so a random record can
    // never yield an entry that cannot be stored.
    ASSERT_NE(again, nullptr) << where;
    EXPECT_EQ(again->type(), type) << where;
    EXPECT_EQ(again->_disabled, entry->_disabled) << where;
    if (type <= VtrFreqTypeMANUAL || type == VtrFreqTypeSCALED) {
        EXPECT_TRUE(DisplayResolution::sameMode(*entry, *again)) << where;
        // Neither direction being larger confirms the second read sorts as equal to the first.
        EXPECT_FALSE(DisplayResolution::isLarger(*entry, *again)) << where;
        EXPECT_FALSE(DisplayResolution::isLarger(*again, *entry)) << where;
    }
}

TEST(DisplayResolutionRecord, AnyBytesReadSafely) {
    // Each range changes a different input to fromRecord: a range that ignores its clock limit,
    // one without an aspect ratio, and a fully reset range.
    ZylEdidRange ignoresClock = kRange;
    ignoresClock._pMaxIgnore = 1;
    ZylEdidRange noRatio = kRange;
    noRatio.SetRatio(0, 0, false);
    ZylEdidRange empty;
    empty.ResetRange();
    const std::vector<const ZylEdidRange*> ranges = {&kRange, &ignoresClock, &noRatio, &empty};

    // The kinds that make a record, and a few that do not.
    const std::vector<std::uint8_t> kinds = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 255};
    // The seed is fixed, so every run checks the same sequence of records.
    std::mt19937 random(20240601); // fixed, so that a failure can be repeated
    std::uniform_int_distribution<int> byteOf(0, 255);
    std::uniform_int_distribution<std::size_t> placeOf(0, DisplayResolution::kRecordSize - 1);
    std::uniform_int_distribution<std::size_t> kindOf(0, kinds.size() - 1);
    std::uniform_int_distribution<std::int32_t> typeOf(0, kVtrFreqTypeCount - 1);
    constexpr int kRounds = 5000;

    for (int round = 0; round < kRounds; ++round) {
        // The rounds cycle through the four ranges in turn, so each range gets a quarter of the
        // rounds.
        const ZylEdidRange& range = *ranges[static_cast<std::size_t>(round) % ranges.size()];

        // Random bytes with a kind that is mostly readable.
        Record random_record{};
        std::generate(random_record.begin(), random_record.end(),
                      [&] { return static_cast<std::uint8_t>(byteOf(random)); });
        // Byte 12 is the most significant byte of the flag word, that is, the kind. Drawing it
        // from the list keeps most random records readable, so the checks past the acceptance test
        // are reached.
        random_record[12] = kinds[kindOf(random)];
        ExpectSound(range, random_record, "random " + std::to_string(round));

        // A written record with a few bytes changed.
        Record mutated = ToRecord(EntryOfType(range, typeOf(random)));
        // Between one and four bytes change, cycling with the round number. Any byte may change,
        // including the kind, the size words and the descriptor.
        for (int i = 0; i < 1 + (round % 4); ++i) {
            mutated.at(placeOf(random)) = static_cast<std::uint8_t>(byteOf(random));
        }
        ExpectSound(range, mutated, "mutated " + std::to_string(round));
    }
}

} // namespace
