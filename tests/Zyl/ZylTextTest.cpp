/*
 * Checks the text formatters against fixed expected strings. The cases cover decimals at the 32-
 * and 64-bit limits, doubles, hex with and without padding, and filling %@ marks. Each result is
 * computed when the list is built. ExpectAll then compares it, labelling any failure with its
 * form.
 */
#include "ZylText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

template <typename T> using Limits = std::numeric_limits<T>;

// actual holds the already formatted result; form only names the case in a failure message.
struct Case {
    const char* form;
    std::string actual;
    const char* expected;
};

void ExpectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.form;
    }
}

TEST(ZylText, DecimalIntegers) {
    ExpectAll({
        {"Long 0", ZylTextLong(0), "0"},
        {"Long -1", ZylTextLong(-1), "-1"},
        {"Long max", ZylTextLong(Limits<std::int32_t>::max()), "2147483647"},
        {"Long min", ZylTextLong(Limits<std::int32_t>::min()), "-2147483648"},
        {"ULong 0", ZylTextULong(0), "0"},
        {"ULong max", ZylTextULong(Limits<std::uint32_t>::max()), "4294967295"},
        {"LongLong max", ZylTextLongLong(Limits<std::int64_t>::max()), "9223372036854775807"},
        {"LongLong min", ZylTextLongLong(Limits<std::int64_t>::min()), "-9223372036854775808"},
        {"ULongLong 0", ZylTextULongLong(0), "0"},
        {"ULongLong max", ZylTextULongLong(Limits<std::uint64_t>::max()), "18446744073709551615"},
    });
}

// Results keep six significant digits and switch to exponent form for large or very small values.
// For example, 123456789 rounds to 1.23457e+08, and 0.0001 stays fixed while 0.00001 becomes
// 1e-05.
TEST(ZylText, Double) {
    ExpectAll({
        {"refresh", ZylTextDouble(59.94), "59.94"},
        {"large", ZylTextDouble(1e20), "1e+20"},
        {"zero", ZylTextDouble(0.0), "0"},
        {"negative", ZylTextDouble(-0.5), "-0.5"},
        {"six digits", ZylTextDouble(123456789.0), "1.23457e+08"},
        {"small", ZylTextDouble(0.0001), "0.0001"},
        {"smaller", ZylTextDouble(0.00001), "1e-05"},
        {"lowest", ZylTextDouble(Limits<double>::lowest()), "-1.79769e+308"},
        {"infinity", ZylTextDouble(Limits<double>::infinity()), "inf"},
    });
}

// The padding is a minimum width, not a cut. 300 is 0x12c and keeps all three digits under Hex2,
// and 0x12345 keeps five under Hex4.
TEST(ZylText, PaddedHex) {
    ExpectAll({
        {"Hex2 5", ZylTextHex2(5), "05"},
        {"Hex2 300", ZylTextHex2(300), "12c"},
        {"Hex2 0", ZylTextHex2(0), "00"},
        {"Hex2 255", ZylTextHex2(255), "ff"},
        {"Hex4 31", ZylTextHex4(0x1f), "001f"},
        {"Hex4 wide", ZylTextHex4(0x12345), "12345"},
        {"Hex8 0", ZylTextHex8(0), "00000000"},
        {"Hex8 max", ZylTextHex8(0xDEADBEEF), "deadbeef"},
        {"Hex16 1", ZylTextHex16(1), "0000000000000001"},
        {"Hex16 max", ZylTextHex16(Limits<std::uint64_t>::max()), "ffffffffffffffff"},
    });
}

// Worked: 1552 = 6·256 + 1·16 + 0, giving "610". Zero still gives one digit.
TEST(ZylText, HexWithoutLeadingZeros) {
    ExpectAll({
        {"Hex vendor", ZylTextHex(1552), "610"},
        {"Hex 0", ZylTextHex(0), "0"},
        {"Hex unknown vendor", ZylTextHex(0x756E6B6E), "756e6b6e"},
        {"Hex max", ZylTextHex(Limits<std::uint32_t>::max()), "ffffffff"},
        {"HexLongLong 0", ZylTextHexLongLong(0), "0"},
        {"HexLongLong 2^32", ZylTextHexLongLong(std::uint64_t{1} << 32), "100000000"},
        {"HexLongLong max", ZylTextHexLongLong(Limits<std::uint64_t>::max()), "ffffffffffffffff"},
    });
}

// Marks are filled left to right in one pass. Unused marks stay, extra values are ignored, and a
// value that itself holds %@ is not filled again.
TEST(ZylText, FillPutsEachValueInTheNextMark) {
    ExpectAll({
        {"one", ZylTextFill("Vantorix %@ is available.", {"1.2"}), "Vantorix 1.2 is available."},
        {"in order", ZylTextFill("%@ blocks, %@ timings", {"3", "12"}), "3 blocks, 12 timings"},
        {"marks beyond the values", ZylTextFill("%@ and %@", {"a"}), "a and %@"},
        {"values beyond the marks", ZylTextFill("no mark", {"a"}), "no mark"},
        {"a value holding a mark", ZylTextFill("%@ %@", {"%@", "b"}), "%@ b"},
    });
}

} // namespace
