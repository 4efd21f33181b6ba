// Runs vantorix-cli with arguments and standard input, and reads its JSON answer.
#pragma once

#include "ToolProcess.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

ToolOutcome runCli(const std::vector<std::string>& arguments, const std::string& input = {});

// The JSON object printed by a successful run; fails the current test otherwise.
nlohmann::json runCliJson(const std::vector<std::string>& arguments, const std::string& input = {});

// The float that a JSON number reads back as.
float jsonFloat(const nlohmann::json& value);
