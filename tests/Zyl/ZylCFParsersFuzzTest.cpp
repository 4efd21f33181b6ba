// Randomised tests of the two readers of outside data, XML property lists and string tables: a few
// thousand mutations of valid inputs must never crash, and whatever is accepted must survive being
// written and read again. The seed is fixed for reproducible runs; ZYL_FUZZ_SEED picks another.
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFData.h"
#include "ZylCFDictionary.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylStringsTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Number of mutated inputs each fuzz test reads.
constexpr int kIterations = 5000;

// The seed text is parsed with base 0, so decimal, 0x hex and leading-zero octal all work; text
// without digits gives 0. Without the variable the fixed default is used.
std::uint32_t Seed() {
    const char* text = std::getenv("ZYL_FUZZ_SEED");
    return text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 0)) : 20240917U;
}

// Applies one to three random edits: change, insert or delete bytes, copy a stretch elsewhere,
// insert a token of the format, or cut the input short.
class Mutator {
public:
    // The same seed and tokens give the same sequence of edits, so a failing iteration named in a
    // trace can be replayed.
    Mutator(std::uint32_t seed, std::vector<std::string> tokens)
        : _random(seed), _tokens(std::move(tokens)) {}

    // The input is taken by value, so each call mutates a fresh copy and the seed inputs stay
    // intact.
    std::string Mutate(std::string input) {
        const int edits = Pick(1, 3);
        for (int i = 0; i < edits; ++i) {
            Edit(input);
        }
        return input;
    }

private:
    // Both bounds are inclusive, as with std::uniform_int_distribution.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_random); }
    // Can return text.size(), the position just past the end. That position is valid for insert,
    // resize, erase and substr, so none of them throws.
    std::size_t Position(const std::string& text) {
        return static_cast<std::size_t>(Pick(0, static_cast<int>(text.size())));
    }
    char RandomByte() { return static_cast<char>(Pick(0, 255)); }

    // Case 0 skips when the position is the end, since no byte is there. Erase of up to 16 bytes
    // and a copied stretch of up to 64 stop at the end by std::string rules.
    void Edit(std::string& text) {
        const std::size_t at = Position(text);
        switch (Pick(0, 5)) {
        case 0:
            if (at < text.size()) {
                text[at] = RandomByte();
            }
            break;
        case 1:
            text.insert(at, 1, RandomByte());
            break;
        case 2:
            text.erase(at, static_cast<std::size_t>(Pick(1, 16)));
            break;
        // The stretch is taken at one position and inserted at a second, freshly picked one.
        case 3: {
            const std::string stretch = text.substr(at, static_cast<std::size_t>(Pick(1, 64)));
            text.insert(Position(text), stretch);
            break;
        }
        case 4:
            // _tokens must not be empty, or the pick range would become 0 to -1.
            text.insert(
                at,
                _tokens[static_cast<std::size_t>(Pick(0, static_cast<int>(_tokens.size()) - 1))]);
            break;
        // Truncating at the chosen position can leave an empty input.
        default:
            text.resize(at);
            break;
        }
    }

    std::mt19937 _random;
    std::vector<std::string> _tokens;
};

// Makes a mutated input printable in a trace: printable ASCII stays, and every other byte becomes
// \x with two hex digits, so a newline becomes \x0a. The backslash is escaped too, so the output
// stays unambiguous.
std::string Printable(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            out.push_back(c);
        } else {
            constexpr std::string_view kHex = "0123456789abcdef";
            out += "\\x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

// The first seed is what ToXml writes for a dictionary holding every value kind, so it starts out
// valid. The second is hand-written and uses XML constructs that the first seed lacks, so the
// reader's handling of them is mutated too.
std::vector<std::string> XmlSeeds() {
    ZylCFDictionary root = ZylCFDictionary::Create();
    root.Set("string", "Grüße <&> ☺");
    // 9007199254740993 is 2^53+1, which a double cannot hold exactly, so the round trip shows
    // whether integers stay integers.
    root.Set("int", ZylCFNumber(std::int64_t{-9007199254740993}));
    root.Set("real", ZylCFNumber(59.94));
    root.Set("true", ZylCFBoolean::True());
    root.Set("data", ZylCFData(std::string("\x00\x01\xFE\xFF", 4)));
    ZylCFArray array = ZylCFArray::Create();
    ZylCFDictionary inner = ZylCFDictionary::Create();
    inner.Set("DisplayVendorID", ZylCFNumber(1552));
    array.Append(inner);
    array.Append(ZylCFArray::Create());
    root.Set("array", array);
    const ZylCFData written = root.ToXml();
    return {
        std::string(reinterpret_cast<const char*>(written.Bytes().data()), written.Length()),
        "<?xml version=\"1.0\"?><!DOCTYPE plist><plist version=\"1.0\"><dict>"
        "<key>when</key><date>2005-04-29T12:30:00Z</date><!-- comment -->"
        "<key>ref</key><dict><key>CF$UID</key><integer>3</integer></dict>"
        "<key>t</key><string><![CDATA[a<b]]>&#x263A;</string></dict></plist>",
    };
}

// Fragments inserted whole, so that mutations reach tags, entity and character references, comment
// and CDATA markers, stray markup characters, raw bytes and number texts far more often than
// random bytes would.
std::vector<std::string> XmlTokens() {
    return {"<dict>",
            "</dict>",
            "<array>",
            "</array>",
            "<key>",
            "</key>",
            "<string>",
            "</string>",
            "<integer>",
            "</integer>",
            "<real>",
            "<data>",
            "<date>",
            "<true/>",
            "<false/>",
            "<dict/>",
            "<!--",
            "-->",
            "<![CDATA[",
            "]]>",
            "&amp;",
            "&#x0;",
            "&#xD800;",
            "&#1114112;",
            "&",
            "<",
            ">",
            "\"",
            "\xFF",
            "\xC3",
            "\xEF\xBF\xBE",
            "CF$UID",
            "-",
            "99999999999999999999999",
            "nan",
            "1e999"};
}

// The classic form of a table, escaping only what must be escaped.
std::string WriteStrings(const ZylStringsTable::Entries& entries) {
    // Escapes only the quote and the backslash with a backslash. Every other byte, newlines
    // included, is written raw between the quotes.
    const auto quote = [](const std::string& text) {
        std::string out = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                out.push_back('\\');
            }
            out.push_back(c);
        }
        return out + "\"";
    };
    std::string text;
    // Each pair becomes "key" = "value"; on its own line, the form that Parse is then asked to
    // read back.
    for (const auto& [key, value] : entries) {
        text += quote(key) + " = " + quote(value) + ";\n";
    }
    return text;
}

} // namespace

TEST(ZylParsersFuzz, MutatedXmlNeverCrashesAndWhatIsReadWritesBackTheSame) {
    const std::uint32_t seed = Seed();
    Mutator mutator(seed, XmlTokens());
    const std::vector<std::string> seeds = XmlSeeds();
    int accepted = 0;
    int refused = 0;
    for (int i = 0; i < kIterations; ++i) {
        // With two seeds, even iterations mutate the written XML and odd ones the hand-written
        // XML.
        const std::string input = mutator.Mutate(seeds[static_cast<std::size_t>(i) % seeds.size()]);
        // The trace names the seed, the iteration and the escaped input, so a failure can be
        // reproduced.
        SCOPED_TRACE("seed " + std::to_string(seed) + ", iteration " + std::to_string(i) + ": " +
                     Printable(input));
        const ZylCFDictionary read = ZylCFDictionary::FromXml(ZylCFData(input));
        const std::string text = read.Text();
        // Dictionary Text prints a block even for an empty wrapper, so this holds for refused
        // input as well. Calling it walks the whole parsed value.
        ASSERT_TRUE(text.starts_with("{\n") && text.ends_with("}\n"));
        if (read.IsEmpty()) {
            ++refused;
            continue;
        }
        ++accepted;
        // Reading back what ToXml writes must give a dictionary equal by value, so the writer must
        // be able to express everything the reader accepts.
        const ZylCFDictionary once = ZylCFDictionary::FromXml(read.ToXml());
        ASSERT_FALSE(once.IsEmpty());
        ASSERT_TRUE(once.Equals(read)) << read.Text() << "\n" << once.Text();
    }
    // Both outcomes must have been exercised for the run to say anything.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

TEST(ZylParsersFuzz, MutatedStringTablesNeverCrashAndWhatIsReadWritesBackTheSame) {
    const std::uint32_t seed = Seed();
    // Unlike the XML test, every iteration mutates the same single original, and the tokens are
    // fragments of the strings-table syntax.
    Mutator mutator(seed, {"\"", "\\", "\\U", "\\UD800", "\\UDC00", "\\u263A", "\\n", "=", ";",
                           "/*", "*/", "//", "\n", "\xFF", "\xC3\xA9", "\xEF\xBB\xBF"});
    const std::string original = "\xEF\xBB\xBF/* Texts */\n"
                                 "\"VtrFreqTypeAUTO\" = \"Automatic\";\n"
                                 "// A comment line\n"
                                 "\"Quote\" = \"Say \\\"hi\\\"\\tnow\\n\";\n"
                                 "\"Grüße\" = \"\\U263A \\UD834\\UDD1E é\";\n"
                                 "\"Alone\";\n";
    int accepted = 0;
    int refused = 0;
    for (int i = 0; i < kIterations; ++i) {
        const std::string input = mutator.Mutate(original);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", iteration " + std::to_string(i) + ": " +
                     Printable(input));
        const ZylStringsTable table = ZylStringsTable::Parse(input);
        // A table with no entries counts as refused, so input that keeps none of its entries lands
        // here too.
        if (table.All().empty()) {
            ++refused;
            continue;
        }
        ++accepted;
        // A string wrapper is empty when its bytes are not valid UTF-8, so building one checks
        // every accepted key and value.
        for (const auto& [key, value] : table.All()) {
            ASSERT_FALSE(ZylCFString(key).IsEmpty()) << "key is not UTF-8";
            ASSERT_FALSE(ZylCFString(value).IsEmpty()) << "text is not UTF-8";
        }
        // WriteStrings escapes only quotes and backslashes, so Parse must read raw newlines and
        // other bytes inside quotes back unchanged for the entries to match.
        ASSERT_EQ(ZylStringsTable::Parse(WriteStrings(table.All())).All(), table.All());
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}
