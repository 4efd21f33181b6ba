// vantorix-cli: the display model at the command line, for scripts and for looking closely.

#include "CliCommand.h"

#include <array>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// This order is both the order of the help and the order in which main matches the first argument
// against the command names.
constexpr std::array<const CliCommand*, 8> kCommands = {
    &kEdidCommand,    &kGtfCommand,    &kDisplaysCommand,  &kOverrideCommand,
    &kInstallCommand, &kRemoveCommand, &kRemoveAllCommand, &kPatternCommand};

void PrintHelp(std::ostream& out) {
    out << "Usage: vantorix-cli COMMAND [ARGUMENTS] [--json]\n"
           "       vantorix-cli --help\n\n"
           "Commands:\n";
    for (const CliCommand* command : kCommands) {
        out << "  " << command->name << (command->synopsis.empty() ? "" : " ") << command->synopsis
            << '\n';
        // Each description line is indented by six spaces, splitting at '\n'. So "a\nb" prints two
        // lines, and a trailing newline adds no empty line.
        std::string_view text = command->description;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            out << "      " << text.substr(0, end) << '\n';
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
    }
    out << "\nOptions:\n"
           "  --json  print one JSON object instead of text\n"
           "  --help  print this help\n\n"
           "Errors go to standard error with exit status 1.\n";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    bool json = false;
    // --help or -h anywhere wins and exits at once, even after a command. --json is taken out
    // wherever it stands, so commands see it only as the flag.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            PrintHelp(std::cout);
            return 0;
        }
        if (argument == "--json") {
            json = true;
        } else {
            arguments.push_back(argument);
        }
    }
    if (arguments.empty()) {
        PrintHelp(std::cerr);
        return 1;
    }
    try {
        for (const CliCommand* command : kCommands) {
            if (command->name == arguments.front()) {
                // The command's name is removed so run receives only its own arguments. Only
                // CliError is caught here, and it gives status 1.
                arguments.erase(arguments.begin());
                return command->run(arguments, json);
            }
        }
        throw CliError("unknown command '" + std::string(arguments.front()) +
                       "' (see vantorix-cli --help)");
    } catch (const CliError& error) {
        std::cerr << "vantorix-cli: " << error.what() << '\n';
        return 1;
    }
}
