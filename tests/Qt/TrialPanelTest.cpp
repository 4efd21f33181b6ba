// The trial's countdown panel, offscreen, run by the real trial against a stand-in tool that
// reports the settings applied and puts them back at the end of its input: the panel counts the
// seconds down, Escape reverts, and a panel then says the display went back. A picture of the
// countdown goes to the build folder.

#include "InstallCommand.h"
#include "QtAlert.h"
#include "QtTrialPanel.h"
#include "VtrTrial.h"
#include "WindowStart.h"
#include "ZylLocalizedString.h"
#include "ZylText.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

QString SecondsLeft(int seconds) {
    return QString::fromStdString(
        ZylTextFill(ZylLocalizedString("TrySecondsLeft"), {std::to_string(seconds)}));
}

TEST(TrialPanelTest, CountsDownTheSecondsAndEscapeReverts) {
    int argc = 1;
    std::array<char, 9> name = {"Vantorix"};
    std::array<char*, 2> argv = {name.data(), nullptr};
    QApplication application(argc, argv.data());
    QtAlert alerts;
    VtrSetAlertPanels(alerts);
    PanelAnswerer answerer;
    QtTrialPanel panel(nullptr);
    VtrTrial trial(panel);
    panel.setLogic(trial);
    trial.awakeFromNib();

    // What the panel shows, read as the user would see it; once the countdown has moved on by a
    // second, the picture, then Escape.
    QStringList shown;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!panel.dialog.isVisible()) {
            return;
        }
        const QString text = panel.message->text();
        if (shown.isEmpty() || shown.back() != text) {
            shown << text;
        }
        if (text == SecondsLeft(kTrialSeconds - 1)) {
            EXPECT_TRUE(panel.keep->isEnabled());
            const QString folder = QStringLiteral(VANTORIX_SCREENSHOTS);
            EXPECT_TRUE(QDir().mkpath(folder));
            EXPECT_TRUE(panel.dialog.grab().save(folder + QStringLiteral("/TrialPanel.png")));
            QTest::keyClick(&panel.dialog, Qt::Key_Escape);
            watcher.stop();
        }
    });
    watcher.start(10);

    EXPECT_FALSE(trial.tryNow(0x610, 0xa010));
    EXPECT_FALSE(panel.dialog.isVisible());
    EXPECT_TRUE(shown.contains(SecondsLeft(kTrialSeconds))) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains(SecondsLeft(kTrialSeconds - 1))) << shown.join('|').toStdString();
    ASSERT_EQ(answerer.seen.size(), 1U);
    EXPECT_EQ(answerer.seen[0].title.toStdString(), ZylLocalizedString("TryRevertedTitle"));
}

} // namespace
