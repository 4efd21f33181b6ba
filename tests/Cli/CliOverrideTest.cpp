// vantorix-cli override, install, remove and remove-all on the sample display set, from the test
// bundle whose tool writes below the build tree. Installing needs the tool to run as root.

#include "CliRun.h"
#include "ZylCFArray.h"
#include "ZylCFAtomicFile.h"
#include "ZylCFData.h"
#include "ZylCFDictionary.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The CRT of the sample set (display 1) and the digital desktop monitor (display 3).
const fs::path kCrtFile =
    fs::path(VANTORIX_CLI_OVERRIDES) / "DisplayVendorID-4dd9" / "DisplayProductID-571";
const fs::path kMonitorFile =
    fs::path(VANTORIX_CLI_OVERRIDES) / "DisplayVendorID-15c3" / "DisplayProductID-1803";

// Copies the whole file through its stream buffer into a string, in binary mode so bytes compare
// unchanged; a file that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every test resets the bundle first. Tests that install call RequireRoot, since installing needs
// the bundle's tool to run as root.
class CliOverride : public ::testing::Test {
protected:
    void SetUp() override { resetCliBundle(); }

    static void RequireRoot() {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "installing needs the bundle's tool to run as root";
        }
    }

    // Uses EXPECT rather than ASSERT, so a failed run is reported with its standard error and the
    // outcome is still returned for further checks.
    static ToolOutcome Succeeds(const std::vector<std::string>& arguments) {
        ToolOutcome outcome = runCliBundle(arguments);
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        return outcome;
    }

    // Whether display `number` (from 1) shows an installed override.
    static bool Installed(int number) {
        // Parses with exceptions on, so output that is not JSON throws and fails the test. number
        // counts from 1, hence the index number - 1.
        const ToolOutcome outcome = Succeeds({"displays", "--displays", "sample", "--json"});
        return nlohmann::json::parse(outcome.out)["displays"][number - 1]["installed"].get<bool>();
    }
};

// The order matters: the override is printed and checked before install, so the file that install
// writes can be compared byte for byte with what was printed. 0x4dd9 and 0x571 are the same ids
// that name kCrtFile's folders.
TEST_F(CliOverride, OverridePrintsThePropertyListThatInstallWrites) {
    RequireRoot();
    const std::string xml = Succeeds({"override", "--displays", "sample", "--display", "1"}).out;
    const ZylCFDictionary override = ZylCFDictionary::FromXml(ZylCFData(xml));
    ASSERT_FALSE(override.IsEmpty()) << xml;
    EXPECT_EQ(ZylCFNumber::GetInt64(override.Get(ZylCFString("DisplayVendorID"))), 0x4dd9);
    EXPECT_EQ(ZylCFNumber::GetInt64(override.Get(ZylCFString("DisplayProductID"))), 0x571);
    EXPECT_FALSE(fs::exists(kCrtFile)); // printing installs nothing

    const ToolOutcome install = Succeeds({"install", "--displays", "sample", "--display", "1"});
    EXPECT_NE(install.out.find(kCrtFile.string()), std::string::npos) << install.out;
    EXPECT_EQ(ReadFile(kCrtFile), xml);
}

// Display 3 starts with nothing installed. Install creates the override and an empty .bak beside
// it; remove deletes both and clears the installed flag that displays --json reports.
TEST_F(CliOverride, InstallThenRemoveAsTheWindowDoes) {
    RequireRoot();
    EXPECT_FALSE(Installed(3));
    Succeeds({"install", "--displays", "sample", "--display", "3"});
    ASSERT_TRUE(fs::exists(kMonitorFile));
    EXPECT_EQ(fs::file_size(fs::path(kMonitorFile).concat(".bak")), 0U); // there was none before
    EXPECT_TRUE(Installed(3));

    Succeeds({"remove", "--displays", "sample", "--display", "3"});
    EXPECT_FALSE(fs::exists(kMonitorFile));
    EXPECT_FALSE(fs::exists(fs::path(kMonitorFile).concat(".bak")));
    EXPECT_FALSE(Installed(3));
}

TEST_F(CliOverride, RemovingWhereNothingIsInstalledSaysSoAndSucceeds) {
    RequireRoot();
    const ToolOutcome outcome = Succeeds({"remove", "--displays", "sample", "--display", "3"});
    EXPECT_EQ(outcome.out, "Display 3 - S2100: no override installed, nothing to remove\n");
    EXPECT_FALSE(fs::exists(kMonitorFile));
}

TEST_F(CliOverride, WithoutDisplayTheFirstConfiguredDisplayIsUsed) {
    RequireRoot();
    Succeeds({"install", "--displays", "sample"});
    EXPECT_TRUE(fs::exists(kCrtFile));
}

// A file already at the CRT's path stands for an earlier override. Installing display 1 replaces
// it, while display 3 has no earlier file. remove-all must restore the first and delete the
// second.
TEST_F(CliOverride, RemoveAllBringsBackEveryEarlierFile) {
    RequireRoot();
    fs::create_directories(kCrtFile.parent_path());
    // The temporary ofstream writes and closes before install runs, so the tool sees the complete
    // earlier content.
    std::ofstream(kCrtFile) << "earlier";
    Succeeds({"install", "--displays", "sample", "--display", "1"});
    Succeeds({"install", "--displays", "sample", "--display", "3"});
    EXPECT_NE(ReadFile(kCrtFile), "earlier");

    const ToolOutcome outcome = Succeeds({"remove-all"});
    EXPECT_NE(outcome.out, "");
    EXPECT_EQ(ReadFile(kCrtFile), "earlier");
    EXPECT_FALSE(fs::exists(kMonitorFile));
}

// No RequireRoot here. Each case must fail with status 1, empty standard output and its message,
// and the final check requires the overrides folder to be absent or empty.
TEST_F(CliOverride, RefusalsAreErrorsWithStatusOne) {
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"install", "--displays", "sample", "--display", "9"}, "there is no display 9"},
        {{"install", "--displays", "sample", "--display", "x"}, "N must be"},
        {{"install", "--displays", "sample", "--display", "-1"}, "N must be"},
        {{"install", "--displays", "sample", "--display", "0"},
         "N must be a display's number from 1"},
        {{"override", "--displays", "sample", "--monitor", "1"}, "override takes"},
        {{"override", "--displays", "sample", "1"}, "override takes"},
        {{"remove", "--displays"}, "remove takes"},
        {{"install"}, "--displays"},
        {{"remove-all", "now"}, "remove-all takes no arguments"},
        {{"install", "--displays", "sample", "--json"}, "install has no --json form"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(arguments.back());
        const ToolOutcome outcome = runCliBundle(arguments);
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
    }
    // Passes when the overrides folder is missing or empty, so none of the refusals may leave a
    // file there.
    EXPECT_FALSE(fs::exists(VANTORIX_CLI_OVERRIDES) && !fs::is_empty(VANTORIX_CLI_OVERRIDES));
}

// The sample's laptop panel alone, its EDID given range limits (100 to 120 Hz) that leave out the
// panel's own timings: its list holds only scaled sizes and timings outside the range.
std::string PanelOutsideItsOwnRange(const fs::path& folder) {
    // The sample set is read from its plist. ValueAt(1) is its second display, which becomes
    // display 1 of the one-display set written here.
    const ZylCFDictionary sample =
        ZylCFDictionary::FromXml(ZylCFData::ReadFile(VANTORIX_SAMPLE_DISPLAYS));
    ZylCFDictionary panel = ZylCFArray(sample.Get(ZylCFString("Displays"))).ValueAt(1);
    ZylCFDictionary info = panel.Get(ZylCFString("Info"));
    const ZylCFData edid = info.Get(ZylCFString("IODisplayEDID"));
    // The EDID is copied into a mutable vector. The dictionary keeps the old bytes until the
    // edited ones are set back.
    std::vector<std::uint8_t> bytes(edid.Bytes().begin(), edid.Bytes().end());
    constexpr std::array<std::uint8_t, 10> kRangeLimits = {0,   0,   0,   0xFD, 0,
                                                           100, 120, 100, 120,  30};
    // Bytes 108 to 125 are the base block's fourth 18-byte descriptor. It is cleared first so that
    // none of the old descriptor's bytes remain after the range limits are copied into its start.
    std::fill(bytes.begin() + 108, bytes.begin() + 126, 0);
    std::copy(kRangeLimits.begin(), kRangeLimits.end(), bytes.begin() + 108);
    // EDID requires all 128 bytes of a block to sum to 0 modulo 256. If the first 127 bytes sum to
    // a low byte of 55, this stores 201, and 55 + 201 = 256. A low byte of 0 gives 256, which the
    // cast turns into 0.
    bytes[127] = static_cast<std::uint8_t>(
        256 - (std::accumulate(bytes.begin(), bytes.begin() + 127, 0U) & 0xFFU));
    info.Set(ZylCFString("IODisplayEDID"), ZylCFData(bytes.data(), bytes.size()));
    ZylCFArray displays = ZylCFArray::Create();
    displays.Append(panel);
    ZylCFDictionary set = ZylCFDictionary::Create();
    set.Set(ZylCFString("Displays"), displays);
    std::string path = (folder / "panel-outside-its-range.plist").string();
    // The file is written atomically into the parent of the overrides folder, so the file check in
    // the test below does not count it.
    EXPECT_TRUE(ZylCFWriteFileAtomically(path, set.ToXml().Bytes()));
    return path;
}

// Both override and install must refuse each case with status 1 and the given message: display 4
// of the sample set, and display 1 of the edited panel set.
TEST_F(CliOverride, NothingIsInstalledForADisplayThatCannotBeEdited) {
    RequireRoot();
    const fs::path folder = fs::path(VANTORIX_CLI_OVERRIDES).parent_path();
    // Display 4 does not identify itself; the panel's timings lie outside its range.
    const std::vector<std::tuple<std::string, std::string, const char*>> cases = {
        {"sample", "4", "does not identify itself"},
        {PanelOutsideItsOwnRange(folder), "1", "nothing to install"}};
    for (const auto& [set, display, message] : cases) {
        for (const char* command : {"override", "install"}) {
            SCOPED_TRACE(std::string(command) + " " + display);
            const ToolOutcome outcome =
                runCliBundle({command, "--displays", set, "--display", display});
            EXPECT_EQ(outcome.exitStatus, 1);
            EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
        }
    }
    std::error_code missing; // no request that changes files was made: there may be no folder
    // The error_code overload gives an empty loop rather than throwing when the folder does not
    // exist. Any regular file found below the folder would mean something was installed.
    for (const auto& entry : fs::recursive_directory_iterator(VANTORIX_CLI_OVERRIDES, missing)) {
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    }
}

// The trial's part of the tool stands in for the bundle's tool, which cannot apply an EDID without
// a kernel: it reports the settings applied, then keeps them when a byte arrives and puts them back
// at the end of its input, and records which.
class CliTry : public CliOverride {
protected:
    void TearDown() override {
        if (fs::exists(_setAside)) {
            fs::rename(_setAside, _tool);
        }
    }

    // The script saves the first 48 bytes of its input as the request. It reads the 32-bit word at
    // offset 32 as decimal and the one at offset 36 as hex. For 8 it prints A, then records kept
    // and exits 0 if another byte arrives, or records put back and exits 5 at end of input. For 4
    // it prints kMonitorFile when the hex word is 000015c3. Any other value drains its input and
    // exits 0.
    void StandInForTheTool() const {
        fs::rename(_tool, _setAside);
        // It grants every other request, and reads the display's installed override from where
        // the real tool wrote it.
        const fs::path request = fs::path(_outcome).replace_filename("try-request");
        std::ofstream(_tool)
            << "#!/bin/sh\n/usr/bin/head -c 48 > " << request
            << "\nop=$(/usr/bin/od -An -tu4 -j32 -N4 " << request
            << " | /usr/bin/tr -d ' ')\nvendor=$(/usr/bin/od -An -tx4 -j36 -N4 " << request
            << " | /usr/bin/tr -d ' ')\n"
            << "case $op in\n"
               "8) printf A\n"
               "   if [ -n \"$(/usr/bin/head -c 1 | /usr/bin/od -An -tx1)\" ]; then\n"
               "     echo kept > "
            << _outcome << "; exit 0\n   fi\n   echo put back > " << _outcome
            << "; exit 5 ;;\n"
               "4) /bin/cat > /dev/null\n"
               "   [ \"$vendor\" = 000015c3 ] && /bin/cat "
            << kMonitorFile << "\n   exit 0 ;;\n"
            << "*) /bin/cat > /dev/null; exit 0 ;;\nesac\n";
        // owner_all replaces the mode with read, write and execute for the owner only, which lets
        // the script be run.
        fs::permissions(_tool, fs::perms::owner_all);
    }

    const fs::path _tool = fs::path(VANTORIX_CLI_BUNDLE).parent_path() / "Resources" / "Install";
    const fs::path _setAside = fs::path(_tool).concat(".real");
    const fs::path _outcome = fs::path(VANTORIX_CLI_OVERRIDES).parent_path() / "try-outcome";
};

TEST_F(CliTry, ReturnKeepsTheSettingsAndTheEndOfInputPutsThemBack) {
    RequireRoot();
    Succeeds({"install", "--displays", "sample", "--display", "3"});
    StandInForTheTool();
    struct Case {
        std::string input;
        int status;
        const char* outcome;
    };
    for (const Case& answer : {Case{"\n", 0, "kept\n"}, Case{"", 1, "put back\n"}}) {
        SCOPED_TRACE(answer.outcome);
        // Removing the record first keeps a kept left by the previous case from satisfying the
        // next one.
        fs::remove(_outcome);
        const ToolOutcome outcome =
            runCliBundle({"try", "--displays", "sample", "--display", "3"}, answer.input);
        EXPECT_EQ(outcome.exitStatus, answer.status) << outcome.err;
        EXPECT_NE(outcome.out.find("Keep these settings? Press Return within 15 seconds."),
                  std::string::npos)
            << outcome.out;
        EXPECT_EQ(ReadFile(_outcome), answer.outcome);
        if (answer.status == 0) {
            EXPECT_EQ(outcome.err, "");
        } else {
            EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
            // rfind from position 0 only matches at the start, so this checks that the message
            // begins with the program's prefix.
            EXPECT_EQ(outcome.err.rfind("vantorix-cli: ", 0), 0U) << outcome.err;
        }
    }
}

// Runs without root and without installing, and StandInForTheTool is not called, so the real tool
// stays in place and TearDown finds nothing to restore.
TEST_F(CliTry, WithoutAnInstalledOverrideThereIsNothingToTry) {
    const ToolOutcome outcome = runCliBundle({"try", "--displays", "sample", "--display", "3"});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.err.find("no override installed"), std::string::npos) << outcome.err;
}

// The firmware file's name for display `number` (from 1) of a display set.
std::string FirmwareFileOf(const std::string& set, int number) {
    const ToolOutcome listed = runCliBundle({"displays", "--displays", set, "--json"});
    const nlohmann::json display = nlohmann::json::parse(listed.out)["displays"][number - 1];
    // The ids are printed in lower-case hex without padding; for example, 0x4dd9 and 0x571 give
    // vantorix-4dd9-571.bin. Two 32-bit ids need at most 30 characters in all, well within 64.
    std::array<char, 64> name{};
    std::snprintf(name.data(), name.size(), "vantorix-%x-%x.bin",
                  display["vendorId"].get<unsigned>(), display["productId"].get<unsigned>());
    return name.data();
}

// The sample's display names its connector, VGA-1. The fixture's display 1 has none, so the output
// uses the placeholder CONNECTOR. Each expected line is looked up as a substring of standard
// output, covering the kernel entry and the initramfs-tools, dracut and mkinitcpio steps.
TEST_F(CliOverride, EarlyBootPrintsTheKernelEntryAndEveryInitramfsStep) {
    struct Case {
        std::string set;
        std::string connector; // as the set's display names it, or the placeholder
    };
    for (const Case& shown : {Case{"sample", "VGA-1"}, Case{std::string(VANTORIX_CLI_FIXTURES) +
                                                                "/crtAndPanelSharingACard.plist",
                                                            "CONNECTOR"}}) {
        SCOPED_TRACE(shown.set);
        const std::string file = FirmwareFileOf(shown.set, 1);
        // The full path under the firmware folder appears in the dracut and mkinitcpio lines,
        // while the kernel entry and add_firmware use edid/ followed by the file name.
        const std::string path = std::string(VANTORIX_CLI_FIRMWARE_DIR) + "/" + file;
        const ToolOutcome outcome =
            runCliBundle({"early-boot", "--displays", shown.set, "--display", "1"});
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        const std::vector<std::string> lines = {
            "drm.edid_firmware=" + shown.connector + ":edid/" + file + "\n",
            "/etc/initramfs-tools/hooks/vantorix-edid",
            ". /usr/share/initramfs-tools/hook-functions",
            "add_firmware edid/" + file + "\n",
            "update-initramfs -u",
            "install_items+=\" " + path + " \"\n",
            "/etc/dracut.conf.d/vantorix-edid.conf",
            "dracut -f",
            "FILES=(" + path + ")\n",
            "mkinitcpio -P",
            "vantorix.disable",
            "vantorix-cli install", // nothing is installed yet
        };
        for (const std::string& line : lines) {
            EXPECT_NE(outcome.out.find(line), std::string::npos) << line << "\n" << outcome.out;
        }
        // The placeholder is explained where it stands.
        EXPECT_EQ(outcome.out.find("CONNECTOR is the display's connector") != std::string::npos,
                  shown.connector == "CONNECTOR");
    }
}

} // namespace
