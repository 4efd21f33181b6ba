/*
 * Extracts the unit's name and serial texts from display descriptors, the 32-bit serial number,
 * the manufacture week and year or the model year, and the announced extension count from a base
 * block. DescriptorText copies a descriptor's text field, cuts it at the end marker and strips
 * trailing spaces.
 */
#include "EdidIdentity.h"

#include "ZylEdid.h"
#include "ZylEdidLayout.h"

#include <algorithm>

namespace {

using namespace ZylEdidLayout;

// Week of Manufacture: 0xFF says the year byte is a model year; years count from 1990.
constexpr std::uint8_t kWeekModelYear = 0xFF;
// A week byte of 0, or one above 54 that is not the model-year marker, leaves week unset while the
// year is still set.
constexpr int kLastWeek = 54;
constexpr int kFirstYear = 1990;

std::optional<std::string> DescriptorText(std::span<const std::uint8_t, 128> block,
                                          std::uint8_t tag) {
    const auto descriptor = ZylEdid::DisplayDescriptor(block, tag);
    if (!descriptor) {
        return std::nullopt;
    }
    std::string text(descriptor->begin() + kDescriptorText, descriptor->end());
    text.erase(std::min(text.find(kTextEnd), text.size()));
    // For a text made only of spaces, find_last_not_of returns npos; npos + 1 wraps to 0, so the
    // whole string is erased and an empty name is returned.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace

EdidIdentity EdidIdentity::FromBlock(std::span<const std::uint8_t, 128> block) {
    EdidIdentity identity;
    identity.name = DescriptorText(block, kTagProductName);
    identity.serial = DescriptorText(block, kTagSerialNumber);
    // The four bytes are little-endian, lowest first. An all-zero value leaves serialNumber empty.
    const std::uint32_t serialNumber = block[kSerialNumber] |
                                       (std::uint32_t{block[kSerialNumber + 1]} << 8U) |
                                       (std::uint32_t{block[kSerialNumber + 2]} << 16U) |
                                       (std::uint32_t{block[kSerialNumber + 3]} << 24U);
    if (serialNumber != 0) {
        identity.serialNumber = serialNumber;
    }
    // The year byte counts from 1990, so a byte of 30 gives 2020.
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
