// Number values: integers and floating values, their conversions and their text.
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Limits used as expected results where a conversion clamps or wraps.
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::uint32_t kUInt32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t kUInt64Max = std::numeric_limits<std::uint64_t>::max();

} // namespace

// Integer conversions keep the low 32 bits for GetInt and GetUInt. So 2^32+5 gives 5, int64 max
// gives -1 as int32, and int64 min, whose low bits are zero, gives 0. GetUInt64 of -1 wraps to its
// maximum.
TEST(ZylCFNumber, GettersConvertEveryValue) {
    struct Case {
        const char* name;
        ZylCFRef value;
        std::int32_t asInt;
        std::uint32_t asUInt;
        std::int64_t asInt64;
        std::uint64_t asUInt64;
        double asDouble;
    };
    // Floating values truncate toward zero and clamp to each target's range, with negatives giving
    // 0 for unsigned types. int64 max as a double rounds to 2^63, as does the literal it is
    // compared with. An empty wrapper and the string 5 give 0 everywhere, with no parsing.
    const std::vector<Case> cases = {
        {"int 5", ZylCFNumber(5), 5, 5, 5, 5, 5.0},
        {"integer 3 as double", ZylCFNumber(std::int64_t{3}), 3, 3, 3, 3, 3.0},
        {"int64 -1", ZylCFNumber(std::int64_t{-1}), -1, kUInt32Max, -1, kUInt64Max, -1.0},
        {"int64 2^32+5 keeps low 32 bits", ZylCFNumber(std::int64_t{0x100000005}), 5, 5,
         0x100000005, 0x100000005, 4294967301.0},
        {"int64 max", ZylCFNumber(kInt64Max), -1, kUInt32Max, kInt64Max,
         static_cast<std::uint64_t>(kInt64Max), 9223372036854775807.0},
        {"int64 min", ZylCFNumber(kInt64Min), 0, 0, kInt64Min, std::uint64_t{1} << 63,
         -9223372036854775808.0},
        {"2.9 truncates", ZylCFNumber(2.9), 2, 2, 2, 2, 2.9},
        {"-2.9 truncates toward zero", ZylCFNumber(-2.9), -2, 0, -2, 0, -2.9},
        {"1e20 clamps", ZylCFNumber(1e20), kInt32Max, kUInt32Max, kInt64Max, kUInt64Max, 1e20},
        {"-1e20 clamps", ZylCFNumber(-1e20), kInt32Min, 0, kInt64Min, 0, -1e20},
        {"empty wrapper", ZylCFNumber(), 0, 0, 0, 0, 0.0},
        {"not a number", ZylCFString("5"), 0, 0, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZylCFNumber::GetInt(c.value), c.asInt);
        EXPECT_EQ(ZylCFNumber::GetUInt(c.value), c.asUInt);
        EXPECT_EQ(ZylCFNumber::GetInt64(c.value), c.asInt64);
        EXPECT_EQ(ZylCFNumber::GetUInt64(c.value), c.asUInt64);
        EXPECT_EQ(ZylCFNumber::GetDouble(c.value), c.asDouble);
    }
}

// NaN gives 0 from every integer getter instead of an undefined conversion, while GetDouble
// returns the NaN itself.
TEST(ZylCFNumber, NotANumberConvertsToZero) {
    const ZylCFNumber nan(std::nan(""));
    EXPECT_EQ(nan.GetInt(), 0);
    EXPECT_EQ(nan.GetUInt(), 0U);
    EXPECT_EQ(nan.GetInt64(), 0);
    EXPECT_EQ(nan.GetUInt64(), 0U);
    EXPECT_TRUE(std::isnan(nan.GetDouble()));
}

// A double with a whole value still counts as floating, because the kind follows how the number
// was built. An empty wrapper reports false.
TEST(ZylCFNumber, KnowsWhetherItIsFloating) {
    EXPECT_TRUE(ZylCFNumber(2.0).IsFloat());
    EXPECT_FALSE(ZylCFNumber(2).IsFloat());
    EXPECT_FALSE(ZylCFNumber().IsFloat());
}

// Floating values print like printf %g with six significant digits: 1/3 gives 0.333333, 2.0 gives
// 2, 1e20 gives 1e+20, and -0 keeps its sign. Integers print every digit, even at the int64
// limits.
TEST(ZylCFNumber, TextPrintsFloatingWithGAndIntegersInFull) {
    struct Case {
        ZylCFNumber value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {ZylCFNumber(0.5), "0.5"},
        {ZylCFNumber(100), "100"},
        {ZylCFNumber(2.0), "2"},
        {ZylCFNumber(1e20), "1e+20"},
        {ZylCFNumber(1.0 / 3.0), "0.333333"},
        {ZylCFNumber(-0.0), "-0"},
        {ZylCFNumber(std::nan("")), "nan"},
        {ZylCFNumber(std::numeric_limits<double>::infinity()), "inf"},
        {ZylCFNumber(kInt64Min), "-9223372036854775808"},
        {ZylCFNumber(kInt64Max), "9223372036854775807"},
        {ZylCFNumber(), "<null>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.Text(), c.text);
    }
}
