/*
 * Builds the selected display: it opens the display set, then runs or skips the start-up checks
 * before the table is built. It then picks the configuration that --display N names, or the first
 * display that has one. The other methods report on that choice or guard it, naming the display by
 * its menu title.
 */
#include "CliSelectedDisplay.h"

#include "CliCommand.h"
#include "CliDisplaySet.h"
#include "OverrideFilePath.h"
#include "StartupChecks.h"

#include <charconv>
#include <optional>

namespace {

// The index in the display list of --display N, which counts from 1 as the titles do.
std::optional<int> DisplayIndex(const CliArguments& arguments) {
    const std::optional<std::string_view> value = arguments.value("--display");
    if (!value) {
        return std::nullopt;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
    // Rejects trailing characters, overflow, zero and negatives: "2x", "0" and "-1" all fail.
    if (error != std::errc() || end != value->data() + value->size() || number < 1) {
        throw CliError("N must be a display's number from 1, not '" + std::string(*value) + "'");
    }
    return number - 1;
}

} // namespace

SelectedDisplay::SelectedDisplay(const CliArguments& arguments, CliPurpose purpose)
    : _services(CliOpenDisplayServices(arguments.value("--displays"), purpose)),
      _table(ChecksFirst(*_services, purpose)) {
    const int count = _table.displayCount();
    if (const std::optional<int> index = DisplayIndex(arguments)) {
        _index = *index;
        if (_index >= count) {
            throw CliError("there is no display " + std::to_string(_index + 1) + ": the set has " +
                           std::to_string(count));
        }
        _configuration = _table.configurationAt(_index);
    } else {
        // Stops at the first display with a configuration; the loop's final increment overshoots
        // it by one, which the decrement below undoes. With no configuration anywhere, _index ends
        // at count - 1, or -1 for an empty set, a case the error below reports without using the
        // index.
        for (_index = 0; _index < count && _configuration == nullptr; ++_index) {
            _configuration = _table.configurationAt(_index);
        }
        --_index;
    }
    if (_configuration == nullptr) {
        throw CliError(count == 0
                           ? std::string("the display set has no display")
                           : "display " + std::to_string(_index + 1) + " gave no usable identity");
    }
}

std::string SelectedDisplay::fileLine() {
    return title() + ": " +
           OverrideFilePath(VANTORIX_OVERRIDES_DIR, _configuration->_vendorId,
                            _configuration->_productId) +
           "\n";
}

void SelectedDisplay::failNothingToInstall() {
    throw CliError(title() + " has nothing to install: no enabled, valid resolution");
}

void SelectedDisplay::requireEditable() {
    if (!InstallAllowed()) {
        throw CliError("installing is not allowed here (see the start-up check above)");
    }
    if (!_configuration->isEditable()) {
        throw CliError(title() + " does not identify itself, so it cannot be given settings");
    }
}

DisplayServices& SelectedDisplay::ChecksFirst(DisplayServices& services, CliPurpose purpose) {
    if (purpose == CliPurpose::kChanges) {
        CliRunStartupChecks();
    } else {
        CliSkipStartupChecks();
    }
    return services;
}
