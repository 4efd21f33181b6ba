#include "EdidIdentity.h"

#include <algorithm>

namespace {

// Base block fields (VESA E-EDID, section 3.4).
constexpr std::size_t kSerialNumber = 12;     // ID Serial Number, 4 bytes little-endian
constexpr std::size_t kWeek = 16;             // Week of Manufacture
constexpr std::size_t kYear = 17;             // Year of Manufacture or Model Year, from 1990
constexpr std::size_t kExtensionCount = 126;  // Extension Block Count
constexpr std::uint8_t kWeekModelYear = 0xFF; // the year byte is a model year
constexpr int kLastWeek = 54;
constexpr int kFirstYear = 1990;

// Display descriptors (section 3.10.3): four 18-byte slots from byte 54; a display descriptor has
// 0 in bytes 0 to 2 and its tag in byte 3, and a text descriptor 13 characters from byte 5, ended
// by a line feed and padded with spaces.
constexpr std::size_t kFirstDescriptor = 54;
constexpr std::size_t kDescriptorSize = 18;
constexpr std::size_t kDescriptorCount = 4;
constexpr std::size_t kTag = 3;
constexpr std::size_t kText = 5;
constexpr std::uint8_t kTagSerial = 0xFF; // Display Product Serial Number
constexpr std::uint8_t kTagName = 0xFC;   // Display Product Name
constexpr char kTextEnd = '\n';

std::optional<std::string> DescriptorText(std::span<const std::uint8_t, 128> block,
                                          std::uint8_t tag) {
    for (std::size_t slot = 0; slot < kDescriptorCount; ++slot) {
        const std::span<const std::uint8_t> descriptor =
            block.subspan(kFirstDescriptor + slot * kDescriptorSize, kDescriptorSize);
        if (descriptor[0] != 0 || descriptor[1] != 0 || descriptor[2] != 0 ||
            descriptor[kTag] != tag) {
            continue;
        }
        std::string text(descriptor.begin() + kText, descriptor.end());
        text.erase(std::min(text.find(kTextEnd), text.size()));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    return std::nullopt;
}

} // namespace

EdidIdentity EdidIdentity::FromBlock(std::span<const std::uint8_t, 128> block) {
    EdidIdentity identity;
    identity.name = DescriptorText(block, kTagName);
    identity.serial = DescriptorText(block, kTagSerial);
    const std::uint32_t serialNumber = block[kSerialNumber] |
                                       (std::uint32_t{block[kSerialNumber + 1]} << 8U) |
                                       (std::uint32_t{block[kSerialNumber + 2]} << 16U) |
                                       (std::uint32_t{block[kSerialNumber + 3]} << 24U);
    if (serialNumber != 0) {
        identity.serialNumber = serialNumber;
    }
    const int year = kFirstYear + block[kYear];
    if (block[kWeek] == kWeekModelYear) {
        identity.modelYear = year;
    } else {
        identity.year = year;
        if (block[kWeek] >= 1 && block[kWeek] <= kLastWeek) {
            identity.week = block[kWeek];
        }
    }
    identity.extensions = block[kExtensionCount];
    return identity;
}
