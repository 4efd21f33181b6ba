// vantorix-cli displays on the attached displays, read from a fake sysfs tree (VANTORIX_SYSFS)
// without any card opened and with fake cards the tree describes, and the sample set standing in
// when nothing is connected.

#include "CliRun.h"
#include "EdidCorpus.h"
#include "FakeCardsFile.h"
#include "FakeSysfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kUnknownVendor = 0x756E6B6E; // "unkn"
constexpr std::uint32_t kUnknownProduct = 0x000B0000;
constexpr std::size_t kEdidBlock = 128;
// One block more than the kernel can hand over.
constexpr std::size_t kOversizedBlocks = 257;

class CliAttachedDisplays : public ::testing::Test {
protected:
    void SetUp() override {
        resetCliBundle();
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }

    static nlohmann::json displaysJson(const std::string& sysfs) {
        ::setenv("VANTORIX_SYSFS", sysfs.c_str(), 1);
        const ToolOutcome outcome = runCliBundle({"displays", "--json"});
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        EXPECT_EQ(outcome.err, ""); // sysfs alone opens no card, so nothing is missed
        return nlohmann::json::parse(outcome.out, nullptr, false);
    }

    const fs::path _root = fs::path(VANTORIX_CLI_OVERRIDES).parent_path() / "cli-sysfs";
};

TEST_F(CliAttachedDisplays, ListsEachConnectedDisplayWithItsIdentityAndRanges) {
    FakeSysfs sysfs(_root);
    const std::string crt = corpusBlock("sony-cpd-g220-crt.bin"); // with a range descriptor
    sysfs.AddCard(0, "i915", std::nullopt);
    sysfs.AddConnector(0, "eDP-1", "connected", corpusBlock("auo-b133hab-laptop-1080p.bin"), 40);
    sysfs.AddConnector(0, "DP-1", "disconnected", crt, 41);
    sysfs.AddConnector(0, "VGA-1", "connected", crt, 95);
    sysfs.AddCard(1, "amdgpu", std::uint64_t{8} << 30U);
    sysfs.AddConnector(1, "HDMI-A-1", "connected", "", 70);
    sysfs.AddConnector(1, "DP-2", "connected", crt.substr(0, kEdidBlock - 28), 71);
    std::string oversized;
    for (std::size_t block = 0; block < kOversizedBlocks; ++block) {
        oversized += crt.substr(0, kEdidBlock);
    }
    sysfs.AddConnector(1, "DP-3", "connected", oversized, 72);

    const nlohmann::json json = displaysJson(_root.string());
    const nlohmann::json& displays = json["displays"];
    struct Expected {
        const char* name;
        std::uint32_t vendorId;
        std::uint32_t productId;
        bool digital;
        const char* driver;
    };
    // In the order of card, then connector id; the disconnected DP-1 is left out.
    const std::vector<Expected> expected = {
        {"eDP-1", 0x06af, 4141, true, "i915"}, // a panel without a name descriptor
        {"CPD-G220", 0x4dd9, 1393, false, "i915"},
        {"HDMI-A-1", kUnknownVendor, kUnknownProduct, false, "amdgpu"}, // no EDID
        {"DP-2", kUnknownVendor, kUnknownProduct, false, "amdgpu"},     // truncated
        {"DP-3", kUnknownVendor, kUnknownProduct, false, "amdgpu"},     // oversized
    };
    ASSERT_EQ(displays.size(), expected.size()) << json.dump(1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const nlohmann::json& display = displays[i];
        EXPECT_EQ(display["name"], expected[i].name);
        EXPECT_EQ(display["vendorId"], expected[i].vendorId);
        EXPECT_EQ(display["productId"], expected[i].productId);
        EXPECT_EQ(display["digital"], expected[i].digital);
        EXPECT_EQ(display["valid"], true);
        EXPECT_EQ(display["card"]["driver"], expected[i].driver);
        EXPECT_EQ(display["usableEdid"], expected[i].vendorId != kUnknownVendor);
    }
    // The CRT's range descriptor: 30-96 kHz, 48-170 Hz, 220 MHz.
    const nlohmann::json& range = displays[1]["range"];
    EXPECT_EQ(range["hMin"], 30000);
    EXPECT_EQ(range["hMax"], 96000);
    EXPECT_EQ(range["vMin"], 48);
    EXPECT_EQ(range["vMax"], 170);
    EXPECT_EQ(range["pMax"], 220000000);
    EXPECT_EQ(displays[2]["card"]["memoryMB"], 8192);
}

// The JSON of a direction of a timing from the kernel's positions along it.
nlohmann::json JsonLine(std::uint32_t active, std::uint32_t syncStart, std::uint32_t syncEnd,
                        std::uint32_t total) {
    return jsonLine({active, syncStart - active, syncEnd - syncStart, total - syncEnd});
}

// The laptop panel's own timing (its first detailed timing) and two VESA modes of the CRT, as the
// kernel lists them.
const DrmMode kPanelMode{141000, 1920, 1936, 1952, 2104,
                         1080,   1083, 1097, 1116, DrmMode::kFlagPHSync | DrmMode::kFlagNVSync};
const DrmMode kCrtMode{135000, 1280, 1296, 1440, 1688,
                       1024,   1025, 1028, 1066, DrmMode::kFlagPHSync | DrmMode::kFlagPVSync};
const DrmMode kCrtOtherMode{65000, 1024, 1048, 1184, 1344,
                            768,   771,  777,  806,  DrmMode::kFlagNHSync | DrmMode::kFlagNVSync};

TEST_F(CliAttachedDisplays, WithTheCardsOpenShowsCurrentTimingsAndTheKernelTimedRefresh) {
    FakeSysfs sysfs(_root);
    sysfs.AddCard(0, "i915", std::nullopt);
    sysfs.AddConnector(0, "eDP-1", "connected", corpusBlock("auo-b133hab-laptop-1080p.bin"), 40);
    sysfs.AddConnector(0, "DP-1", "disconnected", "", 41);
    sysfs.AddConnector(0, "VGA-1", "connected", corpusBlock("sony-cpd-g220-crt.bin"), 95);
    sysfs.AddCard(1, "amdgpu", std::nullopt);
    sysfs.AddConnector(1, "HDMI-A-1", "connected", "", 70);
    // Card 1 is left out: it cannot be opened.
    constexpr double kCrtTrueRate = 75.0213; // a CRT's clock a little off its mode's 75.025 Hz
    WriteFakeCards(_root, {{0,
                            {{"i915", 1, 6, 0},
                             {{40, "eDP-1", {kPanelMode}, 31},
                              {41, "DP-1", {}, 0},
                              {95, "VGA-1", {kCrtOtherMode, kCrtMode}, 32}},
                             {{31, kPanelMode, 0.0}, {32, kCrtMode, kCrtTrueRate}}}}});
    ::setenv("VANTORIX_SYSFS", _root.c_str(), 1);
    const ToolOutcome outcome = runCliBundle({"displays", "--json", "--measure", "2"});
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    // One line names the card that could not be opened, why, and the usual fix.
    EXPECT_EQ(outcome.err.rfind("vantorix-cli: cannot open /dev/dri/card1: Permission denied", 0),
              0U)
        << outcome.err;
    EXPECT_NE(outcome.err.find("video group"), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;

    const nlohmann::json displays = nlohmann::json::parse(outcome.out, nullptr, false)["displays"];
    ASSERT_EQ(displays.size(), 3U) << outcome.out;
    struct Expected {
        const char* name;
        const char* version;
        const DrmMode* mode; // the current one; none on the card that cannot be opened
        double trueRate;
    };
    const std::vector<Expected> expected = {
        {"eDP-1", "1.6.0", &kPanelMode, kPanelMode.RefreshHz()},
        {"CPD-G220", "1.6.0", &kCrtMode, kCrtTrueRate},
        {"HDMI-A-1", "<null>", nullptr, 0.0}, // as the card tab shows an unknown version
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const nlohmann::json& display = displays[i];
        EXPECT_EQ(display["name"], expected[i].name);
        EXPECT_EQ(display["card"]["version"], expected[i].version);
        const nlohmann::json& measured = display["measured"];
        const DrmMode* mode = expected[i].mode;
        if (mode == nullptr) {
            // Neither a mode nor vertical blanks without the card.
            EXPECT_EQ(measured["valid"], false);
            EXPECT_TRUE(display["cardTiming"].is_null());
            continue;
        }
        ASSERT_EQ(measured["valid"], true) << display.dump(1);
        EXPECT_EQ(measured["width"], mode->_hDisplay);
        EXPECT_EQ(measured["height"], mode->_vDisplay);
        // Timed by the kernel's blanks, two seconds tell the rate to a few thousandths, even when
        // a loaded machine starts the measurement late.
        EXPECT_LE(measured["tolerance"].get<double>(), 0.01);
        EXPECT_NEAR(measured["freq"].get<double>(), expected[i].trueRate,
                    measured["tolerance"].get<double>());
        // The card's timing of the current mode, out of the connector's modes.
        const nlohmann::json& timing = display["cardTiming"];
        EXPECT_EQ(timing["pClock"], mode->_clockKHz * 1000);
        EXPECT_EQ(timing["h"],
                  JsonLine(mode->_hDisplay, mode->_hSyncStart, mode->_hSyncEnd, mode->_hTotal));
        EXPECT_EQ(timing["v"],
                  JsonLine(mode->_vDisplay, mode->_vSyncStart, mode->_vSyncEnd, mode->_vTotal));
    }
    // The CRT's range descriptor is read as without the cards.
    EXPECT_EQ(displays[1]["range"]["vMax"], 170);
}

TEST_F(CliAttachedDisplays, WithoutAConnectedDisplayTheSampleSetStandsInAndSaysSo) {
    FakeSysfs sysfs(_root);
    sysfs.AddCard(0, "i915", std::nullopt);
    sysfs.AddConnector(0, "DP-1", "disconnected", corpusBlock("sony-cpd-g220-crt.bin"), 41);
    for (const std::string& tree : {_root.string(), cliNoDisplaysSysfs()}) {
        SCOPED_TRACE(tree);
        ::setenv("VANTORIX_SYSFS", tree.c_str(), 1);
        const ToolOutcome outcome = runCliBundle({"displays", "--json"});
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        EXPECT_EQ(nlohmann::json::parse(outcome.out, nullptr, false)["displays"].size(), 4U);
        EXPECT_EQ(outcome.err, "vantorix-cli: no connected display was found; the sample display "
                               "set stands in for the displays\n");
    }
    // Overrides are installed and tried for displays named on purpose, never for stand-ins.
    for (const char* command : {"install", "try"}) {
        SCOPED_TRACE(command);
        const ToolOutcome refused = runCliBundle({command, "--display", "1"});
        EXPECT_EQ(refused.exitStatus, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find("no connected display"), std::string::npos) << refused.err;
    }
    EXPECT_FALSE(fs::exists(VANTORIX_CLI_OVERRIDES));
}

// The kernel's entry names the connector as the kernel does: the sysfs folder without the card.
TEST_F(CliAttachedDisplays, EarlyBootNamesTheDisplaysConnectorAndFirmwareFile) {
    FakeSysfs sysfs(_root);
    sysfs.AddCard(1, "amdgpu", std::nullopt);
    sysfs.AddConnector(1, "DP-10", "connected", corpusBlock("sony-cpd-g220-crt.bin"), 41);
    ::setenv("VANTORIX_SYSFS", _root.c_str(), 1);
    const nlohmann::json display = displaysJson(_root)["displays"][0];
    std::array<char, 64> file{};
    std::snprintf(file.data(), file.size(), "vantorix-%x-%x.bin",
                  display["vendorId"].get<unsigned>(), display["productId"].get<unsigned>());
    const ToolOutcome outcome = runCliBundle({"early-boot"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_NE(outcome.out.find(std::string("drm.edid_firmware=DP-10:edid/") + file.data() + "\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_EQ(outcome.out.find("CONNECTOR"), std::string::npos) << outcome.out;
}

} // namespace
