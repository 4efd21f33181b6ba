#include "QtApplicationWindow.h"

#include "QtWindowCommands.h"
#include "QtWindowTexts.h"

QtApplicationWindow::QtApplicationWindow(DisplayTable& table, std::string overridesDirectory,
                                         CheckThisOut::DocumentOpener openDocument)
    : controller(view, table, std::move(overridesDirectory), std::move(openDocument)) {
    QtSetWindowTexts(window);
    QtConnectWindowCommands(window, view, controller);
}

void QtApplicationWindow::start() {
    controller.awakeFromNib();
    window.show();
}
