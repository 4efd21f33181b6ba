// The fixture of the tests of the displays' Linux EDID: the tool under test serves requests as root
// with a fake tree of connectors, firmware directory and kernel command line below its test root.
#pragma once

#include "FakeDisplays.h"
#include "InstallFixture.h"

#include <optional>

class EdidFixture : public ServedRequestFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    FakeDisplays& displays() { return *_displays; }

    // Installs `edid` as the display's firmware file, checking that the tool took it.
    static void installEdid(const std::string& edid, std::uint32_t vendor = kEdidVendor,
                            std::uint32_t product = kEdidProduct);
    // Tries the display's installed EDID, confirming it when `confirm` is set; `holdInput` keeps
    // standard input open without a confirmation.
    static ToolOutcome tryEdid(bool confirm, bool holdInput = false);
    static ToolOutcome applyInstalled();

private:
    std::optional<FakeDisplays> _displays;
};
