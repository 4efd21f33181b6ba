// The install tab's buttons with the real privileged tool: installing writes the selected
// display's override file into the test build's overrides directory, removing takes it away, and
// each tells its outcome in a panel.

#include "WindowStart.h"

#include "OverrideFilePath.h"
#include "ZylLocalizedString.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(WindowInstallTest, InstallsAndRemovesTheSelectedDisplaysOverride) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the real tool asks for administrator rights unless the tests run as root";
    }
    fs::remove_all(WINDOW_TEST_OVERRIDES);
    InChild([] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window(WINDOW_TEST_OVERRIDES);
        window.start();
        PanelAnswerer panels;
        Vantorix* display = window.main->controller.display();
        ASSERT_NE(display, nullptr);
        const fs::path file =
            OverrideFilePath(WINDOW_TEST_OVERRIDES, display->_vendorId, display->_productId);
        auto* install = qobject_cast<QPushButton*>(window.outlet(VtrOutlet::_nsResInstall));
        auto* remove = qobject_cast<QPushButton*>(window.outlet(VtrOutlet::_nsResRemove));
        ASSERT_TRUE(install->isEnabled());
        EXPECT_FALSE(remove->isEnabled()); // nothing is installed yet

        install->click();
        ASSERT_EQ(panels.seen.size(), 1U);
        EXPECT_EQ(panels.seen[0].message.toStdString(), ZylLocalizedString("InstallDone"));
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        ASSERT_TRUE(remove->isEnabled());

        remove->click();
        ASSERT_EQ(panels.seen.size(), 2U);
        EXPECT_EQ(panels.seen[1].message.toStdString(), ZylLocalizedString("RemoveDone"));
        EXPECT_FALSE(fs::exists(file)) << file;
        EXPECT_FALSE(remove->isEnabled());
    });
}

} // namespace
