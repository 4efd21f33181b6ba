// The main window with its view, panels, controller and commands, wired together as the
// application runs it: what main() starts and what the window's tests start.
#pragma once

#include "CheckThisOut.h"
#include "FreqInspect.h"
#include "PrefPanel.h"
#include "QtCheckThisOutView.h"
#include "QtCheckUpdatePanel.h"
#include "QtDownload.h"
#include "QtFreqInspectView.h"
#include "QtMainWindow.h"
#include "QtPrefPanel.h"
#include "QtTrialPanel.h"
#include "VtrCheckUpdate.h"
#include "VtrTrial.h"

#include <string>

class DisplayServices;
class DisplayTable;

class QtApplicationWindow {
public:
    // Needs a QApplication. `services` serve the table's displays; `overridesDirectory` and
    // `firmwareDirectory` are where the privileged tool keeps override and EDID firmware files.
    QtApplicationWindow(DisplayServices& services, DisplayTable& table,
                        std::string overridesDirectory, std::string firmwareDirectory,
                        CheckThisOut::DocumentOpener openDocument);
    ~QtApplicationWindow();
    QtApplicationWindow(const QtApplicationWindow&) = delete;
    QtApplicationWindow& operator=(const QtApplicationWindow&) = delete;
    QtApplicationWindow(QtApplicationWindow&&) = delete;
    QtApplicationWindow& operator=(QtApplicationWindow&&) = delete;

    // The controller's start-up (its checks' panels come first), then the window shows.
    void start();

    QtMainWindow window;
    QtCheckThisOutView view;
    QtFreqInspectView editorPanel{&window};
    FreqInspect editor{editorPanel};
    QtPrefPanel preferencesPanel{&window};
    PrefPanel preferences;
    QtCheckUpdatePanel updatePanel{&window};
    QtDownload download;
    VtrCheckUpdate updateCheck;
    QtTrialPanel trialPanel{&window};
    VtrTrial trial{trialPanel};
    CheckThisOut controller;
};
