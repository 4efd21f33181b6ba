// Connects the main window's buttons, popups and menu items to the controller's actions and to the
// desktop's own commands (quit, close, minimize, the edit commands, about). Controls whose
// commands belong to parts of the application not yet built stay disabled.
#pragma once

#include "VtrOutlet.h"

#include <array>

class CheckThisOut;
class QtCheckThisOutView;
class QtMainWindow;

// The controls without a command in this application yet: the resolution editor, the
// preferences, the update check and the full-screen test screens.
inline constexpr std::array kVtrPendingCommands = {
    VtrOutlet::_nsResAdd,
    VtrOutlet::_nsResDel,
    VtrOutlet::_nsResEdit,
    VtrOutlet::_nsCardResEdit,
    VtrOutlet::_nsResDefaultAll,
    VtrOutlet::_MenuItemPreferences,
    VtrOutlet::_MenuHelpCheckUpdate,
    VtrOutlet::_nsTestShowButton,
};

// Call before the controller's start-up, so that the pending controls are held disabled from the
// first enabling on.
void QtConnectWindowCommands(QtMainWindow& window, QtCheckThisOutView& view,
                             CheckThisOut& controller);
