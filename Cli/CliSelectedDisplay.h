// The display a command of the command line works on: the display set of --displays, its table
// after the start-up checks (or without them, for commands that only read), and the
// configuration of the display that --display N names, or the first with one.
#pragma once

#include "CliArguments.h"
#include "CliDisplaySet.h"
#include "DisplayServices.h"
#include "DisplayTable.h"
#include "Vantorix.h"

#include <memory>
#include <string>

// The display set, its table after the start-up checks, and the chosen display's configuration:
// the one named by --display, or the first with a configuration, as the window selects it.
class SelectedDisplay {
public:
    // Throws CliError for a bad N, a display that is not there or has no identity.
    SelectedDisplay(const CliArguments& arguments, CliPurpose purpose);

    [[nodiscard]] std::string title() { return _table.displayMenuTitle(_index); }
    [[nodiscard]] Vantorix& configuration() const { return *_configuration; }

    // The display's title and its override file, one line.
    [[nodiscard]] std::string fileLine();

    [[noreturn]] void failNothingToInstall();

    // Throws unless the configuration may be edited and installed.
    void requireEditable();

private:
    static DisplayServices& ChecksFirst(DisplayServices& services, CliPurpose purpose);

    std::unique_ptr<DisplayServices> _services;
    DisplayTable _table;
    int _index = 0;
    Vantorix* _configuration = nullptr;
};
