// ZylCtaVideoCodes: the timings that CTA-861 Video Identification Codes stand for, so that a
// short video descriptor can be measured against a display's range like any other timing.
#pragma once

#include "ZylEdidDesc.h"

#include <cstdint>
#include <optional>

// The code a short video descriptor byte names: bytes 129 to 192 carry a native code (bit 7 is
// the native flag), every other byte is the code itself.
[[nodiscard]] std::uint8_t ZylCtaVideoCode(std::uint8_t svd);

// The timing of a short video descriptor byte, interlaced ones in frame lines as FromDtd gives
// them; none for a code the standard does not define.
[[nodiscard]] std::optional<ZylEdidDesc> ZylCtaVideoTiming(std::uint8_t svd);
