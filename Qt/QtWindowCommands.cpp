#include "QtWindowCommands.h"

#include "CheckThisOut.h"
#include "QtCheckThisOutView.h"
#include "QtMainWindow.h"
#include "ZylLocalizedString.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The application icon in the about panel is as tall as this many lines of text.
constexpr int kAboutIconLines = 4;

struct ControllerAction {
    VtrOutlet control;
    void (CheckThisOut::*action)();
};

// The buttons and menu items that send the controller's actions.
constexpr std::array kControllerActions = {
    ControllerAction{VtrOutlet::_nsResInstall, &CheckThisOut::resInstall},
    ControllerAction{VtrOutlet::_nsInstall, &CheckThisOut::resInstall},
    ControllerAction{VtrOutlet::_nsResRemove, &CheckThisOut::resRemove},
    ControllerAction{VtrOutlet::_nsRemove, &CheckThisOut::resRemove},
    ControllerAction{VtrOutlet::_MenuRemoveAll, &CheckThisOut::dcNotifyRemoveAllResolutions},
    ControllerAction{VtrOutlet::_MenuHelpHelp, &CheckThisOut::dcNotifyHelp},
    ControllerAction{VtrOutlet::_MenuHelpOnline, &CheckThisOut::dcNotifyHelpOnline},
    ControllerAction{VtrOutlet::_MenuHelpFeedback, &CheckThisOut::dcNotifyMail},
    ControllerAction{VtrOutlet::_MenuHelpLicense, &CheckThisOut::dcNotifyShowDisclaim},
};

// The menu items whose enabling the controller decides each time their menu opens.
constexpr std::array kValidatedItems = {VtrOutlet::_nsInstall, VtrOutlet::_nsRemove,
                                        VtrOutlet::_MenuRemoveAll, VtrOutlet::_nsResDefaultAll};

// Sends a signal of a button or a menu item, whichever the control is.
template <class Slot> void onTrigger(QObject* control, Slot slot) {
    if (auto* action = qobject_cast<QAction*>(control)) {
        QObject::connect(action, &QAction::triggered, slot);
    } else {
        QObject::connect(qobject_cast<QAbstractButton*>(control), &QAbstractButton::clicked, slot);
    }
}

// The edit commands act on the field being typed into.
template <class Command> auto onFocusedField(Command command) {
    return [command] {
        if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            command(*field);
        }
    };
}

void connectEditCommands(QtCheckThisOutView& view) {
    auto action = [&view](VtrOutlet item) { return qobject_cast<QAction*>(view.outlet(item)); };
    QObject::connect(action(VtrOutlet::_MenuCut), &QAction::triggered,
                     onFocusedField([](QLineEdit& field) { field.cut(); }));
    QObject::connect(action(VtrOutlet::_MenuCopy), &QAction::triggered,
                     onFocusedField([](QLineEdit& field) { field.copy(); }));
    QObject::connect(action(VtrOutlet::_MenuPaste), &QAction::triggered,
                     onFocusedField([](QLineEdit& field) { field.paste(); }));
    QObject::connect(action(VtrOutlet::_MenuDelete), &QAction::triggered,
                     onFocusedField([](QLineEdit& field) { field.del(); }));
    QObject::connect(action(VtrOutlet::_MenuSelectAll), &QAction::triggered,
                     onFocusedField([](QLineEdit& field) { field.selectAll(); }));
}

void connectWindowCommands(QtMainWindow& window, QtCheckThisOutView& view,
                           CheckThisOut& controller) {
    auto action = [&view](VtrOutlet item) { return qobject_cast<QAction*>(view.outlet(item)); };
    QObject::connect(action(VtrOutlet::_MenuQuit), &QAction::triggered, &QApplication::quit);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                     [&controller] { controller.applicationWillTerminate(); });
    QObject::connect(action(VtrOutlet::_MenuClose), &QAction::triggered, &window, &QWidget::close);
    QObject::connect(action(VtrOutlet::_MenuMinimize), &QAction::triggered, &window,
                     &QWidget::showMinimized);
    window.setCloseHandler([&controller] { controller.windowShouldClose(); });
    QObject::connect(action(VtrOutlet::_MenuAbout), &QAction::triggered, [&window] {
        QMessageBox about(&window);
        about.setWindowTitle(
            QString::fromStdString(ZylLocalizedString("MenuItemAbout")).remove(QLatin1Char('&')));
        const int side = about.fontMetrics().height() * kAboutIconLines;
        about.setIconPixmap(
            QApplication::windowIcon().pixmap(QSize(side, side), about.devicePixelRatioF()));
        about.setText(QApplication::applicationName() + QLatin1Char(' ') +
                      QApplication::applicationVersion());
        about.setInformativeText(QString::fromStdString(ZylLocalizedString("VtrAboutText")));
        about.exec();
    });
}

} // namespace

void QtConnectWindowCommands(QtMainWindow& window, QtCheckThisOutView& view,
                             CheckThisOut& controller) {
    for (const ControllerAction& binding : kControllerActions) {
        onTrigger(view.outlet(binding.control),
                  [&controller, binding] { (controller.*binding.action)(); });
    }
    for (const VtrOutlet pending : kVtrPendingCommands) {
        view.holdDisabled(pending);
    }
    QObject::connect(window.ui._nsDisplaySelect, &QComboBox::activated,
                     [&controller] { controller.dcNotifyDisplaySelect(); });
    QObject::connect(window.ui._nsTestDisplaySelect, &QComboBox::activated,
                     [&controller] { controller.testScreenTypeChange(); });
    QObject::connect(window.ui._nsTestDisplaySelect, &QComboBox::currentIndexChanged,
                     window.ui._testPreview, &QtTestPreview::setPatternType);
    for (QMenu* menu : {window.ui._MenuFile, window.ui._MenuResolutions}) {
        QObject::connect(menu, &QMenu::aboutToShow, [&view, &controller] {
            for (const VtrOutlet item : kValidatedItems) {
                view.setEnabled(item, controller.validateMenuItem(item));
            }
        });
    }
    view.setTimerTarget([&controller] { controller.timerPing(); });
    connectEditCommands(view);
    connectWindowCommands(window, view, controller);
}
