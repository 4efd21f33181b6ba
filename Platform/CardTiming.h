// CardTiming: the graphics card's 160-byte detailed timing record, as the framebuffer publishes
// it for every timing it can drive (big-endian). Only the fields the application reads are kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct CardTiming {
    static constexpr std::size_t kRecordSize = 160;
    using Record = std::array<std::uint8_t, kRecordSize>;

    // Bit of _signalConfig: the timing is interlaced.
    static constexpr std::uint32_t kSignalInterlaced = 0x04;
    // Bit of _hSyncConfig and _vSyncConfig: the sync pulse is positive.
    static constexpr std::uint32_t kSyncPositive = 0x01;

    std::uint32_t _hScaled = 0;      // horizontal scaled size, pixels
    std::uint32_t _vScaled = 0;      // vertical scaled size, lines
    std::uint32_t _signalConfig = 0; // signal configuration bits
    std::uint64_t _pixelClock = 0;   // Hz
    std::uint32_t _hActive = 0;      // pixels
    std::uint32_t _hBlanking = 0;    // pixels
    std::uint32_t _hSyncOffset = 0;  // pixels from the end of the active part
    std::uint32_t _hSyncWidth = 0;   // pixels
    std::uint32_t _vActive = 0;      // lines
    std::uint32_t _vBlanking = 0;    // lines
    std::uint32_t _vSyncOffset = 0;  // lines from the end of the active part
    std::uint32_t _vSyncWidth = 0;   // lines
    std::uint32_t _hSyncConfig = 0;  // horizontal sync configuration bits
    std::uint32_t _vSyncConfig = 0;  // vertical sync configuration bits

    [[nodiscard]] bool isInterlaced() const { return (_signalConfig & kSignalInterlaced) != 0; }

    // Reads a record. Bytes beyond the record are ignored and missing ones read as 0, the way a
    // value of the wrong length is cut or zero-filled to the record's size.
    [[nodiscard]] static CardTiming fromBytes(std::span<const std::uint8_t> bytes);
    // The record with these fields and every other byte 0.
    [[nodiscard]] Record toBytes() const;

    bool operator==(const CardTiming& other) const = default;
};
