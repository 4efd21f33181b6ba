// Connects the main window's buttons, fields, table, popups and menu items to the controller's
// actions and to the desktop's own commands (quit, close, minimize, the edit commands, about).
#pragma once

class CheckThisOut;
class QtCheckThisOutView;
class QtMainWindow;

// Call before the controller's start-up.
void QtConnectWindowCommands(QtMainWindow& window, QtCheckThisOutView& view,
                             CheckThisOut& controller);
