#include "StartupChecks.h"

#include "InstallClient.h"
#include "VtrAlert.h"
#include "ZylBundle.h"
#include "ZylCFString.h"
#include "ZylPref.h"
#include "ZylResourcePath.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kAccessRead = 4;
constexpr const char* kDisclaimed = "disclaimed";
constexpr const char* kToolRefused =
    "Installing display overrides is off for this run: the privileged tool refused this user. "
    "It serves root and members of the group " VANTORIX_ADMIN_GROUP
    " only, once installed with: sudo cmake --install build\n";

// Set on the main thread only, by the checks below.
bool gChecksRan = false;
bool gInstallAllowed = true;

void ShowError(std::string_view messageKey) {
    constexpr std::array<std::string_view, 1> buttons = {"Ok"};
    VtrAlertPanels().Run(VtrAlert::Kind::Critical, "ErrorTitle", messageKey, buttons);
}

// Only those who may change the installation can write the file shipped for this test, so it
// tells whether this user may install overrides.
bool InstallationWritable() {
    std::array<char, ZylPathMax> path{};
    if (!ZylResourcePath(ZylCFString("writecheck.tmp"), path.data(), kAccessRead)) {
        return false;
    }
    const int fd = ::open(path.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace

void StartupChecks() {
    if (gChecksRan) {
        return;
    }
    gChecksRan = true;

    std::array<char, ZylPathMax> tool{};
    if (!ZylResourcePath(ZylCFString("Install"), tool.data(), kAccessRead)) {
        ShowError("ErrorAppMoved");
        std::exit(0);
    }
    if (!InstallationWritable()) {
        ShowError("ErrorAppReadOnly");
        gInstallAllowed = false;
    }
    bool accepted = false;
    if (!ZylPrefGetBool(kVtrBundleIdentifier, kDisclaimed, false)) {
        if (!ShowDisclaimer()) {
            std::exit(0);
        }
        accepted = true;
    }
    if (gInstallAllowed && !InstallProbe()) {
        gInstallAllowed = false;
        // No panel for this: most who see it simply run the program from its build folder, where
        // the tool never becomes set-user-ID. The line tells the one who wonders why.
        std::fputs(kToolRefused, stderr);
    }
    if (accepted) {
        ZylPrefSetBool(kVtrBundleIdentifier, kDisclaimed, true);
    }
}

void StartupChecksForReading() {
    gChecksRan = true;
}

bool InstallAllowed() {
    return gInstallAllowed;
}

bool ShowDisclaimer() {
    constexpr std::array<std::string_view, 2> firstTime = {"Accept", "Cancel"};
    constexpr std::array<std::string_view, 1> again = {"Ok"};
    const bool disclaimed = ZylPrefGetBool(kVtrBundleIdentifier, kDisclaimed, false);
    const std::span<const std::string_view> buttons =
        disclaimed ? std::span<const std::string_view>(again) : firstTime;
    return VtrAlertPanels().Run(VtrAlert::Kind::Plain, "Disclaimer", "DisclaimerText", buttons) ==
           0;
}
