#include "CliRun.h"

#include <gtest/gtest.h>

ToolOutcome runCli(const std::vector<std::string>& arguments, const std::string& input) {
    ToolRun run;
    run.executable = VANTORIX_CLI;
    run.arguments = arguments;
    run.input = input;
    return runTool(run);
}

nlohmann::json runCliJson(const std::vector<std::string>& arguments, const std::string& input) {
    std::vector<std::string> withJson = arguments;
    withJson.emplace_back("--json");
    const ToolOutcome outcome = runCli(withJson, input);
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    return nlohmann::json::parse(outcome.out, nullptr, false);
}

float jsonFloat(const nlohmann::json& value) {
    return static_cast<float>(value.get<double>());
}
