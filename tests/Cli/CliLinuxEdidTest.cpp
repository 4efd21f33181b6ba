// vantorix-cli linux-edid on the sample display set, checked with vantorix-cli edid: the file
// holds the blocks and timings the JSON names, and "-o -" writes the same bytes.

#include "CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test starts from resetCliBundle and gets its own output path. TearDown deletes that file
// whether or not the test wrote it.
class CliLinuxEdid : public ::testing::Test {
protected:
    void SetUp() override {
        resetCliBundle();
        // The process id in the name keeps concurrent test processes from writing to one file.
        _file = fs::temp_directory_path() /
                ("vantorix-linux-edid-" + std::to_string(::getpid()) + ".bin");
    }
    void TearDown() override { fs::remove(_file); }

    // The bundle's copy, which finds the sample set among its resources.
    static nlohmann::json RunJson(const std::vector<std::string>& arguments) {
        const ToolOutcome outcome = runCliBundle(arguments);
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        // Parsing with exceptions off gives a discarded value for output that is not JSON, so bad
        // output shows up as failed comparisons rather than an exception.
        return nlohmann::json::parse(outcome.out, nullptr, false);
    }

    // Reads the whole output file as raw bytes; a file that cannot be opened yields an empty
    // string.
    [[nodiscard]] std::string Written() const {
        std::ifstream in(_file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path _file;
};

// Every display of the sample set with an identity, under every restriction.
TEST_F(CliLinuxEdid, FileHoldsTheBlocksAndTimingsTheJsonNamesAsEdidReadsThem) {
    // Displays 1 to 3, each with restrictions 0 to 2, make nine runs. Each run overwrites the same
    // file, which the edid command then reads back.
    for (const char* display : {"1", "2", "3"}) {
        for (const char* restrict : {"0", "1", "2"}) {
            SCOPED_TRACE(std::string("display ") + display + ", restriction " + restrict);
            const nlohmann::json built =
                RunJson({"linux-edid", "--displays", "sample", "--display", display, "--restrict",
                         restrict, "-o", _file.string(), "--json"});
            const std::string bytes = Written();
            ASSERT_EQ(bytes.size(), built["size"].get<std::size_t>());
            // Every EDID block is 128 bytes, so the file size must be exactly 128 times the number
            // of blocks listed.
            ASSERT_EQ(bytes.size(), 128 * built["blocks"].size());
            const nlohmann::json read = RunJson({"edid", _file.string(), "--json"});
            // The extension count leaves out the base block.
            EXPECT_EQ(read["extensions"].get<std::size_t>(), built["blocks"].size() - 1);
            // The base block's first detailed timing is the default; the CTA blocks carry the
            // rest in the order the JSON names them.
            std::size_t count = built["blocks"][0]["timings"].size();
            EXPECT_EQ(read["detailed"][0], built["blocks"][0]["timings"][0]["timing"]);
            // cta steps through read["cta"] in step with only the CTA-861 blocks. count adds the
            // timings of every block, CTA or not, before the kind test, so it must equal
            // timingCount over all blocks.
            std::size_t cta = 0;
            for (std::size_t i = 1; i < built["blocks"].size(); ++i) {
                const nlohmann::json& timings = built["blocks"][i]["timings"];
                count += timings.size();
                if (built["blocks"][i]["kind"] != "CTA-861") {
                    continue;
                }
                ASSERT_LT(cta, read["cta"].size());
                // The block index read back must equal the block's position i in the built list;
                // for example, a CTA block right after the base block gives 1.
                EXPECT_EQ(read["cta"][cta]["block"].get<std::size_t>(), i);
                ASSERT_EQ(read["cta"][cta]["detailed"].size(), timings.size());
                for (std::size_t t = 0; t < timings.size(); ++t) {
                    EXPECT_EQ(read["cta"][cta]["detailed"][t], timings[t]["timing"]);
                }
                ++cta;
            }
            EXPECT_EQ(count, built["timingCount"].get<std::size_t>());
            EXPECT_TRUE(built["leftOut"].empty());
        }
    }
}

// The same display is written once to the file and once with -o -. The second run's standard
// output must equal the file byte for byte, while the first run only reports where it wrote.
TEST_F(CliLinuxEdid, DashWritesTheSameBytesToStandardOutput) {
    const ToolOutcome file = runCliBundle(
        {"linux-edid", "--displays", "sample", "--display", "1", "-o", _file.string()});
    ASSERT_EQ(file.exitStatus, 0) << file.err;
    EXPECT_NE(file.out.find("written to " + _file.string()), std::string::npos) << file.out;
    const ToolOutcome out =
        runCliBundle({"linux-edid", "--displays", "sample", "--display", "1", "-o", "-"});
    ASSERT_EQ(out.exitStatus, 0) << out.err;
    EXPECT_EQ(out.out, Written());
}

// Each of these must fail with status 1, empty standard output and exactly one line on standard
// error: no -o, -o - together with --json, restriction 3, and display 4.
TEST_F(CliLinuxEdid, WithoutOutputOrWithDashAndJsonItFailsWithOneMessage) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"linux-edid", "--displays", "sample"},
             {"linux-edid", "--displays", "sample", "-o", "-", "--json"},
             {"linux-edid", "--displays", "sample", "--restrict", "3", "--json"},
             {"linux-edid", "--displays", "sample", "--display", "4", "--json"}}) {
        const ToolOutcome outcome = runCliBundle(arguments);
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_TRUE(outcome.out.empty()) << outcome.out;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

// A real monitor's CTA block: its detailed timings and short video descriptors, in order.
TEST(CliEdidCta, ListsTheDetailedTimingsAndVideoDescriptorsOfCtaBlocks) {
    const nlohmann::json read = runCliJson(
        {"edid", std::string(VANTORIX_EDID_CORPUS_DIR) + "/dell-d3218hn-hdmi.bin", "--json"});
    // The corpus file holds one CTA block, at index 1 right after the base block.
    ASSERT_EQ(read["cta"].size(), 1U);
    const nlohmann::json& cta = read["cta"][0];
    EXPECT_EQ(cta["block"], 1);
    ASSERT_EQ(cta["detailed"].size(), 4U);
    EXPECT_EQ(cta["detailed"][1]["v"]["active"], 1080); // 1920x1080i, frame lines
    EXPECT_EQ(cta["detailed"][1]["pClock"], 74'250'000);
    // Short video descriptors keep their order in the block, so indexes 0 and 14 are the first and
    // the last of the fifteen.
    ASSERT_EQ(cta["video"].size(), 15U);
    EXPECT_EQ(cta["video"][0]["vic"], 16);
    EXPECT_EQ(cta["video"][0]["native"], true);
    EXPECT_EQ(cta["video"][0]["timing"]["pClock"], 148'500'000);
    EXPECT_EQ(cta["video"][14]["vic"], 1);
    EXPECT_EQ(cta["video"][14]["timing"]["h"]["active"], 640);
}

} // namespace
