// The main window with its view, controller and commands, wired together as the application runs
// it: what main() starts and what the window's tests start.
#pragma once

#include "CheckThisOut.h"
#include "QtCheckThisOutView.h"
#include "QtMainWindow.h"

#include <string>

class DisplayTable;

class QtApplicationWindow {
public:
    // Needs a QApplication. `overridesDirectory` is where the privileged tool keeps override files.
    QtApplicationWindow(DisplayTable& table, std::string overridesDirectory,
                        CheckThisOut::DocumentOpener openDocument);

    // The controller's start-up (its checks' panels come first), then the window shows.
    void start();

    QtMainWindow window;
    QtCheckThisOutView view{window};
    CheckThisOut controller;
};
