// Where the privileged tool keeps a display's installed override file, which the display services
// merge into the display's info dictionary and the command line names after an install, and the
// name of the display's EDID firmware file, which the kernel finds below its firmware folder.
#pragma once

#include <cstdint>
#include <string>

// overridesDirectory/DisplayVendorID-<vendor>/DisplayProductID-<product>, both numbers in
// lower-case hexadecimal without leading zeros.
std::string OverrideFilePath(const std::string& overridesDirectory, std::uint32_t vendor,
                             std::uint32_t product);

// vantorix-<vendor>-<product>.bin, both numbers in lower-case hexadecimal without leading zeros.
std::string FirmwareFileName(std::uint32_t vendor, std::uint32_t product);
