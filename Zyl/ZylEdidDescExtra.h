// ZylEdidDescExtra: the parts of an EDID detailed timing besides its lines and clock: image
// size, borders and the flags byte.
#pragma once

#include <cstdint>

struct ZylEdidDescExtra {
    // Bits of the detailed timing's flags byte (VESA EDID, detailed timing byte 17).
    static constexpr std::uint8_t kFlagInterlaced = 0x80;
    static constexpr std::uint8_t kFlagsStereo = 0x61;       // stereo mode, bits 6, 5 and 0
    static constexpr std::uint8_t kFlagVSyncPositive = 0x04; // digital separate sync only
    static constexpr std::uint8_t kFlagHSyncPositive = 0x02; // digital separate sync only

    std::uint16_t _hSize = 0;      // horizontal image size, millimetres
    std::uint16_t _vSize = 0;      // vertical image size, millimetres
    std::uint8_t _hBorder = 0;     // horizontal border, pixels
    std::uint8_t _vBorder = 0;     // vertical border, lines
    std::uint8_t _timingFlags = 0; // flags byte; stereo and sync-type bits are carried unchanged
    std::uint8_t _dummy = 0;       // reserved, always 0

    [[nodiscard]] bool IsInterlaced() const { return (_timingFlags & kFlagInterlaced) != 0; }

    bool operator==(const ZylEdidDescExtra& other) const = default;
};
