// The arguments of one command after its name, read the way GNU programs read theirs: options as
// "--name VALUE" or "--name=VALUE", anywhere among the positional arguments until "--", after
// which everything is positional; a lone "-" is positional (standard input or output).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CliCommand;

// An option with a value that a command accepts besides --json and --help.
struct CliOption {
    std::string_view name;  // "--displays"
    std::string_view alias; // another spelling ("-o" for "--output"), or empty
};

class CliArguments {
public:
    std::vector<std::string_view> positional;
    bool json = false;
    bool help = false;

    // The value given to the option (named by its long name); the last one when given twice.
    [[nodiscard]] std::optional<std::string_view> value(std::string_view name) const;
    // Throws the command's usage error when there are positional arguments.
    void rejectPositional() const;
    // Throws unless only options were given: for the commands that answer in words alone.
    void requireOptionsOnly() const;

    // Reads the arguments after the command's name. Throws CliError, naming the command's
    // synopsis, for an option the command does not take or one whose value is missing.
    static CliArguments Parse(const CliCommand& command,
                              std::span<const std::string_view> arguments);

private:
    explicit CliArguments(const CliCommand& command) : _command(&command) {}

    const CliCommand* _command;
    std::vector<std::pair<std::string_view, std::string_view>> _options; // long name, value
};
