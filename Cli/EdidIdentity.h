// What an EDID base block says about the unit beyond vendor and product numbers, which the display
// model has no use for but a person checking a monitor does: the name and serial texts of its
// display descriptors, the serial number, the manufacture date and the extension blocks it
// announces.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct EdidIdentity {
    std::optional<std::string> name;           // Display Product Name descriptor
    std::optional<std::string> serial;         // Display Product Serial Number descriptor
    std::optional<std::uint32_t> serialNumber; // ID Serial Number; none when 0 (not used)
    std::optional<int> week;                   // week of manufacture, 1 to 54
    std::optional<int> year;                   // year of manufacture
    std::optional<int> modelYear;              // model year, given instead of a manufacture date
    int extensions = 0;                        // Extension Block Count

    // Reads the fields of a valid 128-byte base block.
    static EdidIdentity FromBlock(std::span<const std::uint8_t, 128> block);
};
