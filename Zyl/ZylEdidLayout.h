// ZylEdidLayout: where the fields of an EDID 1.x base block and of its 18-byte display descriptors
// lie (VESA E-EDID, section 3), shared by everything that reads or writes the bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ZylEdidLayout {

// Base block offsets.
inline constexpr std::array<std::uint8_t, 8> kHeader = {0x00, 0xFF, 0xFF, 0xFF,
                                                        0xFF, 0xFF, 0xFF, 0x00};
inline constexpr std::size_t kManufacturerId = 8;      // ID Manufacturer Name, 2 bytes, big-endian
inline constexpr std::size_t kProductCode = 10;        // ID Product Code, 2 bytes, little-endian
inline constexpr std::size_t kSerialNumber = 12;       // ID Serial Number, 4 bytes, little-endian
inline constexpr std::size_t kWeek = 16;               // Week of Manufacture
inline constexpr std::size_t kYear = 17;               // Year of Manufacture or Model Year
inline constexpr std::size_t kSerialAndDateEnd = 18;   // end of serial number, week and year
inline constexpr std::size_t kVersion = 18;            // EDID Version Number
inline constexpr std::size_t kRevision = 19;           // EDID Revision Number
inline constexpr std::size_t kVideoInput = 20;         // Video Input Definition
inline constexpr std::size_t kHSizeCm = 21;            // Horizontal Screen Size, cm
inline constexpr std::size_t kVSizeCm = 22;            // Vertical Screen Size, cm
inline constexpr std::size_t kFeatures = 24;           // Feature Support
inline constexpr std::size_t kEstablishedTimings = 35; // Established Timings I, II, manufacturer's
inline constexpr std::size_t kStandardTimings = 38;    // Standard Timings, 8 x 2 bytes
inline constexpr std::size_t kStandardTimingCount = 8;
inline constexpr std::size_t kDescriptors = 54; // the four 18-byte descriptor slots
inline constexpr std::size_t kDescriptorCount = 4;
inline constexpr std::size_t kExtensionCount = 126; // Extension Block Count
inline constexpr std::size_t kChecksum = 127;

inline constexpr std::uint8_t kDigitalInput = 0x80;           // Video Input Definition: digital
inline constexpr std::uint8_t kFeatureDefaultGtf = 0x01;      // continuous frequency / default GTF
inline constexpr std::uint8_t kFeaturePreferredTiming = 0x02; // the first detailed timing

// Display descriptors (section 3.10.3): bytes 0, 1, 2 and 4 are 0, byte 3 the tag.
inline constexpr std::size_t kDescriptorTag = 3;
inline constexpr std::size_t kDescriptorReserved = 4;
inline constexpr std::uint8_t kTagSerialNumber = 0xFF; // Display Product Serial Number
inline constexpr std::uint8_t kTagProductName = 0xFC;  // Display Product Name
inline constexpr std::uint8_t kTagRangeLimits = 0xFD;  // Display Range Limits
inline constexpr std::uint8_t kTagColourPoint = 0xFB;  // Color Point Data
inline constexpr std::uint8_t kTagDummy = 0x10;        // Dummy Descriptor
// Text descriptors: up to 13 characters from byte 5, ended by a line feed and padded with spaces.
inline constexpr std::size_t kDescriptorText = 5;
inline constexpr std::size_t kDescriptorTextLength = 13;
inline constexpr char kTextEnd = '\n';

// Display Range Limits fields.
inline constexpr std::size_t kRangeOffsets = 4;     // EDID 1.4 rate offset flags
inline constexpr std::size_t kRangeVMinHz = 5;      // Min. Vertical Rate, Hz
inline constexpr std::size_t kRangeVMaxHz = 6;      // Max. Vertical Rate, Hz
inline constexpr std::size_t kRangeHMinKHz = 7;     // Min. Horizontal Rate, kHz
inline constexpr std::size_t kRangeHMaxKHz = 8;     // Max. Horizontal Rate, kHz
inline constexpr std::size_t kRangePClock10MHz = 9; // Max. Pixel Clock, 10 MHz
inline constexpr std::size_t kRangeSupport = 10;    // Video Timing Support
inline constexpr unsigned kRateOffset = 255; // EDID 1.4 adds this to a rate whose flag is set

} // namespace ZylEdidLayout
