// Applying an installed EDID to its display's connectors: an entry of ours in the kernel's EDID
// parameter (or the debugfs override where that parameter is missing), the connector probed again,
// and every change taken back on a failed or unconfirmed trial, on remove and on remove-all.

#include "EdidFixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace installop;
using namespace installstatus;

namespace {

// A second product, so another display's EDID and its installed file differ from ours in the
// product alone.
constexpr std::uint32_t kOtherProduct = 0x1234;
// kEdid is what the tool installs and applies, and kOwnEdid is what the display reports by itself.
// Both come from makeEdid with the same vendor and product and differ only in its last two
// arguments, so a check of shownEdid tells which one the display took.
const std::string kEdid = makeEdid(kEdidVendor, kEdidProduct, 2, 9);
const std::string kOwnEdid = makeEdid(kEdidVendor, kEdidProduct, 1, 1);
// Plugged on other connectors, it must come through every apply unchanged.
const std::string kOtherEdid = makeEdid(kEdidVendor, kOtherProduct, 1, 1);
// The firmware path in the tool's entry for kEdidVendor and kEdidProduct. Expected parameters are
// built as a connector name, a colon and this path.
const std::string kOurs = "edid/vantorix-10ac-a0c4.bin";

// --- The parameter entry ---

struct EntryCase {
    const char* name;
    const char* connector;      // where the display is attached
    const char* otherConnector; // where another display is attached, if anywhere
    // The text of the kernel's EDID parameter when the tool runs. With after empty, it must stay
    // exactly this through both applies.
    const char* before;
    const char* after; // empty: the apply fails and changes nothing
};

// Each EntryCase plugs its displays, sets the parameter, then applies once and then again.
class InstallEdidEntry : public EdidFixture, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(InstallEdidEntry, AddsOnlyOurEntryInItsPlace) {
    const EntryCase& entry = GetParam();
    displays().plug("0", entry.connector, kOwnEdid);
    // An empty otherConnector means a single display; otherwise a second display with a different
    // product sits on it.
    if (*entry.otherConnector != '\0') {
        displays().plug("0", entry.otherConnector, kOtherEdid);
    }
    displays().setParameter(entry.before);
    installEdid(kEdid);

    const ToolOutcome applied = applyInstalled();
    displays().settle();
    // A case expects failure by leaving after empty. In NotWhereAnotherConnectorWouldTakeIt the
    // tool exits kFailed, the parameter stays empty and DP-1 keeps kOwnEdid.
    const bool applies = *entry.after != '\0';
    EXPECT_EQ(applied.exitStatus, applies ? kOk : kFailed) << applied.err;
    EXPECT_EQ(displays().parameter(), applies ? entry.after : entry.before);
    // Only a successful apply reaches the display; a refused one leaves the EDID it reported
    // before.
    EXPECT_EQ(displays().shownEdid("0", entry.connector), applies ? kEdid : kOwnEdid);
    if (*entry.otherConnector != '\0') {
        // The other display is never given our EDID, even where its name has ours as a prefix, as
        // with DP-10 beside DP-1.
        EXPECT_EQ(displays().shownEdid("0", entry.otherConnector), kOtherEdid);
    }

    // Applied again, nothing changes.
    EXPECT_EQ(applyInstalled().exitStatus, applies ? kOk : kFailed);
    // A second apply finds our entry already in place and adds no duplicate, so the text is still
    // after. A refused case is refused again, with before untouched.
    EXPECT_EQ(displays().parameter(), applies ? entry.after : entry.before);
}

// The cases fix where our entry goes. It goes after foreign entries, as in ForeignEntriesKept, but
// before a foreign entry for the same connector, so DP-1:edid/a.bin ends up behind our DP-1 entry.
// In both prefix cases DP-10's entry stands before DP-1's, whichever of the two is ours. Test
// names come from EntryCase::name.
INSTANTIATE_TEST_SUITE_P(
    , InstallEdidEntry,
    ::testing::Values(
        EntryCase{"Empty", "DP-1", "", "", "DP-1:edid/vantorix-10ac-a0c4.bin"},
        EntryCase{"ForeignEntriesKept", "DP-1", "", "HDMI-A-1:edid/a.bin,edid/fallback.bin",
                  "HDMI-A-1:edid/a.bin,edid/fallback.bin,DP-1:edid/vantorix-10ac-a0c4.bin"},
        EntryCase{"ForeignEntryForTheConnectorComesAfter", "DP-1", "", "DP-1:edid/a.bin",
                  "DP-1:edid/vantorix-10ac-a0c4.bin,DP-1:edid/a.bin"},
        EntryCase{"AfterALongerNameItIsAPrefixOf", "DP-1", "DP-10", "DP-10:edid/a.bin",
                  "DP-10:edid/a.bin,DP-1:edid/vantorix-10ac-a0c4.bin"},
        EntryCase{"BeforeAShorterPrefixOfItsName", "DP-10", "DP-1", "DP-1:edid/a.bin",
                  "DP-10:edid/vantorix-10ac-a0c4.bin,DP-1:edid/a.bin"},
        // Without an entry of its own, DP-10 would take DP-1's EDID: the kernel matches a prefix.
        EntryCase{"NotWhereAnotherConnectorWouldTakeIt", "DP-1", "DP-10", "", ""}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// --- What is written, and how: seen through strace ---

class InstallEdidProbe : public EdidFixture {
protected:
    // Runs after the base SetUp, and adds its own skip only when that one has not already skipped.
    void SetUp() override {
        EdidFixture::SetUp();
        if (!IsSkipped() && !std::filesystem::exists("/usr/bin/strace")) {
            GTEST_SKIP() << "the order of the tool's writes is seen through strace: install it";
        }
    }

    // The writes the tool makes, one line each: "<file name> <bytes asked> <bytes written> <text>".
    static std::vector<std::string> tracedWrites(const std::vector<std::string>& arguments) {
        // With -o, strace writes its trace to this file, so the tool's own output stays apart from
        // it.
        const std::filesystem::path log = scratchDir() / "strace.log";
        ToolRun run;
        // With -y, strace prints the path behind each descriptor, which the parser below needs.
        // Only write calls are traced, signals are not shown, and strings are cut at 64
        // characters, so a long buffer shows only its beginning.
        run.executable = "/usr/bin/strace";
        // LeakSanitizer cannot work under ptrace: a sanitized tool checks its leaks elsewhere.
        run.arguments = {"-qq",
                         "-y",
                         "-E",
                         "ASAN_OPTIONS=detect_leaks=0",
                         "-e",
                         "trace=write",
                         "-e",
                         "signal=none",
                         "-s",
                         "64",
                         "-o",
                         log.string(),
                         toolPath().string()};
        // The tool's own arguments follow its path, so strace passes them to it.
        run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
        const ToolOutcome outcome = runTool(run);
        // strace exits with the traced tool's status, so this checks the tool itself.
        EXPECT_EQ(outcome.exitStatus, kOk) << outcome.err;
        std::vector<std::string> writes;
        std::ifstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            // write(4</…/card0-DP-1/status>, "off", 3) = 3, for the files of the fake tree only
            if (line.find(overridesRoot().string()) == std::string::npos) {
                continue;
            }
            // pathEnd is where the -y path closes and the quoted buffer opens.
            const std::size_t pathEnd = line.find(">, \"");
            // The file name is what follows the path's last slash: for …/card0-DP-1/status it is
            // status.
            const std::size_t nameStart = line.rfind('/', pathEnd) + 1;
            // Skips the four characters that close the path and open the buffer.
            const std::size_t textStart = pathEnd + 4;
            const std::string text = line.substr(textStart, line.find('"', textStart) - textStart);
            // From the last comma on, "3) = 3" gives the bytes asked. ignore skips the
            // parenthesis, equals takes the = sign, and written takes the result.
            std::istringstream sizes(line.substr(line.rfind(", ") + 2));
            std::size_t asked = 0;
            std::string equals;
            std::size_t written = 0;
            sizes >> asked;
            sizes.ignore(1) >> equals >> written;
            // Lines read like "status 3 3 off". A buffer beginning with the escaped bytes 0 and
            // 255, as an EDID does, is shown as EDID rather than as its cut escape text.
            writes.push_back(line.substr(nameStart, pathEnd - nameStart) + " " +
                             std::to_string(asked) + " " + std::to_string(written) + " " +
                             (text.starts_with("\\0\\377") ? "EDID" : text));
        }
        return writes;
    }
};

// Applied through the parameter, the tool writes its whole entry, then off and then detect to the
// connector's status. Each goes in a single write of all its bytes.
TEST_F(InstallEdidProbe, ParameterEntryThenOffThenDetect) {
    displays().plug("0", "DP-1", kOwnEdid);
    displays().setParameter("");
    installEdid(kEdid);
    // The 32 is the length of DP-1: and edid/ plus the 22-character file name: 5 + 5 + 22.
    const std::vector<std::string> expected{"edid_firmware 32 32 DP-1:edid/vantorix-10ac-a0c4.bin",
                                            "status 3 3 off", "status 6 6 detect"};
    EXPECT_EQ(tracedWrites({"--apply-installed"}), expected);
}

// With no parameter set up by the test, the whole EDID goes to edid_override in one 256-byte
// write, followed by off, detect and the hotplug.
TEST_F(InstallEdidProbe, WithoutTheParameterTheDebugfsOverrideTakesTheEdidInOneWrite) {
    displays().plug("0", "DP-1", kOwnEdid);
    displays().addDebugfs("0", "DP-1");
    // Where the driver offers a hotplug in debugfs (amdgpu does), it follows the detect.
    writeFile(displays().debugfsDir("0", "DP-1") / "trigger_hotplug", "");
    installEdid(kEdid);
    const std::vector<std::string> applied{"edid_override 256 256 EDID", "status 3 3 off",
                                           "status 6 6 detect", "trigger_hotplug 1 1 1"};
    EXPECT_EQ(tracedWrites({"--apply-installed"}), applied);
    displays().settle();
    EXPECT_EQ(displays().shownEdid("0", "DP-1"), kEdid);

    // Remove-all writes reset, five bytes, to the override, then probes the connector as on apply.
    const std::vector<std::string> removed{"edid_override 5 5 reset", "status 3 3 off",
                                           "status 6 6 detect", "trigger_hotplug 1 1 1"};
    EXPECT_EQ(tracedWrites({"--removeall"}), removed);
    displays().settle();
    // The display is back to the EDID it reports by itself.
    EXPECT_EQ(displays().shownEdid("0", "DP-1"), kOwnEdid);
}

// --- Trial ---

class InstallEdidTrial : public EdidFixture {
protected:
    // Each trial starts with DP-1 and HDMI-A-1 plugged, a foreign entry for HDMI-A-1, and kEdid
    // installed for DP-1's product.
    void SetUp() override {
        EdidFixture::SetUp();
        // A skipped base fixture leaves no FakeDisplays, so displays() must not be reached.
        if (IsSkipped()) {
            return;
        }
        displays().plug("0", "DP-1", kOwnEdid);
        displays().plug("0", "HDMI-A-1", kOtherEdid);
        displays().setParameter(kForeign);
        installEdid(kEdid);
    }

    // Each failed or unconfirmed trial must leave the parameter exactly this.
    static constexpr const char* kForeign = "HDMI-A-1:edid/a.bin";
};

TEST_F(InstallEdidTrial, ConfirmedKeepsTheEdid) {
    const ToolOutcome outcome = tryEdid(true);
    EXPECT_EQ(outcome.exitStatus, kOk) << outcome.err;
    // The tool answers with the byte 1 once the display shows the EDID. Once confirmed, our entry
    // stays after the foreign one.
    EXPECT_EQ(outcome.out, "\x01");
    displays().settle();
    EXPECT_EQ(displays().parameter(), std::string(kForeign) + ",DP-1:" + kOurs);
    EXPECT_EQ(displays().shownEdid("0", "DP-1"), kEdid);
}

// The two ways a trial goes unconfirmed; both must end the same way.
struct UnconfirmedCase {
    const char* name;
    bool holdInput; // the input stays open without a byte until the time passes; else it ends
};

class InstallEdidUnconfirmedTrial : public InstallEdidTrial,
                                    public ::testing::WithParamInterface<UnconfirmedCase> {};

// timedOut stays false because the tool ends within its own 15 seconds, before tryEdid's limit of
// 16. It then exits kNotKept and takes its entry back.
TEST_P(InstallEdidUnconfirmedTrial, PutsEverythingBack) {
    const ToolOutcome outcome = tryEdid(false, GetParam().holdInput);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.exitStatus, kNotKept) << outcome.err;
    EXPECT_EQ(outcome.out, "\x01"); // the display showed it before it was put back
    displays().settle();
    EXPECT_EQ(displays().parameter(), kForeign);
    EXPECT_EQ(displays().shownEdid("0", "DP-1"), kOwnEdid);
}

INSTANTIATE_TEST_SUITE_P(, InstallEdidUnconfirmedTrial,
                         ::testing::Values(UnconfirmedCase{"InputEnds", false},
                                           UnconfirmedCase{"TimePasses", true}),
                         [](const ::testing::TestParamInfo<UnconfirmedCase>& info) {
                             return info.param.name;
                         });

// The connector is probed with the new entry, but its hotplug cannot be triggered: the trial fails
// with its reason, and the parameter and the display are as they were.
TEST_F(InstallEdidTrial, FailingMidwayPutsEverythingBack) {
    // A directory in place of trigger_hotplug cannot be opened for writing, so the trial fails
    // after the parameter and status writes and must undo them.
    std::filesystem::create_directories(displays().debugfsDir("0", "DP-1") / "trigger_hotplug");
    const ToolOutcome outcome = tryEdid(true);
    EXPECT_EQ(outcome.exitStatus, kFailed);
    // The reason names the connector.
    EXPECT_NE(outcome.err.find("DP-1"), std::string::npos) << outcome.err;
    // The byte 1 is never written when the trial fails.
    EXPECT_EQ(outcome.out, "");
    displays().settle();
    EXPECT_EQ(displays().parameter(), kForeign);
    EXPECT_EQ(displays().shownEdid("0", "DP-1"), kOwnEdid);
}

TEST_F(InstallEdidTrial, WithoutTheDisplayFailsAndChangesNothing) {
    // With DP-1's sysfs entry gone there is nothing to try on, and the override tree must come
    // through unchanged.
    std::filesystem::remove_all(displays().connectorDir("0", "DP-1"));
    const TreeSnapshot before = snapshotOverrides();
    const ToolOutcome outcome = tryEdid(true);
    EXPECT_EQ(outcome.exitStatus, kFailed);
    EXPECT_NE(outcome.err, "");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(snapshotOverrides(), before);
}

// Without its firmware file the trial fails and says why.
struct MissingFirmwareCase {
    const char* name;
    // Damages the firmware directory before the trial.
    std::function<void(const std::filesystem::path& firmwareDir)> spoil;
    // A phrase the error must contain.
    const char* reason;
};

class InstallEdidTrialWithoutFirmware : public InstallEdidTrial,
                                        public ::testing::WithParamInterface<MissingFirmwareCase> {
};

TEST_P(InstallEdidTrialWithoutFirmware, FailsWithTheReason) {
    GetParam().spoil(displays().firmwareDir());
    const ToolOutcome outcome = tryEdid(true);
    EXPECT_EQ(outcome.exitStatus, kFailed);
    EXPECT_NE(outcome.err.find(GetParam().reason), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    // DP-1 keeps its own EDID whichever way the firmware went missing.
    EXPECT_EQ(displays().shownEdid("0", "DP-1"), kOwnEdid);
}

// Emptying the directory and removing it both give the same reason. A directory mode of 0777 gives
// another, since the tool does not open such a directory.
INSTANTIATE_TEST_SUITE_P(
    , InstallEdidTrialWithoutFirmware,
    ::testing::Values(MissingFirmwareCase{"FileDeleted",
                                          [](const std::filesystem::path& dir) {
                                              for (const auto& entry :
                                                   std::filesystem::directory_iterator(dir)) {
                                                  std::filesystem::remove(entry.path());
                                              }
                                          },
                                          "No whole EDID is installed"},
                      MissingFirmwareCase{"DirectoryMissing",
                                          [](const std::filesystem::path& dir) {
                                              std::filesystem::remove_all(dir);
                                          },
                                          "No whole EDID is installed"},
                      MissingFirmwareCase{"DirectoryWritableByOthers",
                                          [](const std::filesystem::path& dir) {
                                              std::filesystem::permissions(
                                                  dir, std::filesystem::perms::all);
                                          },
                                          "The firmware directory cannot be opened"}),
    [](const ::testing::TestParamInfo<MissingFirmwareCase>& info) { return info.param.name; });

// --- Remove and remove-all ---

struct RemoveCase {
    const char* name;
    // kRemove or kRemoveAll, sent for our vendor and product.
    std::int32_t op;
};

class InstallEdidRemove : public EdidFixture, public ::testing::WithParamInterface<RemoveCase> {};

// Two displays on two cards each get an installed EDID applied over foreign entries. Remove must
// take back only our entry and file; remove-all takes back both and leaves the foreign text as it
// was.
TEST_P(InstallEdidRemove, LeavesTheParameterAsItWasAndDeletesOurFiles) {
    const std::string foreign = "DP-10:edid/a.bin,VGA-1:edid/b.bin";
    displays().plug("0", "DP-1", kOwnEdid);
    displays().plug("1", "HDMI-A-1", kOtherEdid);
    displays().setParameter(foreign);
    const std::string otherInstalled = makeEdid(kEdidVendor, kOtherProduct, 1, 7);
    // A plist override is written too, so the check on overrideFile shows that removal deletes it
    // as well.
    ASSERT_EQ(request(kWrite, kEdidVendor, kEdidProduct, plistPayload("override")).exitStatus, kOk);
    installEdid(kEdid);
    installEdid(otherInstalled, kEdidVendor, kOtherProduct);
    ASSERT_EQ(applyInstalled().exitStatus, kOk);
    displays().settle();
    // The apply must have changed the parameter, or finding foreign again afterwards would prove
    // nothing.
    ASSERT_NE(displays().parameter(), foreign);

    const ToolOutcome removed = request(GetParam().op, kEdidVendor, kEdidProduct);
    EXPECT_EQ(removed.exitStatus, kOk) << removed.err;
    displays().settle();
    EXPECT_EQ(displays().shownEdid("0", "DP-1"), kOwnEdid);
    EXPECT_FALSE(std::filesystem::exists(overrideFile(kEdidVendor, kEdidProduct)));
    // Remove-all also drops HDMI-A-1's entry and firmware file, though the request names only our
    // product.
    if (GetParam().op == kRemoveAll) {
        EXPECT_EQ(displays().parameter(), foreign);
        EXPECT_EQ(entriesOf(displays().firmwareDir()), std::set<std::string>{});
        EXPECT_EQ(displays().shownEdid("1", "HDMI-A-1"), kOtherEdid);
    } else {
        // Only the DP-1 entry goes; HDMI-A-1's entry and file stay, and that display keeps its
        // installed EDID.
        EXPECT_EQ(displays().parameter(),
                  "HDMI-A-1:edid/vantorix-10ac-1234.bin,DP-10:edid/a.bin,VGA-1:edid/b.bin");
        EXPECT_EQ(entriesOf(displays().firmwareDir()),
                  std::set<std::string>{"vantorix-10ac-1234.bin"});
        EXPECT_EQ(displays().shownEdid("1", "HDMI-A-1"), otherInstalled);
    }
}

INSTANTIATE_TEST_SUITE_P(, InstallEdidRemove,
                         ::testing::Values(RemoveCase{"Remove", kRemove},
                                           RemoveCase{"RemoveAll", kRemoveAll}),
                         [](const ::testing::TestParamInfo<RemoveCase>& info) {
                             return info.param.name;
                         });

// --- At start ---

struct CommandLineCase {
    const char* name;
    const char* line;
    bool applies;
};

class InstallEdidAtStart : public EdidFixture,
                           public ::testing::WithParamInterface<CommandLineCase> {};

// Each case writes a kernel command line, then runs --apply-installed, which exits kOk whether or
// not it applies.
TEST_P(InstallEdidAtStart, AppliesUnlessTheCommandLineSaysNot) {
    displays().plug("0", "DP-1", kOwnEdid);
    displays().setParameter("");
    writeFile(displays().commandLine(), GetParam().line);
    installEdid(kEdid);
    const TreeSnapshot before = snapshotOverrides();
    EXPECT_EQ(applyInstalled().exitStatus, kOk);
    displays().settle();
    if (GetParam().applies) {
        EXPECT_EQ(displays().parameter(), "DP-1:" + kOurs);
        EXPECT_EQ(displays().shownEdid("0", "DP-1"), kEdid);
    } else {
        // When disabled, nothing in the override tree changes at all.
        EXPECT_EQ(snapshotOverrides(), before);
    }
}

// The disable word alone, or assigned =1, stops the apply. A longer word that begins with it does
// not, and neither does a plain line.
INSTANTIATE_TEST_SUITE_P(
    , InstallEdidAtStart,
    ::testing::Values(CommandLineCase{"Plain", "BOOT_IMAGE=/vmlinuz root=/dev/vda1 quiet\n", true},
                      CommandLineCase{"Disabled", "BOOT_IMAGE=/vmlinuz vantorix.disable quiet\n",
                                      false},
                      CommandLineCase{"DisabledByAssignment", "quiet vantorix.disable=1\n", false},
                      CommandLineCase{"AnotherWord", "quiet vantorix.disabled\n", true}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

using InstallEdidAtStartForEveryDisplay = EdidFixture;

// Each display whose vendor and product have an installed EDID gets it. DP-2 on card 1, with
// another vendor, keeps its own, and the two applied entries share one parameter.
TEST_F(InstallEdidAtStartForEveryDisplay, AppliesEachInstalledEdidToItsOwnDisplay) {
    displays().plug("0", "DP-1", kOwnEdid);
    displays().plug("0", "HDMI-A-1", kOtherEdid);
    displays().plug("1", "DP-2", makeEdid(kEdidVendor + 1, kEdidProduct, 1, 1));
    displays().setParameter("");
    const std::string otherInstalled = makeEdid(kEdidVendor, kOtherProduct, 1, 7);
    installEdid(kEdid);
    installEdid(otherInstalled, kEdidVendor, kOtherProduct);
    EXPECT_EQ(applyInstalled().exitStatus, kOk);
    displays().settle();
    EXPECT_EQ(displays().shownEdid("0", "DP-1"), kEdid);
    EXPECT_EQ(displays().shownEdid("0", "HDMI-A-1"), otherInstalled);
    EXPECT_EQ(displays().shownEdid("1", "DP-2"), makeEdid(kEdidVendor + 1, kEdidProduct, 1, 1));
    EXPECT_EQ(displays().parameter(), "HDMI-A-1:edid/vantorix-10ac-1234.bin,DP-1:" + kOurs);
}

} // namespace
