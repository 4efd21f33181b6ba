// The modal message panels of the application, as the controllers see them: a kind, a title, a
// message and buttons, all given as keys of the string table. The view layer shows them; tests
// answer them from a script.
#pragma once

#include <span>
#include <string_view>

class VtrAlert {
public:
    enum class Kind { Plain, Informational, Critical };

    virtual ~VtrAlert() = default;

    // Shows the panel and waits; answers the index of the button pressed (0 is the default). A
    // message that is no key of the string table is shown as it stands.
    virtual int Run(Kind kind, std::string_view titleKey, std::string_view messageKey,
                    std::span<const std::string_view> buttonKeys) = 0;
};

// The panels of the process, set once by the front end before the start-up checks run.
void VtrSetAlertPanels(VtrAlert& alert);
VtrAlert& VtrAlertPanels();
