// The application's message panels on QMessageBox: a plain panel answers the button pressed, its
// first button the default; the informational and critical panels carry their kind's icon. The
// title is the panel's headline, the message its explanation below.
#pragma once

#include "VtrAlert.h"

class QtAlert final : public VtrAlert {
public:
    int Run(Kind kind, std::string_view titleKey, std::string_view messageKey,
            std::span<const std::string_view> buttonKeys) override;
};
