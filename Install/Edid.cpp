/*
 * Checks an EDID before the kernel gets it and reads the display identity from its base block.
 * isWholeEdidOf checks size, header, extension count and each block's checksum first, and only
 * then compares the identity that edidIdentity reads.
 */
#include "Edid.h"

#include <numeric>

namespace {

constexpr std::string_view kHeader("\x00\xff\xff\xff\xff\xff\xff\x00", 8);
constexpr std::size_t kExtensionCountByte = 126;

std::uint32_t byteAt(std::string_view edid, std::size_t offset) {
    // Casting through unsigned char keeps bytes above 127 from sign-extending into the shifted
    // identity.
    return static_cast<unsigned char>(edid[offset]);
}

bool checksumHolds(std::string_view block) {
    const unsigned sum =
        std::accumulate(block.begin(), block.end(), 0U, [](unsigned total, char c) {
            return total + static_cast<unsigned char>(c);
        });
    // Every byte of a 128-byte block, its checksum byte included, must add up to a multiple of
    // 256.
    return sum % 256 == 0;
}

} // namespace

bool edidIdentity(std::string_view edid, std::uint32_t& vendor, std::uint32_t& product) {
    if (edid.size() < kEdidBlockSize) {
        return false;
    }
    vendor = byteAt(edid, 8) << 8 | byteAt(edid, 9);
    // The product is little-endian: 0x34 at byte 10 and 0x12 at byte 11 give 0x1234.
    product = byteAt(edid, 11) << 8 | byteAt(edid, 10);
    return true;
}

bool isWholeEdidOf(std::string_view edid, std::uint32_t vendor, std::uint32_t product) {
    const std::size_t blocks = edid.size() / kEdidBlockSize;
    if (edid.size() % kEdidBlockSize != 0 || blocks < 1 || blocks > kMaxEdidBlocks ||
        !edid.starts_with(kHeader) || byteAt(edid, kExtensionCountByte) != blocks - 1) {
        return false;
    }
    for (std::size_t block = 0; block < blocks; ++block) {
        if (!checksumHolds(edid.substr(block * kEdidBlockSize, kEdidBlockSize))) {
            return false;
        }
    }
    std::uint32_t ownVendor = 0;
    std::uint32_t ownProduct = 0;
    return edidIdentity(edid, ownVendor, ownProduct) && ownVendor == vendor &&
           ownProduct == product;
}
