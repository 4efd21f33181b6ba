/*
 * Tests hex conversion in both directions. Each byte becomes two lowercase digits, and the round
 * trip keeps every byte. Text is read in pairs of either case: a character that is not a digit
 * counts as 0 in its place, and a last unpaired character is dropped. ZylBytesFromHexInto fills a
 * buffer from the start, stops at its size and zeroes the rest.
 */
#include "ZylHex.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ZylHex, HexFromBytes) {
    struct Case {
        Bytes bytes;
        const char* hex;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{0, 255, 16}, "00ff10"},
        {{0x0a}, "0a"},
        {{0xab, 0xcd, 0xef, 0x01}, "abcdef01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZylHexFromBytes(c.bytes), c.hex);
    }
}

TEST(ZylHex, BytesFromHex) {
    struct Case {
        std::string text;
        Bytes bytes;
    };
    // Worked: "abc" gives 0xab and drops the lone "c". "0x1F" reads "0x" as 0, then 0x1f. A NUL
    // after "1" counts as 0, giving 0x10.
    const std::vector<Case> cases = {
        {"0aFF", {10, 255}},
        {"abc", {171}},
        {"zz", {0}},
        {"", {}},
        {"a", {}},
        {"AbCdEf", {0xab, 0xcd, 0xef}},
        // Characters that are no digit count as 0 in their place.
        {"g1", {0x01}},
        {"1g", {0x10}},
        {"0x1F", {0x00, 0x1f}},
        {std::string("1\0", 2), {0x10}},
        {"2d1f000051560c301070130041d610000018",
         {0x2d, 0x1f, 0x00, 0x00, 0x51, 0x56, 0x0c, 0x30, 0x10, 0x70, 0x13, 0x00, 0x41, 0xd6, 0x10,
          0x00, 0x00, 0x18}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZylBytesFromHex(c.text), c.bytes) << c.text;
    }
}

TEST(ZylHex, BytesFromHexTakesCTextsAndLengths) {
    EXPECT_EQ(ZylBytesFromHex("0aFF"), (Bytes{10, 255}));
    // The view's length of 3 cuts the text to "0aF", so only one full pair remains.
    EXPECT_EQ(ZylBytesFromHex(std::string_view("0aFF", 3)), (Bytes{10}));
}

TEST(ZylHex, EveryByteSurvivesTheRoundTrip) {
    Bytes all(256);
    // All 256 byte values in order; two digits each give 512 characters.
    std::iota(all.begin(), all.end(), 0);
    const std::string hex = ZylHexFromBytes(all);
    EXPECT_EQ(hex.size(), 512U);
    EXPECT_EQ(ZylBytesFromHex(hex), all);
}

TEST(ZylHex, BytesFromHexIntoZeroesWhatTheTextDoesNotFill) {
    std::array<std::uint8_t, 18> buffer{};
    // Filling with 0xee first makes every byte the call did not write stand out.
    buffer.fill(0xee);
    ZylBytesFromHexInto("0aFF", buffer);
    EXPECT_EQ(buffer[0], 10);
    EXPECT_EQ(buffer[1], 255);
    for (std::size_t i = 2; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], 0) << i;
    }
}

TEST(ZylHex, BytesFromHexIntoCutsAtTheBufferSize) {
    struct Case {
        const char* text;
        std::size_t size;
        Bytes expected;
    };
    // "010" into 3 bytes: the pair gives 1, the unpaired "0" is dropped, and the last two bytes
    // are zeroed. A size of 0 takes nothing.
    const std::vector<Case> cases = {
        {"0102030405", 2, {1, 2}}, {"0102", 2, {1, 2}}, {"", 3, {0, 0, 0}},
        {"010", 3, {1, 0, 0}},     {"0102", 0, {}},
    };
    for (const Case& c : cases) {
        Bytes buffer(c.size, 0xee);
        ZylBytesFromHexInto(c.text, buffer);
        EXPECT_EQ(buffer, c.expected) << c.text << " into " << c.size;
    }
}

} // namespace
