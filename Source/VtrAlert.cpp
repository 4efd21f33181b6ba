#include "VtrAlert.h"

#include "ZylLocalizedString.h"

#include <iostream>

namespace {

// Without a window system the panels become text on standard error, and the default button is
// taken: what a command-line front end wants.
class VtrTextAlert final : public VtrAlert {
public:
    int Run(Kind kind, std::string_view titleKey, std::string_view messageKey,
            std::span<const std::string_view> /*buttonKeys*/) override {
        std::cerr << (kind == Kind::Critical ? "Error: " : "") << ZylLocalizedString(titleKey)
                  << "\n"
                  << ZylLocalizedString(messageKey) << "\n";
        return 0;
    }
};

VtrAlert* gAlertPanels = nullptr;

} // namespace

void VtrSetAlertPanels(VtrAlert& alert) {
    gAlertPanels = &alert;
}

VtrAlert& VtrAlertPanels() {
    static VtrTextAlert textAlert;
    return gAlertPanels != nullptr ? *gAlertPanels : textAlert;
}
