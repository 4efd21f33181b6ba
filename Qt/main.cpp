// Vantorix: the desktop application. Chooses the displays to show, starts the main window's
// controller and hands control to Qt's event loop.

#include "DisplayServicesOpening.h"
#include "DisplayTable.h"
#include "OpenDocument.h"
#include "QtAlert.h"
#include "QtApplicationWindow.h"
#include "ZylLocalizedString.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Parse matches this whole argument, and also uses its length to find where the value of the
// "--displays=FILE" form starts.
constexpr std::string_view kDisplaysOption = "--displays";

void PrintHelp() {
    std::cout << "Usage: Vantorix [--displays FILE|sample] [Qt options]\n"
                 "       Vantorix --help | --version\n\n"
                 "Shows the displays, their frequency ranges, graphics card and live refresh,\n"
                 "and installs and removes their display overrides.\n\n"
                 "  --displays FILE  show the displays of a display-set file instead of the\n"
                 "                   attached ones (also VANTORIX_DISPLAYS=FILE); \"sample\"\n"
                 "                   names the sample set among the resources; without any\n"
                 "                   attached display the sample set stands in\n"
                 "  --help           print this help\n"
                 "  --version        print the version\n";
}

// Our own options, taken out of the arguments; the rest are Qt's.
struct Arguments {
    // Points into argv, which lives for the whole run; left empty when the option is not given.
    std::optional<std::string_view> displays;
    // Holds argv[0] first, then each argument Parse does not take, in their original order; main
    // appends the terminating null later.
    std::vector<char*> qt;
};

// Answers an exit status when the arguments are already answered (help, version, a mistake).
std::optional<int> Parse(int argc, char** argv, Arguments& arguments) {
    // Qt's argument list needs the program name in its first slot.
    arguments.qt.push_back(argv[0]);
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        // Help and version are answered as soon as they are met, so any arguments after them are
        // never read; "--version --help" prints only the version.
        if (argument == "--help" || argument == "-h") {
            PrintHelp();
            return 0;
        }
        if (argument == "--version") {
            std::cout << "Vantorix " VANTORIX_VERSION "\n";
            return 0;
        }
        if (argument == kDisplaysOption) {
            if (index + 1 == argc) {
                std::cerr << "Vantorix: --displays needs a FILE (or sample)\n";
                return 1;
            }
            // The next argument is taken as the value even when it starts with dashes. If the
            // option is repeated, the last value wins.
            arguments.displays = argv[++index];
        } else if (argument.starts_with("--displays=")) {
            // Skips the option's 10 characters plus the equals sign: "--displays=sample" gives
            // "sample", and "--displays=" gives an empty view.
            arguments.displays = argument.substr(kDisplaysOption.size() + 1);
        } else {
            arguments.qt.push_back(argv[index]);
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (const std::optional<int> answered = Parse(argc, argv, arguments)) {
        return *answered;
    }
    // On failure _services is empty and _error gives the reason. A non-empty _note is only
    // printed, and the run goes on.
    OpenedDisplayServices opened = OpenDisplayServices(arguments.displays, VANTORIX_OVERRIDES_DIR);
    if (!opened._services) {
        std::cerr << "Vantorix: " << opened._error << '\n';
        return 1;
    }
    if (!opened._note.empty()) {
        std::cerr << "Vantorix: " << opened._note << '\n';
    }
    DisplayServices& services = *opened._services;

    // The count leaves out the null appended next. QApplication keeps the count and the array by
    // reference, so both live in main for as long as application does; Qt may also remove from
    // them the options it consumes.
    int qtArgc = static_cast<int>(arguments.qt.size());
    arguments.qt.push_back(nullptr);
    QApplication application(qtArgc, arguments.qt.data());
    QApplication::setApplicationName(QStringLiteral("Vantorix"));
    QApplication::setApplicationVersion(QStringLiteral(VANTORIX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.vantorix.Vantorix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vantorix.svg")));
    // Installed before the window is built, and alert must stay alive for as long as it is
    // installed, which its place in main ensures.
    QtAlert alert;
    VtrSetAlertPanels(alert);

    DisplayTable table(services);
    QtApplicationWindow main(services, table, VANTORIX_OVERRIDES_DIR, VANTORIX_FIRMWARE_DIR,
                             [](const std::string& target) { OpenDocument(target); });
    // The title names what the window shows when it is not the attached displays.
    if (opened._sampleStandsIn) {
        // The sample set gets a localized name rather than a file name.
        main.window.setWindowTitle(QStringLiteral("Vantorix — ") +
                                   QString::fromStdString(ZylLocalizedString("VtrSampleDisplays")));
    } else if (!opened._displaySet.empty()) {
        // Only the file-name part of the display-set path is shown: "sets/lab.set" gives the title
        // "Vantorix — lab.set".
        main.window.setWindowTitle(
            QStringLiteral("Vantorix — ") +
            QFileInfo(QString::fromStdString(opened._displaySet)).fileName());
    }
    main.start();
    // Runs Qt's event loop and returns its exit status as the process's.
    return QApplication::exec();
}
