#include "QtApplicationWindow.h"

#include "QtWindowCommands.h"
#include "QtWindowTexts.h"

#include <QCoreApplication>
#include <QTabWidget>

QtApplicationWindow::QtApplicationWindow(DisplayTable& table, std::string overridesDirectory,
                                         CheckThisOut::DocumentOpener openDocument)
    : controller(view, table, std::move(overridesDirectory), std::move(openDocument)) {
    QtSetWindowTexts(window);
    QtConnectWindowCommands(window, view, controller);
}

void QtApplicationWindow::start() {
    controller.awakeFromNib();
    window.show();
    // The start-up filled in the texts. The window grows to fit every tab's at once, so that it
    // does not grow later when another tab is chosen. A page measures its contents only while it
    // is shown.
    QTabWidget& tabs = *window.ui._nsTabs;
    const int selected = tabs.currentIndex();
    QSize size = window.size();
    for (int tab = 0; tab < tabs.count(); ++tab) {
        tabs.setCurrentIndex(tab);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        size = size.expandedTo(window.minimumSizeHint());
    }
    tabs.setCurrentIndex(selected);
    window.resize(size);
}
