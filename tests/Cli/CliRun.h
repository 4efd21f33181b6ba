// Runs vantorix-cli with arguments and standard input, and reads its JSON answer.
#pragma once

#include "ToolProcess.h"
#include "ZylEdidTimingLine.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

ToolOutcome runCli(const std::vector<std::string>& arguments, const std::string& input = {});

// The JSON object printed by a successful run; fails the current test otherwise.
nlohmann::json runCliJson(const std::vector<std::string>& arguments, const std::string& input = {});

// The copy of vantorix-cli in the test bundle, whose tool writes below the build tree
// (VANTORIX_CLI_OVERRIDES), run with the test's environment and standard input.
ToolOutcome runCliBundle(const std::vector<std::string>& arguments, const std::string& input = {});

// A fresh start for the bundle's copy: no preferences (XDG_CONFIG_HOME points to an empty folder
// beside the overrides), no override files, no display set from the environment, and no attached
// display, whatever this machine has (VANTORIX_SYSFS names cliNoDisplaysSysfs()).
void resetCliBundle();

// An empty folder standing for /sys: a machine without any display.
std::string cliNoDisplaysSysfs();

// The folder XDG_CONFIG_HOME names after resetCliBundle().
std::string cliBundleConfig();

// The float that a JSON number reads back as.
float jsonFloat(const nlohmann::json& value);

// The JSON form of one direction of a timing: {active, frontPorch, sync, backPorch}.
nlohmann::json jsonLine(const ZylEdidTimingLine& line);
