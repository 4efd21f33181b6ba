// One command of vantorix-cli: its name, its synopsis and help text, its options, and what it runs.
#pragma once

#include "CliArguments.h"

#include <span>
#include <stdexcept>
#include <string_view>

struct CliCommand {
    std::string_view name;
    std::string_view synopsis;    // the arguments after the name
    std::string_view description; // one or more lines for the command's help
    std::span<const CliOption> options;
    // Runs the command on its parsed arguments; answers the exit status.
    int (*run)(const CliArguments& arguments);
};

// A failure the user can mend: bad arguments, unreadable input. Reported on standard error with
// exit status 1.
class CliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

extern const CliCommand kEdidCommand;
extern const CliCommand kGtfCommand;
extern const CliCommand kDisplaysCommand;
extern const CliCommand kPatternCommand;
extern const CliCommand kOverrideCommand;
extern const CliCommand kLinuxEdidCommand;
extern const CliCommand kInstallCommand;
extern const CliCommand kRemoveCommand;
extern const CliCommand kRemoveAllCommand;
extern const CliCommand kTryCommand;
extern const CliCommand kEarlyBootCommand;
