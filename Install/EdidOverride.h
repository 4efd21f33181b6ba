// Making the kernel use an installed EDID for a display's connectors now, and taking it off
// again. Where the kernel can load EDID files, the tool names the file for each connector in the
// EDID parameter; where it cannot, it writes the EDID to the connector's debugfs override. Either
// way it then makes the kernel probe the connector and checks that the connector shows the EDID.
#pragma once

#include "Connectors.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What applying an EDID changed, so that it can be put back.
struct EdidChange {
    std::optional<std::string> parameterBefore; // set when the parameter was written
    std::vector<Connector> overridden;          // connectors given a debugfs override
    std::vector<Connector> reprobed;            // connectors probed again
};

enum class ApplyOutcome { Applied, NoDisplay, Failed };

// Applies the installed file `fileName`, holding `edid`, to every connected connector whose EDID
// names `vendor` and `product`. On failure, reported on standard error, what was done is undone.
ApplyOutcome applyEdid(int sysDir, std::uint32_t vendor, std::uint32_t product,
                       const std::string& fileName, std::string_view edid, EdidChange& change);

// Puts back what `change` records: the parameter as it was, the debugfs overrides reset, and the
// connectors probed again.
bool undoEdidChange(int sysDir, const EdidChange& change);

// Takes our EDID files that `takeOff` picks off the connectors: their entries out of the parameter,
// and any debugfs override that holds one of `edids`; the connectors concerned are probed again.
bool takeOffEdids(int sysDir, const std::function<bool(std::string_view fileName)>& takeOff,
                  const std::vector<std::string>& edids);
