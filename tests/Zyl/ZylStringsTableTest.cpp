// The string-table reader: the classic "key" = "value"; form with comments and escapes, and an
// empty table for anything malformed.
#include "ZylStringsTable.h"
#include "ZylCFBundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Entries = ZylStringsTable::Entries;

} // namespace

// Each text is parsed whole and compared with the exact entries expected.
TEST(ZylStringsTable, ReadsPairsCommentsAndEscapes) {
    struct Case {
        const char* name;
        std::string text;
        Entries expected;
    };
    const std::vector<Case> cases = {
        {"one pair", R"("a" = "b";)", {{"a", "b"}}},
        {"no spaces, CRLF lines", "\"a\"=\"b\";\r\n\"c\"=\"d\";\r\n", {{"a", "b"}, {"c", "d"}}},
        {"comments between tokens",
         "/* head */ \"a\" /* k */ = // to the end of the line\n \"b\" /**/ ; // tail",
         {{"a", "b"}}},
        {"comment markers inside strings are text",
         R"("/* a */" = "// b";)",
         {{"/* a */", "// b"}}},
        {"quote, backslash, newline, tab, return",
         R"("k" = "q\"b\\n\n t\t r\r";)",
         {{"k", "q\"b\\n\n t\t r\r"}}},
        {"unicode escapes", R"("u" = "\U00e9\u263A\UD834\UDD1E";)", {{"u", "é☺𝄞"}}},
        {"unknown escapes keep the character", R"("k" = "\'\x\?";)", {{"k", "'x?"}}},
        {"raw line breaks and UTF-8 in strings",
         "\"Grüße\" = \"line one\nline two ☺\";",
         {{"Grüße", "line one\nline two ☺"}}},
        {"key alone stands for itself", R"("Same"; "a" = "b";)", {{"Same", "Same"}, {"a", "b"}}},
        {"a later pair replaces an earlier one", R"("a" = "1"; "a" = "2";)", {{"a", "2"}}},
        {"empty key and value", R"("" = "";)", {{"", ""}}},
        {"byte order mark", "\xEF\xBB\xBF\"a\" = \"b\";", {{"a", "b"}}},
        {"empty text", "", {}},
        {"only comments and space", "/* nothing */\n// here\n\t", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZylStringsTable::Parse(c.text).All(), c.expected);
    }
}

// One error empties the whole table. Each bad text follows a valid pair, and that pair is lost
// too.
TEST(ZylStringsTable, AnythingMalformedGivesAnEmptyTable) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"missing semicolon", R"("a" = "b")"},
        {"missing semicolon before the next pair", R"("a" = "b" "c" = "d";)"},
        {"missing closing quote", R"("a" = "b;)"},
        {"missing value", R"("a" = ;)"},
        {"unquoted key", R"(a = "b";)"},
        {"unterminated comment", R"("a" = "b"; /* open)"},
        {"text after the last pair", R"("a" = "b"; trailing)"},
        {"backslash at the very end", R"("a" = "b\)"},
        {"short unicode escape", R"("a" = "\U12";)"},
        {"lone high surrogate", R"("a" = "\UD800x";)"},
        {"lone low surrogate", R"("a" = "\UDC00";)"},
        {"high surrogate without a low one", R"("a" = "\UD800\U0041";)"},
        {"byte that is not UTF-8", "\"a\" = \"\xFF\";"},
        {"two equals signs", R"("a" = = "b";)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ZylStringsTable::Parse("\"good\" = \"pair\";\n" + c.text).All().empty());
    }
}

// Find returns a pointer to the text, or null. Values are not matched as keys, and the empty key
// is absent from this table.
TEST(ZylStringsTable, FindAnswersTheTextOrNull) {
    const ZylStringsTable table = ZylStringsTable::Parse(R"("key" = "text";)");
    ASSERT_NE(table.Find("key"), nullptr);
    EXPECT_EQ(*table.Find("key"), "text");
    EXPECT_EQ(table.Find("text"), nullptr);
    EXPECT_EQ(table.Find(""), nullptr);
}

// Reads the English table copied beside the tests. A file that does not exist gives an empty table
// rather than an error.
TEST(ZylStringsTable, ReadsAFileAndGivesAnEmptyTableForAMissingOne) {
    const std::string resources = ZylCFBundle::Main().ResourcesDirectory();
    ASSERT_FALSE(resources.empty()) << "tests/Zyl/PlistTests.cmake copies the test bundle";
    const ZylStringsTable english =
        ZylStringsTable::ReadFile(resources + "/en.lproj/Localizable.strings");
    EXPECT_EQ(english.All(), Entries({{"VtrTestGreeting", "Hello"},
                                      {"VtrTestOnlyEnglish", "Only in English"},
                                      {"VtrTestEscapes", "Say \"hi\"\tthen\nleave ☺"}}));
    EXPECT_TRUE(
        ZylStringsTable::ReadFile(resources + "/xx.lproj/Localizable.strings").All().empty());
}
