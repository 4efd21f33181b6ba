#include "CliDisplaySet.h"

#include "CliCommand.h"
#include "DisplayServicesChoice.h"
#include "StartupChecks.h"
#include "StoredDisplayServices.h"
#include "VtrAlert.h"
#include "ZylLocalizedString.h"

#include <iostream>
#include <string>

namespace {

class CommandLineAlert final : public VtrAlert {
public:
    int Run(Kind kind, std::string_view titleKey, std::string_view messageKey,
            std::span<const std::string_view> /*buttonKeys*/) override {
        if (kind == Kind::Critical) {
            std::cerr << "vantorix-cli: " << ZylLocalizedString(titleKey) << ": "
                      << ZylLocalizedString(messageKey) << '\n';
        }
        return 0; // the default button: accept, OK
    }
};

} // namespace

std::unique_ptr<DisplayServices> CliOpenDisplaySet(std::optional<std::string_view> option) {
    const std::optional<std::string> set = ChooseDisplaySet(option);
    if (!set) {
        throw CliError("reading real displays is not built yet: name a display set with "
                       "--displays FILE (or --displays sample)");
    }
    if (set->empty()) {
        throw CliError("the sample display set cannot be found among the resources");
    }
    std::string error;
    std::unique_ptr<StoredDisplayServices> services =
        StoredDisplayServices::Open(*set, VANTORIX_OVERRIDES_DIR, error);
    if (!services) {
        throw CliError(error); // it names the file
    }
    return services;
}

void CliRunStartupChecks() {
    static CommandLineAlert alert;
    VtrSetAlertPanels(alert);
    StartupChecks();
}

void CliSkipStartupChecks() {
    StartupChecksForReading();
}
