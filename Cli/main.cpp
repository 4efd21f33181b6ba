// vantorix-cli: the display model at the command line, for scripts and for looking closely.

#include "CliCommand.h"

#include <algorithm>
#include <array>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Help lists the commands in this order, and FindCommand searches them in it; a command is
// reachable only once it is added here.
constexpr std::array<const CliCommand*, 11> kCommands = {
    &kEdidCommand,      &kGtfCommand,       &kDisplaysCommand, &kOverrideCommand,
    &kLinuxEdidCommand, &kInstallCommand,   &kTryCommand,      &kRemoveCommand,
    &kRemoveAllCommand, &kEarlyBootCommand, &kPatternCommand};

// An exact, case-sensitive match on the name; an unknown name throws instead of returning null.
const CliCommand* FindCommand(std::string_view name) {
    const auto found =
        std::find_if(kCommands.begin(), kCommands.end(),
                     [&](const CliCommand* command) { return command->name == name; });
    if (found == kCommands.end()) {
        throw CliError("unknown command '" + std::string(name) + "' (see vantorix-cli --help)");
    }
    return *found;
}

void PrintCommand(std::ostream& out, const CliCommand& command, const char* indent) {
    // The space is printed only when there is a synopsis, so remove-all's line is just its name.
    out << command.name << (command.synopsis.empty() ? "" : " ") << command.synopsis << '\n';
    std::string_view text = command.description;
    // Each description line gets the indent; for example, "ab\ncd" gives two indented lines, and a
    // text ending in '\n' gives no empty last line.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out << indent << text.substr(0, end) << '\n';
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

void PrintHelp(std::ostream& out) {
    out << "Usage: vantorix-cli COMMAND [ARGUMENTS] [--json]\n"
           "       vantorix-cli help COMMAND\n"
           "       vantorix-cli --help | --version\n\n"
           "Commands:\n";
    // Each command is indented by two spaces, and its description lines by six.
    for (const CliCommand* command : kCommands) {
        out << "  ";
        PrintCommand(out, *command, "      ");
    }
    out << "\nOptions:\n"
           "  --json       print one JSON object instead of text\n"
           "  --help       print this help, or a command's help after its name\n"
           "  --version    print the version\n"
           "  --NAME=VALUE is the same as --NAME VALUE; -- ends the options\n\n"
           "Displays are numbered from 1, as their titles are. Errors go to standard error with\n"
           "exit status 1.\n";
}

// Always exits 0, whether help was asked for through "help COMMAND" or through the command's own
// --help.
int PrintCommandHelp(const CliCommand& command) {
    std::cout << "Usage: vantorix-cli ";
    PrintCommand(std::cout, command, "  ");
    return 0;
}

int Run(std::span<const std::string_view> arguments) {
    // Without arguments the help goes to standard error with exit status 1, since nothing was
    // asked for.
    if (arguments.empty()) {
        PrintHelp(std::cerr);
        return 1;
    }
    const std::string_view first = arguments.front();
    // --help and -h are recognised here only as the first argument; after a command's name they
    // are left to the command's parser.
    if (first == "--help" || first == "-h") {
        PrintHelp(std::cout);
        return 0;
    }
    if (first == "--version") {
        std::cout << "vantorix-cli " VANTORIX_VERSION "\n";
        return 0;
    }
    // "help" alone prints the full help; "help NAME" prints one command's help, and any more
    // arguments are an error.
    if (first == "help") {
        if (arguments.size() == 1) {
            PrintHelp(std::cout);
            return 0;
        }
        if (arguments.size() > 2) {
            throw CliError("help takes one COMMAND");
        }
        return PrintCommandHelp(*FindCommand(arguments[1]));
    }
    // "--json" may also come before the command's name.
    const bool jsonFirst = first == "--json";
    // A leading --json is skipped here and merged into the parsed flags below, so both positions
    // give the same result.
    const std::span<const std::string_view> rest = arguments.subspan(jsonFirst ? 1 : 0);
    if (rest.empty()) {
        throw CliError("--json needs a COMMAND (see vantorix-cli --help)");
    }
    const CliCommand& command = *FindCommand(rest.front());
    // The parser sees only what follows the command's name, checked against that command's
    // options.
    CliArguments parsed = CliArguments::Parse(command, rest.subspan(1));
    if (parsed.help) {
        return PrintCommandHelp(command);
    }
    // A --json before or after the command's name both turn on JSON output.
    parsed.json = parsed.json || jsonFirst;
    return command.run(parsed);
}

} // namespace

int main(int argc, char** argv) {
    // argv[0] is skipped, so Run sees only the user's arguments.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    try {
        return Run(arguments);
    } catch (const CliError& error) {
        // Each error is printed on one line prefixed with the program's name, and every path out
        // of the handlers ends with exit status 1.
        std::cerr << "vantorix-cli: " << error.what() << '\n';
    } catch (const std::bad_alloc&) {
        std::cerr << "vantorix-cli: out of memory\n";
    } catch (const std::exception& error) {
        // Not a mistake of the user's, but still an answer rather than an abort.
        std::cerr << "vantorix-cli: internal error: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "vantorix-cli: internal error\n";
    }
    return 1;
}
