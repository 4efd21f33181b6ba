// The message panels on QMessageBox: the texts by key, the icon of each kind, and the answer of a
// plain panel: the index of the button pressed, the first one being the default.

#include "QtAlert.h"
#include "WindowStart.h"

#include "ZylLocalizedString.h"

#include <QMessageBox>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Describes one panel and the answer given to it. expectedIndex is what Run must return for that
// answer.
struct PanelCase {
    VtrAlert::Kind kind;
    std::vector<std::string_view> buttons;
    Answer answer;
    int expectedIndex;
    QMessageBox::Icon expectedIcon;
};

void PrintTo(const PanelCase& panel, std::ostream* out) {
    *out << "kind " << static_cast<int>(panel.kind) << ", " << panel.buttons.size() << " buttons, "
         << (panel.answer == Answer::Default ? "default" : "escape");
}

class QtAlertTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(QtAlertTest, ShowsTheKeysTextsAndAnswersTheButtonPressed) {
    InChild([] {
        const PanelCase& panel = GetParam();
        UsePreferencesIn(ScratchFolder(), true);
        // argc is an int variable rather than a literal because QApplication keeps a reference to
        // it for its whole lifetime.
        int argc = 1;
        char name[] = "QtAlertTest";
        char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        PanelAnswerer answerer({panel.answer});
        QtAlert alert;
        const int answer =
            alert.Run(panel.kind, "MessageTitleConfirmation", "RemoveAllQuestion", panel.buttons);
        EXPECT_EQ(answer, panel.expectedIndex);
        ASSERT_EQ(answerer.seen.size(), 1U);
        EXPECT_EQ(answerer.seen[0].title.toStdString(),
                  ZylLocalizedString("MessageTitleConfirmation"));
        EXPECT_EQ(answerer.seen[0].message.toStdString(), ZylLocalizedString("RemoveAllQuestion"));
        EXPECT_EQ(answerer.seen[0].icon, panel.expectedIcon);
        QStringList texts;
        for (const std::string_view key : panel.buttons) {
            texts << QString::fromStdString(ZylLocalizedString(key));
        }
        QStringList shown = answerer.seen[0].buttons;
        // Both lists are sorted before comparison, so the buttons may appear on the panel in any
        // order; only their localized texts must match.
        shown.sort();
        texts.sort();
        EXPECT_EQ(shown, texts);
    });
}

using enum VtrAlert::Kind;

// With Escape, the two-button panel answers 1, while the one-button Critical panel still answers
// 0, its only button. A single-button Plain panel shows no icon, and the two-button ones show a
// question icon.
INSTANTIATE_TEST_SUITE_P(
    , QtAlertTest,
    ::testing::Values(
        PanelCase{Plain, {"Ok", "Cancel"}, Answer::Default, 0, QMessageBox::Question},
        PanelCase{Plain, {"Ok", "Cancel"}, Answer::Escape, 1, QMessageBox::Question},
        PanelCase{Plain, {"Accept", "Cancel"}, Answer::Default, 0, QMessageBox::Question},
        PanelCase{Plain, {"Ok"}, Answer::Default, 0, QMessageBox::NoIcon},
        PanelCase{Informational, {"OK"}, Answer::Default, 0, QMessageBox::Information},
        PanelCase{Critical, {"OK"}, Answer::Escape, 0, QMessageBox::Critical}));

} // namespace
