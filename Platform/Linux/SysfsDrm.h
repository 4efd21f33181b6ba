// What sysfs tells of the DRM cards and their connectors below <sysfs>/class/drm: which
// connectors have a display, their EDID, and each card's driver, memory and place in the device
// tree. Needs no access to the devices themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A connector with a display attached, as sysfs lists it (card0-eDP-1).
struct SysfsConnector {
    unsigned _card = 0;    // the N of cardN
    std::string _name;     // the kernel's connector name: eDP-1
    std::uint32_t _id = 0; // the connector's object id; 0 when sysfs does not publish it
    std::filesystem::path _directory;
};

// The largest EDID the kernel can hand over: the base block and 255 extension blocks.
inline constexpr std::size_t kMaxEdidBytes = std::size_t{256} * 128;

// The connectors whose status is "connected", in no particular order.
std::vector<SysfsConnector> ConnectedConnectors(const std::filesystem::path& sysfsRoot);

// Puts connectors in the order the displays are listed: by card, then connector id, then name.
void OrderConnectors(std::vector<SysfsConnector>& connectors);

// The card's folder, <sysfs>/class/drm/card<card>.
std::filesystem::path CardDirectory(const std::filesystem::path& sysfsRoot, unsigned card);

// The card's place in the device tree (the folder its class entry points to), which names it.
std::string CardDevicePath(const std::filesystem::path& cardDirectory);

// The name of the kernel driver bound to the card's device; empty when none is.
std::string CardDriver(const std::filesystem::path& cardDirectory);

// The card's own video memory in bytes where the driver publishes it (amdgpu); none elsewhere.
std::optional<std::uint64_t> CardMemoryBytes(const std::filesystem::path& cardDirectory);

// The connector's EDID as the kernel read it, all blocks; none when it cannot be read or is
// longer than any EDID can be. Empty when the display gave none.
std::optional<std::string> ConnectorEdid(const SysfsConnector& connector);
