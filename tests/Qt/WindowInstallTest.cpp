// The install tab's buttons with the real privileged tool: installing writes the selected
// display's override file into the test build's overrides directory, removing takes it away, and
// each tells its outcome in a panel.

#include "WindowStart.h"

#include "DisplayResolution.h"
#include "InstallNames.h"
#include "OverrideFilePath.h"
#include "ZylCFArray.h"
#include "ZylCFData.h"
#include "ZylCFNumber.h"
#include "ZylLocalizedString.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs session in a child process with the started window of the test build, whose tool writes
// below WINDOW_TEST_OVERRIDES (emptied first), and panels that answer OK, not Try Now, after an
// install.
void InWindow(const std::function<void(WindowStart&, PanelAnswerer&)>& session) {
    fs::remove_all(WINDOW_TEST_OVERRIDES);
    InChild([&session] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window(WINDOW_TEST_OVERRIDES);
        window.start();
        PanelAnswerer panels({Answer::Escape});
        session(window, panels);
    });
}

TEST(WindowInstallTest, InstallsAndRemovesTheSelectedDisplaysOverride) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the real tool asks for administrator rights unless the tests run as root";
    }
    InWindow([](WindowStart& window, PanelAnswerer& panels) {
        Vantorix* display = window.main->controller.display();
        ASSERT_NE(display, nullptr);
        const fs::path file =
            OverrideFilePath(WINDOW_TEST_OVERRIDES, display->_vendorId, display->_productId);
        const fs::path firmware = fs::path(WINDOW_TEST_FIRMWARE) /
                                  firmwareFileName(display->_vendorId, display->_productId);
        auto* install = qobject_cast<QPushButton*>(window.outlet(VtrOutlet::_nsResInstall));
        auto* remove = qobject_cast<QPushButton*>(window.outlet(VtrOutlet::_nsResRemove));
        ASSERT_TRUE(install->isEnabled());
        EXPECT_FALSE(remove->isEnabled()); // nothing is installed yet

        install->click();
        ASSERT_EQ(panels.seen.size(), 1U);
        EXPECT_EQ(panels.seen[0].message.toStdString(), ZylLocalizedString("InstallDone"));
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_TRUE(fs::is_regular_file(firmware)) << firmware;
        ASSERT_TRUE(remove->isEnabled());

        remove->click();
        ASSERT_EQ(panels.seen.size(), 2U);
        EXPECT_EQ(panels.seen[1].message.toStdString(), ZylLocalizedString("RemoveDone"));
        EXPECT_FALSE(fs::exists(file)) << file;
        EXPECT_FALSE(fs::exists(firmware)) << firmware;
        EXPECT_FALSE(remove->isEnabled());
    });
}

// A user's whole edit: a new vertical maximum typed into its field, a resolution added through the
// detail editor, and the override installed; the installed file holds both.
TEST(WindowInstallTest, ATypedRangeAndAnAddedResolutionReachTheInstalledFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the real tool asks for administrator rights unless the tests run as root";
    }
    InWindow([](WindowStart& window, PanelAnswerer& panels) {
        // The laptop panel, whose ranges may be edited.
        window.main->view.selectPopupItem(VtrOutlet::_nsDisplaySelect, 1);
        window.main->controller.dcNotifyDisplaySelect();
        Vantorix& display = *window.main->controller.display();

        auto* vMax = qobject_cast<QLineEdit*>(window.outlet(VtrOutlet::_nsFreqVMax));
        vMax->setText(QStringLiteral("75"));
        emit vMax->editingFinished();

        // The editor, run modally, gets a size typed and Done.
        QTimer::singleShot(0, [] {
            auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(panel, nullptr);
            for (const auto& [name, value] : {std::pair{"_nsHAct", "1152"}, {"_nsVAct", "864"}}) {
                auto* field = panel->findChild<QLineEdit*>(QLatin1String(name));
                field->setText(QLatin1String(value));
                emit field->editingFinished();
            }
            panel->findChild<QPushButton*>(QStringLiteral("_nsDone"))->click();
        });
        qobject_cast<QPushButton*>(window.outlet(VtrOutlet::_nsResAdd))->click();

        qobject_cast<QPushButton*>(window.outlet(VtrOutlet::_nsResInstall))->click();
        ASSERT_EQ(panels.seen.size(), 1U);
        EXPECT_EQ(panels.seen[0].message.toStdString(), ZylLocalizedString("InstallDone"));

        const ZylCFDictionary file = ZylCFDictionary::FromXml(ZylCFData::ReadFile(
            OverrideFilePath(WINDOW_TEST_OVERRIDES, display._vendorId, display._productId)));
        const ZylCFDictionary appData = file.Get("UiAppData");
        EXPECT_EQ(ZylCFNumber::GetDouble(appData.Get("UiRangeVMax")), 75.0);
        const ZylCFArray records = appData.Get("UiResolutionData");
        bool added = false;
        for (std::size_t i = 0; i < records.Count(); ++i) {
            DisplayResolution::Record record{};
            ZylCFData(records.ValueAt(i)).CopyOut(record.data(), record.size());
            const auto entry = DisplayResolution::fromRecord(display._range, record);
            added = added || (entry && entry->_width == 1152 && entry->_height == 864);
        }
        EXPECT_TRUE(added) << "no record of the added 1152 x 864";
    });
}

} // namespace
