// vantorix-cli edid: decodes an EDID base block the way the display model sees it.

#include "CliCommand.h"
#include "CliJson.h"
#include "CliText.h"
#include "ZylEdid.h"
#include "ZylHex.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// Reads the whole input. "-" means standard input; a file is opened in binary mode, so the block's
// bytes arrive unchanged.
std::string ReadInput(std::string_view file) {
    try {
        if (file == "-") {
            return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
        }
        std::ifstream in{std::string(file), std::ios::binary};
        if (in) {
            return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
    } catch (const std::ios_base::failure&) {
        // a directory, or a read error half-way: reported below like a file that did not open
    }
    // Reached both when the file did not open and after a caught stream failure.
    throw CliError("cannot read " + std::string(file));
}

// A text of hexadecimal digits and white space is a dump of the block; anything else is the raw
// block itself (a real block starts with 00 FF, which no dump does).
std::vector<std::uint8_t> BlockFromInput(const std::string& input) {
    // Both isspace and isxdigit get the character as unsigned char, because a negative char value
    // passed to them is undefined.
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    // Empty input counts as raw, so it fails the 128-byte check in RunEdid. For example, "00 ff\n"
    // is a dump, while a raw block's 0xFF byte is no hexadecimal digit.
    const bool isDump = !input.empty() && std::all_of(input.begin(), input.end(), [&](char c) {
        return isSpace(static_cast<unsigned char>(c)) ||
               std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!isDump) {
        return {input.begin(), input.end()};
    }
    std::string digits;
    // Removing the white space lets the dump be grouped or wrapped freely: "00 FF\nFF" becomes
    // "00FFFF".
    std::copy_if(input.begin(), input.end(), std::back_inserter(digits),
                 [&](char c) { return !isSpace(static_cast<unsigned char>(c)); });
    // With an odd count, such as "0FF", the last digit would have no partner.
    if (digits.size() % 2 != 0) {
        throw CliError("the hexadecimal dump has an odd number of digits");
    }
    return ZylBytesFromHex(digits);
}

// Keeps only the descriptors whose IsValid holds, in the order ZylEdid returns them.
std::vector<ZylEdidDesc> DetailedTimings(const ZylEdid& edid) {
    std::vector<ZylEdidDesc> timings;
    for (const ZylEdidDesc& timing : ZylEdid::DetailedTimings(edid._edidSrc)) {
        if (timing.IsValid()) {
            timings.push_back(timing);
        }
    }
    return timings;
}

// Established modes first, then standard ones, the order the help text promises.
std::vector<ZylEdidListedMode> ListedModes(const ZylEdid& edid) {
    std::vector<ZylEdidListedMode> modes = ZylEdid::EstablishedTimings(edid._edidSrc);
    const std::vector<ZylEdidListedMode> standard = ZylEdid::StandardTimings(edid._edidSrc);
    modes.insert(modes.end(), standard.begin(), standard.end());
    return modes;
}

void PrintJson(const ZylEdid& edid) {
    // Both arrays start empty, so a block without timings prints [] rather than null.
    nlohmann::ordered_json detailed = nlohmann::ordered_json::array();
    for (const ZylEdidDesc& timing : DetailedTimings(edid)) {
        detailed.push_back(JsonTiming(timing));
    }
    nlohmann::ordered_json modes = nlohmann::ordered_json::array();
    for (const ZylEdidListedMode& mode : ListedModes(edid)) {
        // Each mode becomes a three-element array: width, height and vertical frequency.
        modes.push_back({mode._width, mode._height, mode._freqV});
    }
    // ordered_json keeps the keys in this order. An invalid preferred timing prints as null.
    const nlohmann::ordered_json object = {
        {"valid", edid._isValid},
        {"vendor", std::string(edid._vendorName.data())},
        {"vendorId", edid._vendorId},
        {"modelId", edid._modelId},
        {"digital", edid._isDigital},
        {"hasRange", edid._hasRange},
        {"hasAnyResolution", edid._hasAnyResolution},
        {"range", JsonRange(edid)},
        {"preferred", edid._preferred.IsValid() ? JsonTiming(edid._preferred) : nullptr},
        {"detailed", detailed},
        {"modes", modes},
    };
    // dump() without an indent writes the object on one line.
    std::cout << object.dump() << '\n';
}

void PrintText(const ZylEdid& edid) {
    // Text output stops at an invalid block, while JSON still prints every field with "valid"
    // false.
    if (!edid._isValid) {
        std::cout << "Invalid EDID block: the header or the checksum is wrong.\n";
        return;
    }
    std::cout << CliFormat("Display: %s, vendor %u (0x%04x), model %u (0x%04x), %s input\n",
                           edid._vendorName.data(), edid._vendorId, edid._vendorId, edid._modelId,
                           edid._modelId, edid._isDigital ? "digital" : "analogue")
              << "Range" << (edid._hasRange ? "" : " (no range limits in the block)") << ":\n"
              << TextRange(edid, "  ") << "Preferred timing:\n"
              << (edid._preferred.IsValid() ? TextTiming(edid._preferred, "  ") : "  none\n")
              << "Detailed timings:\n";
    for (const ZylEdidDesc& timing : DetailedTimings(edid)) {
        std::cout << TextTiming(timing, "  ");
    }
    std::cout << "Listed modes:\n";
    for (const ZylEdidListedMode& mode : ListedModes(edid)) {
        std::cout << CliFormat("  %ux%u at %u Hz\n", mode._width, mode._height, mode._freqV);
    }
}

int RunEdid(const std::vector<std::string_view>& arguments, bool json) {
    if (arguments.size() != 1) {
        throw CliError("edid takes one FILE (or - for standard input)");
    }
    const std::vector<std::uint8_t> block = BlockFromInput(ReadInput(arguments[0]));
    // Only short input is refused; a longer one, such as a 256-byte block with an extension, is
    // passed to Parse whole.
    if (block.size() < ZylEdid::kBlockSize) {
        throw CliError("an EDID block has 128 bytes; the input has " +
                       std::to_string(block.size()));
    }
    ZylEdid edid;
    // The outcome is not checked here: the printers report it through _isValid, and the command
    // exits 0 either way.
    edid.Parse(block);
    if (json) {
        PrintJson(edid);
    } else {
        PrintText(edid);
    }
    return 0;
}

} // namespace

// The command's name, argument synopsis, help text and handler.
const CliCommand kEdidCommand = {
    "edid", "FILE",
    "Decodes the EDID base block in FILE (- for standard input), given raw or as a hexadecimal\n"
    "dump: identity, input, aspect ratio, the range with its defaults, the preferred timing,\n"
    "the detailed timings in slot order and the listed modes (established, then standard).",
    RunEdid};
