// vantorix-cli linux-edid: the EDID that Linux would read for a display, written as a file.

#include "CliCommand.h"
#include "CliJson.h"
#include "CliOutput.h"
#include "CliSelectedDisplay.h"
#include "LinuxEdid.h"
#include "ZylEdid.h"

#include <array>
#include <iostream>
#include <string>

namespace {

// --restrict R, else the display's own mode restriction.
std::int32_t Restriction(const CliArguments& arguments, const Vantorix& configuration) {
    // Without --restrict, the display's own mode restriction applies.
    const std::optional<std::string_view> value = arguments.value("--restrict");
    if (!value) {
        return configuration._modeRestrict;
    }
    // Exactly one digit from 0 up to one below kVtrRestrictCount is accepted, so "10", "" and "-1"
    // are rejected by the length or range check.
    if (value->size() != 1 || (*value)[0] < '0' || (*value)[0] >= '0' + kVtrRestrictCount) {
        throw CliError("--restrict must be 0, 1 or 2, not '" + std::string(*value) + "'");
    }
    return (*value)[0] - '0';
}

// What block i is: the base block, a block map, or a CTA-861 block.
std::string BlockKind(const LinuxEdid& edid, std::size_t i) {
    // The first byte of each extension block is its tag. Any tag other than the block-map one is
    // labelled CTA-861 here.
    constexpr std::uint8_t kBlockMapTag = 0xF0;
    if (i == 0) {
        return "base";
    }
    return edid.bytes[i * ZylEdid::kBlockSize] == kBlockMapTag ? "block map" : "CTA-861";
}

nlohmann::ordered_json JsonBlocks(const LinuxEdid& edid) {
    nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
    // Entry i of carried is matched with block i of the bytes, which BlockKind reads at offset
    // i*128.
    for (std::size_t i = 0; i < edid.carried.size(); ++i) {
        nlohmann::ordered_json timings = nlohmann::ordered_json::array();
        for (const LinuxEdid::Timing& timing : edid.carried[i]) {
            timings.push_back({{"width", timing.entry->_width},
                               {"height", timing.entry->_height},
                               {"freqV", JsonFloat(timing.entry->freqV())},
                               {"timing", JsonTiming(timing.timing)}});
        }
        blocks.push_back({{"index", i}, {"kind", BlockKind(edid, i)}, {"timings", timings}});
    }
    return blocks;
}

std::size_t TimingCount(const LinuxEdid& edid) {
    std::size_t count = 0;
    for (const auto& block : edid.carried) {
        count += block.size();
    }
    return count;
}

int RunLinuxEdid(const CliArguments& arguments) {
    arguments.rejectPositional();
    const std::string_view file = arguments.value("--output").value_or("");
    // Some output is required: a file, - for standard output, or --json alone, which builds and
    // reports the EDID without writing it.
    if (file.empty() && !arguments.json) {
        throw CliError("linux-edid writes to -o FILE.bin (or -o - for standard output)");
    }
    // The EDID is the output then; a report beside it would corrupt it.
    if (file == "-" && arguments.json) {
        throw CliError("linux-edid -o - writes the EDID to standard output, which leaves no room "
                       "for --json");
    }
    SelectedDisplay selected(arguments, CliPurpose::kReads);
    // A display that does not identify itself is rejected before anything is built.
    if (!selected.configuration().isEditable()) {
        throw CliError(selected.title() + " does not identify itself, so it has no EDID of ours");
    }
    const std::int32_t restrict = Restriction(arguments, selected.configuration());
    const LinuxEdid edid = buildLinuxEdid(selected.configuration(), restrict);
    // Timings that were left out go to standard error, so standard output stays pure EDID bytes
    // when -o - is used.
    for (const std::string& reason : edid.leftOut) {
        std::cerr << "vantorix-cli: left out " << reason << '\n';
    }
    if (edid.bytes.empty()) {
        selected.failNothingToInstall();
    }
    // The EDID is written only when -o was given; --json without -o writes no file.
    if (!file.empty()) {
        CliWriteOutput(
            file,
            std::string_view(reinterpret_cast<const char*>(edid.bytes.data()), edid.bytes.size()),
            "the EDID");
    }
    if (arguments.json) {
        CliPrintJson(
            {{"title", selected.title()},
             {"modeRestrict", restrict},
             {"file", file.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(file)},
             {"size", edid.bytes.size()},
             {"timingCount", TimingCount(edid)},
             {"blocks", JsonBlocks(edid)},
             {"leftOut", edid.leftOut}});
    } else if (file != "-") {
        // The summary is skipped for -o -, since standard output then holds the binary EDID.
        std::cout << selected.title() << ": " << TimingCount(edid) << " timing(s) in "
                  << edid.carried.size() << " block(s), written to " << file << '\n';
    }
    return 0;
}

// Only --output has a short form, -o.
constexpr std::array<CliOption, 4> kOptions = {
    {{"--displays", ""}, {"--display", ""}, {"--restrict", ""}, {"--output", "-o"}}};

} // namespace

// Registers the command with its usage line and help text; RunLinuxEdid does the work.
const CliCommand kLinuxEdidCommand = {
    "linux-edid", "[--displays FILE] [--display N] [--restrict R] -o FILE.bin",
    "Writes the EDID that Linux reads for display N once its override is installed: the base\n"
    "block with the default resolution, CTA-861 blocks with every other enabled timing, the\n"
    "display's identity, audio, HDMI, colorimetry and HDR data kept, and the display's own modes\n"
    "as its mode restriction (or R: 0 none, 1 those in range, 2 all) allows. -o - writes it to\n"
    "standard output. Timings an EDID cannot hold are named on standard error and left out.\n"
    "With --json, prints the blocks and the timings each carries (-o is then optional).",
    kOptions, RunLinuxEdid};
