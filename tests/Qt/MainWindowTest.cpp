// The real main window, offscreen, on the sample display set: its controls are where the
// controller looks for them, every command reaches its action, and closing or quitting ends the
// application with its preferences written.

#include "WindowStart.h"

#include "QtWindowCommands.h"
#include "VtrOutlet.h"
#include "ZylBundle.h"
#include "ZylLocalizedString.h"
#include "ZylResourcePath.h"
#include "ZylStringsTable.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// The kind of control each outlet must be, for the outlets that no naming rule below covers.
struct OutletKind {
    // find_if returns the first match, so a second entry for the same outlet would never be read.
    VtrOutlet outlet;
    // Passed to QObject::inherits, so a control whose class derives from the one named here also
    // passes.
    const char* className;
};

// std::array deduces its length from these initializers, so an outlet can be added or removed
// without changing a count. expectedKind checks this table before any other rule, so an entry here
// overrides the tab and name-suffix rules.
constexpr std::array kOutletKinds = {
    OutletKind{VtrOutlet::_nsDisplaySelect, "QComboBox"},
    OutletKind{VtrOutlet::_nsDisplayIcon, "QLabel"},
    OutletKind{VtrOutlet::_nsTabs, "QTabWidget"},
    OutletKind{VtrOutlet::_nsName, "QLabel"},
    OutletKind{VtrOutlet::_nsManufacturer, "QLabel"},
    OutletKind{VtrOutlet::_nsProduct, "QLabel"},
    OutletKind{VtrOutlet::_nsFreqHint, "QLabel"},
    OutletKind{VtrOutlet::_nsFreqVMin, "QLineEdit"},
    OutletKind{VtrOutlet::_nsFreqVMax, "QLineEdit"},
    OutletKind{VtrOutlet::_nsFreqHMin, "QLineEdit"},
    OutletKind{VtrOutlet::_nsFreqHMax, "QLineEdit"},
    OutletKind{VtrOutlet::_nsFreqPMax, "QLineEdit"},
    OutletKind{VtrOutlet::_nsFreqVDefault, "QLineEdit"},
    OutletKind{VtrOutlet::_nsResRatio4, "QLineEdit"},
    OutletKind{VtrOutlet::_nsResRatio3, "QLineEdit"},
    OutletKind{VtrOutlet::_nsAspectText, "QLabel"},
    OutletKind{VtrOutlet::_nsResTable, "QTableView"},
    OutletKind{VtrOutlet::_nsResAdd, "QPushButton"},
    OutletKind{VtrOutlet::_nsResDel, "QPushButton"},
    OutletKind{VtrOutlet::_nsResEdit, "QPushButton"},
    OutletKind{VtrOutlet::_nsKeepSystemRadio, "QGroupBox"},
    OutletKind{VtrOutlet::_nsKeepSystemRadio0, "QRadioButton"},
    OutletKind{VtrOutlet::_nsKeepSystemRadio1, "QRadioButton"},
    OutletKind{VtrOutlet::_nsKeepSystemRadio2, "QRadioButton"},
    OutletKind{VtrOutlet::_nsResInstall, "QPushButton"},
    OutletKind{VtrOutlet::_nsResRemove, "QPushButton"},
    OutletKind{VtrOutlet::_nsHintInstall, "QLabel"},
    OutletKind{VtrOutlet::_nsHintUninstall, "QLabel"},
    OutletKind{VtrOutlet::_nsHintManualUninstall, "QLabel"},
    OutletKind{VtrOutlet::_nsFilePath, "QLabel"},
    OutletKind{VtrOutlet::_nsLinuxEdid, "QLabel"},
    OutletKind{VtrOutlet::_cardName, "QLabel"},
    OutletKind{VtrOutlet::_cardMemory, "QLabel"},
    OutletKind{VtrOutlet::_cardVersion, "QLabel"},
    OutletKind{VtrOutlet::_cardSlot, "QLabel"},
    OutletKind{VtrOutlet::_cardBus, "QLabel"},
    OutletKind{VtrOutlet::_currentRes, "QLabel"},
    OutletKind{VtrOutlet::_currentFreqP, "QLabel"},
    OutletKind{VtrOutlet::_currentFreqH, "QLabel"},
    OutletKind{VtrOutlet::_currentFreqV, "QLabel"},
    OutletKind{VtrOutlet::_nsCardResEdit, "QPushButton"},
    OutletKind{VtrOutlet::_nsTestDisplaySelect, "QComboBox"},
    OutletKind{VtrOutlet::_nsTestShowButton, "QPushButton"},
    OutletKind{VtrOutlet::_testPreview, "QtTestPreview"},
    OutletKind{VtrOutlet::_MenuFile, "QMenu"},
    OutletKind{VtrOutlet::_MenuEdit, "QMenu"},
    OutletKind{VtrOutlet::_MenuWindow, "QMenu"},
    OutletKind{VtrOutlet::_MenuResolutions, "QMenu"},
    OutletKind{VtrOutlet::_MenuHelp, "QMenu"},
};

// For these tab pages, expectedKind expects a plain QWidget. The first test also requires each of
// them to be a page of the _nsTabs widget.
constexpr std::array kTabs = {VtrOutlet::_nsMonitorTab, VtrOutlet::_nsResolutionsTab,
                              VtrOutlet::_nsInstallTab, VtrOutlet::_nsCardTab,
                              VtrOutlet::_nsTestScreenTab};

// The kind an outlet must be: by the table, a tab page, a label ("...Label", "...Unit"), or else a
// menu item.
std::string expectedKind(VtrOutlet outlet) {
    // The rules are tried in order: the table, then the tab pages, then the name suffix, and
    // finally QAction for anything left.
    const auto found = std::find_if(kOutletKinds.begin(), kOutletKinds.end(),
                                    [&](const OutletKind& kind) { return kind.outlet == outlet; });
    if (found != kOutletKinds.end()) {
        return found->className;
    }
    if (std::find(kTabs.begin(), kTabs.end(), outlet) != kTabs.end()) {
        return "QWidget";
    }
    // The suffix rule uses the name that VtrOutletName returns. For example, a name ending in
    // "Unit" gives QLabel, and a name ending in neither suffix falls through to QAction.
    const std::string_view name = VtrOutletName(outlet);
    if (name.ends_with("Label") || name.ends_with("Unit")) {
        return "QLabel";
    }
    // This covers every outlet that no rule above caught, such as the menu items that the other
    // tests cast to QAction.
    return "QAction";
}

// The bundle identifier with ".plist" appended, inside the given folder. The two tests at the end
// look for this file after the application has ended.
fs::path preferencesFile(const fs::path& folder) {
    return folder / (std::string(kVtrBundleIdentifier) + ".plist");
}

// No start() is called, so the controls are checked as construction alone leaves them. Each one
// must exist, carry its outlet name as its objectName, and inherit its expected class.
TEST(MainWindowTest, EveryOutletIsAControlOfItsKind) {
    InChild([] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        auto* tabs = qobject_cast<QTabWidget*>(window.outlet(VtrOutlet::_nsTabs));
        for (std::size_t index = 0; index < kVtrOutletNames.size(); ++index) {
            // The cast counts on the enum values running 0, 1, 2, … in the same order as
            // kVtrOutletNames, which also sets how many outlets are walked.
            const auto outlet = static_cast<VtrOutlet>(index);
            QObject* control = window.outlet(outlet);
            ASSERT_NE(control, nullptr) << kVtrOutletNames[index];
            EXPECT_EQ(control->objectName().toStdString(), kVtrOutletNames[index]);
            EXPECT_TRUE(control->inherits(expectedKind(outlet).c_str()))
                << kVtrOutletNames[index] << " is a " << control->metaObject()->className();
        }
        // indexOf gives -1 for a widget that is not one of its pages, so "at least 0" requires
        // each tab outlet to sit inside the tab widget.
        for (const VtrOutlet tab : kTabs) {
            EXPECT_GE(tabs->indexOf(qobject_cast<QWidget*>(window.outlet(tab))), 0)
                << VtrOutletName(tab);
        }
    });
}

// Each display is chosen by setting the index and then emitting activated by hand, because
// QComboBox emits activated only for a user's choice and not for setCurrentIndex.
TEST(MainWindowTest, ShowsTheSelectedDisplayAndFollowsThePopup) {
    InChild([] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        window.start();
        auto* popup = qobject_cast<QComboBox*>(window.outlet(VtrOutlet::_nsDisplaySelect));
        auto* name = qobject_cast<QLabel*>(window.outlet(VtrOutlet::_nsName));
        ASSERT_EQ(popup->count(), window.table->displayCount());
        // The walk runs from the last display to the first, so it ends on display 0. The read-only
        // and hint checks after the loop therefore see the first display.
        for (int display = popup->count() - 1; display >= 0; --display) {
            popup->setCurrentIndex(display);
            emit popup->activated(display);
            EXPECT_EQ(name->text().toStdString(),
                      DisplayTable::displayName(window.table->configurationAt(display)));
            EXPECT_EQ(popup->itemText(display).toStdString(),
                      window.table->displayMenuTitle(display));
        }
        // The first display's ranges come from its trusted EDID: read-only, and the hint in the
        // palette's own text colour rather than red.
        auto* vMin = qobject_cast<QLineEdit*>(window.outlet(VtrOutlet::_nsFreqVMin));
        auto* hint = qobject_cast<QLabel*>(window.outlet(VtrOutlet::_nsFreqHint));
        EXPECT_TRUE(vMin->isReadOnly());
        EXPECT_FALSE(vMin->hasFrame());
        // The hint is compared with the application palette's colour for that label rather than
        // with a fixed colour, so the check holds under any style.
        EXPECT_EQ(hint->palette().color(QPalette::WindowText),
                  QApplication::palette(hint).color(QPalette::WindowText));
    });
}

// Choosing the unknown display must show the unsupported hint in red and leave both a range field
// and a ratio field read-only.
TEST(MainWindowTest, AnUnusableDisplayShowsItsHintInRed) {
    InChild([] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        window.start();
        auto* popup = qobject_cast<QComboBox*>(window.outlet(VtrOutlet::_nsDisplaySelect));
        // The sample set's last display is the unknown one, which is never editable.
        const int unknown = popup->count() - 1;
        popup->setCurrentIndex(unknown);
        emit popup->activated(unknown);
        auto* hint = qobject_cast<QLabel*>(window.outlet(VtrOutlet::_nsFreqHint));
        // The expected text comes from ZylLocalizedString under the same key, so the check holds
        // whatever language the strings table holds.
        EXPECT_EQ(hint->text().toStdString(), ZylLocalizedString("HintMonitorUnsupported"));
        EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(Qt::red));
        for (const VtrOutlet field : {VtrOutlet::_nsFreqVMin, VtrOutlet::_nsResRatio4}) {
            EXPECT_TRUE(qobject_cast<QLineEdit*>(window.outlet(field))->isReadOnly());
        }
    });
}

TEST(MainWindowTest, SpeaksGermanWhereTheLocaleIsGerman) {
    InChild([] {
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", "de_DE.UTF-8", 1);
        // LC_ALL and LC_MESSAGES take precedence over LANG in POSIX message-locale lookup, so both
        // are cleared before LANG is set. All three are changed before the window is built.
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        window.start();
        // The expected German comes straight from the de.lproj strings file, not from
        // ZylLocalizedString, so the checks fail if the window shows any other language.
        const ZylStringsTable german =
            ZylStringsTable::ReadFile(ZylResourcePathString("de.lproj/Localizable.strings"));
        auto* tabs = qobject_cast<QTabWidget*>(window.outlet(VtrOutlet::_nsTabs));
        const int resolutions =
            tabs->indexOf(qobject_cast<QWidget*>(window.outlet(VtrOutlet::_nsResolutionsTab)));
        // ASSERT ends the check here if the key is missing, before the dereference on the next
        // line.
        ASSERT_NE(german.Find("ResolutionsTab"), nullptr);
        EXPECT_EQ(tabs->tabText(resolutions).toStdString(), *german.Find("ResolutionsTab"));
        EXPECT_EQ(qobject_cast<QMenu*>(window.outlet(VtrOutlet::_MenuFile))->title().toStdString(),
                  *german.Find("MenuFile"));
    });
}

// --- Every command reaches its action ---

// What a command does that the test can see.
struct CommandCase {
    // ReachesItsAction accepts only a QAction or a QPushButton here; any other kind fails its
    // button assertion.
    VtrOutlet control;
    std::string_view opensPrefix;  // the start of what it hands to the opener, or empty
    std::string_view panelMessage; // the message key of the panel it shows, or empty
};

// gtest calls this to name each parameter in its output, so a failing case shows the outlet's name
// instead of the struct's raw bytes.
void PrintTo(const CommandCase& command, std::ostream* out) {
    *out << VtrOutletName(command.control);
}

class MainWindowCommandTest : public ::testing::TestWithParam<CommandCase> {};

// Every panel the command raises gets the Escape answer. Each non-empty expectation then requires
// exactly one opened location or exactly one panel.
TEST_P(MainWindowCommandTest, ReachesItsAction) {
    InChild([] {
        const CommandCase& command = GetParam();
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        window.start();
        PanelAnswerer panels({Answer::Escape});
        QObject* control = window.outlet(command.control);
        // Enabling is the controller's business, tested with it; here the command is sent.
        if (auto* action = qobject_cast<QAction*>(control)) {
            // QAction::trigger does nothing on a disabled action, and QAbstractButton::click does
            // nothing on a disabled button, so both are enabled first.
            action->setEnabled(true);
            action->trigger();
        } else {
            auto* button = qobject_cast<QPushButton*>(control);
            ASSERT_NE(button, nullptr);
            button->setEnabled(true);
            button->click();
        }
        if (!command.opensPrefix.empty()) {
            ASSERT_EQ(window.opened.size(), 1U);
            EXPECT_TRUE(window.opened.front().starts_with(command.opensPrefix))
                << window.opened.front();
        }
        if (!command.panelMessage.empty()) {
            ASSERT_EQ(panels.seen.size(), 1U);
            // The message is compared in its localized form, so the case names only the key.
            EXPECT_EQ(panels.seen.front().message.toStdString(),
                      ZylLocalizedString(command.panelMessage));
        }
    });
}

// The empty first argument gives the instantiation no name prefix. The help commands are checked
// by what they open and the rest by their panel's message key. The _nsResInstall/_nsInstall and
// _nsResRemove/_nsRemove pairs must each lead to the same panel.
INSTANTIATE_TEST_SUITE_P(
    , MainWindowCommandTest,
    ::testing::Values(CommandCase{VtrOutlet::_MenuHelpHelp, "/", ""},
                      CommandCase{VtrOutlet::_MenuHelpOnline, "https://", ""},
                      CommandCase{VtrOutlet::_MenuHelpFeedback, "mailto:", ""},
                      CommandCase{VtrOutlet::_MenuHelpLicense, "", "DisclaimerText"},
                      CommandCase{VtrOutlet::_MenuRemoveAll, "", "RemoveAllQuestion"},
                      CommandCase{VtrOutlet::_MenuAbout, "", "VtrAboutText"},
                      CommandCase{VtrOutlet::_nsResInstall, "", "InstallDone"},
                      CommandCase{VtrOutlet::_nsInstall, "", "InstallDone"},
                      CommandCase{VtrOutlet::_nsResRemove, "", "RemoveDone"},
                      CommandCase{VtrOutlet::_nsRemove, "", "RemoveDone"}));

// The edit actions must act on the focused field. After Select All and Cut, "16" is gone, and two
// Pastes give "1616", so the cut text stayed on the clipboard for both pastes.
TEST(MainWindowTest, TheEditCommandsActOnTheFieldBeingTypedInto) {
    InChild([] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        window.start();
        auto* field = qobject_cast<QLineEdit*>(window.outlet(VtrOutlet::_nsResRatio4));
        window.main->window.activateWindow();
        field->setFocus();
        // processEvents lets the activation and the focus change take effect before the focus is
        // checked.
        QApplication::processEvents();
        // This is an ASSERT because every edit action below acts on whichever widget holds focus.
        ASSERT_EQ(QApplication::focusWidget(), field);
        field->setText(QStringLiteral("16"));
        qobject_cast<QAction*>(window.outlet(VtrOutlet::_MenuSelectAll))->trigger();
        EXPECT_EQ(field->selectedText(), QStringLiteral("16"));
        qobject_cast<QAction*>(window.outlet(VtrOutlet::_MenuCut))->trigger();
        EXPECT_EQ(field->text(), QString());
        qobject_cast<QAction*>(window.outlet(VtrOutlet::_MenuPaste))->trigger();
        qobject_cast<QAction*>(window.outlet(VtrOutlet::_MenuPaste))->trigger();
        EXPECT_EQ(field->text(), QStringLiteral("1616"));
    });
}

// Only the assigned shortcuts are compared, with no start() call. QKeySequence equality compares
// the key combinations themselves.
TEST(MainWindowTest, TheDesktopsKeysReachTheirMenuItems) {
    InChild([] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        const std::array<std::pair<VtrOutlet, QKeySequence>, 4> keys = {{
            {VtrOutlet::_MenuQuit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
            {VtrOutlet::_MenuClose, QKeySequence(Qt::CTRL | Qt::Key_W)},
            {VtrOutlet::_MenuHelpHelp, QKeySequence(Qt::Key_F1)},
            {VtrOutlet::_MenuItemPreferences, QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        }};
        for (const auto& [item, key] : keys) {
            EXPECT_EQ(qobject_cast<QAction*>(window.outlet(item))->shortcut(), key)
                << VtrOutletName(item);
        }
    });
}

TEST(MainWindowTest, EveryMenuButtonAndTabHasAMnemonic) {
    InChild([] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        window.start();
        // "&&" is an escaped literal ampersand, so it is removed before looking for a single "&"
        // that marks a mnemonic. For example, "Save && Quit" has no mnemonic while "&Save" has
        // one. The QString parameter is a copy, so remove leaves the caller's text as it was.
        auto hasMnemonic = [](QString text) {
            return text.remove(QStringLiteral("&&")).contains(QLatin1Char('&'));
        };
        for (QAction* item : window.main->window.menuBar()->actions()) {
            EXPECT_TRUE(hasMnemonic(item->text())) << item->text().toStdString();
            // Each menu-bar entry is expected to carry a menu. Separators are exempt because they
            // have no text.
            for (QAction* entry : item->menu()->actions()) {
                EXPECT_TRUE(entry->isSeparator() || hasMnemonic(entry->text()))
                    << entry->text().toStdString();
            }
        }
        // The panels' OK and Cancel answer Return and Escape instead.
        for (QPushButton* button : window.main->window.findChildren<QPushButton*>()) {
            // findChildren also returns buttons inside panels parented to the main window, so only
            // buttons whose top-level window is the main window itself are checked.
            if (button->window() == &window.main->window) {
                EXPECT_TRUE(hasMnemonic(button->text())) << button->objectName().toStdString();
            }
        }
        auto* tabs = qobject_cast<QTabWidget*>(window.outlet(VtrOutlet::_nsTabs));
        for (int tab = 0; tab < tabs->count(); ++tab) {
            EXPECT_TRUE(hasMnemonic(tabs->tabText(tab))) << tabs->tabText(tab).toStdString();
        }
    });
}

TEST(MainWindowTest, EveryControlHasANameForAScreenReader) {
    InChild([] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        window.start();
        QList<QWidget*> controls;
        for (QWidget* widget : window.main->window.findChildren<QWidget*>()) {
            if (widget->inherits("QLineEdit") || widget->inherits("QComboBox") ||
                widget->inherits("QAbstractButton") || widget->inherits("QAbstractItemView") ||
                widget->inherits("QtTestPreview") ||
                widget == window.outlet(VtrOutlet::_nsDisplayIcon)) {
                controls << widget;
            }
        }
        // More than 20 controls must be collected, so the check cannot pass by the filter matching
        // nothing.
        ASSERT_GT(controls.size(), 20);
        for (QWidget* control : controls) {
            if (control->objectName().isEmpty() ||
                control->objectName().startsWith(QLatin1String("qt_"))) {
                continue; // the parts Qt adds inside its own widgets
            }
            // Every named control must give Qt's accessibility layer a non-empty Name.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
                << control->metaObject()->className() << " " << control->objectName().toStdString();
        }
    });
}

// --- The end of the application ---

TEST(MainWindowTest, ClosingTheWindowWritesThePreferencesAndExitsWithZero) {
    // EXPECT_EXIT runs its statement in a child process. The folder is therefore made out here,
    // where the parent can look for the preferences file after the child has exited.
    const fs::path folder = ScratchFolder();
    EXPECT_EXIT(
        {
            UsePreferencesIn(folder, false);
            WindowStart window;
            PanelAnswerer disclaimer;
            window.start();
            QTimer::singleShot(0, [&] {
                // The close is triggered from a zero-delay timer, so it runs only after
                // QApplication::exec has started the event loop.
                qobject_cast<QAction*>(window.outlet(VtrOutlet::_MenuClose))->trigger();
            });
            QApplication::exec();
            std::_Exit(3); // the window closed without ending the application
        },
        ::testing::ExitedWithCode(0), "");
    // The disclaimer accepted at this start was written out when the window closed.
    EXPECT_TRUE(fs::exists(preferencesFile(folder)));
}

// Here exec's own return value goes to _Exit, so status 0 requires the event loop itself to return
// 0 after Quit.
TEST(MainWindowTest, QuittingWritesThePreferencesAndExitsWithZero) {
    const fs::path folder = ScratchFolder();
    EXPECT_EXIT(
        {
            UsePreferencesIn(folder, false);
            WindowStart window;
            PanelAnswerer disclaimer;
            window.start();
            QTimer::singleShot(
                0, [&] { qobject_cast<QAction*>(window.outlet(VtrOutlet::_MenuQuit))->trigger(); });
            std::_Exit(QApplication::exec());
        },
        ::testing::ExitedWithCode(0), "");
    // _Exit runs no destructors, not even the window's, so this file must have been written by the
    // time exec returned.
    EXPECT_TRUE(fs::exists(preferencesFile(folder)));
}

} // namespace
