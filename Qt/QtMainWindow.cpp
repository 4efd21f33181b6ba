#include "QtMainWindow.h"

#include <QCloseEvent>

QtMainWindow::QtMainWindow() {
    ui.setupUi(this);
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    if (_closeHandler) {
        event->ignore();
        _closeHandler();
        return;
    }
    QMainWindow::closeEvent(event);
}
