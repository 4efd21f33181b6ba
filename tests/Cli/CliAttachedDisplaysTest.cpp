// vantorix-cli displays on the attached displays, read from a fake sysfs tree (VANTORIX_SYSFS)
// without any card opened, and the sample set standing in when nothing is connected.

#include "CliRun.h"
#include "FakeSysfs.h"
#include "ZylCFData.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string CorpusFile(const char* name) {
    const ZylCFData data = ZylCFData::ReadFile(std::string(VANTORIX_EDID_CORPUS_DIR) + "/" + name);
    return {reinterpret_cast<const char*>(data.Bytes().data()), data.Length()};
}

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
    const std::string crt = CorpusFile("sony-cpd-g220-crt.bin"); // with a range descriptor
    sysfs.AddCard(0, "i915", std::nullopt);
    sysfs.AddConnector(0, "eDP-1", "connected", CorpusFile("auo-b133hab-laptop-1080p.bin"), 40);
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

TEST_F(CliAttachedDisplays, WithoutAConnectedDisplayTheSampleSetStandsInAndSaysSo) {
    FakeSysfs sysfs(_root);
    sysfs.AddCard(0, "i915", std::nullopt);
    sysfs.AddConnector(0, "DP-1", "disconnected", CorpusFile("sony-cpd-g220-crt.bin"), 41);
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
    sysfs.AddConnector(1, "DP-10", "connected", CorpusFile("sony-cpd-g220-crt.bin"), 41);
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
