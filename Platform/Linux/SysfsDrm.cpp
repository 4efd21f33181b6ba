/*
 * Finds the connected connectors by splitting the entry names below <sysfs>/class/drm and reading
 * each entry's status, connector_id and edid files, then reads card facts from each card's own
 * folder. ConnectedConnectors builds the list, OrderConnectors sorts it into display order, and
 * the card helpers and ConnectorEdid work from paths alone. A read that fails becomes an empty
 * string, a 0 or an absent value rather than an error.
 */
#include "SysfsDrm.h"

#include "SysfsFile.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <tuple>

namespace {

// The longest status text ("disconnected") and then some.
constexpr std::size_t kStatusLimit = 32;

// Shared by the name parser and CardDirectory, so both agree on the cardN form.
constexpr std::string_view kCardPrefix = "card";

std::filesystem::path ClassDirectory(const std::filesystem::path& sysfsRoot) {
    return sysfsRoot / "class" / "drm";
}

// Splits a class entry's name card<N>-<connector>; none for anything else (the cards
// themselves, render nodes, version).
std::optional<SysfsConnector> ConnectorNamed(const std::string& entry) {
    if (!entry.starts_with(kCardPrefix)) {
        return std::nullopt;
    }
    const char* digits = entry.data() + kCardPrefix.size();
    const char* end = entry.data() + entry.size();
    unsigned card = 0;
    // For card0-eDP-1 the number stops at '-' and eDP-1 becomes the name. card0 (nothing after the
    // number), cardX (no digits) and card0- (empty name) are all rejected.
    const auto [afterNumber, error] = std::from_chars(digits, end, card);
    if (error != std::errc() || afterNumber == digits || afterNumber == end ||
        *afterNumber != '-' || afterNumber + 1 == end) {
        return std::nullopt;
    }
    SysfsConnector connector;
    connector._card = card;
    connector._name.assign(afterNumber + 1, end);
    return connector;
}

} // namespace

std::vector<SysfsConnector> ConnectedConnectors(const std::filesystem::path& sysfsRoot) {
    std::vector<SysfsConnector> connectors;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(ClassDirectory(sysfsRoot), error)) {
        std::optional<SysfsConnector> connector = ConnectorNamed(entry.path().filename().string());
        // A status file that cannot be read or is too long reads as empty, so it counts as not
        // connected.
        if (!connector || ReadSysfsLine(entry.path() / "status", kStatusLimit) != "connected") {
            continue;
        }
        connector->_directory = entry.path();
        // A missing or non-numeric connector_id leaves 0, the value that marks an id sysfs does
        // not publish.
        connector->_id =
            static_cast<std::uint32_t>(ReadSysfsNumber(entry.path() / "connector_id").value_or(0));
        connectors.push_back(std::move(*connector));
    }
    return connectors;
}

void OrderConnectors(std::vector<SysfsConnector>& connectors) {
    std::sort(connectors.begin(), connectors.end(),
              [](const SysfsConnector& a, const SysfsConnector& b) {
                  // The fields are compared in turn, so card1 sorts after every card0 connector.
                  // Equal ids, such as unpublished 0s, fall back to the name, compared as text:
                  // HDMI-A-10 comes before HDMI-A-2.
                  return std::tie(a._card, a._id, a._name) < std::tie(b._card, b._id, b._name);
              });
}

std::filesystem::path CardDirectory(const std::filesystem::path& sysfsRoot, unsigned card) {
    return ClassDirectory(sysfsRoot) / (std::string(kCardPrefix) + std::to_string(card));
}

std::string CardDevicePath(const std::filesystem::path& cardDirectory) {
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(cardDirectory, error);
    // canonical follows the class entry's link to the device's folder. When that fails, the
    // unresolved card folder is returned instead.
    return (error ? cardDirectory : device).string();
}

std::string CardDriver(const std::filesystem::path& cardDirectory) {
    // The device's driver link points to the driver's folder, which bears its name.
    std::error_code error;
    const std::filesystem::path driver =
        std::filesystem::read_symlink(cardDirectory / "device" / "driver", error);
    // Any failure, including a device with no driver bound, gives an empty name.
    return error ? std::string() : driver.filename().string();
}

std::optional<std::uint64_t> CardMemoryBytes(const std::filesystem::path& cardDirectory) {
    return ReadSysfsNumber(cardDirectory / "device" / "mem_info_vram_total");
}

std::optional<std::string> ConnectorEdid(const SysfsConnector& connector) {
    return ReadSysfsFile(connector._directory / "edid", kMaxEdidBytes);
}
