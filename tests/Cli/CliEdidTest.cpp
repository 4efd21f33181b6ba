// vantorix-cli edid: every block of the corpus printed as the decoder reads it, the input forms,
// and the errors.

#include "CliRun.h"
#include "EdidCorpus.h"
#include "ZylEdid.h"
#include "ZylHex.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The timing's frequencies are compared exactly after jsonFloat converts the JSON number, so the
// tool must print the decoder's values with no rounding.
void expectTiming(const nlohmann::json& json, const ZylEdidDesc& timing) {
    EXPECT_EQ(json["pClock"], timing._pClock);
    EXPECT_EQ(json["h"], jsonLine(timing._h));
    EXPECT_EQ(json["v"], jsonLine(timing._v));
    EXPECT_EQ(json["flags"], timing._extra._timingFlags);
    EXPECT_EQ(json["hSize"], timing._extra._hSize);
    EXPECT_EQ(json["vSize"], timing._extra._vSize);
    EXPECT_EQ(jsonFloat(json["freqH"]), timing.FreqH());
    EXPECT_EQ(jsonFloat(json["freqV"]), timing.FreqV());
}

// An invalid block gives no numbers or timings read from its bytes.
void expectNothingReadFrom(const nlohmann::json& json) {
    // Each named member must be null, and the timing lists below must be empty.
    for (const char* member : {"vendor", "vendorId", "productId", "name", "serial", "serialNumber",
                               "manufactureYear", "range", "preferred"}) {
        EXPECT_TRUE(json[member].is_null()) << member;
    }
    EXPECT_TRUE(json["detailed"].empty());
    EXPECT_TRUE(json["modes"].empty());
}

TEST(CliEdid, CorpusFolderIsPresent) {
    // ASSERT ends the test here, naming the expected path, so that an empty corpus list is not
    // mistaken for a pass.
    ASSERT_TRUE(fs::is_directory(VANTORIX_EDID_CORPUS_DIR))
        << "the shared EDID corpus is missing: " << VANTORIX_EDID_CORPUS_DIR;
    EXPECT_FALSE(corpus().empty());
}

TEST(CliEdid, JsonShowsEveryCorpusBlockAsTheDecoderReadsIt) {
    for (const fs::path& file : corpus()) {
        SCOPED_TRACE(file.filename().string());
        const std::string bytes = readFile(file);
        ZylEdid edid;
        // The decoder reads the same bytes as the tool, viewed through a span of unsigned bytes.
        edid.Parse(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));

        const ToolOutcome outcome = runCli({"edid", file.string(), "--json"});
        // Status 0 for a valid block and 1 for an invalid one, yet JSON is printed in both cases.
        EXPECT_EQ(outcome.exitStatus, edid._isValid ? 0 : 1) << outcome.err;
        const nlohmann::json json = nlohmann::json::parse(outcome.out, nullptr, false);
        // ASSERT stops the test, since every check below indexes into the object.
        ASSERT_TRUE(json.is_object());
        EXPECT_EQ(json["valid"], edid._isValid);
        if (!edid._isValid) {
            expectNothingReadFrom(json);
            continue;
        }
        EXPECT_EQ(json["vendor"], std::string(edid._vendorName.data()));
        EXPECT_EQ(json["vendorId"], edid._vendorId);
        EXPECT_EQ(json["productId"], edid._modelId);
        EXPECT_EQ(json["digital"], edid._isDigital);
        EXPECT_EQ(json["hasRange"], edid._hasRange);
        EXPECT_EQ(json["hasAnyResolution"], edid._hasAnyResolution);

        const nlohmann::json& range = json["range"];
        EXPECT_EQ(jsonFloat(range["hMin"]), edid._hMin);
        EXPECT_EQ(jsonFloat(range["hMax"]), edid._hMax);
        EXPECT_EQ(jsonFloat(range["vMin"]), edid._vMin);
        EXPECT_EQ(jsonFloat(range["vMax"]), edid._vMax);
        EXPECT_EQ(jsonFloat(range["pMax"]), edid._pMaxConnection);
        EXPECT_EQ(jsonFloat(range["defaultFreqV"]), edid._defaultFreqV);
        EXPECT_EQ(range["ratioX"], edid._ratioX);
        EXPECT_EQ(range["ratioY"], edid._ratioY);

        if (edid._preferred.IsValid()) {
            expectTiming(json["preferred"], edid._preferred);
        } else {
            // When the decoder has no valid preferred timing, the member must be null, not absent.
            EXPECT_TRUE(json["preferred"].is_null());
        }

        std::vector<ZylEdidDesc> detailed = ZylEdid::DetailedTimings(edid._edidSrc);
        // Invalid detailed timings are dropped, so the JSON lists only the valid ones, in the
        // decoder's order.
        std::erase_if(detailed, [](const ZylEdidDesc& timing) { return !timing.IsValid(); });
        ASSERT_EQ(json["detailed"].size(), detailed.size());
        for (std::size_t i = 0; i < detailed.size(); ++i) {
            expectTiming(json["detailed"][i], detailed[i]);
        }

        std::vector<ZylEdidListedMode> modes = ZylEdid::EstablishedTimings(edid._edidSrc);
        // Established timings come first and standard ones after, each printed as a [width,
        // height, freqV] triple.
        for (const ZylEdidListedMode& mode : ZylEdid::StandardTimings(edid._edidSrc)) {
            modes.push_back(mode);
        }
        ASSERT_EQ(json["modes"].size(), modes.size());
        for (std::size_t i = 0; i < modes.size(); ++i) {
            EXPECT_EQ(json["modes"][i],
                      nlohmann::json({modes[i]._width, modes[i]._height, modes[i]._freqV}));
        }
    }
}

TEST(CliEdid, BlockWithABadChecksumIsAnErrorWithNothingReadFromIt) {
    const fs::path file =
        fs::path(VANTORIX_EDID_CORPUS_DIR) / "derived-badchecksum-auo-b133hab.bin";
    // With --json an invalid block still prints an object marked invalid, but the status is 1.
    const ToolOutcome json = runCli({"edid", file.string(), "--json"});
    EXPECT_EQ(json.exitStatus, 1);
    const nlohmann::json object = nlohmann::json::parse(json.out, nullptr, false);
    EXPECT_EQ(object["valid"], false);
    expectNothingReadFrom(object);

    const ToolOutcome text = runCli({"edid", file.string()});
    EXPECT_EQ(text.exitStatus, 1);
    // In text mode nothing is printed on standard output; only the message on standard error.
    EXPECT_EQ(text.out, "");
    EXPECT_NE(text.err.find("invalid EDID block"), std::string::npos) << text.err;
}

TEST(CliEdid, TextNamesIdentityRangeAndTimings) {
    const ToolOutcome outcome =
        runCli({"edid", (fs::path(VANTORIX_EDID_CORPUS_DIR) / "aoc-1619w-vga.bin").string()});
    EXPECT_EQ(outcome.exitStatus, 0);
    for (const char* text :
         {"Display: AOC, vendor 1507 (0x05e3), model 5657 (0x1619), analogue",
          "Name: 1619w\nSerial: 1576\nMade in: week 33 of 2008\n",
          "Preferred timing:\n  1366x768 at 59.856 Hz", "1360x768", "  640x400 at 70 Hz"}) {
        EXPECT_NE(outcome.out.find(text), std::string::npos) << text << "\n" << outcome.out;
    }
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> arguments;
    // Bytes given on standard input; empty where the input comes from a file.
    std::string input;
    const char* message;
};

TEST(CliEdid, UnreadableOrShortInputIsAnErrorWithStatusOne) {
    // Input under 128 bytes, empty input included, is short; 256 blocks of 128 bytes is the most
    // accepted, so one more byte is too large, and /dev/zero, which never ends, must be cut off by
    // the same limit.
    const std::vector<ErrorCase> cases = {
        {"missing file", {"edid", "/nonexistent/block.bin"}, "", "cannot read"},
        {"directory", {"edid", "/"}, "", "cannot read"},
        {"short raw block", {"edid", "-"}, std::string(100, '\xff'), "has 128 bytes"},
        {"short dump", {"edid", "-"}, "00 ff ff ff ff ff ff 00\n", "has 128 bytes"},
        {"odd dump", {"edid", "-"}, "00 f", "line 1: 'f' has an odd number of digits"},
        {"word in a dump", {"edid", "-"}, "00 ff\n\nff ff zz ff\n", "line 3: 'zz' is no"},
        {"endless input", {"edid", "/dev/zero"}, "", "input too large"},
        {"one byte too many", {"edid", "-"}, std::string(256 * 128 + 1, '\0'), "input too large"},
        {"invalid block", {"edid", "-"}, std::string(128, '\0'), "invalid EDID block"},
        {"empty input", {"edid", "-"}, "", "has 128 bytes"},
        {"no file", {"edid"}, "", "one FILE"},
        {"two files", {"edid", "a", "b"}, "", "one FILE"},
        {"unknown command", {"edidx"}, "", "unknown command"},
    };
    for (const ErrorCase& error : cases) {
        SCOPED_TRACE(error.name);
        const ToolOutcome outcome = runCli(error.arguments, error.input);
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_EQ(outcome.out, "");
        // Only a substring of the message is checked, but standard output must be empty and the
        // status 1.
        EXPECT_NE(outcome.err.find(error.message), std::string::npos) << outcome.err;
    }
}

TEST(CliEdid, HelpDescribesEveryCommand) {
    const ToolOutcome outcome = runCli({"--help"});
    EXPECT_EQ(outcome.exitStatus, 0);
    for (const char* text : {"edid FILE", "gtf WIDTH HEIGHT REFRESH", "--json"}) {
        EXPECT_NE(outcome.out.find(text), std::string::npos) << text;
    }
    // No arguments at all is a failure with status 1, not the help text.
    EXPECT_EQ(runCli({}).exitStatus, 1);
}

} // namespace
