/*
 * Wires the main window's controls to the CheckThisOut controller. QtConnectWindowCommands() walks
 * tables of buttons, menu items and fields, finds each control through the view's outlets, and
 * connects it to a member function of the controller. It also routes the table's keys and
 * selection, and it refreshes menu item enabling whenever the File or Resolutions menu opens. It
 * sends the view's timer to timerPing() and connects the edit, quit, close, minimize and about
 * commands. The connections capture the controller and the view by reference, so both must outlive
 * the window's controls.
 */
#include "QtWindowCommands.h"

#include "CheckThisOut.h"
#include "QtCheckThisOutView.h"
#include "QtMainWindow.h"
#include "ZylLocalizedString.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

namespace {

// The application icon in the about panel is as tall as this many lines of text.
constexpr int kAboutIconLines = 4;

// A control paired with the parameterless controller member it triggers. One action may be listed
// under several controls, such as a button and its menu item.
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
    ControllerAction{VtrOutlet::_nsResAdd, &CheckThisOut::dcNotifySelAddReso},
    ControllerAction{VtrOutlet::_nsResDel, &CheckThisOut::dcNotifySelDelete},
    ControllerAction{VtrOutlet::_nsResEdit, &CheckThisOut::dcNotifySelDetails},
    ControllerAction{VtrOutlet::_nsCardResEdit, &CheckThisOut::dcNotifySelAddCardTime},
    ControllerAction{VtrOutlet::_nsResDefaultAll, &CheckThisOut::dcNotifySelDefaultAll},
    ControllerAction{VtrOutlet::_MenuItemPreferences, &CheckThisOut::dcNotifyPrefs},
    ControllerAction{VtrOutlet::_MenuHelpCheckUpdate, &CheckThisOut::dcNotifyCheckUpdate},
    ControllerAction{VtrOutlet::_nsTestShowButton, &CheckThisOut::testScreenShow},
    ControllerAction{VtrOutlet::_nsKeepSystemRadio0, &CheckThisOut::dcNotifyKeepRadio},
    ControllerAction{VtrOutlet::_nsKeepSystemRadio1, &CheckThisOut::dcNotifyKeepRadio},
    ControllerAction{VtrOutlet::_nsKeepSystemRadio2, &CheckThisOut::dcNotifyKeepRadio},
};

// The fields that hand their number to the controller when editing finishes.
constexpr std::array kFieldActions = {
    ControllerAction{VtrOutlet::_nsFreqVMin, &CheckThisOut::dcNotifySetVMin},
    ControllerAction{VtrOutlet::_nsFreqVMax, &CheckThisOut::dcNotifySetVMax},
    ControllerAction{VtrOutlet::_nsFreqHMin, &CheckThisOut::dcNotifySetHMin},
    ControllerAction{VtrOutlet::_nsFreqHMax, &CheckThisOut::dcNotifySetHMax},
    ControllerAction{VtrOutlet::_nsFreqPMax, &CheckThisOut::dcNotifySetPMax},
    ControllerAction{VtrOutlet::_nsFreqVDefault, &CheckThisOut::dcNotifySetVDefault},
    ControllerAction{VtrOutlet::_nsResRatio4, &CheckThisOut::dcNotifyRatio},
    ControllerAction{VtrOutlet::_nsResRatio3, &CheckThisOut::dcNotifyRatio},
};

// The resolutions menu's items the window alone has, each following its button where it has one.
struct MenuAction {
    // Looked up with findChild in the window rather than through the view's outlets.
    const char* objectName;
    void (CheckThisOut::*action)();
    VtrOutlet followed; // the button whose enabling the item shares; the item itself if none
};
// Add and Add Timing both follow the Add button, so they are enabled together.
const std::array kResolutionMenu = {
    MenuAction{"resAddAction", &CheckThisOut::dcNotifySelAddReso, VtrOutlet::_nsResAdd},
    MenuAction{"resAddTimingAction", &CheckThisOut::dcNotifySelAddTime, VtrOutlet::_nsResAdd},
    MenuAction{"resAddCardAction", &CheckThisOut::dcNotifySelAddCardTime,
               VtrOutlet::_nsCardResEdit},
    MenuAction{"resEditAction", &CheckThisOut::dcNotifySelDetails, VtrOutlet::_nsResEdit},
    MenuAction{"resDisableAction", &CheckThisOut::dcNotifySelDisable, VtrOutlet::_nsResDel},
};

// The menu items whose enabling the controller decides each time their menu opens.
constexpr std::array kValidatedItems = {VtrOutlet::_nsInstall, VtrOutlet::_nsRemove,
                                        VtrOutlet::_MenuRemoveAll, VtrOutlet::_nsResDefaultAll};

// Sends a signal of a button or a menu item, whichever the control is.
template <class Slot> void onTrigger(QObject* control, Slot slot) {
    // Menu items are QActions; any other control is taken as a QAbstractButton.
    if (auto* action = qobject_cast<QAction*>(control)) {
        QObject::connect(action, &QAction::triggered, slot);
    } else {
        QObject::connect(qobject_cast<QAbstractButton*>(control), &QAbstractButton::clicked, slot);
    }
}

// The edit commands act on the field being typed into.
template <class Command> auto onFocusedField(Command command) {
    // The focused widget is looked up when the item fires, so the command acts on whichever line
    // edit has focus then. It does nothing when the focused widget is not a QLineEdit.
    return [command] {
        if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            command(*field);
        }
    };
}

void connectEditCommands(QtCheckThisOutView& view) {
    // Outlets are handed out as QObjects, and the edit items are cast here to QAction.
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

// In the table, Return edits the selected row and Delete (or Backspace) removes the selected rows.
class TableKeys final : public QObject {
public:
    // The filter is parented to the table, so it is deleted with the table.
    TableKeys(QObject* table, CheckThisOut& controller) : QObject(table), _controller(controller) {}

protected:
    // Returning true consumes the key, so the table's own key handling never sees it; all other
    // keys and event types pass on.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        // Key_Enter is the keypad's Enter, and it is handled like Return.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            _controller.dcNotifySelDetails();
            return true;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            _controller.dcNotifySelDelete();
            return true;
        default:
            return false;
        }
    }

private:
    CheckThisOut& _controller;
};

// A double click edits the row; the selection decides which commands can run.
void connectTable(QtMainWindow& window, CheckThisOut& controller) {
    QTableView* table = window.ui._nsResTable;
    QObject::connect(table, &QTableView::doubleClicked,
                     [&controller] { controller.dcNotifySelDetails(); });
    // selectionModel() is null until the table has a model, so this connection needs the model to
    // be set first.
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged,
                     [&controller] { controller.selectionChanged(); });
    // Because the filter is installed on the table itself, it sees key presses before the table
    // handles them.
    table->installEventFilter(new TableKeys(table, controller));
}

void connectResolutionMenu(QtMainWindow& window, QtCheckThisOutView& view,
                           CheckThisOut& controller) {
    for (const MenuAction& item : kResolutionMenu) {
        auto* action = window.findChild<QAction*>(QLatin1String(item.objectName));
        QObject::connect(action, &QAction::triggered,
                         [&controller, item] { (controller.*item.action)(); });
        // Each item gets its own aboutToShow connection, which copies its button's enabled state
        // just before the menu appears. For resAddTimingAction, for example, that button is
        // _nsResAdd.
        QObject::connect(window.ui._MenuResolutions, &QMenu::aboutToShow, [action, &view, item] {
            action->setEnabled(qobject_cast<QWidget*>(view.outlet(item.followed))->isEnabled());
        });
    }
}

void connectWindowCommands(QtMainWindow& window, QtCheckThisOutView& view,
                           CheckThisOut& controller) {
    auto action = [&view](VtrOutlet item) { return qobject_cast<QAction*>(view.outlet(item)); };
    // Quit ends the application without asking the controller, but the aboutToQuit connection
    // below still tells the controller.
    QObject::connect(action(VtrOutlet::_MenuQuit), &QAction::triggered, &QApplication::quit);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                     [&controller] { controller.applicationWillTerminate(); });
    // Close goes through QWidget::close, so it reaches QtMainWindow::closeEvent and the handler
    // set below.
    QObject::connect(action(VtrOutlet::_MenuClose), &QAction::triggered, &window, &QWidget::close);
    QObject::connect(action(VtrOutlet::_MenuMinimize), &QAction::triggered, &window,
                     &QWidget::showMinimized);
    // From here on, closing the window runs windowShouldClose() instead of closing it, and the
    // controller decides what happens.
    window.setCloseHandler([&controller] { controller.windowShouldClose(); });
    QObject::connect(action(VtrOutlet::_MenuAbout), &QAction::triggered, [&window] {
        QMessageBox about(&window);
        // The menu title carries '&' to mark its mnemonic, so the '&' is removed for the window
        // title.
        about.setWindowTitle(
            QString::fromStdString(ZylLocalizedString("MenuItemAbout")).remove(QLatin1Char('&')));
        // The side is in device-independent pixels: a 16-pixel line height gives 64.
        // devicePixelRatioF() then asks for a pixmap sharp enough on scaled screens.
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

// Each table entry makes its own connection, and the binding is captured by value, so the lambda
// keeps its member pointer after the loop ends.
void QtConnectWindowCommands(QtMainWindow& window, QtCheckThisOutView& view,
                             CheckThisOut& controller) {
    for (const ControllerAction& binding : kControllerActions) {
        onTrigger(view.outlet(binding.control),
                  [&controller, binding] { (controller.*binding.action)(); });
    }
    // editingFinished fires on Return and when the field loses focus, so the controller reads the
    // number then rather than on each keystroke.
    for (const ControllerAction& binding : kFieldActions) {
        QObject::connect(qobject_cast<QLineEdit*>(view.outlet(binding.control)),
                         &QLineEdit::editingFinished,
                         [&controller, binding] { (controller.*binding.action)(); });
    }
    // activated fires only on the user's choice, not when code changes the index, so the
    // controller's own updates do not call back into it.
    QObject::connect(window.ui._nsDisplaySelect, &QComboBox::activated,
                     [&controller] { controller.dcNotifyDisplaySelect(); });
    QObject::connect(window.ui._nsTestDisplaySelect, &QComboBox::activated,
                     [&controller] { controller.testScreenTypeChange(); });
    connectTable(window, controller);
    connectResolutionMenu(window, view, controller);
    // Whichever of the two menus opens, the controller is asked again about all four validated
    // items, so either menu shows current enabling.
    for (QMenu* menu : {window.ui._MenuFile, window.ui._MenuResolutions}) {
        QObject::connect(menu, &QMenu::aboutToShow, [&view, &controller] {
            for (const VtrOutlet item : kValidatedItems) {
                view.setEnabled(item, controller.validateMenuItem(item));
            }
        });
    }
    // The view's timer calls timerPing() on the controller.
    view.setTimerTarget([&controller] { controller.timerPing(); });
    connectEditCommands(view);
    connectWindowCommands(window, view, controller);
}
