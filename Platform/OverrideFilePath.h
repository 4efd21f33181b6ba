// Where the privileged tool keeps a display's installed override file, which the display services
// merge into the display's info dictionary and the command line names after an install. The name
// of the display's EDID firmware file is the tool's firmwareFileName (InstallNames.h).
#pragma once

#include <cstdint>
#include <string>

// overridesDirectory/DisplayVendorID-<vendor>/DisplayProductID-<product>, both numbers in
// lower-case hexadecimal without leading zeros.
std::string OverrideFilePath(const std::string& overridesDirectory, std::uint32_t vendor,
                             std::uint32_t product);
