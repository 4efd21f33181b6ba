// vantorix-cli override, install, remove and remove-all: the window's install and remove commands
// at the command line, on one display of a display set.

#include "CliCommand.h"
#include "CliDisplaySet.h"
#include "CliSelectedDisplay.h"
#include "InstallClient.h"
#include "OverrideFile.h"
#include "StartupChecks.h"
#include "ZylLocalizedString.h"

#include <array>
#include <iostream>
#include <string>

namespace {

// The outcome of a command as the window's panel tells it.
int Report(bool succeeded, std::string_view doneKey, std::string_view failedKey,
           const std::string& detail) {
    // A failure goes to standard error with the localized error title and the failed key's text,
    // exit status 1; the detail is not printed then.
    if (!succeeded) {
        std::cerr << "vantorix-cli: " << ZylLocalizedString("ErrorTitle") << ": "
                  << ZylLocalizedString(failedKey) << '\n';
        return 1;
    }
    // The detail is printed directly before the done text with no separator added, so any spacing
    // must be part of the detail; remove-all passes an empty one.
    std::cout << detail << ZylLocalizedString(doneKey) << '\n';
    return 0;
}

int RunOverride(const CliArguments& arguments) {
    arguments.requireOptionsOnly();
    // Unlike install, remove and try, this only selects the display for reading, since it prints
    // and changes nothing.
    SelectedDisplay selected(arguments, CliPurpose::kReads);
    selected.requireEditable();
    const Vantorix& configuration = selected.configuration();
    // Builds with the configuration's own mode restriction, the same argument install passes, so
    // the printed list follows the same restriction.
    const ZylCFData xml = buildOverrideXml(configuration, configuration._modeRestrict);
    // An empty result goes to the selection's nothing-to-install failure instead of being printed
    // as an empty document.
    if (xml.IsEmpty()) {
        selected.failNothingToInstall();
    }
    // Raw bytes with no newline appended, so standard output can be redirected straight into a
    // file.
    std::cout.write(reinterpret_cast<const char*>(xml.Bytes().data()),
                    static_cast<std::streamsize>(xml.Length()));
    return 0;
}

int RunInstall(const CliArguments& arguments) {
    arguments.requireOptionsOnly();
    SelectedDisplay selected(arguments, CliPurpose::kChanges);
    selected.requireEditable();
    Vantorix& configuration = selected.configuration();
    // False here can mean a failed install or nothing to install; the check below tells the two
    // apart.
    const bool installed = installOverride(configuration, configuration._modeRestrict);
    // The install sends nothing when there is nothing to install; only then is that the reason.
    if (!installed && buildOverride(configuration, configuration._modeRestrict).IsEmpty()) {
        selected.failNothingToInstall();
    }
    // The selection's file line is printed as the detail before the done text on success.
    return Report(installed, "InstallDone", "InstallFailed", selected.fileLine());
}

int RunRemove(const CliArguments& arguments) {
    arguments.requireOptionsOnly();
    SelectedDisplay selected(arguments, CliPurpose::kChanges);
    selected.requireEditable();
    // Nothing of ours to take back; the display keeps whatever it has, which is no failure.
    if (!selected.configuration().isInstalled()) {
        // Exit status 0, as the command's description promises for a display without an override
        // of Vantorix's.
        std::cout << selected.title() << ": no override installed, nothing to remove\n";
        return 0;
    }
    // Only the result of removeOverride decides between the done and the failed message.
    return Report(removeOverride(selected.configuration()), "RemoveDone", "RemoveFailed",
                  selected.fileLine());
}

int RunRemoveAll(const CliArguments& arguments) {
    arguments.requireOptionsOnly();
    // The checks run before installing is asked about, and the error below points back to their
    // output.
    CliRunStartupChecks();
    if (!InstallAllowed()) {
        throw CliError("installing is not allowed here (see the start-up check above)");
    }
    // Works on every display at once, so there is no selection and the detail is empty.
    return Report(InstallRemoveAll(), "RemoveAllDone", "RemoveAllFailed", "");
}

// The three single-display commands here share these options; remove-all takes none.
constexpr std::array<CliOption, 2> kOptions = {{{"--displays", ""}, {"--display", ""}}};

} // namespace

// The fields are the name, the synopsis, the help text shown line by line, the options and the
// function run for the command.
const CliCommand kOverrideCommand = {
    "override", "[--displays FILE] [--display N]",
    "Prints the XML property list that install would write for display N (its number in the\n"
    "online list, from 1; the first display with a usable identity when missing), without\n"
    "installing.",
    kOptions, RunOverride};

const CliCommand kInstallCommand = {
    "install", "[--displays FILE] [--display N]",
    "Installs display N's configuration (its saved state or its defaults) with its mode\n"
    "restriction through the privileged tool, as the window's install command does: its Linux\n"
    "EDID as the firmware file vantorix-VENDOR-PRODUCT.bin first, then the override file.",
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
