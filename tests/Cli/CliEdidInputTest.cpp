// vantorix-cli edid: the forms in which people hand over an EDID, and what it tells of the unit
// (name, serial, manufacture date, extension blocks), against edid-decode's reports beside each
// block of the corpus.

#include "CliRun.h"
#include "EdidCorpus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>

namespace {

namespace fs = std::filesystem;

// Formats one byte with a printf format, two lowercase digits by default; eight characters are
// enough for "0x%02X" and its terminator.
std::string hexByte(unsigned char byte, const char* format = "%02x") {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), format, byte);
    return text.data();
}

// Sixteen bytes a line, as dumps are usually laid out.
std::string plainDump(const std::string& bytes) {
    std::string dump;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A newline after every sixteenth byte and a space after the others; for example byte 15
        // ends the first line.
        dump += hexByte(static_cast<unsigned char>(bytes[i])) + (i % 16 == 15 ? "\n" : " ");
    }
    return dump;
}

// As xxd prints it: offset, eight groups of two bytes, then the bytes as characters.
std::string xxdDump(const std::string& bytes) {
    std::string dump;
    // The inner loop always reads sixteen bytes, so the input length must be a multiple of 16, as
    // a 128-byte block is, giving eight lines.
    for (std::size_t line = 0; line < bytes.size(); line += 16) {
        std::array<char, 32> offset{};
        // Eight hex digits and a colon, for example "00000010: " for the second line.
        std::snprintf(offset.data(), offset.size(), "%08zx: ", line);
        dump += offset.data();
        std::string text;
        for (std::size_t i = line; i < line + 16; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            // A space after each odd index pairs the bytes into groups of four digits; the last
            // group's space and the one added below set the text apart.
            dump += hexByte(byte) + (i % 2 == 1 ? " " : "");
            text += std::isprint(byte) != 0 ? static_cast<char>(byte) : '.';
        }
        dump += " " + text + "\n";
    }
    return dump;
}

// As C arrays are written: 0x prefixes and commas.
std::string cDump(const std::string& bytes) {
    std::string dump;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Twelve values a line with a comma after each, so a 128-byte block gives ten full lines
        // and eight values on the last.
        dump +=
            hexByte(static_cast<unsigned char>(bytes[i]), "0x%02X") + (i % 12 == 11 ? ",\n" : ", ");
    }
    return dump;
}

TEST(CliEdidInput, EveryDumpFormReadsLikeTheRawBlock) {
    const fs::path file = fs::path(VANTORIX_EDID_CORPUS_DIR) / "aoc-1619w-vga.bin";
    const std::string bytes = readFile(file);
    // The JSON read from the file itself is the reference that each form on standard input must
    // equal.
    const nlohmann::json raw = runCliJson({"edid", file.string()});
    EXPECT_EQ(raw["vendor"], "AOC");
    const std::vector<std::pair<const char*, std::string>> forms = {
        {"raw on standard input", bytes},
        {"plain dump", plainDump(bytes)},
        {"xxd", xxdDump(bytes)},
        {"0x and commas", cDump(bytes)},
        {"edid-decode", readFile(fs::path(file).replace_extension(".txt"))},
    };
    for (const auto& [name, input] : forms) {
        SCOPED_TRACE(name);
        EXPECT_EQ(runCliJson({"edid", "-"}, input), raw);
    }
}

TEST(CliEdidInput, EdidDecodeReportOfEveryCorpusBlockReadsLikeTheBlock) {
    for (const fs::path& file : corpus()) {
        SCOPED_TRACE(file.filename().string());
        const ToolOutcome block = runCli({"edid", file.string(), "--json"});
        const ToolOutcome report =
            runCli({"edid", fs::path(file).replace_extension(".txt").string(), "--json"});
        EXPECT_EQ(report.exitStatus, block.exitStatus) << report.err;
        EXPECT_EQ(report.out, block.out);
    }
}

// The value after "NAME: " on a line of edid-decode's report, quotes removed and trailing spaces
// dropped (they pad a descriptor's text).
std::optional<std::string> reported(const std::string& report, const std::string& name) {
    std::smatch match;
    // Matches a whole line, any indentation, then "NAME: " and an optional pair of quotes; for
    // example "  Display Product Name: 'X  '" gives "X  " before trimming.
    if (!std::regex_search(report, match, std::regex("\n *" + name + ": '?([^'\n]*)'?\n"))) {
        return std::nullopt;
    }
    std::string value = match[1];
    // If the value is all spaces, find_last_not_of gives npos, and npos plus 1 wraps to 0, which
    // empties the string.
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

// An absent line becomes JSON null; with number set the text is read as a whole number with stoll.
nlohmann::json jsonOf(const std::optional<std::string>& text, bool number = false) {
    if (!text) {
        return nullptr;
    }
    return number ? nlohmann::json(std::stoll(*text)) : nlohmann::json(*text);
}

TEST(CliEdidInput, NameSerialDateAndExtensionsAreThoseEdidDecodeReports) {
    for (const fs::path& file : corpus()) {
        SCOPED_TRACE(file.filename().string());
        const std::string report = readFile(fs::path(file).replace_extension(".txt"));
        const ToolOutcome outcome = runCli({"edid", file.string(), "--json"});
        const nlohmann::json json = nlohmann::json::parse(outcome.out, nullptr, false);
        // Invalid blocks report nothing to compare against here.
        if (json["valid"] != true) {
            continue;
        }
        EXPECT_EQ(json["name"], jsonOf(reported(report, "Display Product Name")));
        EXPECT_EQ(json["serial"], jsonOf(reported(report, "Display Product Serial Number")));
        EXPECT_EQ(json["serialNumber"], jsonOf(reported(report, "Serial Number"), true));
        EXPECT_EQ(json["modelYear"], jsonOf(reported(report, "Model year"), true));
        const std::optional<std::string> extensions = reported(report, "Extension blocks");
        // With no "Extension blocks" line the tool must report 0.
        EXPECT_EQ(json["extensions"], extensions ? std::stoi(*extensions) : 0);
        const std::optional<std::string> made = reported(report, "Made in");
        std::smatch date;
        // "week 33 of 2008" gives both week and year; any other value is read as a bare year with
        // no week, and a missing line gives null for both.
        if (made && std::regex_match(*made, date, std::regex("week ([0-9]+) of ([0-9]+)"))) {
            EXPECT_EQ(json["manufactureWeek"], std::stoi(date[1]));
            EXPECT_EQ(json["manufactureYear"], std::stoi(date[2]));
        } else {
            EXPECT_TRUE(json["manufactureWeek"].is_null());
            EXPECT_EQ(json["manufactureYear"], jsonOf(made, true));
        }
    }
}

TEST(CliEdidInput, TextSaysHowManyExtensionBlocksFollow) {
    // A block with one CTA-861 extension; the second case passes only its first 128 bytes, so the
    // text must say that the input holds none of the extension.
    const fs::path file = fs::path(VANTORIX_EDID_CORPUS_DIR) / "boe-18.5-monitor-hdmi-cta.bin";
    const std::string bytes = readFile(file);
    const std::vector<std::pair<std::string, const char*>> cases = {
        {bytes, "Extension blocks: 1 follows (CTA-861 ones below)\n"},
        {bytes.substr(0, 128),
         "Extension blocks: 1 follows (CTA-861 ones below); the input holds 0 "
         "of them\n"},
    };
    for (const auto& [input, text] : cases) {
        const ToolOutcome outcome = runCli({"edid", "-"}, input);
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        // The name comes from the base block, so it is printed in both cases.
        EXPECT_NE(outcome.out.find("Name: 18.5JL3\n"), std::string::npos) << outcome.out;
        EXPECT_NE(outcome.out.find(text), std::string::npos) << outcome.out;
    }
}

} // namespace
