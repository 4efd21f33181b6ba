// Vantorix: the desktop application. Chooses the displays to show, starts the main window's
// controller and hands control to Qt's event loop.

#include "DisplayServicesChoice.h"
#include "DisplayTable.h"
#include "OpenDocument.h"
#include "QtAlert.h"
#include "QtApplicationWindow.h"
#include "StoredDisplayServices.h"
#include "ZylLocalizedString.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kDisplaysOption = "--displays";

void PrintHelp() {
    std::cout << "Usage: Vantorix [--displays FILE|sample] [Qt options]\n"
                 "       Vantorix --help | --version\n\n"
                 "Shows the displays, their frequency ranges, graphics card and live refresh,\n"
                 "and installs and removes their display overrides.\n\n"
                 "  --displays FILE  show the displays of a display-set file instead of the\n"
                 "                   attached ones (also VANTORIX_DISPLAYS=FILE); \"sample\"\n"
                 "                   names the sample set among the resources\n"
                 "  --help           print this help\n"
                 "  --version        print the version\n";
}

// Our own options, taken out of the arguments; the rest are Qt's.
struct Arguments {
    std::optional<std::string_view> displays;
    std::vector<char*> qt;
};

// Answers an exit status when the arguments are already answered (help, version, a mistake).
std::optional<int> Parse(int argc, char** argv, Arguments& arguments) {
    arguments.qt.push_back(argv[0]);
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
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
            arguments.displays = argv[++index];
        } else if (argument.starts_with("--displays=")) {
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
    // Real displays cannot be read yet: without a chosen set the sample set stands in for them.
    std::optional<std::string> set = ChooseDisplaySet(arguments.displays);
    const bool sampleInstead = !set;
    if (sampleInstead) {
        set = ChooseDisplaySet(kSampleDisplaySet);
        std::cerr << "Vantorix: reading the attached displays is not built yet; showing the "
                     "sample display set instead\n";
    }
    if (set->empty()) {
        std::cerr << "Vantorix: the sample display set cannot be found among the resources\n";
        return 1;
    }
    std::string error;
    std::unique_ptr<StoredDisplayServices> services =
        StoredDisplayServices::Open(*set, VANTORIX_OVERRIDES_DIR, error);
    if (!services) {
        std::cerr << "Vantorix: " << error << '\n';
        return 1;
    }

    int qtArgc = static_cast<int>(arguments.qt.size());
    arguments.qt.push_back(nullptr);
    QApplication application(qtArgc, arguments.qt.data());
    QApplication::setApplicationName(QStringLiteral("Vantorix"));
    QApplication::setApplicationVersion(QStringLiteral(VANTORIX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.vantorix.Vantorix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vantorix.svg")));
    QtAlert alert;
    VtrSetAlertPanels(alert);

    DisplayTable table(*services);
    QtApplicationWindow main(*services, table, VANTORIX_OVERRIDES_DIR,
                             [](const std::string& target) { OpenDocument(target); });
    const QString setName = sampleInstead
                                ? QString::fromStdString(ZylLocalizedString("VtrSampleDisplays"))
                                : QFileInfo(QString::fromStdString(*set)).fileName();
    main.window.setWindowTitle(QStringLiteral("Vantorix — ") + setName);
    main.start();
    return QApplication::exec();
}
