/*
 * Finds the display connectors of the kernel's DRM class under sysfs and reads or drives them.
 * allConnectors lists class/drm, keeps entries named card<digits>-<connector>, and opens each as a
 * folder, following a symbolic link only of the ../../devices/ form; connectedConnectors keeps
 * those whose status file reads connected. EDIDs come from each connector's edid file:
 * showsDisplay matches one by vendor and product, and waitForEdid polls until it equals an
 * expected EDID. reprobe writes off and then detect to the status file and, where debugfs offers
 * it, triggers a hotplug. Every folder is opened relative to the one sysfs descriptor that
 * openSysDir returns and callers pass along.
 */
#include "Connectors.h"

#include "Edid.h"
#include "InstallConfig.h"
#include "Paths.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// The class folder is reached relative to the sysfs descriptor, not by an absolute path.
constexpr std::string_view kClassDir = "class/drm";
constexpr std::string_view kDebugfsDir = "kernel/debug/dri";
constexpr std::string_view kCardPrefix = "card";
// How sysfs links a class entry to its device: from class/drm up to the sysfs root, then down.
constexpr std::string_view kUpToSysfs = "../../";
constexpr std::string_view kDevicesDir = "devices/";
// Bounds the status read; a longer status file fails the read and counts as not connected.
constexpr std::size_t kMaxStatusSize = 64;
constexpr std::size_t kMaxLinkSize = 4096;
// With a 2-second wait and a 10-millisecond poll, waitForEdid reads the EDID about 200 times
// before giving up.
constexpr auto kEdidWait = std::chrono::seconds(2);
constexpr auto kEdidPoll = std::chrono::milliseconds(10);

// Splits "card0-DP-1" into its card number and connector name; false for other entries ("card0",
// "renderD128", "version").
bool parseEntryName(std::string_view entry, std::string& card, std::string& name) {
    // Entries such as "renderD128" or "version" stop here.
    if (!entry.starts_with(kCardPrefix)) {
        return false;
    }
    entry.remove_prefix(kCardPrefix.size());
    const std::size_t dash = entry.find('-');
    // For "card0-DP-1" the first dash is at 1, so card is "0" and name is "DP-1"; the name keeps
    // its own dashes. "card-DP", "card0" and "card0-" are rejected, as is "cardX-1", whose card
    // part is not all digits.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == entry.size() ||
        entry.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    card = entry.substr(0, dash);
    name = entry.substr(dash + 1);
    return true;
}

// The connector's folder: the entry itself when it is a folder, or the device folder that a
// sysfs link of the usual form names.
UniqueFd openEntry(int sysDir, int classDir, const std::string& entry) {
    struct stat st {};
    // statEntry must describe a link itself rather than its target, since links are handled
    // separately below.
    if (!statEntry(classDir, entry, st)) {
        return {};
    }
    if (S_ISDIR(st.st_mode)) {
        return openSubdir(classDir, entry, false);
    }
    if (!S_ISLNK(st.st_mode)) {
        return {};
    }
    // A link that fills the whole 4096-byte buffer may be truncated, so it is rejected rather than
    // used.
    std::string target(kMaxLinkSize, '\0');
    const ssize_t length = ::readlinkat(classDir, entry.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return {};
    }
    target.resize(static_cast<std::size_t>(length));
    // A target without the leading "../../" becomes empty here and then fails the devices/ check;
    // for example, "../../devices/pci0000:00/x" becomes "devices/pci0000:00/x".
    const std::string_view fromSysfs = std::string_view(target).substr(
        target.starts_with(kUpToSysfs) ? kUpToSysfs.size() : target.size());
    if (!fromSysfs.starts_with(kDevicesDir)) {
        return {};
    }
    // Below devices/ no component may be "." or "..", and no further link is followed.
    return openRelativeDir(sysDir, fromSysfs);
}

bool writeStatus(const Connector& connector, std::string_view value) {
    // Failure is reported to standard error with the rejected value before false is returned.
    if (writeAttribute(connector.dir.get(), "status", value)) {
        return true;
    }
    reportConnectorFailure(connector, "does not take \"" + std::string(value) + "\" as its status");
    return false;
}

} // namespace

UniqueFd openSysDir() {
    return openAbsoluteDir(kSysDirPath, false);
}

std::vector<Connector> allConnectors(int sysDir) {
    std::vector<Connector> connectors;
    // Without a DRM class folder the result is an empty list, not an error.
    const UniqueFd classDir = openRelativeDir(sysDir, kClassDir);
    if (!classDir) {
        return connectors;
    }
    for (const std::string& entry : entryNames(classDir.get())) {
        Connector connector;
        if (!parseEntryName(entry, connector.card, connector.name)) {
            continue;
        }
        connector.dir = openEntry(sysDir, classDir.get(), entry);
        // Entries that cannot be opened are skipped silently, so the list holds only usable
        // connectors.
        if (connector.dir) {
            connectors.push_back(std::move(connector));
        }
    }
    return connectors;
}

bool isConnected(const Connector& connector) {
    std::string status;
    // The status matches with or without a trailing newline; "disconnected", an unreadable file or
    // an oversized one all count as not connected.
    return readSmallFile(connector.dir.get(), "status", kMaxStatusSize, status) &&
           (status == "connected" || status == "connected\n");
}

std::vector<Connector> connectedConnectors(int sysDir) {
    std::vector<Connector> connectors = allConnectors(sysDir);
    std::erase_if(connectors, [](const Connector& connector) { return !isConnected(connector); });
    return connectors;
}

bool readConnectorEdid(const Connector& connector, std::string& edid) {
    // An empty edid file counts as no EDID, so a connector without a display fails here.
    return readSmallFile(connector.dir.get(), "edid", kMaxEdidSize, edid) && !edid.empty();
}

bool showsDisplay(const Connector& connector, std::uint32_t vendor, std::uint32_t product) {
    std::string edid;
    std::uint32_t shownVendor = 0;
    std::uint32_t shownProduct = 0;
    // Only vendor and product are compared, so two displays of the same model both match.
    return readConnectorEdid(connector, edid) && edidIdentity(edid, shownVendor, shownProduct) &&
           shownVendor == vendor && shownProduct == product;
}

UniqueFd openDebugfsConnector(int sysDir, const Connector& connector) {
    // Builds a path such as kernel/debug/dri/0/DP-1 under the sysfs descriptor.
    return openRelativeDir(sysDir,
                           std::string(kDebugfsDir) + "/" + connector.card + "/" + connector.name);
}

// The order is fixed: off, a pause of kReprobeWaitMs, detect, then the optional hotplug; any write
// that fails stops the sequence with false.
bool reprobe(int sysDir, const Connector& connector) {
    if (!writeStatus(connector, "off")) {
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kReprobeWaitMs));
    if (!writeStatus(connector, "detect")) {
        return false;
    }
    const UniqueFd debugfs = openDebugfsConnector(sysDir, connector);
    struct stat st {};
    // A missing debugfs folder or a missing trigger_hotplug attribute is not a failure; only a
    // refused write is.
    if (debugfs && statEntry(debugfs.get(), "trigger_hotplug", st) &&
        !writeAttribute(debugfs.get(), "trigger_hotplug", "1")) {
        reportConnectorFailure(connector, "does not take a hotplug");
        return false;
    }
    return true;
}

// The EDID is read at least once, even when the deadline has already passed, and must match the
// expected bytes exactly.
bool waitForEdid(const Connector& connector, std::string_view edid) {
    const auto deadline = std::chrono::steady_clock::now() + kEdidWait;
    for (;;) {
        std::string shown;
        if (readConnectorEdid(connector, shown) && shown == edid) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            reportConnectorFailure(connector, "does not show the new EDID");
            return false;
        }
        std::this_thread::sleep_for(kEdidPoll);
    }
}

// Prints, for example, "Connector DP-1 of card 0 does not show the new EDID." to standard error.
void reportConnectorFailure(const Connector& connector, std::string_view what) {
    std::fprintf(stderr, "Connector %s of card %s %.*s.\n", connector.name.c_str(),
                 connector.card.c_str(), static_cast<int>(what.size()), what.data());
}
