// Randomised tests of the EDID decoder and the timing arithmetic: whatever bytes and numbers come
// in, the code must neither crash nor read out of bounds, and what it returns must keep its
// invariants. Run under the address and undefined-behaviour sanitizers too. Seeds are fixed, so
// a failure repeats.
#include "ZylEdid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

#ifdef VANTORIX_EDID_CORPUS_DIR
// Empty when the build defines no corpus directory. CorpusBlocks then returns nothing and the
// mutation test fails its first assertion.
constexpr const char* kCorpusDir = VANTORIX_EDID_CORPUS_DIR;
#else
constexpr const char* kCorpusDir = "";
#endif

constexpr std::array<std::uint8_t, 8> kHeader = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// Each .bin file becomes one whole byte vector, not split into blocks. Sorting makes the seeded
// random picks choose the same file whatever order the directory lists them in.
std::vector<std::vector<std::uint8_t>> CorpusBlocks() {
    std::vector<std::vector<std::uint8_t>> blocks;
    if (std::string(kCorpusDir).empty() || !fs::is_directory(kCorpusDir)) {
        return blocks;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(kCorpusDir)) {
        if (entry.path().extension() == ".bin") {
            std::ifstream in(entry.path(), std::ios::binary);
            blocks.emplace_back(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
        }
    }
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

// Needs at least 128 bytes. It writes the header, then sets byte 127 so that bytes 0 to 127 sum to
// a multiple of 256. For example, a sum with remainder 52 gives 204. The outer % 256 turns a
// remainder of 0 into 0 rather than 256.
void Seal(std::vector<std::uint8_t>& bytes) {
    std::copy(kHeader.begin(), kHeader.end(), bytes.begin());
    const unsigned sum = std::accumulate(bytes.begin(), bytes.begin() + 127, 0U);
    bytes[127] = static_cast<std::uint8_t>((256 - (sum % 256)) % 256);
}

// Everything a caller may do with a decoded block, with the invariants that must hold.
void ExerciseDecoded(const std::vector<std::uint8_t>& bytes, std::mt19937& random) {
    ZylEdid edid;
    // Parse's result must agree with _isValid, and the vendor name must end at index 3 even when
    // parsing fails.
    const bool valid = edid.Parse(bytes);
    ASSERT_EQ(valid, edid._isValid);
    ASSERT_EQ(edid._vendorName[3], '\0');
    for (std::size_t i = 0; i < 3; ++i) {
        if (valid) {
            ASSERT_GE(edid._vendorName[i], '@');
            ASSERT_LE(edid._vendorName[i], '_');
        }
    }
    if (!valid) {
        ASSERT_FALSE(edid.IsValid());
        return;
    }
    // Only when the block is valid by both Parse and IsValid do the checks on the preferred timing
    // and the range run.
    if (edid.IsValid()) {
        ASSERT_GT(edid._preferred._h._active, 0U);
        ASSERT_GT(edid._preferred._v._active, 0U);
        // Only a range descriptor can state an inverted range; the decoder takes it as given.
        ASSERT_TRUE(edid._vMin <= edid._vMax || edid._hasRange);
        ASSERT_LE(edid._pMaxConnection, 2.6e9F);
        const std::uint32_t width = edid._preferred._h._active;
        // The window for the preferred width, at the height the aspect ratio gives, must be
        // finite, ordered and non-negative. An empty window comes back as 0 to 0.
        const auto [lo, hi] =
            edid.RefreshLimits(width, edid.HeightForWidth(width), ZylEdidRange::kSearchClockLimit);
        ASSERT_TRUE(std::isfinite(lo) && std::isfinite(hi));
        ASSERT_LE(lo, hi);
        ASSERT_GE(lo, 0.0F);
        // When a window exists, its top refresh must give a GTF timing inside the range or be
        // classified as fitting.
        if (hi > 0) {
            ASSERT_TRUE(edid.GtfInRange(width, edid.HeightForWidth(width), hi).IsValid() ||
                        edid.ClassifyGtf(width, edid.HeightForWidth(width), hi,
                                         ZylEdidRange::kSearchClockLimit) ==
                            ZylEdidRange::kGtfFits);
        }
    }
    // Porch and sync durations must come out finite and non-negative for any input bytes.
    for (const float duration :
         {edid._hFp, edid._hSync, edid._hBp, edid._vFp, edid._vSync, edid._vBp}) {
        ASSERT_TRUE(std::isfinite(duration));
        ASSERT_GE(duration, 0.0F);
    }

    // A further detailed timing from random bytes.
    ZylEdidDesc::Dtd extra{};
    std::generate(extra.begin(), extra.end(),
                  [&random] { return static_cast<std::uint8_t>(random()); });
    // The result of adding a random DTD is not checked. The call only has to return without fault.
    edid.AddDetailedTiming(extra);

    // Building from the block always gives a block that decodes.
    ZylEdid::Block built{};
    ZylEdidDesc::Dtd dtd{};
    edid._preferred.ToDtd(dtd);
    // The preferred timing as a DTD, with a random byte and two random sizes from 0 to 299. The
    // built block must sum to 0 modulo 256 and parse again.
    ASSERT_TRUE(edid.BuildEdid(built, dtd, static_cast<std::uint8_t>(random()), random() % 300,
                               random() % 300));
    ASSERT_EQ(std::accumulate(built.begin(), built.end(), 0U) % 256, 0U);
    ZylEdid rebuilt;
    ASSERT_TRUE(rebuilt.Parse(built));

    edid.StripIdentity();
    // Checks bytes 35 to 126 of the source; the end iterator at 127 is exclusive.
    ASSERT_TRUE(std::all_of(edid._edidSrc.begin() + 35, edid._edidSrc.begin() + 127,
                            [](std::uint8_t b) { return b == 0; }));
}

TEST(ZylEdidFuzz, RandomBytesNeverBreakTheDecoder) {
    std::mt19937 random(0xED1D);
    for (int i = 0; i < 4000; ++i) {
        SCOPED_TRACE(i);
        // Lengths from 0 to 299 cover empty input, input shorter than a block, a single block and
        // more than a block.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(random() % 300));
        std::generate(bytes.begin(), bytes.end(),
                      [&random] { return static_cast<std::uint8_t>(random()); });
        // Half of them get a header and a checksum, so that they are decoded in depth.
        if (bytes.size() >= ZylEdid::kBlockSize && (i % 2) == 0) {
            Seal(bytes);
        }
        ExerciseDecoded(bytes, random);
        // An ASSERT inside ExerciseDecoded returns only from that helper, so the loop checks for a
        // fatal failure itself. SCOPED_TRACE names the failing input.
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(ZylEdidFuzz, MutatedRealBlocksNeverBreakTheDecoder) {
    const std::vector<std::vector<std::uint8_t>> corpus = CorpusBlocks();
    ASSERT_FALSE(corpus.empty()) << "The EDID corpus is missing: expected *.bin files in '"
                                 << kCorpusDir << "' (VANTORIX_EDID_CORPUS_DIR, set by "
                                 << "tests/Zyl/EdidTests.cmake)";
    std::mt19937 random(0xB10C);
    for (int i = 0; i < 6000; ++i) {
        SCOPED_TRACE(i);
        std::vector<std::uint8_t> bytes = corpus[random() % corpus.size()];
        const int mutations = 1 + static_cast<int>(random() % 8);
        for (int m = 0; m < mutations; ++m) {
            const std::size_t at = random() % bytes.size();
            // One of three mutations, each equally likely: flip one bit, write a random byte, or
            // write 0x00 or 0xFF.
            switch (random() % 3) {
            case 0:
                bytes[at] ^= static_cast<std::uint8_t>(1U << (random() % 8));
                break;
            case 1:
                bytes[at] = static_cast<std::uint8_t>(random());
                break;
            default:
                bytes[at] = (random() % 2) != 0 ? 0x00 : 0xFF;
                break;
            }
        }
        // Three inputs in four are resealed so that they pass the header and checksum and decode
        // in depth. Every fourth keeps its mutated bytes as they are.
        if ((i % 4) != 0) {
            Seal(bytes);
        }
        ExerciseDecoded(bytes, random);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(ZylEdidFuzz, DetailedTimingsSurviveDecodingAndEncoding) {
    std::mt19937 random(0xD7D);
    for (int i = 0; i < 20000; ++i) {
        ZylEdidDesc::Dtd bytes{};
        std::generate(bytes.begin(), bytes.end(),
                      [&random] { return static_cast<std::uint8_t>(random()); });
        // A DTD that does not decode as valid must leave the clock at zero.
        const ZylEdidDesc desc = ZylEdidDesc::FromDtd(bytes);
        if (!desc.IsValid()) {
            ASSERT_EQ(desc._pClock, 0U) << i;
            continue;
        }
        // The horizontal total must be the sum of active, front porch, sync and back porch.
        ASSERT_EQ(desc._h.Total(), desc._h._active + desc._h._fp + desc._h._sync + desc._h._bp);
        ASSERT_TRUE(std::isfinite(desc.FreqV()) && std::isfinite(desc.FreqH())) << i;
        ZylEdidDesc::Dtd encoded{};
        desc.ToDtd(encoded);
        const ZylEdidDesc back = ZylEdidDesc::FromDtd(encoded);
        ASSERT_TRUE(back.IsValid()) << i;
        // Active widths above 4088 and clocks above 655.2 MHz are clamped into their fields.
        ASSERT_EQ(back._h._active, std::min(desc._h._active, 4088U)) << i;
        ASSERT_EQ(back._pClock, std::min(desc._pClock, 655'200'000U)) << i;
        // The timing flags must survive encoding unchanged.
        ASSERT_EQ(back._extra._timingFlags, desc._extra._timingFlags) << i;
    }
}

// Random numbers, special values included, for the arithmetic with floats and 32-bit values.
TEST(ZylEdidFuzz, TimingArithmeticStaysBoundedForAnyNumbers) {
    std::mt19937 random(0x6F7);
    // 2147483648.0F is the value ResetRange puts in _hMin and _vMin. The other specials are zeros
    // of both signs, a negative, NaN, infinities and the extremes of float.
    const std::array<float, 10> specials = {0.0F,
                                            -0.0F,
                                            -1.0F,
                                            std::numeric_limits<float>::quiet_NaN(),
                                            std::numeric_limits<float>::infinity(),
                                            -std::numeric_limits<float>::infinity(),
                                            std::numeric_limits<float>::max(),
                                            std::numeric_limits<float>::denorm_min(),
                                            1818.1818F,
                                            2147483648.0F};
    // One draw in four is a special, one in four any 32-bit pattern (NaNs, infinities, denormals
    // and negatives included), and half are uniform from 0 to 300000.
    const auto anyFloat = [&]() {
        switch (random() % 4) {
        case 0:
            return specials[random() % specials.size()];
        case 1:
            return std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        default:
            return std::uniform_real_distribution<float>(0.0F, 300'000.0F)(random);
        }
    };
    const auto anySize = [&]() {
        // One size in four is any 32-bit value, which tests overflow; the rest are from 0 to 4999.
        return (random() % 4) == 0 ? static_cast<std::uint32_t>(random()) : random() % 5000;
    };
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        ZylEdidDesc desc;
        const float refresh = anyFloat();
        const std::uint32_t width = anySize();
        const std::uint32_t height = anySize();
        // Whatever the inputs, SetGtf must return one of three results, and the timing must be
        // valid exactly when the result is kGtfDone.
        const auto result = desc.SetGtf(width, height, refresh);
        ASSERT_TRUE(result == ZylEdidDesc::kGtfNoClock || result == ZylEdidDesc::kGtfDone ||
                    result == ZylEdidDesc::kGtfClockTooHigh);
        ASSERT_EQ(desc.IsValid(), result == ZylEdidDesc::kGtfDone);
        if (desc.IsValid()) {
            // A timing that is built keeps its clock under the GTF limit, totals no smaller than
            // the active sizes, and a back porch of at least 8.
            ASSERT_LT(desc._pClock, ZylEdidDesc::kGtfClockLimit);
            ASSERT_GE(desc._h.Total(), desc._h._active);
            ASSERT_GE(desc._v.Total(), desc._v._active);
            ASSERT_GE(desc._h._bp, 8U);
        }

        ZylEdidRange range;
        range._vMin = anyFloat();
        range._vMax = anyFloat();
        range._hMin = anyFloat();
        range._hMax = anyFloat();
        range._pMaxConnection = anyFloat();
        range._pMaxIgnore = static_cast<std::uint8_t>(random() % 2);
        // Ratio parts are from 0 to 299. The HeightForWidth and Contains calls after it only have
        // to return without fault.
        range.SetRatio(anySize() % 300, anySize() % 300, (random() % 2) != 0);
        (void)range.HeightForWidth(anySize());
        (void)range.Contains(desc);
        // Sizes are reduced below 4096. ASSERT_FALSE(lo > hi) rejects an inverted window but still
        // passes when either end is NaN.
        const auto [lo, hi] = range.RefreshLimits(width % 4096, height % 4096, anyFloat());
        ASSERT_FALSE(lo > hi);

        ZylEdidDesc rounded;
        rounded._pClock = static_cast<std::uint32_t>(random());
        // Any 32-bit clock must round to a multiple of 10 kHz.
        rounded.RoundPixelClock();
        ASSERT_EQ(rounded._pClock % 10'000, 0U);
        (void)ZylEdidDesc::RoundToMultiple(
            std::bit_cast<double>(std::uint64_t{random()} << 32 | random()),
            static_cast<std::uint32_t>(random()));
    }
}

} // namespace
