// String values: made from UTF-8, refused when the bytes are not UTF-8, read back unchanged.
#include "ZylCFString.h"
#include "ZylCFNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each text, the zero-length one included, must give a wrapper that is not empty and whose Text
// returns the same bytes; the embedded NUL needs the length-taking std::string constructor so that
// "nul" after it is kept.
TEST(ZylCFString, TextGivesBackTheUtf8ItWasMadeFrom) {
    const std::vector<std::string> texts = {
        "abc", "", "Grüße, ☺ and 𝄞", std::string("with\0nul", 8), "\x7F control \t\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const ZylCFString fromObject(text);
        EXPECT_FALSE(fromObject.IsEmpty());
        EXPECT_EQ(fromObject.Text(), text);
    }
    EXPECT_EQ(ZylCFString("abc").Text(), "abc");
}

// Each case is a different way for bytes to fail UTF-8, and each must leave the wrapper empty; an
// empty wrapper's Text gives "<null>", not an empty string.
TEST(ZylCFString, BytesThatAreNotUtf8GiveAnEmptyWrapper) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"lone continuation byte", "a\x80z"}, {"truncated sequence", "\xE2\x82"},
        {"overlong slash", "\xC0\xAF"},       {"overlong three-byte form", "\xE0\x80\xAF"},
        {"UTF-16 surrogate", "\xED\xA0\x80"}, {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"invalid lead byte", "\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZylCFString string(c.bytes);
        EXPECT_TRUE(string.IsEmpty());
        EXPECT_EQ(string.Text(), "<null>");
    }
}

TEST(ZylCFString, FromAnotherKindIsEmptyAndFromAStringShares) {
    const ZylCFRef number = ZylCFNumber(1);
    EXPECT_TRUE(ZylCFString(number).IsEmpty());
    const ZylCFRef text("shared");
    const ZylCFString string(text);
    // A ref that already holds a string is shared, not copied: both Get calls return the same
    // object.
    EXPECT_EQ(string.Get(), text.Get());
    EXPECT_EQ(string.Text(), "shared");
}
