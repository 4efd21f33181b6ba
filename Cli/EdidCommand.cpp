// vantorix-cli edid: decodes an EDID base block the way the display model sees it.

#include "CliCommand.h"
#include "CliJson.h"
#include "CliText.h"
#include "EdidIdentity.h"
#include "EdidInput.h"
#include "ZylCtaVideoCodes.h"
#include "ZylEdid.h"
#include "ZylEdidCta.h"

#include <iostream>
#include <string>

namespace {

// Keeps only the slots that hold a valid timing, in slot order, so descriptors of other kinds are
// dropped from both the text and the JSON output.
std::vector<ZylEdidDesc> DetailedTimings(const ZylEdid& edid) {
    std::vector<ZylEdidDesc> timings;
    for (const ZylEdidDesc& timing : ZylEdid::DetailedTimings(edid._edidSrc)) {
        if (timing.IsValid()) {
            timings.push_back(timing);
        }
    }
    return timings;
}

// The established timings come first and the standard timings are appended after them; this is the
// order that both outputs list.
std::vector<ZylEdidListedMode> ListedModes(const ZylEdid& edid) {
    std::vector<ZylEdidListedMode> modes = ZylEdid::EstablishedTimings(edid._edidSrc);
    const std::vector<ZylEdidListedMode> standard = ZylEdid::StandardTimings(edid._edidSrc);
    modes.insert(modes.end(), standard.begin(), standard.end());
    return modes;
}

// The CTA-861 extension blocks among the input's whole blocks after the base block, with their
// numbers (the base block is 0).
std::vector<std::pair<std::size_t, ZylEdidCta::BlockSpan>>
CtaBlocks(std::span<const std::uint8_t> bytes) {
    std::vector<std::pair<std::size_t, ZylEdidCta::BlockSpan>> blocks;
    // The count of whole blocks rounds down, so a trailing partial block is never examined. For
    // 300 bytes, 300/128 is 2 blocks, so only block 1 is checked. Block 0, the base block, is
    // always skipped.
    for (std::size_t i = 1; i < bytes.size() / ZylEdid::kBlockSize; ++i) {
        // The loop bound leaves at least 128 bytes after i*128, so taking the first kBlockSize
        // bytes as a fixed-size span stays in range.
        const auto block = bytes.subspan(i * ZylEdid::kBlockSize).first<ZylEdid::kBlockSize>();
        if (ZylEdidCta::IsCta(block)) {
            blocks.emplace_back(i, block);
        }
    }
    return blocks;
}

// A short video descriptor's code, whether it is native, and its timing.
struct VideoDescriptor {
    // The code after ZylCtaVideoCode has turned the raw descriptor byte into a video code.
    std::uint8_t vic;
    // Set when ZylCtaVideoCode changed the raw byte.
    bool native;
    // Empty when ZylCtaVideoTiming knows no timing for the descriptor.
    std::optional<ZylEdidDesc> timing;
};

std::vector<VideoDescriptor> VideoDescriptors(ZylEdidCta::BlockSpan block) {
    std::vector<VideoDescriptor> descriptors;
    for (const std::uint8_t svd : ZylEdidCta::ShortVideoDescriptors(block)) {
        const std::uint8_t vic = ZylCtaVideoCode(svd);
        // The native flag comes from comparing the converted code with the raw byte: any change
        // marks the descriptor as native.
        descriptors.push_back({vic, vic != svd, ZylCtaVideoTiming(svd)});
    }
    return descriptors;
}

// Gives one object per CTA-861 block with its block number, detailed timings and video
// descriptors. A descriptor with no known timing has a null timing rather than being left out.
nlohmann::ordered_json JsonCta(std::span<const std::uint8_t> bytes) {
    nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
    for (const auto& [index, block] : CtaBlocks(bytes)) {
        nlohmann::ordered_json detailed = nlohmann::ordered_json::array();
        for (const ZylEdidDesc& timing : ZylEdidCta::DetailedTimings(block)) {
            detailed.push_back(JsonTiming(timing));
        }
        nlohmann::ordered_json video = nlohmann::ordered_json::array();
        for (const VideoDescriptor& d : VideoDescriptors(block)) {
            video.push_back({{"vic", d.vic},
                             {"native", d.native},
                             {"timing", d.timing ? JsonTiming(*d.timing) : nullptr}});
        }
        blocks.push_back({{"block", index}, {"detailed", detailed}, {"video", video}});
    }
    return blocks;
}

// Text twin of JsonCta: the same blocks in the same order, each with detailed timings first and
// then the short video descriptors.
void PrintCta(std::span<const std::uint8_t> bytes) {
    for (const auto& [index, block] : CtaBlocks(bytes)) {
        std::cout << CliFormat("CTA-861 block %zu:\n", index) << "  Detailed timings:\n";
        for (const ZylEdidDesc& timing : ZylEdidCta::DetailedTimings(block)) {
            std::cout << TextTiming(timing, "    ");
        }
        std::cout << "  Short video descriptors:\n";
        for (const VideoDescriptor& d : VideoDescriptors(block)) {
            std::cout << CliFormat("    VIC %u%s", d.vic, d.native ? " (native)" : "");
            if (d.timing) {
                // Shows the active width and height, an i suffix for interlaced timings, and the
                // refresh to three decimals. The float refresh is widened to double for the
                // printf-style call.
                std::cout << CliFormat(": %ux%u%s at %.3f Hz", d.timing->_h._active,
                                       d.timing->_v._active, d.timing->IsInterlaced() ? "i" : "",
                                       static_cast<double>(d.timing->FreqV()));
            }
            std::cout << '\n';
        }
    }
}

// An empty optional becomes a JSON null, since a default-constructed ordered_json is null; a value
// is converted as it is.
template <typename Value> nlohmann::ordered_json JsonOptional(const std::optional<Value>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

// Every member is there for a block that is no EDID too, with nothing read from its bytes.
nlohmann::ordered_json JsonInvalid() {
    // The keys are the same as in JsonValid and in the same order, so a consumer sees one shape
    // either way. Flags are false and lists are empty instead of null.
    return {{"valid", false},
            {"vendor", nullptr},
            {"vendorId", nullptr},
            {"productId", nullptr},
            {"name", nullptr},
            {"serial", nullptr},
            {"serialNumber", nullptr},
            {"manufactureWeek", nullptr},
            {"manufactureYear", nullptr},
            {"modelYear", nullptr},
            {"extensions", nullptr},
            {"digital", nullptr},
            {"hasRange", false},
            {"hasAnyResolution", false},
            {"range", nullptr},
            {"preferred", nullptr},
            {"detailed", nlohmann::ordered_json::array()},
            {"modes", nlohmann::ordered_json::array()},
            {"cta", nlohmann::ordered_json::array()}};
}

nlohmann::ordered_json JsonValid(const ZylEdid& edid, const EdidIdentity& identity,
                                 std::span<const std::uint8_t> bytes) {
    nlohmann::ordered_json detailed = nlohmann::ordered_json::array();
    for (const ZylEdidDesc& timing : DetailedTimings(edid)) {
        detailed.push_back(JsonTiming(timing));
    }
    nlohmann::ordered_json modes = nlohmann::ordered_json::array();
    for (const ZylEdidListedMode& mode : ListedModes(edid)) {
        // Each listed mode is written as a three-element array of width, height and refresh, not
        // as an object.
        modes.push_back({mode._width, mode._height, mode._freqV});
    }
    return {{"valid", true},
            {"vendor", std::string(edid._vendorName.data())},
            {"vendorId", edid._vendorId},
            {"productId", edid._modelId},
            {"name", JsonOptional(identity.name)},
            {"serial", JsonOptional(identity.serial)},
            {"serialNumber", JsonOptional(identity.serialNumber)},
            {"manufactureWeek", JsonOptional(identity.week)},
            {"manufactureYear", JsonOptional(identity.year)},
            {"modelYear", JsonOptional(identity.modelYear)},
            {"extensions", identity.extensions},
            {"digital", edid._isDigital},
            {"hasRange", edid._hasRange},
            {"hasAnyResolution", edid._hasAnyResolution},
            {"range", JsonRange(edid)},
            {"preferred", edid._preferred.IsValid() ? JsonTiming(edid._preferred) : nullptr},
            {"detailed", detailed},
            {"modes", modes},
            {"cta", JsonCta(bytes)}};
}

// For the serial, both the descriptor text and the number are shown when both exist, the one
// present when only one exists, and none otherwise.
std::string TextIdentity(const EdidIdentity& identity, std::size_t extensionsRead) {
    std::string text = "Name: " + identity.name.value_or("none") + "\n";
    if (identity.serial && identity.serialNumber) {
        text += "Serial: " + *identity.serial + " (serial number " +
                std::to_string(*identity.serialNumber) + ")\n";
    } else if (identity.serial || identity.serialNumber) {
        text += "Serial: " +
                (identity.serial ? *identity.serial : std::to_string(*identity.serialNumber)) +
                "\n";
    } else {
        text += "Serial: none\n";
    }
    // A model year takes precedence over a manufacture date. A missing year prints as 0 through
    // value_or.
    if (identity.modelYear) {
        text += CliFormat("Model year: %d\n", *identity.modelYear);
    } else if (identity.week) {
        text += CliFormat("Made in: week %d of %d\n", *identity.week, identity.year.value_or(0));
    } else {
        text += CliFormat("Made in: %d\n", identity.year.value_or(0));
    }
    if (identity.extensions > 0) {
        // The verb takes an s only for one block: 1 follows, but 2 follow.
        text += CliFormat("Extension blocks: %d follow%s (CTA-861 ones below)", identity.extensions,
                          identity.extensions == 1 ? "s" : "");
        // Notes a shortfall when the input is shorter than the block count it announces. A block
        // announcing 2 extensions in 256 bytes of input gives "the input holds 1 of them".
        if (extensionsRead < static_cast<std::size_t>(identity.extensions)) {
            text += CliFormat("; the input holds %zu of them", extensionsRead);
        }
        text += "\n";
    }
    return text;
}

void PrintText(const ZylEdid& edid, const EdidIdentity& identity,
               std::span<const std::uint8_t> bytes) {
    // The count of whole blocks minus the base block. RunEdid has already rejected inputs under
    // 128 bytes, so the subtraction cannot wrap.
    const std::size_t extensionsRead = bytes.size() / ZylEdid::kBlockSize - 1;
    std::cout << CliFormat("Display: %s, vendor %u (0x%04x), model %u (0x%04x), %s input\n",
                           edid._vendorName.data(), edid._vendorId, edid._vendorId, edid._modelId,
                           edid._modelId, edid._isDigital ? "digital" : "analogue")
              << TextIdentity(identity, extensionsRead) << "Range"
              << (edid._hasRange ? "" : " (no range limits in the block)") << ":\n"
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
    PrintCta(bytes);
}

// The input is read, converted from a dump if it is one, checked for length, and parsed. Then it
// is printed as JSON or as text, never both.
int RunEdid(const CliArguments& arguments) {
    if (arguments.positional.size() != 1) {
        throw CliError("edid takes one FILE (or - for standard input)");
    }
    const std::vector<std::uint8_t> bytes =
        EdidBytesFromInput(ReadEdidInput(arguments.positional[0]));
    // This check comes before Parse, so input too short for a base block never reaches the parser;
    // a partial second block is allowed here and ignored later.
    if (bytes.size() < ZylEdid::kBlockSize) {
        throw CliError("an EDID block has 128 bytes; the input has " +
                       std::to_string(bytes.size()));
    }
    ZylEdid edid;
    edid.Parse(bytes);
    if (!edid._isValid) {
        // With --json the placeholder document is still printed before the error, so a script gets
        // the usual keys as well as the failing exit status.
        if (arguments.json) {
            CliPrintJson(JsonInvalid());
        }
        throw CliError("invalid EDID block: the header or the checksum is wrong");
    }
    // The identity is read from the parsed EDID's source block; only a valid block gets this far.
    const EdidIdentity identity = EdidIdentity::FromBlock(edid._edidSrc);
    if (arguments.json) {
        CliPrintJson(JsonValid(edid, identity, bytes));
    } else {
        PrintText(edid, identity, bytes);
    }
    return 0;
}

} // namespace

// The empty options table means the command accepts only its positional FILE and the global flags
// such as --json.
const CliCommand kEdidCommand = {
    "edid",
    "FILE",
    "Decodes the EDID base block in FILE (- for standard input), given raw or as a hexadecimal\n"
    "dump (plain, with 0x prefixes, xxd's lines or edid-decode's hex block): identity, name,\n"
    "serial, manufacture date, extension blocks, input, aspect ratio, the range with its\n"
    "defaults, the preferred timing, the detailed timings in slot order and the listed modes\n"
    "(established, then standard), then the detailed timings and short video descriptors of\n"
    "each CTA-861 extension block. An invalid block is an error (exit status 1).",
    {},
    RunEdid};
