// vantorix-cli displays: the start-up checks without panels, then every display of a display set
// as the main window shows it, from a test bundle whose tool writes below the build tree.

#include "CliRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test runs the tool from the test bundle, and SetUp calls resetCliBundle before each one so
// no test starts from another's leftovers.
class CliDisplays : public ::testing::Test {
protected:
    void SetUp() override { resetCliBundle(); }

    static ToolOutcome run(const std::vector<std::string>& arguments) {
        return runCliBundle(arguments);
    }

    // The vector is taken by value, so appending --json leaves the caller's copy unchanged; parse
    // with exceptions off gives a discarded value instead of throwing on bad output, and the
    // expectation on the status reports the error text.
    static nlohmann::json runJson(std::vector<std::string> arguments) {
        arguments.emplace_back("--json");
        const ToolOutcome outcome = run(arguments);
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        return nlohmann::json::parse(outcome.out, nullptr, false);
    }

    // The preferences path of the bundle, read at construction; the disclaimer test checks that
    // the file was never created.
    const fs::path config = cliBundleConfig();
};

TEST_F(CliDisplays, SampleSetShowsFourDisplaysAsTheWindowWould) {
    const nlohmann::json json = runJson({"displays", "--displays", "sample"});
    const nlohmann::json& displays = json["displays"];
    // ASSERT stops here if the count is wrong, since the loop below indexes the fixed table of
    // four.
    ASSERT_EQ(displays.size(), 4U);

    struct Expected {
        std::uint32_t vendorId;
        const char* vendor;
        bool digital;
        bool editable;
    };
    // Entries are in the order the tool lists the displays; the fourth has an id that is no vendor
    // code, so its vendor text is not checked and it is neither digital nor editable.
    const std::array<Expected, 4> expected = {{{0x4dd9, "SNY", false, true},
                                               {0x06af, "AUO", true, true},
                                               {0x15c3, "ENC", true, true},
                                               // "unkn" is no EDID vendor code
                                               {0x756E6B6E, nullptr, false, false}}};
    for (std::size_t i = 0; i < displays.size(); ++i) {
        SCOPED_TRACE(i);
        const nlohmann::json& display = displays[i];
        // Numbers count from 1, so the first display is number 1 and its title begins "Display 1".
        EXPECT_EQ(display["number"], i + 1); // as in the title
        EXPECT_EQ(display["title"].get<std::string>().rfind("Display " + std::to_string(i + 1), 0),
                  0U);
        EXPECT_EQ(display["vendorId"], expected[i].vendorId);
        if (expected[i].vendor != nullptr) {
            EXPECT_EQ(display["vendor"], expected[i].vendor);
        }
        EXPECT_EQ(display["digital"], expected[i].digital);
        EXPECT_EQ(display["valid"], true);
        EXPECT_EQ(display["installed"], false);
        EXPECT_EQ(display["modeRestrict"], 0);
        for (const char* member : {"productId", "name", "usableEdid", "autoConfigured", "range"}) {
            EXPECT_TRUE(display.contains(member)) << member;
        }
        for (const char* member :
             {"hMin", "hMax", "vMin", "vMax", "pMax", "defaultFreqV", "ratioX", "ratioY"}) {
            EXPECT_TRUE(display["range"].contains(member)) << member;
        }
        // Without --measure no measurement is made, so the member is absent rather than invalid.
        EXPECT_FALSE(display.contains("measured"));
        // Only a display that may be edited gets a list.
        EXPECT_EQ(display["resolutions"].empty(), !display["editable"].get<bool>());
        for (const nlohmann::json& entry : display["resolutions"]) {
            for (const char* member :
                 {"type", "width", "height", "freqV", "disabled", "invalid", "timing"}) {
                EXPECT_TRUE(entry.contains(member)) << member;
            }
        }
    }
    // Editing needs the tool: as root the probe succeeds; as a user it would ask for a password,
    // which this bundle's tool cannot, so nothing is editable.
    if (::geteuid() == 0) {
        for (std::size_t i = 0; i < displays.size(); ++i) {
            EXPECT_EQ(displays[i]["editable"], expected[i].editable) << i;
        }
    }
    // Only the first display is checked for its card and usable EDID; the fourth is checked for
    // having no usable EDID.
    EXPECT_EQ(displays[0]["card"]["driver"], "i915");
    EXPECT_EQ(displays[0]["usableEdid"], true);
    EXPECT_EQ(displays[3]["usableEdid"], false);
}

TEST_F(CliDisplays, ADisplayWithoutIdentityStillHasEveryMember) {
    const std::string set = std::string(VANTORIX_CLI_FIXTURES) + "/framebufferWithoutDisplay.plist";
    // --measure 0 is accepted, unlike -1, and yields a "measured" member whose valid flag is
    // false.
    const nlohmann::json json = runJson({"displays", "--displays", set, "--measure", "0"});
    ASSERT_FALSE(json["displays"].empty());
    for (const nlohmann::json& display : json["displays"]) {
        for (const char* member :
             {"number", "title", "name", "vendorId", "productId", "digital", "valid", "usableEdid",
              "autoConfigured", "editable", "installed", "modeRestrict", "range", "resolutions"}) {
            // Every member is present even when the display has no identity, so readers of the
            // JSON need not test for missing keys.
            EXPECT_TRUE(display.contains(member)) << member;
        }
        EXPECT_EQ(display["valid"], false);
        EXPECT_EQ(display["editable"], false);
        EXPECT_TRUE(display["resolutions"].empty());
        EXPECT_EQ(display["measured"]["valid"], false);
    }
}

TEST_F(CliDisplays, DisclaimerCountsAsAcceptedWithoutBeingStored) {
    // Plain text output, without --json; the list is printed, so the disclaimer did not stop the
    // run.
    const ToolOutcome outcome = run({"displays", "--displays", "sample"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("Display 1 - CPD-G220"), std::string::npos) << outcome.out;
    EXPECT_FALSE(fs::exists(config)); // no preferences were written
}

TEST_F(CliDisplays, TextNamesTypesAndRestrictionsInWordsNotKeys) {
    const ToolOutcome outcome = run({"displays", "--displays", "sample"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    // Each listed word must appear in the text, while the internal key names below must not.
    for (const char* word : {"    Resolution ", "    Scaled ", "mode restriction only these"}) {
        EXPECT_NE(outcome.out.find(word), std::string::npos) << word << "\n" << outcome.out;
    }
    for (const char* key : {"VtrFreqType", "VtrRestrict"}) {
        EXPECT_EQ(outcome.out.find(key), std::string::npos) << key << "\n" << outcome.out;
    }
}

TEST_F(CliDisplays, MeasureGivesTheRefreshAndTheCurrentCardTiming) {
    // Both options use the = spelling here; the measured rate must lie within 0.5 Hz of 84.99669
    // and agree in size with the card's active timing.
    const nlohmann::json json = runJson({"displays", "--displays=sample", "--measure=1.5"});
    const nlohmann::json& crt = json["displays"][0];
    ASSERT_TRUE(crt.contains("measured"));
    EXPECT_EQ(crt["measured"]["valid"], true);
    EXPECT_NEAR(crt["measured"]["freq"].get<double>(), 84.99669, 0.5);
    EXPECT_EQ(crt["measured"]["width"], 1024);
    EXPECT_EQ(crt["measured"]["height"], 768);
    EXPECT_EQ(crt["cardTiming"]["h"]["active"], 1024);
    EXPECT_EQ(crt["cardTiming"]["v"]["active"], 768);
}

// The number of digits after the point in a printed number.
std::size_t decimals(const std::string& number) {
    const std::size_t point = number.find('.');
    // For example "84.997" has its point at index 2 and size 6, giving 3; "85" has no point and
    // gives 0.
    return point == std::string::npos ? 0 : number.size() - point - 1;
}

TEST_F(CliDisplays, MeasuredRefreshHasOnlyTheDigitsItsToleranceSupports) {
    const ToolOutcome outcome = run({"displays", "--displays", "sample", "--measure", "0.5"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    // Captures the measured rate and its tolerance from each "measured ... Hz (within ... Hz) at
    // WxH" line.
    const std::regex line("measured ([0-9.]+) Hz \\(within ([0-9.]+) Hz\\) at [0-9]+x[0-9]+\n");
    std::size_t count = 0;
    for (auto match = std::sregex_iterator(outcome.out.begin(), outcome.out.end(), line);
         match != std::sregex_iterator(); ++match, ++count) {
        const std::string freq = (*match)[1];
        const std::string tolerance = (*match)[2];
        SCOPED_TRACE(match->str());
        // For example "84.99 Hz (within 0.05 Hz)" has two decimals in both numbers and passes.
        EXPECT_EQ(decimals(freq), decimals(tolerance));
        // The tolerance's first digit is its last: no more digits than it knows.
        EXPECT_EQ(tolerance.find_first_not_of("0."), tolerance.size() - 1);
        EXPECT_GT(std::stod(tolerance), 0.0);
    }
    // One measured line for each of the four displays of the sample set.
    EXPECT_EQ(count, 4U) << outcome.out;
}

TEST_F(CliDisplays, DisplaySetFromTheEnvironment) {
    const std::string sample =
        (fs::path(VANTORIX_CLI_BUNDLE).parent_path() / "Resources/Displays/sample.plist").string();
    ::setenv("VANTORIX_DISPLAYS", sample.c_str(), 1);
    EXPECT_EQ(runJson({"displays"})["displays"].size(), 4U);
}

TEST_F(CliDisplays, BadOptionsAndSetsAreErrorsWithStatusOne) {
    const fs::path broken = fs::path(VANTORIX_CLI_OVERRIDES).parent_path() / "broken.plist";
    fs::create_directories(broken.parent_path());
    // The Displays key holds a string here instead of an array; the file below holds an empty
    // array.
    std::ofstream(broken) << "<plist><dict><key>Displays</key><string>x</string></dict></plist>";
    const fs::path empty = broken.parent_path() / "empty.plist";
    std::ofstream(empty) << "<plist><dict><key>Displays</key><array/></dict></plist>";
    // Each case expects only a substring of the message: the failing path, the file name, the
    // empty-set text shared by displays and override, "SECONDS" for a bad duration, or the usage
    // text.
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"displays", "--displays", "/nonexistent.plist"}, "/nonexistent.plist"},
        {{"displays", "--displays", broken.string()}, "broken.plist"},
        {{"displays", "--displays", empty.string()}, "the display set has no display"},
        {{"override", "--displays", empty.string()}, "the display set has no display"},
        {{"displays", "--displays", "sample", "--measure", "-1"}, "SECONDS"},
        {{"displays", "--displays", "sample", "--measure", "soon"}, "SECONDS"},
        {{"displays", "--displays"}, "displays takes"},
        {{"displays", "--monitor", "sample"}, "displays takes"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(arguments.back());
        const ToolOutcome outcome = run(arguments);
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
    }
}

} // namespace
