/*
 * Carries out the tool's EDID requests by bringing together the firmware directory, the connectors
 * and applyEdid and its companions. Each request opens its directories itself, and an installed
 * EDID is read back and checked whole before applyEdid sees it. tryEdid applies the EDID, signals
 * on standard output, waits for a confirming byte, and undoes everything if none comes. Removal
 * takes EDIDs off the connectors before deleting their files. applyInstalledEdids walks every
 * installed file at start, unless the kernel command line holds the disable word.
 */
#include "EdidRequests.h"

#include "Connectors.h"
#include "Edid.h"
#include "EdidOverride.h"
#include "Firmware.h"
#include "InstallCommand.h"
#include "InstallConfig.h"
#include "Paths.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr std::string_view kDisableWord = "vantorix.disable";
constexpr std::size_t kMaxCommandLineSize = std::size_t{64} * 1024;

// Whether the kernel command line holds the word that turns the overrides off, alone or as the
// name of an assignment, as systemd's ConditionKernelCommandLine reads it.
bool disabledAtStart() {
    // The path is split into its directory and file name because the read goes through a directory
    // descriptor.
    const std::string_view path = kProcCmdlinePath;
    const std::size_t slash = path.rfind('/');
    const UniqueFd dir = openAbsoluteDir(path.substr(0, slash), false);
    std::string line;
    if (!dir ||
        !readSmallFile(dir.get(), std::string(path.substr(slash + 1)), kMaxCommandLineSize, line)) {
        // A command line that cannot be read counts as not disabled, so the overrides still apply.
        return false;
    }
    std::size_t start = 0;
    while ((start = line.find_first_not_of(" \t\n", start)) != std::string::npos) {
        const std::size_t end = std::min(line.find_first_of(" \t\n", start), line.size());
        const std::string_view word = std::string_view(line).substr(start, end - start);
        if (word == kDisableWord ||
            (word.starts_with(kDisableWord) && word.substr(kDisableWord.size()).starts_with('='))) {
            return true;
        }
        start = end;
    }
    return false;
}

constexpr const char* kFirmwareDirProblem =
    "The firmware directory cannot be opened, or is not root's alone.\n";

// Reads the installed EDID of the display into `edid`, checked again before the kernel gets it.
// Without a firmware directory nothing is installed.
bool readInstalledEdid(const UniqueFd& firmwareDir, std::uint32_t vendor, std::uint32_t product,
                       std::string& edid) {
    // A missing directory, an unreadable file and an EDID failing the checks all give the same
    // report and false.
    if (firmwareDir && readFirmware(firmwareDir.get(), firmwareFileName(vendor, product), edid) &&
        isWholeEdidOf(edid, vendor, product)) {
        return true;
    }
    std::fprintf(stderr, "No whole EDID is installed for display %x:%x.\n", vendor, product);
    return false;
}

// Waits up to the trial time for one byte on standard input; false when the time passes or the
// input ends first.
bool confirmedInTime() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTrialSeconds);
    for (;;) {
        // Rounding the remaining time up keeps poll from getting 0 ms while time is left: 0.4 ms
        // left becomes 1 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(left.count()));
        // An interrupted poll is tried again with the time now left; any other error counts as no
        // confirmation.
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready > 0) {
            char byte = 0;
            // The byte's value does not matter; any read that does not return exactly one byte
            // gives false.
            return readSome(STDIN_FILENO, &byte, 1) == 1;
        }
    }
}

bool removeFiles(int firmwareDir, const std::vector<std::string>& names) {
    bool removed = true;
    for (const std::string& name : names) {
        // Every file is tried even after one fails.
        removed = removeFirmware(firmwareDir, name) && removed;
    }
    return removed;
}

// Takes the files `names` off the connectors and deletes them.
bool removeInstalled(const std::vector<std::string>& names,
                     const std::function<bool(std::string_view fileName)>& takeOff) {
    const UniqueFd firmwareDir = openFirmwareDir(false);
    // A missing directory is not an error here: there is nothing to delete, but our parameter
    // entries are still taken off.
    if (!firmwareDir && errno != ENOENT) {
        std::fputs(kFirmwareDirProblem, stderr);
        return false;
    }
    std::vector<std::string> edids;
    // The files' bytes are read before deletion so takeOffEdids can match the debugfs overrides
    // that hold them.
    for (const std::string& name : names) {
        std::string edid;
        if (firmwareDir && readFirmware(firmwareDir.get(), name, edid)) {
            edids.push_back(std::move(edid));
        }
    }
    const UniqueFd sysDir = openSysDir();
    // Without sysfs nothing is taken off, and that counts as success. The files are deleted after
    // the connectors are cleared, and both results count.
    const bool takenOff = !sysDir || takeOffEdids(sysDir.get(), takeOff, edids);
    return (!firmwareDir || removeFiles(firmwareDir.get(), names)) && takenOff;
}

} // namespace

bool writeEdid(std::uint32_t vendor, std::uint32_t product, std::span<const char> edid) {
    const UniqueFd firmwareDir = openFirmwareDir(true);
    if (!firmwareDir) {
        std::fputs(kFirmwareDirProblem, stderr);
        return false;
    }
    // Leftover temporaries are cleared before the new file is installed.
    removeLeftoverFirmwareTemporaries(firmwareDir.get());
    return installFirmware(firmwareDir.get(), vendor, product, edid);
}

int tryEdid(std::uint32_t vendor, std::uint32_t product) {
    const UniqueFd firmwareDir = openFirmwareDir(false);
    if (!firmwareDir && errno != ENOENT) {
        std::fputs(kFirmwareDirProblem, stderr);
        return kStatusFailed;
    }
    std::string edid;
    if (!readInstalledEdid(firmwareDir, vendor, product, edid)) {
        return kStatusFailed;
    }
    const UniqueFd sysDir = openSysDir();
    EdidChange change;
    const ApplyOutcome outcome = sysDir ? applyEdid(sysDir.get(), vendor, product,
                                                    firmwareFileName(vendor, product), edid, change)
                                        : ApplyOutcome::NoDisplay;
    if (outcome == ApplyOutcome::NoDisplay) {
        std::fprintf(stderr, "No connected display is %x:%x.\n", vendor, product);
    }
    if (outcome != ApplyOutcome::Applied) {
        return kStatusFailed;
    }
    // One byte on standard output tells the requester the display now shows the EDID. A failed
    // write counts like no confirmation and leads to the undo.
    const char shown = 1;
    if (writeAll(STDOUT_FILENO, &shown, 1) && confirmedInTime()) {
        return kStatusOk;
    }
    // When the time passes or the input ends, everything applied is put back and the request
    // answers not kept.
    undoEdidChange(sysDir.get(), change);
    return kStatusNotKept;
}

bool removeEdid(std::uint32_t vendor, std::uint32_t product) {
    const std::string name = firmwareFileName(vendor, product);
    return removeInstalled({name}, [&](std::string_view fileName) { return fileName == name; });
}

bool removeAllEdids() {
    const UniqueFd firmwareDir = openFirmwareDir(false);
    const std::vector<std::string> names =
        firmwareDir ? installedFirmware(firmwareDir.get()) : std::vector<std::string>();
    return removeInstalled(names, [](std::string_view) { return true; });
}

int applyInstalledEdids() {
    if (disabledAtStart()) {
        std::fprintf(stderr, "Display overrides are off: the kernel command line says %s.\n",
                     kDisableWord.data());
        return kStatusOk;
    }
    const UniqueFd firmwareDir = openFirmwareDir(false);
    if (!firmwareDir) {
        // No firmware directory means nothing is installed, which counts as success.
        if (errno == ENOENT) {
            return kStatusOk;
        }
        std::fputs(kFirmwareDirProblem, stderr);
        return kStatusFailed;
    }
    const UniqueFd sysDir = openSysDir();
    if (!sysDir) {
        std::fputs("The sysfs directory cannot be opened.\n", stderr);
        return kStatusFailed;
    }
    bool allApplied = true;
    for (const std::string& name : installedFirmware(firmwareDir.get())) {
        std::uint32_t vendor = 0;
        std::uint32_t product = 0;
        std::string edid;
        EdidChange change;
        // Each file is handled even after another fails. An unparsable name, a broken file or a
        // failed apply fails the status, while NoDisplay does not.
        allApplied =
            parseFirmwareFileName(name, vendor, product) &&
            readInstalledEdid(firmwareDir, vendor, product, edid) &&
            applyEdid(sysDir.get(), vendor, product, name, edid, change) != ApplyOutcome::Failed &&
            allApplied;
    }
    return allApplied ? kStatusOk : kStatusFailed;
}
