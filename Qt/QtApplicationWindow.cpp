#include "QtApplicationWindow.h"

#include "QtWindowCommands.h"
#include "QtWindowTexts.h"

#include <QCoreApplication>
#include <QTabWidget>

QtApplicationWindow::QtApplicationWindow(DisplayServices& services, DisplayTable& table,
                                         std::string overridesDirectory,
                                         std::string firmwareDirectory,
                                         CheckThisOut::DocumentOpener openDocument)
    : view(window, services), preferences(preferencesPanel, table),
      updateCheck(updatePanel, download, openDocument),
      controller(view, table, CheckThisOut::Panels{editor, preferences, updateCheck, trial},
                 std::move(overridesDirectory), std::move(firmwareDirectory),
                 std::move(openDocument)) {
    QtSetWindowTexts(window);
    view.setController(controller);
    editorPanel.setLogic(editor);
    preferencesPanel.setLogic(preferences);
    updatePanel.setLogic(updateCheck);
    trialPanel.setLogic(trial);
    QtConnectWindowCommands(window, view, controller);
}

QtApplicationWindow::~QtApplicationWindow() {
    // Taking the window apart moves the focus out of a field and changes tabs. The controller goes
    // first, so the signals that brings must not reach it.
    window.blockSignals(true);
    for (QObject* child : window.findChildren<QObject*>()) {
        child->blockSignals(true);
    }
}

void QtApplicationWindow::start() {
    editor.awakeFromNib();
    preferences.awakeFromNib();
    updateCheck.awakeFromNib();
    trial.awakeFromNib();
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
