// The checks the tool makes on an EDID before it hands one to the kernel, and the identity an EDID
// gives its display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t kEdidBlockSize = 128;
inline constexpr std::size_t kMaxEdidBlocks = 16;
inline constexpr std::size_t kMaxEdidSize = kEdidBlockSize * kMaxEdidBlocks;

// The display's vendor (bytes 8 and 9, big-endian, as the override files name it) and product
// (bytes 10 and 11, little-endian); false when the EDID is too short to carry them.
bool edidIdentity(std::string_view edid, std::uint32_t& vendor, std::uint32_t& product);

// Whether `edid` is whole: 1 to 16 blocks of 128 bytes, the fixed header, every block's checksum,
// the base block's extension count matching the blocks that follow, and the identity of `vendor`
// and `product`.
bool isWholeEdidOf(std::string_view edid, std::uint32_t vendor, std::uint32_t product);
