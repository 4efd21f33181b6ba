// The display connectors as sysfs shows them below class/drm ("card0-DP-1"), and how the tool makes
// the kernel read a connector's EDID again. sysfs makes those entries links into devices/; the tool
// follows only a link of that form, walking its target without following any other.
#pragma once

#include "IoUtil.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Connector {
    std::string name; // "DP-1", as the kernel's EDID parameter names it
    std::string card; // "0", the number of its card, which names its debugfs folder
    UniqueFd dir;     // its sysfs folder
};

// Opens the sysfs root fixed at build time.
UniqueFd openSysDir();

// Every connector, with a display attached or not.
std::vector<Connector> allConnectors(int sysDir);

// Whether the connector reports a display attached.
bool isConnected(const Connector& connector);

// The connectors that report a display attached.
std::vector<Connector> connectedConnectors(int sysDir);

// Reads the EDID the connector shows now; false when it shows none.
bool readConnectorEdid(const Connector& connector, std::string& edid);

// Whether the EDID the connector shows names this vendor and product.
bool showsDisplay(const Connector& connector, std::uint32_t vendor, std::uint32_t product);

// The connector's folder in debugfs; invalid where debugfs does not offer one.
UniqueFd openDebugfsConnector(int sysDir, const Connector& connector);

// Makes the kernel probe the connector again: "off" to its status, the re-probe wait, "detect",
// and a hotplug where the driver offers one in debugfs. Reports what failed on standard error.
bool reprobe(int sysDir, const Connector& connector);

// Waits, for a bounded time, until the connector shows `edid`: the kernel may read it
// asynchronously.
bool waitForEdid(const Connector& connector, std::string_view edid);

// Reports a failure about `connector` on standard error.
void reportConnectorFailure(const Connector& connector, std::string_view what);
