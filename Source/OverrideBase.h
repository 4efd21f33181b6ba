// What the override file and the Linux EDID build alike from a configuration: which entries are
// taken, which of them is the default resolution, and the base EDID block that carries it.
#pragma once

#include "DisplayResolution.h"
#include "Vantorix.h"
#include "ZylEdid.h"

#include <cstdint>
#include <span>
#include <vector>

// An entry that is neither disabled nor invalid.
[[nodiscard]] bool isTaken(const DisplayResolution& entry);

// The taken entries that are timings (not scaled sizes), in list order.
[[nodiscard]] std::vector<const DisplayResolution*> takenTimings(const Vantorix& config);

// The default resolution among taken timings: the first, replaced by each later one that is
// wider and at most 1056 pixels wide; null when there are none.
[[nodiscard]] const DisplayResolution*
chooseDefault(std::span<const DisplayResolution* const> taken);

// The video input byte of the built EDID: the display's own, or digital or analogue without a
// usable EDID.
[[nodiscard]] std::uint8_t overrideInputByte(const Vantorix& config);

// The built base block with the default resolution's descriptor in its first slot: derived from
// the display's EDID, or without a usable one from the built-in template (without identity, the
// image size from the aspect ratio).
[[nodiscard]] ZylEdid::Block
buildBaseEdid(const Vantorix& config, std::span<const std::uint8_t, ZylEdidDesc::kDtdSize> dtd);
