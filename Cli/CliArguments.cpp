/*
 * Parses a command's arguments into positional words, the --json and --help flags, and option
 * values checked against the command's declared options. The result keeps a pointer to its command
 * so that later checks can name it in their errors. Every usage error is a CliError built from the
 * command's name and synopsis.
 */
#include "CliArguments.h"

#include "CliCommand.h"

#include <algorithm>

namespace {

// An empty synopsis reads as "no arguments", so a command that takes nothing fails with "NAME
// takes no arguments, not 'x'".
[[noreturn]] void FailUsage(const CliCommand& command, const std::string& detail) {
    throw CliError(std::string(command.name) + " takes " +
                   std::string(command.synopsis.empty() ? "no arguments" : command.synopsis) +
                   ", not " + detail);
}

const CliOption* FindOption(const CliCommand& command, std::string_view name) {
    const auto found =
        std::find_if(command.options.begin(), command.options.end(), [&](const CliOption& option) {
            return option.name == name || (!option.alias.empty() && option.alias == name);
        });
    return found == command.options.end() ? nullptr : &*found;
}

} // namespace

std::optional<std::string_view> CliArguments::value(std::string_view name) const {
    // Searched from the back, so "--measure 1 --measure 2" yields "2".
    const auto found = std::find_if(_options.rbegin(), _options.rend(),
                                    [&](const auto& option) { return option.first == name; });
    if (found == _options.rend()) {
        return std::nullopt;
    }
    return found->second;
}

void CliArguments::rejectPositional() const {
    if (!positional.empty()) {
        FailUsage(*_command, "'" + std::string(positional.front()) + "'");
    }
}

void CliArguments::requireOptionsOnly() const {
    if (json) {
        throw CliError(std::string(_command->name) + " has no --json form");
    }
    rejectPositional();
}

CliArguments CliArguments::Parse(const CliCommand& command,
                                 std::span<const std::string_view> arguments) {
    CliArguments parsed(command);
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" is shorter than 2 characters and so is positional, as is everything after
        // "--".
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            parsed.positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--json") {
            parsed.json = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            parsed.help = true;
            continue;
        }
        // "--name=value" names its value in the same argument; short options do not.
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : argument.npos;
        // Without '=', equals is npos and the name is the whole argument; "--measure=5" gives the
        // name "--measure" and the value "5".
        const std::string_view name = argument.substr(0, equals);
        const CliOption* option = FindOption(command, name);
        if (option == nullptr) {
            FailUsage(command, "'" + std::string(argument) + "'");
        }
        if (equals != argument.npos) {
            // Stored under the long name, so value() finds an option even when its alias was
            // typed.
            parsed._options.emplace_back(option->name, argument.substr(equals + 1));
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value whatever it looks like, so "-o -" gives "-".
            parsed._options.emplace_back(option->name, arguments[++i]);
        } else {
            FailUsage(command, std::string(name) + " without its value");
        }
    }
    return parsed;
}
