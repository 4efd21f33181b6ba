/*
 * Builds and parses the names of a display's files, with vendor and product in lower-case
 * hexadecimal. parseHex accepts only what lowerHex writes, so each vendor and product pair has
 * exactly one firmware name and parsing round-trips.
 */
#include "InstallNames.h"

#include <charconv>
#include <system_error>

namespace {

constexpr std::string_view kFirmwareSuffix = ".bin";
constexpr std::size_t kMaxHexDigits = 8;
constexpr int kHexBase = 16;

std::string lowerHex(std::uint32_t value) {
    // Eight digits hold any 32-bit value, up to ffffffff. to_chars writes lower-case digits
    // without leading zeros, and the resize trims to what it wrote: 0x1e6d gives "1e6d".
    std::string hex(kMaxHexDigits, '\0');
    const auto end = std::to_chars(hex.data(), hex.data() + hex.size(), value, kHexBase).ptr;
    hex.resize(static_cast<std::size_t>(end - hex.data()));
    return hex;
}

// Lower-case hexadecimal digits, as lowerHex writes them, and nothing else.
bool parseHex(std::string_view digits, std::uint32_t& value) {
    if (digits.empty() || digits.size() > kMaxHexDigits ||
        digits.find_first_not_of("0123456789abcdef") != std::string_view::npos ||
        (digits.size() > 1 && digits.front() == '0')) {
        return false;
    }
    return std::from_chars(digits.data(), digits.data() + digits.size(), value, kHexBase).ec ==
           std::errc();
}

} // namespace

std::string vendorDirName(std::uint32_t vendor) {
    return std::string(kVendorDirPrefix) + lowerHex(vendor);
}

std::string productFileName(std::uint32_t product) {
    return std::string(kProductFilePrefix) + lowerHex(product);
}

std::string firmwareFileName(std::uint32_t vendor, std::uint32_t product) {
    return std::string(kFirmwareFilePrefix) + lowerHex(vendor) + "-" + lowerHex(product) +
           std::string(kFirmwareSuffix);
}

bool parseFirmwareFileName(std::string_view name, std::uint32_t& vendor, std::uint32_t& product) {
    if (!name.starts_with(kFirmwareFilePrefix) || !name.ends_with(kFirmwareSuffix)) {
        return false;
    }
    name.remove_prefix(kFirmwareFilePrefix.size());
    name.remove_suffix(kFirmwareSuffix.size());
    // The vendor part cannot contain a dash, so the first dash splits the name. Take
    // "vantorix-1e6d-5b11.bin": its middle "1e6d-5b11" gives vendor 0x1e6d and product 0x5b11. A
    // second dash lands in the product part and fails parseHex.
    const std::size_t dash = name.find('-');
    return dash != std::string_view::npos && parseHex(name.substr(0, dash), vendor) &&
           parseHex(name.substr(dash + 1), product);
}

bool isFirmwareFileName(std::string_view name) {
    // The parsed values are discarded; only the check matters here.
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    return parseFirmwareFileName(name, vendor, product);
}
