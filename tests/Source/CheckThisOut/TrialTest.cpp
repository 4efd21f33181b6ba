// "Try now" through a fake countdown panel, against stand-in tools that play the privileged
// tool's part of a trial: report the settings applied with one byte, then keep them on one byte
// of input or put them back at the input's end; or fail, or put them back by themselves.

#include "InstallCommand.h"
#include "VtrTrial.h"
#include "WindowFixture.h"
#include "ZylText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <vector>

using namespace window_fixture;

namespace {

constexpr std::uint32_t kVendor = 0x4dd9;
constexpr std::uint32_t kProduct = 0x571;
// Guards against a stand-in that never reports; no test comes near it.
constexpr int kReportWaitMilliseconds = 20000;

// The trial's part of the privileged tool: takes the request, reports "applied", and keeps the
// settings (status 0) when a byte arrives, puts them back (kStatusNotKept) at the input's end.
const std::string kConfirmingTool = "/usr/bin/head -c 48 > /dev/null\n"
                                    "printf A\n"
                                    "answer=$(/usr/bin/head -c 1 | /usr/bin/od -An -tx1)\n"
                                    "[ -n \"$answer\" ] && exit 0\n"
                                    "exit 5\n";

class TrialTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(records());
        fs::create_directories(records());
        VtrSetAlertPanels(panels);
        trial.awakeFromNib();
    }

    static void LayOutTool(const std::string& body) {
        const fs::path tool = resources() / "Install";
        std::ofstream(tool) << "#!/bin/sh\n" << body;
        fs::permissions(tool, fs::perms::owner_all);
    }

    // Waits for the tool's next report and hands it to the trial, as the panel's watch does.
    void DeliverReport() {
        ASSERT_GE(view.watched, 0) << "the panel watches nothing";
        pollfd tool{view.watched, POLLIN, 0};
        int ready = 0;
        do {
            ready = ::poll(&tool, 1, kReportWaitMilliseconds);
        } while (ready < 0 && errno == EINTR);
        ASSERT_EQ(ready, 1) << "the tool did not report";
        trial.toolReported();
    }
    // Hands every report to the trial until the panel closes.
    void DeliverUntilClosed() {
        while (view.shown && !::testing::Test::HasFatalFailure()) {
            DeliverReport();
        }
    }

    [[nodiscard]] std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const std::string& line : view.log) {
            if (line.rfind("message ", 0) == 0) {
                messages.push_back(line.substr(8));
            }
        }
        return messages;
    }

    static std::string SecondsLeft(int seconds) {
        return ZylTextFill(L("TrySecondsLeft"), {std::to_string(seconds)});
    }

    std::vector<std::string> alerts;
    ScriptedPanels panels{alerts};
    FakeTrialView view;
    VtrTrial trial{view};
};

TEST_F(TrialTest, KeepAfterTheToolAppliedKeepsAndTellsNothingMore) {
    LayOutTool(kConfirmingTool);
    view.whileShown = [this] {
        DeliverReport();
        trial.keep();
        DeliverUntilClosed();
    };
    EXPECT_TRUE(trial.tryNow(kVendor, kProduct));
    EXPECT_EQ(alerts, std::vector<std::string>{});
    EXPECT_EQ(Messages(), (std::vector<std::string>{L("TryApplying"), SecondsLeft(kTrialSeconds)}));
    // Revert only while the tool applies; both once it has; neither after the choice.
    EXPECT_EQ(std::vector<std::string>(view.log.begin() + 1, view.log.end()),
              (std::vector<std::string>{"message " + L("TryApplying"), "buttons revert", "watch",
                                        "shown", "message " + SecondsLeft(kTrialSeconds),
                                        "buttons keep revert", "countdown", "buttons", "closed"}));
}

TEST_F(TrialTest, CountdownFromFifteenToZeroThenTheToolPutsEverythingBack) {
    LayOutTool(kConfirmingTool);
    view.whileShown = [this] {
        DeliverReport();
        for (int second = 0; second < kTrialSeconds; ++second) {
            trial.tick();
        }
        trial.tick(); // a tick after the end changes nothing
        trial.keep(); // too late to keep
        DeliverUntilClosed();
    };
    EXPECT_FALSE(trial.tryNow(kVendor, kProduct));
    std::vector<std::string> expected = {L("TryApplying")};
    for (int seconds = kTrialSeconds; seconds >= 0; --seconds) {
        expected.push_back(SecondsLeft(seconds));
    }
    expected.push_back(L("TryGoingBack"));
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(alerts, std::vector<std::string>{"[panel 1 TryRevertedTitle TryReverted OK]"});
}

// How the trial ends when the user reverts, or the tool puts the settings back or fails by itself.
struct EndCase {
    const char* name;
    std::string tool;
    bool revert; // the user reverts once the tool has applied
    std::string alert;
};

class TrialEndTest : public TrialTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TrialEndTest, PanelClosesAndAPanelTellsWhatHappened) {
    LayOutTool(GetParam().tool);
    view.whileShown = [this] {
        if (GetParam().revert) {
            DeliverReport();
            trial.revert();
        }
        DeliverUntilClosed();
    };
    EXPECT_FALSE(trial.tryNow(kVendor, kProduct));
    EXPECT_EQ(view.log.back(), "closed");
    EXPECT_EQ(alerts, std::vector<std::string>{GetParam().alert});
}

INSTANTIATE_TEST_SUITE_P(
    , TrialEndTest,
    ::testing::Values(
        EndCase{"UserReverts", kConfirmingTool, true, "[panel 1 TryRevertedTitle TryReverted OK]"},
        EndCase{"ToolPutsBackByItself", "/usr/bin/head -c 48 > /dev/null\nprintf A\nexit 5\n",
                false, "[panel 1 TryRevertedTitle TryReverted OK]"},
        EndCase{"ToolFails",
                "/usr/bin/head -c 48 > /dev/null\necho 'no connector shows the display' >&2\n"
                "exit 4\n",
                false,
                "[panel 2 TryFailedTitle " + L("TryFailed") +
                    "\n\nno connector shows the display OK]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrialTest, TheToolGetsATrialRequestForTheDisplayAndTheConfirmationByte) {
    LayOutTool("/usr/bin/head -c 48 > " + (records() / "request").string() +
               "\nprintf A\n/bin/cat > " + (records() / "answer").string() + "\n");
    view.whileShown = [this] {
        DeliverReport();
        trial.keep();
        DeliverUntilClosed();
    };
    EXPECT_TRUE(trial.tryNow(kVendor, kProduct));
    std::ifstream file(records() / "request", std::ios::binary);
    const std::string request((std::istreambuf_iterator<char>(file)), {});
    ASSERT_EQ(request.size(), kTokenSize + sizeof(InstallCommand));
    InstallCommand command{};
    std::memcpy(&command, request.data() + kTokenSize, sizeof command);
    EXPECT_EQ(command.op, InstallOpTry);
    EXPECT_EQ(command.vendor, kVendor);
    EXPECT_EQ(command.product, kProduct);
    EXPECT_EQ(command.length, 0);
    EXPECT_EQ(fs::file_size(records() / "answer"), 1U);
}

TEST_F(TrialTest, ToolThatCannotStartFailsWithoutAPanel) {
    fs::remove(resources() / "Install");
    EXPECT_FALSE(trial.tryNow(kVendor, kProduct));
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "shown"), 0);
    EXPECT_EQ(alerts,
              std::vector<std::string>{"[panel 2 TryFailedTitle " + L("TryFailed") + " OK]"});
}

} // namespace
