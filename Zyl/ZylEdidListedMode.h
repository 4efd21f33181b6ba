// ZylEdidListedMode: a mode that an EDID block lists by size and nominal refresh only, as its
// established and standard timings do.
#pragma once

#include <cstdint>

struct ZylEdidListedMode {
    std::uint32_t _width = 0;  // pixels
    std::uint32_t _height = 0; // lines
    std::uint32_t _freqV = 0;  // nominal refresh, Hz

    bool operator==(const ZylEdidListedMode& other) const = default;
};
