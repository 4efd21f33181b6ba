#include "CliDisplaySet.h"

#include "CliCommand.h"
#include "DisplayServicesOpening.h"
#include "StartupChecks.h"
#include "VtrAlert.h"
#include "ZylLocalizedString.h"

#include <iostream>
#include <string>

namespace {

class CommandLineAlert final : public VtrAlert {
public:
    int Run(Kind kind, std::string_view titleKey, std::string_view messageKey,
            std::span<const std::string_view> /*buttonKeys*/) override {
        // Only critical alerts are printed; others pass silently, and returning 0 picks each
        // panel's default button.
        if (kind == Kind::Critical) {
            std::cerr << "vantorix-cli: " << ZylLocalizedString(titleKey) << ": "
                      << ZylLocalizedString(messageKey) << '\n';
        }
        return 0; // the default button: accept, OK
    }
};

} // namespace

std::unique_ptr<DisplayServices> CliOpenDisplayServices(std::optional<std::string_view> option,
                                                        CliPurpose purpose) {
    OpenedDisplayServices opened = OpenDisplayServices(option, VANTORIX_OVERRIDES_DIR);
    if (!opened._services) {
        throw CliError(opened._error); // it names the file
    }
    if (opened._sampleStandsIn && purpose == CliPurpose::kChanges) {
        throw CliError("no connected display was found: name the display set to change with "
                       "--displays FILE (or --displays sample)");
    }
    if (!opened._note.empty()) {
        std::cerr << "vantorix-cli: " << opened._note << '\n';
    }
    return std::move(opened._services);
}

void CliRunStartupChecks() {
    // Static, so the alert registered here stays alive after this call returns.
    static CommandLineAlert alert;
    VtrSetAlertPanels(alert);
    StartupChecks();
}

void CliSkipStartupChecks() {
    StartupChecksForReading();
}
