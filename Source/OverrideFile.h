// The display override file: the property list that tells the platform which EDID, timings,
// timing range, scaled sizes and timing overrides a display has, and that keeps our editing state
// under "UiAppData" for the next run. Built from a configuration, installed and removed through
// the privileged tool.
#pragma once

#include "Vantorix.h"
#include "ZylCFData.h"
#include "ZylCFDictionary.h"

#include <cstdint>

// The override dictionary for the configuration's list under the mode restriction (a VtrRestrict
// value); empty when the configuration is not valid or not editable, or when the list has no
// enabled, valid entry other than scaled sizes.
[[nodiscard]] ZylCFDictionary buildOverride(const Vantorix& config, std::int32_t modeRestrict);

// The same dictionary as an XML property list; empty when there is none.
[[nodiscard]] ZylCFData buildOverrideXml(const Vantorix& config, std::int32_t modeRestrict);

// Builds the file and the display's Linux EDID and has the tool install both, the EDID as the
// display's firmware file first; when the override file then fails, the firmware file is taken
// back. A list without a timing an EDID can carry installs the override file alone. On success
// the configuration counts as installed. False, and nothing sent, when there is nothing to
// install.
bool installOverride(Vantorix& config, std::int32_t modeRestrict);

// Has the tool bring back the display's file from before our first install; on success the
// configuration no longer counts as installed.
bool removeOverride(Vantorix& config);
