// ZylDmtModes: the VESA Display Monitor Timings that established and standard timings name by
// size and refresh, so that such a mode can be measured against a display's range.
#pragma once

#include "ZylEdidDesc.h"
#include "ZylEdidListedMode.h"

#include <optional>

// The DMT mode of the size at the nominal refresh (the mode's refresh rounded), the one with
// normal blanking where there are two; none when DMT has no such mode. The timing has the
// mode's totals, clock and interlace; its porches are not the standard's (all blanking is
// counted as back porch).
[[nodiscard]] std::optional<ZylEdidDesc> ZylDmtTiming(const ZylEdidListedMode& mode);
