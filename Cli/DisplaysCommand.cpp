// vantorix-cli displays: what the main window shows of every display, after the start-up checks.

#include "CardInfo.h"
#include "CliCommand.h"
#include "CliDisplaySet.h"
#include "CliJson.h"
#include "CliMeasured.h"
#include "CliText.h"
#include "DisplayResolutionType.h"
#include "DisplayTable.h"
#include "ZylLocalizedString.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

namespace {

// The longest measurement the command waits for.
constexpr double kMaxMeasureSeconds = 3600;

// SECONDS of --measure, or nothing when the option is missing.
std::optional<double> MeasureSeconds(const CliArguments& arguments) {
    const std::optional<std::string_view> value = arguments.value("--measure");
    if (!value) {
        return std::nullopt;
    }
    double seconds = 0;
    const auto [end, error] =
        std::from_chars(value->data(), value->data() + value->size(), seconds);
    // from_chars for double accepts "inf" and "nan", so finiteness is checked as well; "1.5"
    // passes, while "1.5s", "-1" and "3601" fail.
    if (error != std::errc() || end != value->data() + value->size() || !std::isfinite(seconds) ||
        seconds < 0 || seconds > kMaxMeasureSeconds) {
        throw CliError("SECONDS must be a number from 0 to 3600, not '" + std::string(*value) +
                       "'");
    }
    return seconds;
}

// Lists every resolution of the configuration in order, each with its type, size, refresh,
// disabled and invalid flags, and full timing.
nlohmann::ordered_json JsonResolutions(const Vantorix& configuration) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < configuration.resolutionCount(); ++i) {
        const DisplayResolution& entry = *configuration.resolutionAt(i);
        // Both the numeric type and the key of its localized name are given, so scripts can match
        // either; freqV goes through JsonFloat, which yields the shortest decimal or null for a
        // non-finite value.
        list.push_back({{"type", entry.type()},
                        {"typeKey", std::string(VtrFreqTypeKey(entry.type()))},
                        {"width", entry._width},
                        {"height", entry._height},
                        {"freqV", JsonFloat(entry.freqV())},
                        {"disabled", entry._disabled},
                        {"invalid", entry._invalid},
                        {"timing", JsonTiming(entry._desc)}});
    }
    return list;
}

// Every display gets the same members in the same order, so scripts can read them without checking
// which exist.
nlohmann::ordered_json JsonDisplay(DisplayTable& table, int index,
                                   const std::optional<CliMeasured>& measured) {
    // configurationAt may return null; the number, title and name are filled in before that is
    // checked.
    const Vantorix* configuration = table.configurationAt(index);
    nlohmann::ordered_json json = {{"number", index + 1},
                                   {"title", table.displayMenuTitle(index)},
                                   {"name", DisplayTable::displayName(configuration)}};
    if (configuration == nullptr) {
        // Scripts find every member on every display; a display without a usable identity has
        // no numbers to give and nothing to edit.
        json.update({{"vendorId", nullptr},
                     {"productId", nullptr},
                     {"digital", false},
                     {"valid", false},
                     {"usableEdid", false},
                     {"autoConfigured", false},
                     {"editable", false},
                     {"installed", false},
                     {"modeRestrict", nullptr},
                     {"range", nullptr},
                     {"resolutions", nlohmann::ordered_json::array()}});
        // Measured results still appear for such a display: RunDisplays gives it a default
        // CliMeasured, whose valid is false.
        if (measured) {
            json["measured"] = JsonMeasured(*measured);
        }
        return json;
    }
    const CardInfo card = cardInfoOf(*configuration);
    json.update({
        {"vendorId", configuration->_vendorId},
        {"vendor", std::string(ZylEdid::VendorCode(configuration->_vendorId).data())},
        {"productId", configuration->_productId},
        {"digital", configuration->_isDigital},
        {"valid", configuration->isValid()},
        {"usableEdid", configuration->hasUsableEdid()},
        {"autoConfigured", configuration->isAutoConfigured()},
        {"editable", configuration->isEditable()},
        {"installed", configuration->isInstalled()},
        {"modeRestrict", configuration->_modeRestrict},
        {"modeRestrictKey", std::string(VtrRestrictKey(configuration->_modeRestrict))},
        {"range", JsonRange(configuration->_range)},
        {"card",
         {{"driver", card._driver}, {"memoryMB", card._memoryMB}, {"version", card._version}}},
        {"resolutions", JsonResolutions(*configuration)},
    });
    if (measured) {
        json["measured"] = JsonMeasured(*measured);
        // cardTiming is null when no current card timing was found, so the member is present
        // whenever measured is.
        json["cardTiming"] =
            measured->cardTiming ? JsonTiming(*measured->cardTiming) : nlohmann::ordered_json();
    }
    return json;
}

// The text form of JsonDisplay: a display without a configuration gets its title and one line
// instead of empty fields.
std::string TextDisplay(DisplayTable& table, int index,
                        const std::optional<CliMeasured>& measured) {
    const Vantorix* configuration = table.configurationAt(index);
    std::string text = table.displayMenuTitle(index) + "\n";
    if (configuration == nullptr) {
        return text + "  no usable identity\n";
    }
    const auto yesNo = [](bool flag) { return flag ? "yes" : "no"; };
    const CardInfo card = cardInfoOf(*configuration);
    // The vendor is shown both as its code and its number, and the mode restriction by its
    // localized name rather than its number.
    text += CliFormat(
        "  name %s, vendor %s (%u), model %u, %s\n"
        "  usable EDID %s, auto-configured %s, editable %s, installed %s, mode restriction %s\n",
        DisplayTable::displayName(configuration).c_str(),
        ZylEdid::VendorCode(configuration->_vendorId).data(), configuration->_vendorId,
        configuration->_productId, configuration->_isDigital ? "digital" : "analogue",
        yesNo(configuration->hasUsableEdid()), yesNo(configuration->isAutoConfigured()),
        yesNo(configuration->isEditable()), yesNo(configuration->isInstalled()),
        ZylLocalizedString(VtrRestrictKey(configuration->_modeRestrict)).c_str());
    text += TextRange(configuration->_range, "  ");
    text += CliFormat("  card %s, version %s, %lld MB\n", card._driver.c_str(),
                      card._version.c_str(), static_cast<long long>(card._memoryMB));
    text += "  resolutions:\n";
    for (std::size_t i = 0; i < configuration->resolutionCount(); ++i) {
        const DisplayResolution& entry = *configuration->resolutionAt(i);
        // Columns are padded so rows line up: the type name in 22 characters, the width
        // right-aligned in 5, the height left-aligned in 5, and the refresh in 8 with three
        // decimals.
        text += CliFormat("    %-22s %5u x %-5u %8.3f Hz%s%s\n",
                          ZylLocalizedString(VtrFreqTypeKey(entry.type())).c_str(), entry._width,
                          entry._height, static_cast<double>(entry.freqV()),
                          entry._disabled ? ", disabled" : "", entry._invalid ? ", invalid" : "");
    }
    if (measured) {
        text += TextMeasured(*measured, "  ");
        text += measured->cardTiming
                    ? "  current card timing:\n" + TextTiming(*measured->cardTiming, "    ")
                    : std::string("  current card timing: none found\n");
    }
    return text;
}

int RunDisplays(const CliArguments& arguments) {
    // Arguments are checked before any display is opened, so a bad --measure fails before anything
    // is read.
    arguments.rejectPositional();
    const std::optional<double> measureSeconds = MeasureSeconds(arguments);
    const std::unique_ptr<DisplayServices> services =
        CliOpenDisplayServices(arguments.value("--displays"), CliPurpose::kReads);
    // This command only reads, so the start-up checks count as made without running.
    CliSkipStartupChecks();

    DisplayTable table(*services);
    const int count = table.displayCount();
    // An empty set is an error rather than an empty list.
    if (count == 0) {
        throw CliError("the display set has no display");
    }
    // All configurations are loaded first, so every display's measurement runs during the one
    // sleep below rather than one after another.
    for (int index = 0; index < count; ++index) {
        table.configurationAt(index); // loads it and starts its measurement
    }
    // One slot per display; without --measure the slots stay empty, which leaves the measured
    // members out of both outputs.
    std::vector<std::optional<CliMeasured>> measured(static_cast<std::size_t>(count));
    if (measureSeconds) {
        // A duration<double> keeps fractional seconds: --measure 0.5 waits half a second, and 0
        // does not wait.
        std::this_thread::sleep_for(std::chrono::duration<double>(*measureSeconds));
        for (int index = 0; index < count; ++index) {
            const Vantorix* configuration = table.configurationAt(index);
            measured[static_cast<std::size_t>(index)] =
                configuration != nullptr ? CliMeasured::Now(*configuration) : CliMeasured{};
        }
    }
    if (arguments.json) {
        nlohmann::ordered_json displays = nlohmann::ordered_json::array();
        for (int index = 0; index < count; ++index) {
            displays.push_back(
                JsonDisplay(table, index, measured[static_cast<std::size_t>(index)]));
        }
        // All displays go out as one JSON object on one line, under "displays".
        CliPrintJson({{"displays", displays}});
    } else {
        for (int index = 0; index < count; ++index) {
            std::cout << TextDisplay(table, index, measured[static_cast<std::size_t>(index)]);
        }
    }
    // Failures leave by throwing CliError, so reaching here always means status 0.
    return 0;
}

// Neither option has an alias; --json and --help are parsed for every command and so are not
// listed.
constexpr std::array<CliOption, 2> kOptions = {{{"--displays", ""}, {"--measure", ""}}};

} // namespace

// The synopsis appears in every usage error of this command, and run receives the arguments parsed
// against kOptions.
const CliCommand kDisplaysCommand = {
    "displays", "[--displays FILE] [--measure SECONDS]",
    "Runs the start-up checks without panels, then shows every display as the main window does:\n"
    "menu title, name, vendor, model, ranges, ratio, default refresh, digital, usable EDID,\n"
    "auto-configured, editable, installed, mode restriction, card driver, memory and version,\n"
    "and the resolution list. The displays are the attached ones (the sample set when none is\n"
    "connected, which standard error says), or those of FILE, a display set (\"sample\" names\n"
    "the one shipped with Vantorix; VANTORIX_DISPLAYS is used when the option is missing).\n"
    "VANTORIX_SYSFS=DIR reads the attached displays from DIR instead of /sys. With --measure,\n"
    "also the measured refresh, to the digits the measurement supports, and the current card\n"
    "timing after that many seconds. Displays are numbered from 1.",
    kOptions, RunDisplays};
