// The info dictionary of a display as the system builds it from the display's EDID: identity,
// name, input kind and the EDID itself; or, for a display that gave no usable EDID, the identity
// of the unknown display.
#pragma once

#include "ZylCFDictionary.h"

#include <cstdint>
#include <string>
#include <string_view>

// The identity the system gives a display that reports nothing: vendor "unkn".
inline constexpr std::uint32_t kUnknownDisplayVendorId = 0x756E6B6E;
inline constexpr std::uint32_t kUnknownDisplayProductId = 0x000B0000;

// From edid, all blocks as the kernel read them: "DisplayVendorID" (bytes 8-9, big-endian),
// "DisplayProductID" (bytes 10-11, little-endian), "DisplayProductName" {"en_US": the monitor
// name, else connectorName}, "IODisplayIsDigital", "IODisplayEDID" (the base block) and
// "VtrEDIDBlocks" (all of edid). An edid that is empty, not whole blocks, or whose base block is
// no valid EDID block gives the unknown display, named connectorName.
ZylCFDictionary EdidDisplayInfo(std::string_view edid, const std::string& connectorName);
