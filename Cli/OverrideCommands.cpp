// vantorix-cli override, install, remove and remove-all: the window's install and remove commands
// at the command line, on one display of a display set.

#include "CliCommand.h"
#include "CliDisplaySet.h"
#include "DisplayTable.h"
#include "InstallClient.h"
#include "OverrideFile.h"
#include "OverrideFilePath.h"
#include "StartupChecks.h"
#include "ZylLocalizedString.h"

#include <array>
#include <charconv>
#include <iostream>
#include <optional>
#include <string>

namespace {

// These commands take options only, and answer in words (override in XML): they have no JSON
// form.
void RequireOptionsOnly(std::string_view command, const CliArguments& arguments) {
    if (arguments.json) {
        throw CliError(std::string(command) + " has no --json form");
    }
    arguments.rejectPositional();
}

// The index in the display list of --display N, which counts from 1 as the titles do.
std::optional<int> DisplayIndex(const CliArguments& arguments) {
    const std::optional<std::string_view> value = arguments.value("--display");
    if (!value) {
        return std::nullopt;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
    if (error != std::errc() || end != value->data() + value->size() || number < 1) {
        throw CliError("N must be a display's number from 1, not '" + std::string(*value) + "'");
    }
    return number - 1;
}

// The display set, its table after the start-up checks, and the chosen display's configuration:
// the one named by --display, or the first with a configuration, as the window selects it.
class SelectedDisplay {
public:
    SelectedDisplay(const CliArguments& arguments, CliPurpose purpose)
        : _services(CliOpenDisplayServices(arguments.value("--displays"), purpose)),
          _table(ChecksFirst(*_services, purpose)) {
        const int count = _table.displayCount();
        if (const std::optional<int> index = DisplayIndex(arguments)) {
            _index = *index;
            if (_index >= count) {
                throw CliError("there is no display " + std::to_string(_index + 1) +
                               ": the set has " + std::to_string(count));
            }
            _configuration = _table.configurationAt(_index);
        } else {
            for (_index = 0; _index < count && _configuration == nullptr; ++_index) {
                _configuration = _table.configurationAt(_index);
            }
            --_index;
        }
        if (_configuration == nullptr) {
            throw CliError(count == 0 ? std::string("the display set has no display")
                                      : "display " + std::to_string(_index + 1) +
                                            " gave no usable identity");
        }
    }

    [[nodiscard]] std::string title() { return _table.displayMenuTitle(_index); }
    [[nodiscard]] Vantorix& configuration() const { return *_configuration; }

    // The display's title and its override file, one line.
    [[nodiscard]] std::string fileLine() {
        return title() + ": " +
               OverrideFilePath(VANTORIX_OVERRIDES_DIR, _configuration->_vendorId,
                                _configuration->_productId) +
               "\n";
    }

    [[noreturn]] void failNothingToInstall() {
        throw CliError(title() + " has nothing to install: no enabled, valid resolution");
    }

    // Throws unless the configuration may be edited and installed.
    void requireEditable() {
        if (!InstallAllowed()) {
            throw CliError("installing is not allowed here (see the start-up check above)");
        }
        if (!_configuration->isEditable()) {
            throw CliError(title() + " does not identify itself, so it cannot be given settings");
        }
    }

private:
    static DisplayServices& ChecksFirst(DisplayServices& services, CliPurpose purpose) {
        if (purpose == CliPurpose::kChanges) {
            CliRunStartupChecks();
        } else {
            CliSkipStartupChecks();
        }
        return services;
    }

    std::unique_ptr<DisplayServices> _services;
    DisplayTable _table;
    int _index = 0;
    Vantorix* _configuration = nullptr;
};

// The outcome of a command as the window's panel tells it.
int Report(bool succeeded, std::string_view doneKey, std::string_view failedKey,
           const std::string& detail) {
    if (!succeeded) {
        std::cerr << "vantorix-cli: " << ZylLocalizedString("ErrorTitle") << ": "
                  << ZylLocalizedString(failedKey) << '\n';
        return 1;
    }
    std::cout << detail << ZylLocalizedString(doneKey) << '\n';
    return 0;
}

int RunOverride(const CliArguments& arguments) {
    RequireOptionsOnly("override", arguments);
    SelectedDisplay selected(arguments, CliPurpose::kReads);
    selected.requireEditable();
    const Vantorix& configuration = selected.configuration();
    const ZylCFData xml = buildOverrideXml(configuration, configuration._modeRestrict);
    if (xml.IsEmpty()) {
        selected.failNothingToInstall();
    }
    std::cout.write(reinterpret_cast<const char*>(xml.Bytes().data()),
                    static_cast<std::streamsize>(xml.Length()));
    return 0;
}

int RunInstall(const CliArguments& arguments) {
    RequireOptionsOnly("install", arguments);
    SelectedDisplay selected(arguments, CliPurpose::kChanges);
    selected.requireEditable();
    Vantorix& configuration = selected.configuration();
    const bool installed = installOverride(configuration, configuration._modeRestrict);
    // The install sends nothing when there is nothing to install; only then is that the reason.
    if (!installed && buildOverride(configuration, configuration._modeRestrict).IsEmpty()) {
        selected.failNothingToInstall();
    }
    return Report(installed, "InstallDone", "InstallFailed", selected.fileLine());
}

int RunRemove(const CliArguments& arguments) {
    RequireOptionsOnly("remove", arguments);
    SelectedDisplay selected(arguments, CliPurpose::kChanges);
    selected.requireEditable();
    // Nothing of ours to take back; the display keeps whatever it has, which is no failure.
    if (!selected.configuration().isInstalled()) {
        std::cout << selected.title() << ": no override installed, nothing to remove\n";
        return 0;
    }
    return Report(removeOverride(selected.configuration()), "RemoveDone", "RemoveFailed",
                  selected.fileLine());
}

int RunRemoveAll(const CliArguments& arguments) {
    RequireOptionsOnly("remove-all", arguments);
    CliRunStartupChecks();
    if (!InstallAllowed()) {
        throw CliError("installing is not allowed here (see the start-up check above)");
    }
    return Report(InstallRemoveAll(), "RemoveAllDone", "RemoveAllFailed", "");
}

constexpr std::array<CliOption, 2> kOptions = {{{"--displays", ""}, {"--display", ""}}};

} // namespace

const CliCommand kOverrideCommand = {
    "override", "[--displays FILE] [--display N]",
    "Prints the XML property list that install would write for display N (its number in the\n"
    "online list, from 1; the first display with a usable identity when missing), without\n"
    "installing.",
    kOptions, RunOverride};

const CliCommand kInstallCommand = {
    "install", "[--displays FILE] [--display N]",
    "Installs display N's configuration (its saved state or its defaults) with its mode\n"
    "restriction through the privileged tool, as the window's install command does.",
    kOptions, RunInstall};

const CliCommand kRemoveCommand = {
    "remove", "[--displays FILE] [--display N]",
    "Brings back display N's override file from before Vantorix installed one, or none.\n"
    "A display without an override of Vantorix's is left as it is (exit status 0).",
    kOptions, RunRemove};

const CliCommand kRemoveAllCommand = {
    "remove-all",
    "",
    "Brings back every display's override file from before Vantorix installed one, or none.\n"
    "It asks nothing first: the command itself is the confirmation.",
    {},
    RunRemoveAll};
