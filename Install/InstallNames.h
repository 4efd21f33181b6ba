// The names under which the tool stores a display's files, shared with the application so that
// the two agree by construction: the override file below the overrides directory and the Linux
// EDID file in the firmware directory. Vendor and product are written in lower-case hexadecimal
// without leading zeros.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The start of a vendor's directory name, of a product's override file name and of an EDID
// file's name.
inline constexpr std::string_view kVendorDirPrefix = "DisplayVendorID-";
inline constexpr std::string_view kProductFilePrefix = "DisplayProductID-";
inline constexpr std::string_view kFirmwareFilePrefix = "vantorix-";

// DisplayVendorID-<vendor>
std::string vendorDirName(std::uint32_t vendor);
// DisplayProductID-<product>
std::string productFileName(std::uint32_t product);

// vantorix-<vendor>-<product>.bin
std::string firmwareFileName(std::uint32_t vendor, std::uint32_t product);
// The vendor and product that such a name carries; false for any other name.
bool parseFirmwareFileName(std::string_view name, std::uint32_t& vendor, std::uint32_t& product);
// Whether `name` is one of our EDID files.
bool isFirmwareFileName(std::string_view name);
