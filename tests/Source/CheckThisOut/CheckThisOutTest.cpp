// The main window's controller through a fake view, on the sample display set. Every test starts
// the application afresh in a child process, as the start-up checks run once per process: the
// test bundle's stand-in tool answers the probe and records every request.

#include "CheckThisOut.h"

#include "InstallCommand.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace window_fixture;

namespace {

// --- Pure forms ---

struct FixedPointCase {
    // The number the formatter is given; the second case is 75 Hz times 806 lines times 0.001,
    // which gives the 60.45 shown.
    double value;
    // The expected text: three places before the point, padded with spaces, then seven digits
    // after it.
    const char* text;
};

class VtrFixedPointTest : public ::testing::TestWithParam<FixedPointCase> {};

// 0.5 shows that a short whole part is padded with two spaces, and 148.5 that a three-digit whole
// part fills the width with no padding.
TEST_P(VtrFixedPointTest, HasThreePlacesAPointAndSevenDigits) {
    EXPECT_EQ(VtrFixedPoint(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(, VtrFixedPointTest,
                         ::testing::Values(FixedPointCase{75.0, " 75.0000000"},
                                           // 75 Hz on 806 lines, in kHz
                                           FixedPointCase{75.0 * 806 * 0.001, " 60.4500000"},
                                           FixedPointCase{59.94, " 59.9400000"},
                                           FixedPointCase{0.5, "  0.5000000"},
                                           FixedPointCase{148.5, "148.5000000"}));

// Among the cases, 1 and 32766 get three letters after "=", while the ends 0 and 32767 get plain
// hex only. A value above that range gets the unknown-display label in parentheses instead.
TEST(VtrVendorTextTest, NamesTheManufacturerOrTheUnknownDisplay) {
    EXPECT_EQ(VtrVendorText(0x756E6B6E), "756e6b6e (" + L("ConnectMonitorUnknown") + ")");
    // Hex is written in lower case without leading zeros, so 0x0610 prints as "610".
    EXPECT_EQ(VtrVendorText(0x0610), "610 = APP");
    EXPECT_EQ(VtrVendorText(1), "1 = @@A");
    EXPECT_EQ(VtrVendorText(32766), "7ffe = __^");
    EXPECT_EQ(VtrVendorText(0), "0");
    EXPECT_EQ(VtrVendorText(32767), "7fff");
}

// The result is three shell lines joined by newlines: remount the root read-write, delete both the
// override file and the firmware EDID file, then reboot. The vendor and product appear in the
// paths as lowercase hex, so 0xa010 becomes "a010".
TEST(VtrManualRemovalTest, RemountsDeletesTheOverrideAndFirmwareFilesAndRestarts) {
    EXPECT_EQ(VtrManualRemoval("/etc/vantorix/Displays/Overrides", "/usr/lib/firmware/edid", 0x610,
                               0xa010),
              "mount -o remount,rw /\n"
              "rm /etc/vantorix/Displays/Overrides/DisplayVendorID-610/DisplayProductID-a010 "
              "/usr/lib/firmware/edid/vantorix-610-a010.bin\n"
              "reboot");
}

// --- Start-up ---

TEST(CheckThisOutStart, FillsTheWindowAndSelectsTheFirstDisplay) {
    // Each start runs inside inFreshStart, so that the once-per-process start-up checks run again
    // for this test.
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        const FakeView& view = window.view;
        // The display popup gets one entry per display of the sample set, named "Display N - " and
        // then the model name.
        ASSERT_EQ(view.popups.at(VtrOutlet::_nsDisplaySelect).size(), kSampleDisplays);
        EXPECT_EQ(view.popups.at(VtrOutlet::_nsDisplaySelect)[0], "Display 1 - CPD-G220");
        EXPECT_EQ(view.popupSelection.at(VtrOutlet::_nsDisplaySelect), 0);
        // Thirteen test types, the placeholder gone, the stored type (none: 0) selected.
        const auto& types = view.popups.at(VtrOutlet::_nsTestDisplaySelect);
        ASSERT_EQ(types.size(), 13U);
        EXPECT_EQ(types[0], L("VtrTestTypeMixed"));
        EXPECT_EQ(types[12], L("VtrTestTypeWalk"));
        EXPECT_EQ(view.popupSelection.at(VtrOutlet::_nsTestDisplaySelect), 0);
        EXPECT_EQ(window.text(VtrOutlet::_nsMonitorTab), L("MonitorTab"));
        EXPECT_EQ(window.text(VtrOutlet::_nsFreqHUnit), L("KHz"));
        EXPECT_EQ(window.text(VtrOutlet::_MenuHelpFeedback), L("MenuItemHelpFeedback"));
        EXPECT_EQ(view.headers,
                  (std::vector<std::string>{L("VtrEnableColumn"), L("Width"), L("Height"),
                                            L("RefreshRate"), L("VtrResolutionTableInfo")}));
        // The window's repeating timer runs every half second; the live values are refreshed from
        // it.
        EXPECT_EQ(view.timerSeconds, 0.5);
        EXPECT_EQ(view.tab, VtrOutlet::_nsMonitorTab);
        // The analogue display with a range descriptor follows its EDID.
        EXPECT_EQ(window.text(VtrOutlet::_nsName), "CPD-G220");
        EXPECT_EQ(window.text(VtrOutlet::_nsManufacturer), "4dd9 = SNY");
        EXPECT_EQ(window.text(VtrOutlet::_nsProduct), "571");
        EXPECT_EQ(window.text(VtrOutlet::_nsFreqVMax), "170.00");
        EXPECT_EQ(window.text(VtrOutlet::_nsFreqHMin), "30.00");
        EXPECT_EQ(window.text(VtrOutlet::_nsFreqPMax), "220.00");
        EXPECT_EQ(window.text(VtrOutlet::_cardMemory), "256 MB");
        // The same removal script that VtrManualRemoval builds, here filled in with the first
        // display's vendor 4dd9 and product 571.
        EXPECT_EQ(window.text(VtrOutlet::_nsFilePath),
                  "mount -o remount,rw /\n"
                  "rm /etc/vantorix/Displays/Overrides/DisplayVendorID-4dd9/"
                  "DisplayProductID-571 /usr/lib/firmware/edid/vantorix-4dd9-571.bin\nreboot");
        EXPECT_TRUE(window.controller->isValid());
        // Starting up sends only the probe request (operation 5) to the tool; no install operation
        // runs.
        EXPECT_EQ(requestedOps(), std::vector<std::int32_t>{5}); // the probe alone
    });
}

// A stored test type and the popup index it should select.
struct StoredTypeCase {
    int stored;
    int selected;
};

class CheckThisOutStoredTestType : public ::testing::TestWithParam<StoredTypeCase> {};

TEST_P(CheckThisOutStoredTestType, IsSelectedWhenItIsOneOfTheThirteen) {
    inFreshStart([] {
        Start start;
        start.testScreenType = GetParam().stored;
        Window window(start);
        window.awake();
        EXPECT_EQ(window.view.popupSelection.at(VtrOutlet::_nsTestDisplaySelect),
                  GetParam().selected);
    });
}

// Stored values 0 to 12 select themselves, while 13 and 99 fall past the thirteen entries and
// select 0.
INSTANTIATE_TEST_SUITE_P(, CheckThisOutStoredTestType,
                         ::testing::Values(StoredTypeCase{5, 5}, StoredTypeCase{12, 12},
                                           StoredTypeCase{13, 0}, StoredTypeCase{99, 0}));

TEST(CheckThisOutStart, WithoutInstallingNothingIsEditableAndTheTestTabShows) {
    inFreshStart([] {
        Start start;
        // A failing probe leaves the window read-only: the hint, removal script and
        // manual-uninstall hint stay empty, every range and ratio field is locked, the test tab is
        // shown, and install is disabled.
        start.toolStatus = 4; // the probe fails
        Window window(start);
        window.awake();
        EXPECT_EQ(window.text(VtrOutlet::_nsFreqHint), "");
        EXPECT_EQ(window.text(VtrOutlet::_nsFilePath), "");
        EXPECT_EQ(window.text(VtrOutlet::_nsHintManualUninstall), "");
        for (const VtrOutlet field :
             {VtrOutlet::_nsFreqVMin, VtrOutlet::_nsFreqVMax, VtrOutlet::_nsFreqHMin,
              VtrOutlet::_nsFreqHMax, VtrOutlet::_nsFreqPMax, VtrOutlet::_nsFreqVDefault,
              VtrOutlet::_nsResRatio4, VtrOutlet::_nsResRatio3}) {
            EXPECT_FALSE(window.isEditable(field)) << VtrOutletName(field);
        }
        EXPECT_EQ(window.view.tab, VtrOutlet::_nsTestScreenTab);
        EXPECT_FALSE(window.controller->isValid());
        EXPECT_FALSE(window.isEnabled(VtrOutlet::_nsResInstall));
    });
}

TEST(CheckThisOutStart, WithoutAnyDisplayEndsWith42AfterItsPanel) {
    // A plist with an empty Displays array, written to a fixed temporary path and overwritten on
    // each run.
    const fs::path empty = fs::temp_directory_path() / "vantorix-no-displays.plist";
    std::ofstream(empty) << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)"
                         << "<dict><key>Displays</key><array/></dict></plist>";
    // EXPECT_EXIT runs the block in a child process and checks that it ends with code 42 once the
    // panel is dismissed.
    EXPECT_EXIT(
        {
            Start start;
            start.displays = empty.string();
            Window window(start);
            window.awake();
        },
        ::testing::ExitedWithCode(42), "");
}

// --- Each display of the sample set ---

struct DisplayCase {
    // Used as the generated test name.
    const char* name;
    int index;
    // Localization key of the expected frequency hint.
    const char* hintKey;
    CheckThisOutView::TextColor hintColor;
    bool valid;
    // Whether the frequency range fields (VMin, PMax) may be edited.
    bool rangeEditable;
    // Whether the aspect-ratio fields may be edited.
    bool ratioEditable;
    const char* aspectKey;
    CheckThisOutView::Icon icon;
};

class CheckThisOutEachDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(CheckThisOutEachDisplay, ShowsItsHintAndWhatMayBeEdited) {
    inFreshStart([] {
        const DisplayCase& display = GetParam();
        Window window(Start{});
        window.awake();
        window.select(display.index);
        EXPECT_EQ(window.text(VtrOutlet::_nsFreqHint), L(display.hintKey));
        EXPECT_EQ(window.view.colors.at(VtrOutlet::_nsFreqHint), display.hintColor);
        EXPECT_EQ(window.controller->isValid(), display.valid);
        EXPECT_EQ(window.isEditable(VtrOutlet::_nsFreqVMin), display.rangeEditable);
        EXPECT_EQ(window.isEditable(VtrOutlet::_nsFreqPMax), display.rangeEditable);
        EXPECT_EQ(window.isEditable(VtrOutlet::_nsResRatio4), display.ratioEditable);
        // The default refresh field and the keep-system radio are open when either group is
        // editable.
        EXPECT_EQ(window.isEditable(VtrOutlet::_nsFreqVDefault),
                  display.rangeEditable || display.ratioEditable);
        EXPECT_EQ(window.text(VtrOutlet::_nsAspectText), L(display.aspectKey));
        EXPECT_EQ(window.view.icon, display.icon);
        EXPECT_EQ(window.isEnabled(VtrOutlet::_nsKeepSystemRadio),
                  display.rangeEditable || display.ratioEditable);
        // A valid display gets the first radio cell selected; an invalid one gets none, which the
        // fake view records as -1.
        EXPECT_EQ(window.view.radioSelection.at(VtrOutlet::_nsKeepSystemRadio),
                  display.valid ? 0 : -1);
        // The removal script is filled in only for valid displays.
        EXPECT_EQ(window.text(VtrOutlet::_nsFilePath).empty(), !display.valid);
    });
}

using Color = CheckThisOutView::TextColor;
using Icon = CheckThisOutView::Icon;

// The lambda names each instance after its case, for example CheckThisOutEachDisplay/LaptopPanel.
INSTANTIATE_TEST_SUITE_P(
    , CheckThisOutEachDisplay,
    ::testing::Values(DisplayCase{"AnalogueWithRange", 0, "HintMonitorAuto", Color::Normal, true,
                                  false, true, "AscpectRatio", Icon::Analogue},
                      DisplayCase{"LaptopPanel", 1, "HintMonitorUntrusted", Color::Red, true, true,
                                  true, "VtrNativeResolution", Icon::FlatPanel},
                      DisplayCase{"DigitalWithRange", 2, "HintMonitorAuto", Color::Normal, true,
                                  false, true, "VtrNativeResolution", Icon::FlatPanel},
                      DisplayCase{"Unknown", 3, "HintMonitorUnsupported", Color::Red, false, false,
                                  false, "AscpectRatio", Icon::Analogue}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

// For the unknown display, both vendor and product show their hex followed by the unknown label.
TEST(CheckThisOutDisplay, UnknownDisplaySaysSoInVendorAndModel) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        window.select(3);
        const std::string unknown = " (" + L("ConnectMonitorUnknown") + ")";
        EXPECT_EQ(window.text(VtrOutlet::_nsManufacturer), "756e6b6e" + unknown);
        EXPECT_EQ(window.text(VtrOutlet::_nsProduct), "b0000" + unknown);
    });
}

// The flag is set before awake, so the failed icon load holds from the first time the icon is
// shown.
TEST(CheckThisOutDisplay, FlatPanelWithoutItsIconShowsTheAnalogueOne) {
    inFreshStart([] {
        Window window(Start{});
        window.view.flatPanelIconReadable = false;
        window.awake();
        window.select(1);
        EXPECT_EQ(window.view.icon, Icon::Analogue);
    });
}

// --- Live values ---

TEST(CheckThisOutTimer, ShowsTheMeasuredRateAndTheCardTiming) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        // The stored display set simulates the beam, so the measurement runs for real.
        for (int wait = 0; wait < 300 && window.text(VtrOutlet::_currentRes) == "0"; ++wait) {
            ::usleep(100000);
            window.controller->timerPing();
        }
        EXPECT_EQ(window.text(VtrOutlet::_currentRes), "1024 * 768");
        const std::string rate = window.text(VtrOutlet::_currentFreqV);
        // Three digits, a point and seven digits make 11 characters.
        EXPECT_EQ(rate.size(), 11U);             // "%3d.%7.7d"
        EXPECT_NEAR(std::stod(rate), 85.0, 1.0); // a loaded machine measures less exactly
        // The card's timing of the mode: 1024x768 at 85 Hz has 808 lines of 1376 pixels.
        const double lineRate = std::stod(window.text(VtrOutlet::_currentFreqH));
        // Line rate in kHz times 1000, divided by the frame rate, gives lines per frame: 85 Hz
        // times 808 lines is 68.68 kHz.
        EXPECT_NEAR(lineRate * 1000 / std::stod(rate), 808.0, 1e-3);
        // Pixel rate in MHz times 1000, divided by the line rate in kHz, gives pixels per line:
        // 68.68 kHz times 1376 is about 94.5 MHz.
        EXPECT_NEAR(std::stod(window.text(VtrOutlet::_currentFreqP)) * 1000 / lineRate, 1376.0,
                    1e-3);
        EXPECT_TRUE(window.isEnabled(VtrOutlet::_nsCardResEdit));
        // Once a card timing is known, the card-resolution edit control is enabled and the timing
        // is exposed, here 1024 wide.
        ASSERT_TRUE(window.controller->currentCardTiming().has_value());
        EXPECT_EQ(window.controller->currentCardTiming()->_width, 1024U);
    });
}

// Without a simulated beam, the resolution and rate stay "0", and the line and pixel rates stay
// empty.
TEST(CheckThisOutTimer, UnmeasuredDisplayShowsZeroAndNoCardValues) {
    inFreshStart([] {
        Start start;
        start.displays = VANTORIX_UNMEASURED_DISPLAYS; // no simulated beam
        Window window(start);
        window.awake();
        window.controller->timerPing();
        EXPECT_EQ(window.text(VtrOutlet::_currentRes), "0");
        EXPECT_EQ(window.text(VtrOutlet::_currentFreqV), "0");
        EXPECT_EQ(window.text(VtrOutlet::_currentFreqH), "");
        EXPECT_EQ(window.text(VtrOutlet::_currentFreqP), "");
    });
}

// --- Install, remove, remove all ---

TEST(CheckThisOutInstall, WithoutInstallingDoesNothingAtAll) {
    inFreshStart([] {
        Start start;
        // With a read-only start there is no probe, so install must neither log any view call nor
        // send any request.
        start.writable = false; // the read-only panel, then no probe
        Window window(start);
        window.awake();
        // The log is cleared so that only what resInstall does is checked.
        window.view.log.clear();
        window.controller->resInstall();
        EXPECT_EQ(window.view.log, std::vector<std::string>{});
        EXPECT_EQ(requestedOps(), std::vector<std::int32_t>{});
    });
}

TEST(CheckThisOutInstall, FailedInstallRebuildsTheListBeforeItsPanel) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        // From now on the tool fails every request.
        std::ofstream(resources() / "Install")
            << "#!/bin/sh\n/bin/cat > " << records() << "/request.$$\nexit 4\n";
        window.view.log.clear();
        window.controller->resInstall();
        // On failure the table is reloaded before the error panel (kind 2) appears.
        EXPECT_EQ(window.view.log,
                  (std::vector<std::string>{"endEditing", "reload",
                                            "[panel 2 ErrorTitle InstallFailed OK]"}));
        // The firmware EDID failed first, so the override file was not even sent.
        EXPECT_EQ(requestedOps(), (std::vector<std::int32_t>{5, InstallOpWriteEdid}));
    });
}

TEST(CheckThisOutInstall, InstallAndRemoveTellTheirOutcome) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        window.view.log.clear();
        // Answer 1 picks OK on the install panel, so no trial starts and the trial view logs
        // nothing.
        window.panels.answers = {1}; // OK, not Try Now
        window.controller->resInstall();
        EXPECT_EQ(window.view.log.back(), "[panel 1 RebootRequiredTitle InstallDone TryNow OK]");
        EXPECT_EQ(window.trialView.log, std::vector<std::string>{});
        // Installed now: remove is offered, and tells its outcome.
        EXPECT_TRUE(window.controller->validateMenuItem(VtrOutlet::_nsRemove));
        EXPECT_TRUE(window.isEnabled(VtrOutlet::_nsResRemove));
        window.controller->resRemove();
        EXPECT_EQ(window.view.log.back(), "[panel 1 RebootRequiredTitle RemoveDone OK]");
        EXPECT_FALSE(window.controller->validateMenuItem(VtrOutlet::_nsRemove));
    });
}

// The operations of the requests since the stand-in tool was laid out, in their order; reads of
// installed overrides left out.
std::vector<std::int32_t> LoggedOps() {
    // Reads whitespace-separated integers from the ops log and stops at the end or at the first
    // non-number. A missing log gives an empty list.
    std::vector<std::int32_t> ops;
    std::ifstream log(records() / "ops");
    for (std::int32_t op = 0; log >> op;) {
        // Read and read-backup requests are dropped, so the list holds only the operations that
        // change state.
        if (op != InstallOpRead && op != InstallOpReadBackup) {
            ops.push_back(op);
        }
    }
    return ops;
}

// A stand-in tool that logs each request's operation and refuses the operation `refused`.
void LayOutToolRefusing(std::int32_t refused) {
    // The script takes bytes 33 to 36 of the request (head -c 36, then tail -c 4) and reads them
    // with od as one unsigned 32-bit number in machine byte order; that number is the operation.
    // It drains the rest of the input, appends the operation to the ops log, and exits 4 only when
    // it equals `refused`.
    std::ofstream(resources() / "Install")
        << "#!/bin/sh\nop=$(/usr/bin/head -c 36 | /usr/bin/tail -c 4 | /usr/bin/od -An -tu4 | "
           "/usr/bin/tr -d ' ')\n/bin/cat > /dev/null\necho $op >> "
        << records() / "ops"
        << "\n[ \"$op\" = " << refused << " ] && exit 4\nexit 0\n";
}

struct InstallSequenceCase {
    const char* name;
    // With 0, only a request whose operation field is 0 would be refused.
    std::int32_t refused; // the operation the tool refuses; 0: none
    std::vector<std::int32_t> ops;
    const char* panel;
};

class CheckThisOutInstallSequence : public ::testing::TestWithParam<InstallSequenceCase> {};

TEST_P(CheckThisOutInstallSequence, FirmwareEdidFirstAndTakenBackWhenTheOverrideFileFails) {
    const InstallSequenceCase sequence = GetParam();
    inFreshStart([sequence] {
        Window window(Start{});
        window.awake();
        // The refusing tool is laid out after awake, so the start-up probe has already run against
        // the default tool.
        LayOutToolRefusing(sequence.refused);
        window.panels.answers = {1}; // not Try Now
        window.controller->resInstall();
        EXPECT_EQ(LoggedOps(), sequence.ops);
        EXPECT_EQ(window.view.log.back(), sequence.panel);
        // The display counts as installed only when the tool refused nothing.
        EXPECT_EQ(window.controller->display()->isInstalled(), sequence.refused == 0);
    });
}

// If the override write is refused, the firmware EDID already written is removed again. If the
// firmware EDID is refused, the sequence stops before the override write. Both failures end in the
// same error panel.
INSTANTIATE_TEST_SUITE_P(
    , CheckThisOutInstallSequence,
    ::testing::Values(InstallSequenceCase{"Granted",
                                          0,
                                          {InstallOpWriteEdid, InstallOpWrite},
                                          "[panel 1 RebootRequiredTitle InstallDone TryNow OK]"},
                      InstallSequenceCase{"OverrideFileRefused",
                                          InstallOpWrite,
                                          {InstallOpWriteEdid, InstallOpWrite, InstallOpRemoveEdid},
                                          "[panel 2 ErrorTitle InstallFailed OK]"},
                      InstallSequenceCase{"FirmwareEdidRefused",
                                          InstallOpWriteEdid,
                                          {InstallOpWriteEdid},
                                          "[panel 2 ErrorTitle InstallFailed OK]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckThisOutInstall, TryNowRunsTheTrialOfTheInstalledDisplay) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        // Answer 0 is Try Now, the first button of the install panel.
        window.panels.answers = {0}; // Try Now
        window.controller->resInstall();
        // The stand-in tool grants the trial as soon as its input ends, which the fake panel's
        // immediate return brings about: kept, and nothing more to tell.
        EXPECT_EQ(window.view.log.back(), "[panel 1 RebootRequiredTitle InstallDone TryNow OK]");
        // The trial panel is shown exactly once.
        EXPECT_EQ(std::count(window.trialView.log.begin(), window.trialView.log.end(), "shown"), 1);
        // The trial request comes last, after the firmware EDID has been written.
        EXPECT_EQ(requestedOps(),
                  (std::vector<std::int32_t>{InstallOpWrite, 5, InstallOpWriteEdid, InstallOpTry}));
    });
}

TEST(CheckThisOutRemoveAll, CancelledRunsNoTool) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        window.view.log.clear();
        // Answer 1 is Cancel in the Ok/Cancel confirmation, so remove-all stops after the
        // question.
        window.panels.answers = {1};
        window.controller->dcNotifyRemoveAllResolutions();
        EXPECT_EQ(
            window.view.log,
            (std::vector<std::string>{
                "endEditing", "[panel 0 MessageTitleConfirmation RemoveAllQuestion Ok Cancel]"}));
        // Only the start-up probe reached the tool.
        EXPECT_EQ(requestedOps(), std::vector<std::int32_t>{5});
    });
}

TEST(CheckThisOutRemoveAll, ConfirmedRemovesAllAndTellsTheOutcome) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        window.view.log.clear();
        // With no scripted answers the panels return 0, which is Ok, so the confirmation goes
        // through.
        window.controller->dcNotifyRemoveAllResolutions();
        EXPECT_EQ(window.view.log.back(), "[panel 1 RebootRequiredTitle RemoveAllDone OK]");
        // Remove-all is followed by another operation-5 request.
        EXPECT_EQ(requestedOps(), (std::vector<std::int32_t>{kOpRemoveAll, 5}));
    });
}

TEST(CheckThisOutMenus, InstallNeedsAnActiveTimingOnADigitalPanel) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        window.select(2); // the digital monitor: its list holds its native timing
        EXPECT_TRUE(window.controller->validateMenuItem(VtrOutlet::_nsInstall));
        Vantorix& display = *window.controller->display();
        // Disabling each entry of type 3 leaves the digital panel with no active one of them,
        // which turns install off; remove-all and help do not depend on it.
        for (std::size_t i = 0; i < display.resolutionCount(); ++i) {
            if (display.resolutionAt(i)->type() == 3) {
                display.resolutionAt(i)->setDisabled(true);
            }
        }
        EXPECT_FALSE(window.controller->validateMenuItem(VtrOutlet::_nsInstall));
        EXPECT_TRUE(window.controller->validateMenuItem(VtrOutlet::_MenuRemoveAll));
        EXPECT_TRUE(window.controller->validateMenuItem(VtrOutlet::_MenuHelpHelp));
    });
}

// --- Help and feedback ---

TEST(CheckThisOutHelp, OpensTheLocalPageWhenItIsThere) {
    // The first run has the local page and opens exactly one path, the localized page name under
    // the resources.
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        window.controller->dcNotifyHelp();
        ASSERT_EQ(window.opened.size(), 1U);
        EXPECT_EQ(window.opened[0], (resources() / L("VtrLocalPage")).string());
    });
    // The second run starts without a help page: nothing is opened and no panel appears.
    inFreshStart([] {
        Start start;
        start.helpPage = false;
        Window window(start);
        window.awake();
        window.view.log.clear();
        window.controller->dcNotifyHelp();
        EXPECT_EQ(window.opened, std::vector<std::string>{});
        EXPECT_EQ(window.view.log, std::vector<std::string>{});
    });
}

TEST(CheckThisOutHelp, WebPageAndFeedbackMail) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        window.controller->dcNotifyHelpOnline();
        window.controller->dcNotifyMail();
        // Online help opens the localized web address. Feedback opens a mailto to the support
        // address with the subject "Feedback:", localized.
        EXPECT_EQ(window.opened,
                  (std::vector<std::string>{L("VtrWebPage"),
                                            std::string("mailto:") + CheckThisOut::kSupportAddress +
                                                "?subject=" + L("Feedback") + ":"}));
    });
}

TEST(CheckThisOutHelp, DisclaimerAgainHasOneOkButton) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        window.view.log.clear();
        window.controller->dcNotifyShowDisclaim();
        // The disclaimer is a kind-0 panel with a single Ok button, shown after editing ends.
        EXPECT_EQ(window.view.log, (std::vector<std::string>{
                                       "endEditing", "[panel 0 Disclaimer DisclaimerText Ok]"}));
    });
}

// --- Closing ---

TEST(CheckThisOutClose, ClosingTheWindowWritesThePreferencesAndEndsWith0) {
    // The close runs in a death-test child, which must exit with 0; choosing type 7 before closing
    // gives the written preferences a known value to look for.
    EXPECT_EXIT(
        {
            Start start;
            Window window(start);
            window.awake();
            window.view.selectPopupItem(VtrOutlet::_nsTestDisplaySelect, 7);
            window.controller->testScreenTypeChange();
            window.controller->windowShouldClose();
        },
        ::testing::ExitedWithCode(0), "");
    // The parent reads the plist that the child wrote into the bundle's config directory, named
    // after the bundle identifier.
    std::ifstream stored(bundle() / "config" / (std::string(kVtrBundleIdentifier) + ".plist"));
    const std::string text((std::istreambuf_iterator<char>(stored)), {});
    // The match needs the exact key and integer layout, newline and tab included.
    EXPECT_NE(text.find("<key>VtrTestScreenType</key>\n\t<integer>7</integer>"), std::string::npos)
        << text;
}

} // namespace
