// Boolean values: the two shared values and reading any wrapper as a boolean.
#include "ZylCFBoolean.h"
#include "ZylCFNumber.h"

#include <gtest/gtest.h>

// True, False and Of hand out the same two objects, so equal pointers from Get show that no new
// value is made per call.
TEST(ZylCFBoolean, TrueAndFalseAreSharedValues) {
    EXPECT_EQ(ZylCFBoolean::True().Get(), ZylCFBoolean::True().Get());
    EXPECT_EQ(ZylCFBoolean::False().Get(), ZylCFBoolean::Of(false).Get());
    EXPECT_EQ(ZylCFBoolean::Of(true).Get(), ZylCFBoolean::True().Get());
    EXPECT_NE(ZylCFBoolean::True().Get(), ZylCFBoolean::False().Get());
}

TEST(ZylCFBoolean, GetBoolReadsBooleansAndGivesFalseForAnythingElse) {
    EXPECT_TRUE(ZylCFBoolean::GetBool(ZylCFBoolean::True()));
    EXPECT_FALSE(ZylCFBoolean::GetBool(ZylCFBoolean::False()));
    EXPECT_FALSE(ZylCFBoolean::GetBool(ZylCFBoolean()));
    // A number 1 is not read as true. Wrapping it in ZylCFBoolean gives an empty wrapper because
    // the kind does not match, and GetBool gives false for that as for any non-boolean.
    EXPECT_FALSE(ZylCFBoolean::GetBool(ZylCFNumber(1)));
    EXPECT_TRUE(ZylCFBoolean(ZylCFNumber(1)).IsEmpty());
}

TEST(ZylCFBoolean, TextIsTrueFalseOrNull) {
    EXPECT_EQ(ZylCFBoolean::True().Text(), "true");
    EXPECT_EQ(ZylCFBoolean::False().Text(), "false");
    EXPECT_EQ(ZylCFBoolean().Text(), "<null>");
}
