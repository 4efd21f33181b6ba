/*
 * Starts the command-line front end as a child process through runTool and helps tests read what
 * it prints. runCli and runCliBundle build the same ToolRun and differ only in the executable.
 * runCliJson adds --json and parses standard output. resetCliBundle empties the preference and
 * override folders and sets the environment that the bundle's copy then runs with, so it belongs
 * before any runCliBundle call of a test.
 */
#include "CliRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

ToolOutcome runCli(const std::vector<std::string>& arguments, const std::string& input) {
    ToolRun run;
    run.executable = VANTORIX_CLI;
    run.arguments = arguments;
    run.input = input;
    return runTool(run);
}

nlohmann::json runCliJson(const std::vector<std::string>& arguments, const std::string& input) {
    std::vector<std::string> withJson = arguments;
    // The flag is appended after the caller's own arguments.
    withJson.emplace_back("--json");
    const ToolOutcome outcome = runCli(withJson, input);
    // EXPECT rather than ASSERT: a failed run is reported but parsing still goes ahead.
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // With exceptions off, output that is not JSON gives a discarded value instead of throwing, so
    // the test fails on a mismatch rather than on an exception.
    return nlohmann::json::parse(outcome.out, nullptr, false);
}

ToolOutcome runCliBundle(const std::vector<std::string>& arguments, const std::string& input) {
    ToolRun run;
    run.executable = VANTORIX_CLI_BUNDLE;
    run.arguments = arguments;
    run.input = input;
    return runTool(run);
}

std::string cliBundleConfig() {
    return (std::filesystem::path(VANTORIX_CLI_OVERRIDES).parent_path() / "cli-config").string();
}

std::string cliNoDisplaysSysfs() {
    return (std::filesystem::path(VANTORIX_CLI_OVERRIDES).parent_path() / "cli-no-displays")
        .string();
}

void resetCliBundle() {
    // Removing folders that do not exist is not an error, so this works on a first run as well.
    std::filesystem::remove_all(cliBundleConfig());
    std::filesystem::remove_all(VANTORIX_CLI_OVERRIDES);
    ::setenv("XDG_CONFIG_HOME", cliBundleConfig().c_str(), 1);
    ::unsetenv("VANTORIX_DISPLAYS");
    // Created and left empty, so the tool finds no display under it.
    std::filesystem::create_directories(cliNoDisplaysSysfs());
    ::setenv("VANTORIX_SYSFS", cliNoDisplaysSysfs().c_str(), 1);
}

float jsonFloat(const nlohmann::json& value) {
    // Read as double and then narrowed, so it compares equal to a float field holding the same
    // number.
    return static_cast<float>(value.get<double>());
}

nlohmann::json jsonLine(const ZylEdidTimingLine& line) {
    return {{"active", line._active},
            {"frontPorch", line._fp},
            {"sync", line._sync},
            {"backPorch", line._bp}};
}
