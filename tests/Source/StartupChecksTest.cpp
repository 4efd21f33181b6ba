// The start-up checks, each scenario in a forked process of its own (they run once per process), in
// a test bundle whose resources the test lays out: a stand-in tool that records its probes and
// answers as told, and the write-check file.

#include "StartupChecks.h"
#include "VtrAlert.h"
#include "ZylBundle.h"
#include "ZylPref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path bundleDir() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers panels from a script and writes each one to standard error, where the test reads them.
class ScriptedAlert final : public VtrAlert {
public:
    explicit ScriptedAlert(std::deque<int> answers) : _answers(std::move(answers)) {}
    int Run(Kind kind, std::string_view titleKey, std::string_view messageKey,
            std::span<const std::string_view> buttonKeys) override {
        std::cerr << "[panel " << static_cast<int>(kind) << ' ' << titleKey << ' ' << messageKey;
        for (const std::string_view button : buttonKeys) {
            std::cerr << ' ' << button;
        }
        std::cerr << "]";
        const int answer = _answers.empty() ? 0 : _answers.front();
        if (!_answers.empty()) {
            _answers.pop_front();
        }
        return answer;
    }

private:
    std::deque<int> _answers;
};

struct Scenario {
    const char* name;
    bool tool;       // the tool is among the resources
    bool writeCheck; // writecheck.tmp is among the resources
    bool disclaimed; // the disclaimer was accepted at an earlier start
    int probeStatus; // what the stand-in tool answers
    std::deque<int> answers;
    const char* panels; // the panels shown, in order
    int exitStatus;     // 0: the process ended in the checks; else 10 + InstallAllowed
    bool probed;        // the tool was started
    bool disclaimedAfter;
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

const std::vector<Scenario> kScenarios = {
    {"first start",
     true,
     true,
     false,
     0,
     {0},
     "[panel 0 Disclaimer DisclaimerText Accept Cancel]",
     11,
     true,
     true},
    {"later start", true, true, true, 0, {}, "", 11, true, true},
    {"tool missing",
     false,
     true,
     false,
     0,
     {0},
     "[panel 2 ErrorTitle ErrorAppMoved Ok]",
     0,
     false,
     false},
    {"read-only installation",
     true,
     false,
     false,
     0,
     {0, 0},
     "[panel 2 ErrorTitle ErrorAppReadOnly Ok][panel 0 Disclaimer DisclaimerText Accept Cancel]",
     10,
     false,
     true},
    {"declined disclaimer",
     true,
     true,
     false,
     0,
     {1},
     "[panel 0 Disclaimer DisclaimerText Accept Cancel]",
     0,
     false,
     false},
    {"failed probe",
     true,
     true,
     true,
     4,
     {},
     "Installing display overrides is off for this run: the privileged tool refused this user. "
     "It serves root and members of the group sudo only, once installed with: "
     "sudo cmake --install build\n",
     10,
     true,
     true},
};

class StartupChecksTest : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        const Scenario& scenario = GetParam();
        fs::remove_all(resources);
        fs::remove_all(config);
        fs::create_directories(resources);
        fs::create_directories(config);
        if (scenario.tool) {
            std::ofstream(resources / "Install")
                << "#!/bin/sh\n/bin/cat >/dev/null\n/bin/echo probe >>" << probes << "\nexit "
                << scenario.probeStatus << "\n";
            fs::permissions(resources / "Install", fs::perms::owner_all);
        }
        if (scenario.writeCheck) {
            std::ofstream(resources / "writecheck.tmp") << "x";
        }
        fs::remove(probes);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        if (scenario.disclaimed) {
            std::ofstream(config / (std::string(kVtrBundleIdentifier) + ".plist"))
                << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)"
                << "<dict><key>disclaimed</key><true/></dict></plist>";
        }
    }

    const fs::path resources = bundleDir() / "Resources";
    const fs::path config = bundleDir() / "config";
    const fs::path probes = bundleDir() / "probes";
};

// Runs the checks in a process of its own, as a start of the application does, and answers its
// exit status: 0 when the checks ended it, else 10 plus the flag.
void startApplication(const Scenario& scenario) {
    ScriptedAlert alert(scenario.answers);
    VtrSetAlertPanels(alert);
    StartupChecks();
    StartupChecks();                          // a second call, from the display list, does nothing
    ZylPrefSynchronize(kVtrBundleIdentifier); // the window closes
    std::exit(10 + (InstallAllowed() ? 1 : 0));
}

TEST_P(StartupChecksTest, ShowTheirPanelsAndSetTheFlag) {
    const Scenario& scenario = GetParam();
    const std::string panels = "^" + std::string(scenario.panels) + "$";
    EXPECT_EXIT(
        startApplication(scenario), ::testing::ExitedWithCode(scenario.exitStatus),
        ::testing::ContainsRegex(std::regex_replace(panels, std::regex(R"([\[\]])"), R"(\$&)")));
    EXPECT_EQ(fs::exists(probes), scenario.probed);
    if (scenario.probed) {
        EXPECT_EQ(readFile(probes), "probe\n"); // one probe, in the first call only
    }
    // The stored preference, as the next start reads it.
    EXPECT_EXIT(std::exit(ZylPrefGetBool(kVtrBundleIdentifier, "disclaimed", false) ? 1 : 2),
                ::testing::ExitedWithCode(scenario.disclaimedAfter ? 1 : 2), "");
}

INSTANTIATE_TEST_SUITE_P(Starts, StartupChecksTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(StartupChecksDisclaimer, ShownAgainAfterAcceptanceHasOneOkButton) {
    const fs::path config = bundleDir() / "config-menu";
    fs::remove_all(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EXIT(
        {
            ScriptedAlert alert({0, 0});
            VtrSetAlertPanels(alert);
            ShowDisclaimer();
            ZylPrefSetBool(kVtrBundleIdentifier, "disclaimed", true);
            std::exit(ShowDisclaimer() ? 1 : 2);
        },
        ::testing::ExitedWithCode(1),
        R"(^\[panel 0 Disclaimer DisclaimerText Accept Cancel\]\[panel 0 Disclaimer DisclaimerText Ok\]$)");
}

} // namespace
