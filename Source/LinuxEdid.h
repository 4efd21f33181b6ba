// The EDID that Linux reads in place of a display's own: the override's base block (the default
// resolution first) and CTA-861 extension blocks carrying every other taken timing, with the
// display's identity and its audio, vendor, colorimetry and HDR data kept, and the mode
// restriction deciding which of the display's own modes stay.
#pragma once

#include "DisplayResolution.h"
#include "Vantorix.h"
#include "ZylEdidDesc.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The info dictionary's key for every block the display gives, base block first.
inline constexpr const char* kVtrEdidBlocksKey = "VtrEDIDBlocks";

struct LinuxEdid {
    // The most blocks an EDID may have (2048 bytes, the most some drivers keep).
    static constexpr std::size_t kMaxBlocks = 16;

    // A taken timing and the entry it comes from.
    struct Timing {
        const DisplayResolution* entry;
        ZylEdidDesc timing;
    };

    std::vector<std::uint8_t> bytes;          // whole blocks; empty when nothing is built
    std::vector<std::vector<Timing>> carried; // per block, the taken timings it carries in order
    std::vector<std::string> leftOut;         // each taken timing left out, and why
};

// The Linux EDID of the configuration's list under the mode restriction (a VtrRestrict value);
// empty when the configuration is not valid or not editable, or no timing is taken.
[[nodiscard]] LinuxEdid buildLinuxEdid(const Vantorix& config, std::int32_t modeRestrict);
