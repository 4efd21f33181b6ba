// The real window, offscreen, with the parts that work on the resolution list and the panels it
// opens: the table's rows and enable boxes, the preferences panel, and full screen on two screens.

#include "QtFullScreenWindow.h"
#include "QtTestPreview.h"
#include "Vantorix.h"
#include "WindowStart.h"
#include "ZylLocalizedString.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Looks up key in the localized strings and returns it as a QString, so expectations can compare
// it with widget texts.
QString L(std::string_view key) {
    return QString::fromStdString(ZylLocalizedString(key));
}

// Runs in a child process, like every test here, because the start-up checks run once per process.
// The model must have one row per resolution of the selected display, and column 1 must show the
// width as decimal text.
TEST(WindowTable, ShowsTheListAndItsEnableBoxReachesTheEntry) {
    InChild([] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        window.start();
        auto* table = qobject_cast<QTableView*>(window.outlet(VtrOutlet::_nsResTable));
        QAbstractItemModel& model = *table->model();
        Vantorix& display = *window.main->controller.display();
        ASSERT_GT(display.resolutionCount(), 0U);
        ASSERT_EQ(model.rowCount(), static_cast<int>(display.resolutionCount()));
        const DisplayResolution& first = *display.resolutionAt(0);
        EXPECT_EQ(model.data(model.index(0, 1)).toString().toStdString(),
                  std::to_string(first._width));
        // Column 0 holds the enable box: an enabled entry reads Checked, and its cell is user
        // checkable.
        EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole), Qt::Checked);
        EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);

        // Unchecking through the model writes straight into the entry, so the same
        // DisplayResolution now reads _disabled and the model reports Unchecked back.
        EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_TRUE(first._disabled);
        EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole), Qt::Unchecked);

        // A selected row enables edit and delete; Delete removes it.
        table->setFocus();
        // Selecting row 0 is what turns on the edit button. The count is taken afterwards so the
        // check can show that Delete removes exactly one entry.
        table->selectRow(0);
        EXPECT_TRUE(qobject_cast<QWidget*>(window.outlet(VtrOutlet::_nsResEdit))->isEnabled());
        const std::size_t before = display.resolutionCount();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(table, &press);
        QApplication::sendEvent(table, &release);
        QApplication::processEvents();
        EXPECT_EQ(display.resolutionCount(), before - 1);
    });
}

// Typed text may carry a unit and may exceed the range. On editingFinished, "600 Hz" becomes 511
// in the display's _vMax, and the field is rewritten with two decimals as "511.00".
TEST(WindowFields, ATypedRangeValueIsClampedWhenEditingFinishes) {
    InChild([] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        window.start();
        // The laptop panel's ranges may be edited.
        window.main->view.selectPopupItem(VtrOutlet::_nsDisplaySelect, 1);
        window.main->controller.dcNotifyDisplaySelect();
        auto* field = qobject_cast<QLineEdit*>(window.outlet(VtrOutlet::_nsFreqVMax));
        ASSERT_FALSE(field->isReadOnly());
        field->setText(QStringLiteral("600 Hz"));
        emit field->editingFinished();
        EXPECT_EQ(window.main->controller.display()->_range._vMax, 511.0F);
        EXPECT_EQ(field->text(), QStringLiteral("511.00"));
    });
}

// With automatic ranges on, the hint reads HintMonitorAuto. After OK with the disable box checked,
// it must read HintMonitorUntrusted, and the vertical maximum becomes writable.
TEST(WindowPreferences, OkWithoutAutomaticRangesMakesTheRangesEditable) {
    InChild([] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        window.start();
        auto* hint = qobject_cast<QLabel*>(window.outlet(VtrOutlet::_nsFreqHint));
        EXPECT_EQ(hint->text(), L("HintMonitorAuto"));
        QString title;
        // The timer is queued before trigger, because trigger runs the panel modally and returns
        // only once the panel is closed. The zero-delay timer fires inside that modal loop, while
        // the panel is the active modal widget.
        QTimer::singleShot(0, [&title] {
            auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(panel, nullptr);
            title = panel->windowTitle();
            panel->findChild<QCheckBox*>(QStringLiteral("_nsDisableAutoConfig"))->setChecked(true);
            panel->findChild<QPushButton*>(QStringLiteral("_nsOk"))->click();
        });
        qobject_cast<QAction*>(window.outlet(VtrOutlet::_MenuItemPreferences))->trigger();
        EXPECT_EQ(title, L("PrefTitle"));
        EXPECT_EQ(hint->text(), L("HintMonitorUntrusted"));
        EXPECT_FALSE(qobject_cast<QLineEdit*>(window.outlet(VtrOutlet::_nsFreqVMax))->isReadOnly());
    });
}

TEST(WindowTestScreens, ThePreviewAnimatesWhileAModalPanelIsOpen) {
    InChild([] {
        UsePreferencesIn(ScratchFolder(), true);
        WindowStart window;
        window.start();
        window.main->view.selectPopupItem(VtrOutlet::_nsTestDisplaySelect, 12); // walk, 20 Hz
        window.main->controller.testScreenTypeChange();
        auto* preview = qobject_cast<QtTestPreview*>(window.outlet(VtrOutlet::_testPreview));
        TestScreenView& view = preview->view(window.main->controller);
        window.main->view.selectTab(VtrOutlet::_nsTestScreenTab);
        preview->grab(); // painted, the pattern asks for its rate
        ASSERT_EQ(view.timerSpeed(), 20);
        int ticksWhileOpen = 0;
        // The outer timer fires once the panel is open and takes the tick count. The inner one
        // reads the count 500 ms later and rejects the panel, which lets trigger return. At 20 Hz
        // about 10 ticks fit in 500 ms, so the bound of 3 leaves room for a slow machine.
        QTimer::singleShot(0, [&view, &ticksWhileOpen] {
            const int before = view.timerCount();
            QTimer::singleShot(500, [&view, &ticksWhileOpen, before] {
                ticksWhileOpen = view.timerCount() - before;
                qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject();
            });
        });
        qobject_cast<QAction*>(window.outlet(VtrOutlet::_MenuItemPreferences))->trigger();
        EXPECT_GE(ticksWhileOpen, 3);
    });
}

// The config file describes two offscreen screens side by side. The full-screen test must open one
// window per screen, each covering its screen, and a key must close them all.
TEST(WindowTestScreens, FullScreenCoversBothScreensAndAKeyEndsIt) {
    InChild([] {
        const std::filesystem::path folder = ScratchFolder();
        const std::filesystem::path screens = folder / "screens.json";
        std::ofstream(screens)
            << R"({"screens": [)"
            << R"({"name": "left", "x": 0, "y": 0, "width": 1280, "height": 1024},)"
            << R"({"name": "right", "x": 1280, "y": 0, "width": 800, "height": 600}]})";
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
        UsePreferencesIn(folder, true);
        // QT_QPA_PLATFORM is set before WindowStart is built, because its QApplication member
        // reads the platform when it is constructed.
        WindowStart window;
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        window.start();
        qobject_cast<QPushButton*>(window.outlet(VtrOutlet::_nsTestShowButton))->click();
        QApplication::processEvents();
        std::vector<QtFullScreenWindow*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* full = dynamic_cast<QtFullScreenWindow*>(widget); full && full->isVisible()) {
                shown.push_back(full);
            }
        }
        ASSERT_EQ(shown.size(), 2U);
        // Sizes are compared as a set because the order of the top-level widgets is not fixed.
        // 1280 x 1024 and 800 x 600 are the two screens from the config.
        std::set<std::pair<int, int>> sizes;
        for (QtFullScreenWindow* full : shown) {
            sizes.insert({full->width(), full->height()});
            EXPECT_EQ(full->geometry(), full->screen()->geometry());
        }
        EXPECT_EQ(sizes, (std::set<std::pair<int, int>>{{1280, 1024}, {800, 600}}));
        EXPECT_TRUE(window.main->controller.isTestFullscreen());

        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QApplication::sendEvent(shown.front(), &key);
        QApplication::processEvents();
        // Windows freed with deleteLater go away only when deferred deletions are delivered, which
        // processEvents alone does not do here. Without this step, the loop below could still find
        // them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window.main->controller.isTestFullscreen());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            EXPECT_EQ(dynamic_cast<QtFullScreenWindow*>(widget), nullptr);
        }
    });
}

} // namespace
