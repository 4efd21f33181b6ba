// Every key the application looks up has an English text, and the German table has a text for
// every English key: a key without a text would show as the key itself.

#include "LookupRecorder.h"
#include "WindowStart.h"

#include "ZylResourcePath.h"
#include "ZylStringsTable.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

ZylStringsTable table(std::string_view language) {
    return ZylStringsTable::ReadFile(
        ZylResourcePathString(std::string(language) + ".lproj/Localizable.strings"));
}

// Starts the window, shows every display, and sends every command that shows a panel or opens a
// document; writes the keys looked up into `record`, one a line.
void runThroughTheWindow(const fs::path& record) {
    UsePreferencesIn(record.parent_path(), false);
    WindowStart window;
    PanelAnswerer panels; // the disclaimer first, then every command's panel
    window.start();
    auto* popup = qobject_cast<QComboBox*>(window.outlet(VtrOutlet::_nsDisplaySelect));
    for (int display = 0; display < popup->count(); ++display) {
        popup->setCurrentIndex(display);
        emit popup->activated(display);
        window.main->controller.timerPing();
    }
    popup->setCurrentIndex(0);
    emit popup->activated(0);
    for (QMenu* menu : window.main->window.findChildren<QMenu*>()) {
        emit menu->aboutToShow();
    }
    for (const VtrOutlet command :
         {VtrOutlet::_nsInstall, VtrOutlet::_nsRemove, VtrOutlet::_MenuRemoveAll,
          VtrOutlet::_MenuHelpHelp, VtrOutlet::_MenuHelpOnline, VtrOutlet::_MenuHelpFeedback,
          VtrOutlet::_MenuHelpLicense, VtrOutlet::_MenuAbout}) {
        auto* action = qobject_cast<QAction*>(window.outlet(command));
        action->setEnabled(true);
        action->trigger();
    }
    std::ofstream out(record);
    for (const std::string& key : LookedUpKeys()) {
        out << key << '\n';
    }
}

TEST(LocalizedKeysTest, EveryKeyLookedUpHasAnEnglishText) {
    const fs::path record = ScratchFolder() / "keys";
    InChild([&] { runThroughTheWindow(record); });
    std::ifstream in(record);
    const ZylStringsTable english = table("en");
    int keys = 0;
    for (std::string key; std::getline(in, key); ++keys) {
        EXPECT_NE(english.Find(key), nullptr) << "no English text for \"" << key << "\"";
    }
    // The window's start, its displays and its panels look up a good hundred keys.
    EXPECT_GT(keys, 100);
}

TEST(LocalizedKeysTest, TheGermanTableHasATextForEveryEnglishKey) {
    const ZylStringsTable english = table("en");
    const ZylStringsTable german = table("de");
    ASSERT_FALSE(english.All().empty());
    for (const auto& [key, text] : english.All()) {
        EXPECT_NE(german.Find(key), nullptr) << "no German text for \"" << key << "\"";
    }
    for (const auto& [key, text] : german.All()) {
        EXPECT_NE(english.Find(key), nullptr)
            << "a German text for the unknown key \"" << key << "\"";
    }
}

} // namespace
