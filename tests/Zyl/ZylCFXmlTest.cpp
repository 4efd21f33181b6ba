// XML property lists: writing values of every kind, reading them back, and refusing what is not a
// property list with a dictionary at its root.
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFBundle.h"
#include "ZylCFData.h"
#include "ZylCFDictionary.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builds the string from Bytes and Length, so NULs inside the XML are kept and no terminator is
// needed.
std::string XmlText(const ZylCFData& data) {
    return {reinterpret_cast<const char*>(data.Bytes().data()), data.Length()};
}

// Wraps a body in the XML declaration and the plist element, so a case only spells out its root
// value.
std::string Plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>\n";
}

// Builds depth dictionaries, each the value of key "k" in the one around it, with true in the
// innermost; Nested(2) gives <dict><key>k</key><dict><key>k</key><true/></dict></dict> inside the
// plist.
std::string Nested(std::size_t depth) {
    std::string xml;
    for (std::size_t i = 0; i < depth; ++i) {
        xml += "<dict><key>k</key>";
    }
    xml += "<true/>";
    for (std::size_t i = 0; i < depth; ++i) {
        xml += "</dict>";
    }
    return Plist(xml);
}

// A dictionary with a value of every kind that XML can hold, containers nested.
ZylCFDictionary EveryKind() {
    ZylCFDictionary root = ZylCFDictionary::Create();
    root.Set("string", "Grüße ☺ 𝄞 <&> \"quoted\" 'single'");
    root.Set("empty string", "");
    root.Set("key <&>", "value");
    root.Set("int", ZylCFNumber(1024));
    root.Set("negative", ZylCFNumber(std::int64_t{-5}));
    // The two int64 extremes check that the integer text is written and read back at the limits of
    // the type.
    root.Set("int64 max", ZylCFNumber(std::numeric_limits<std::int64_t>::max()));
    root.Set("int64 min", ZylCFNumber(std::numeric_limits<std::int64_t>::min()));
    root.Set("real", ZylCFNumber(0.1));
    // 2.0 has no fractional part, so the round trip must still keep it a real; the test checks
    // this at IsFloat.
    root.Set("whole real", ZylCFNumber(2.0));
    root.Set("tiny real", ZylCFNumber(1e-300));
    root.Set("true", ZylCFBoolean::True());
    root.Set("false", ZylCFBoolean::False());
    // Every byte value from 0 to 255 appears once, so the data encoding is exercised on all of
    // them.
    std::vector<std::uint8_t> bytes(256);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    root.Set("data", ZylCFData(bytes.data(), bytes.size()));
    // Data built with a length of zero, next to the empty string and empty dictionary, so each
    // zero-length value survives writing.
    root.Set("empty data", ZylCFData(std::size_t{0}));
    ZylCFArray array = ZylCFArray::Create();
    array.Append(ZylCFNumber(1));
    array.Append("two");
    ZylCFDictionary inner = ZylCFDictionary::Create();
    // An empty array inside a dictionary inside an array nests empty containers two levels below
    // the root.
    inner.Set("deep", ZylCFArray::Create());
    array.Append(inner);
    root.Set("array", array);
    root.Set("empty dictionary", ZylCFDictionary::Create());
    return root;
}

} // namespace

TEST(ZylCFXml, EveryKindSurvivesARoundTrip) {
    const ZylCFDictionary original = EveryKind();
    const ZylCFData xml = original.ToXml();
    ASSERT_FALSE(xml.IsEmpty());
    const ZylCFDictionary back = ZylCFDictionary::FromXml(xml);
    ASSERT_FALSE(back.IsEmpty());
    // Equals is checked, and so is the printed text, which also catches differences in key order
    // or number formatting.
    EXPECT_TRUE(back.Equals(original)) << back.Text();
    EXPECT_EQ(back.Text(), original.Text());
    // A real and an integer with the same value must stay apart after reading: "whole real" stays
    // a float and "int" does not.
    EXPECT_TRUE(ZylCFNumber(back.Get("whole real")).IsFloat());
    EXPECT_FALSE(ZylCFNumber(back.Get("int")).IsFloat());
}

TEST(ZylCFXml, ReadingKeepsTheFilesKeyOrderAndWritingKeepsOurs) {
    const ZylCFDictionary read = ZylCFDictionary::FromXml(
        ZylCFData(Plist("<dict><key>z</key><integer>1</integer><key>a</key><integer>2</integer>"
                        "<key>m</key><integer>3</integer></dict>")));
    // KeyAt follows the order the keys had in the file (z, a, m), not sorted order.
    ASSERT_EQ(read.Count(), 3U);
    EXPECT_EQ(read.KeyAt(0).Text(), "z");
    EXPECT_EQ(read.KeyAt(1).Text(), "a");
    EXPECT_EQ(read.KeyAt(2).Text(), "m");
    const std::string written = XmlText(read.ToXml());
    // Writing keeps the dictionary's own order, so z still comes before a and a before m in the
    // output.
    EXPECT_LT(written.find("<key>z</key>"), written.find("<key>a</key>"));
    EXPECT_LT(written.find("<key>a</key>"), written.find("<key>m</key>"));
}

TEST(ZylCFXml, WritesApplesFormat) {
    ZylCFDictionary root = ZylCFDictionary::Create();
    root.Set("n", ZylCFNumber(-7));
    root.Set("r", ZylCFNumber(0.5));
    root.Set("b", ZylCFBoolean::True());
    root.Set("d", ZylCFData("Man"));
    root.Set("s", "a<b");
    const std::string xml = XmlText(root.ToXml());
    // Only substrings are looked for, so indentation and line breaks in the written XML are left
    // free.
    for (const char* expected :
         {R"(<?xml version="1.0" encoding="UTF-8"?>)", R"(<plist version="1.0">)", "<dict>",
          "<key>n</key>", "<integer>-7</integer>", "<real>0.5</real>", "<true/>", "TWFu",
          "<string>a&lt;b</string>", "</plist>"}) {
        EXPECT_NE(xml.find(expected), std::string::npos) << expected << " in\n" << xml;
    }
}

TEST(ZylCFXml, AnyKindMayBeTheRootOfTheWrittenXml) {
    ZylCFArray array = ZylCFArray::Create();
    array.Append("x");
    struct Case {
        ZylCFRef root;
        const char* element;
    };
    const std::vector<Case> cases = {
        {array, "<array>"},
        {ZylCFString("alone"), "<string>alone</string>"},
        {ZylCFNumber(42), "<integer>42</integer>"},
        {ZylCFBoolean::False(), "<false/>"},
        {ZylCFData("\x01"), "AQ=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // The static ToXml takes any ref, so arrays, strings, numbers, booleans and data can each
        // be the root.
        const std::string xml = XmlText(ZylCFDictionary::ToXml(c.root));
        EXPECT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos) << xml;
        EXPECT_NE(xml.find(c.element), std::string::npos) << xml;
        // Read back, only a dictionary root is taken.
        EXPECT_TRUE(ZylCFDictionary::FromXml(ZylCFData(xml)).IsEmpty());
    }
}

TEST(ZylCFXml, ValuesWithoutAnXmlFormGiveNoXml) {
    // A null ref and a default-constructed dictionary both give empty data rather than an empty
    // plist.
    EXPECT_TRUE(ZylCFDictionary::ToXml(ZylCFRef()).IsEmpty());
    EXPECT_TRUE(ZylCFDictionary().ToXml().IsEmpty());
    EXPECT_TRUE(ZylCFDictionary::ToXml(ZylCFBundle::Main()).IsEmpty());
    ZylCFDictionary holder = ZylCFDictionary::Create();
    ZylCFArray array = ZylCFArray::Create();
    // A bundle has no XML form, and one nested in an array inside the dictionary makes the whole
    // write give empty data; nothing partial is written.
    array.Append(ZylCFBundle::Main());
    holder.Set("array", array);
    EXPECT_TRUE(holder.ToXml().IsEmpty());
}

TEST(ZylCFXml, CharactersXmlCannotCarryAreLeftOut) {
    ZylCFDictionary root = ZylCFDictionary::Create();
    using namespace std::string_literals; // keeps the NUL inside the literal
    // The expected text at the read-back shows that tab, newline and carriage return are kept
    // while the other control characters and the NUL are dropped.
    root.Set("text", "a\x01"
                     "b\0c\td\ne\rf\xEF\xBF\xBE"
                     "g"s);
    // The same rule holds for keys: the control byte is dropped on writing, so the key reads back
    // as "key".
    root.Set("k\x02"
             "ey"s,
             "v");
    const ZylCFDictionary back = ZylCFDictionary::FromXml(root.ToXml());
    ASSERT_FALSE(back.IsEmpty());
    EXPECT_EQ(ZylCFString(back.Get("text")).Text(), "abc\td\ne\rfg");
    EXPECT_EQ(ZylCFString(back.Get("key")).Text(), "v");

    // The same characters, read from a lenient document or a character reference.
    const ZylCFDictionary read =
        ZylCFDictionary::FromXml(ZylCFData(Plist("<dict><key>k&#x2;</key><string>a\x01"
                                                 "b&#x3;c</string></dict>")));
    ASSERT_FALSE(read.IsEmpty());
    EXPECT_EQ(ZylCFString(read.Get("k")).Text(), "abc");
}

TEST(ZylCFXml, ReadValuesCanBeChangedAtEveryDepth) {
    const ZylCFDictionary root = ZylCFDictionary::FromXml(
        ZylCFData(Plist("<dict><key>inner</key><dict><key>list</key><array/></dict></dict>")));
    // Get returns the nested containers themselves, so changes made through inner and list must
    // show when the root is read again at the two checks below.
    ZylCFDictionary inner = root.Get("inner");
    ZylCFArray list = inner.Get("list");
    ASSERT_FALSE(list.IsEmpty());
    list.Append("added");
    inner.Set("new", ZylCFNumber(1));
    EXPECT_EQ(ZylCFArray(ZylCFDictionary(root.Get("inner")).Get("list")).Count(), 1U);
    EXPECT_TRUE(ZylCFDictionary(root.Get("inner")).Contains("new"));
}

TEST(ZylCFXml, WhatIsNotAPropertyListWithADictionaryRootGivesAnEmptyDictionary) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"garbage", "this is not xml"},
        {"binary junk", std::string("\0\xFF\x01<", 4)},
        {"array root", Plist("<array><string>x</string></array>")},
        {"string root", Plist("<string>x</string>")},
        {"truncated", Plist("<dict><key>a</key><string>x</string>").substr(0, 60)},
        {"value without a key", Plist("<dict><string>x</string></dict>")},
        {"string that is not UTF-8", Plist("<dict><key>a</key><string>\xC3(</string></dict>")},
        {"key that is not UTF-8", Plist("<dict><key>\xFF</key><true/></dict>")},
        {"unmatched closing tag", Plist("<dict><key>a</key><array></dict></array>")},
        {"unterminated comment", Plist("<dict><!-- </dict>")},
        {"nested deeper than 512", Nested(513)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZylCFDictionary result = ZylCFDictionary::FromXml(ZylCFData(c.bytes));
        EXPECT_TRUE(result.IsEmpty());
        // Every failure gives the same printed form, the text of a dictionary with no entries.
        EXPECT_EQ(result.Text(), "{\n}\n");
    }
    EXPECT_TRUE(ZylCFDictionary::FromXml(ZylCFData()).IsEmpty());
    EXPECT_TRUE(ZylCFDictionary::FromXml(ZylCFData(std::size_t{0})).IsEmpty());
}

TEST(ZylCFXml, NestingUpTo512LevelsIsRead) {
    const ZylCFDictionary root = ZylCFDictionary::FromXml(ZylCFData(Nested(512)));
    ASSERT_FALSE(root.IsEmpty());
    ZylCFDictionary level = root;
    // Root is level 1; 511 Gets reach the 512th dictionary, whose "k" holds the innermost true.
    for (int i = 1; i < 512; ++i) {
        level = level.Get("k");
    }
    EXPECT_TRUE(ZylCFBoolean::GetBool(level.Get("k")));
}

TEST(ZylCFXml, DatesAndArchiveReferencesSurviveARoundTrip) {
    const ZylCFDictionary read = ZylCFDictionary::FromXml(ZylCFData(
        Plist("<dict><key>when</key><date>2005-04-29T12:30:00Z</date>"
              "<key>ref</key><dict><key>CF$UID</key><integer>7</integer></dict></dict>")));
    ASSERT_FALSE(read.IsEmpty());
    // A date is kept as a date and written back in the same text; the CF$UID dictionary reads as
    // an ordinary dictionary holding an integer.
    EXPECT_EQ(read.Get("when").Kind(), ZylCFKind::Date);
    EXPECT_EQ(ZylCFNumber(ZylCFDictionary(read.Get("ref")).Get("CF$UID")).GetInt(), 7);
    const std::string written = XmlText(read.ToXml());
    EXPECT_NE(written.find("<date>2005-04-29T12:30:00Z</date>"), std::string::npos) << written;
    EXPECT_TRUE(ZylCFDictionary::FromXml(read.ToXml()).Equals(read));
}

TEST(ZylCFXml, EntitiesAndLaterDuplicateKeysAreRead) {
    const ZylCFDictionary read = ZylCFDictionary::FromXml(ZylCFData(
        Plist("<dict><key>a</key><string>&#x263A;&amp;&lt;</string>"
              "<key>a</key><string>second</string><key>b</key><real>-2.5</real></dict>")));
    // The repeated key "a" counts once and its later value replaces the first.
    ASSERT_EQ(read.Count(), 2U);
    EXPECT_EQ(ZylCFString(read.Get("a")).Text(), "second");
    EXPECT_EQ(ZylCFNumber(read.Get("b")).GetDouble(), -2.5);

    const ZylCFDictionary entity = ZylCFDictionary::FromXml(
        ZylCFData(Plist("<dict><key>a</key><string>&#x263A;&amp;&lt;</string></dict>")));
    // A hexadecimal character reference and the &amp; and &lt; entities are each turned into the
    // character they stand for.
    EXPECT_EQ(ZylCFString(entity.Get("a")).Text(), "☺&<");
}
