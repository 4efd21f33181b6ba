/*
 * Adapts the platform-neutral main-window view to the Qt Widgets of QtMainWindow. The constructor
 * finds one QObject per VtrOutlet by object name and keeps it in _outlets, indexed by the outlet's
 * numeric value. Each setter or getter then casts that object to the kind it needs through as(),
 * which ends the process when the kind does not match. The resolution table shows
 * QtResolutionTableModel, whose rows come from the controller given by setController. testPreview
 * and openFullScreen hand that controller to their test screen views, so it must be set before
 * either runs. One QTimer forwards its ticks to whichever target was set last.
 */
#include "QtCheckThisOutView.h"

#include "CheckThisOut.h"
#include "DisplayServices.h"
#include "QtControls.h"
#include "QtFullScreenWindow.h"
#include "QtMainWindow.h"
#include "QtResolutionTableModel.h"
#include "QtTestPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>

#include <algorithm>

namespace {

// The display icon is as tall as this many lines of text, so it follows the desktop's scale.
constexpr int kIconLinesHigh = 3;
// The resolution table shows at least this many rows.
constexpr int kTableRowsShown = 8;

// Outlet names are read as Latin-1 and must match the object names in the window's description for
// the constructor's lookup to succeed.
QString nameOf(VtrOutlet outlet) {
    const std::string_view name = VtrOutletName(outlet);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The text without its mnemonic marks: "&&" stays as one ampersand, a lone "&" goes.
QString withoutMnemonic(const QString& text) {
    QString plain;
    // Each '&' with a character after it is dropped and that character kept. So "&&Save" gives
    // "&Save", "Save &As" gives "Save As", and a '&' at the very end stays.
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == QLatin1Char('&') && index + 1 < text.size()) {
            ++index;
        }
        plain += text[index];
    }
    return plain;
}

// The radio cells are the outlets that follow their group.
VtrOutlet radioCell(VtrOutlet group, int cell) {
    // This follows from the enumeration listing a group's three cells right after the group: for a
    // group with value 10, cell 0 is outlet 11 and cell 2 is outlet 13.
    return static_cast<VtrOutlet>(static_cast<int>(group) + 1 + cell);
}
constexpr int kRadioCells = 3;

} // namespace

// The table model is parented to the window. The analogue icon comes from the application's
// resources; the flat-panel icon stays empty until loadFlatPanelIcon succeeds.
QtCheckThisOutView::QtCheckThisOutView(QtMainWindow& window, DisplayServices& services)
    : _window(window), _services(services), _tableModel(new QtResolutionTableModel(&window)),
      _analogueIcon(QStringLiteral(":/icons/vantorix-crt.svg")) {
    // A missing name stops the process at start-up, so once construction ends, outlet() never
    // returns null.
    for (std::size_t index = 0; index < _outlets.size(); ++index) {
        const QString name = nameOf(static_cast<VtrOutlet>(index));
        auto* found = window.findChild<QObject*>(name);
        if (found == nullptr) {
            qFatal("The main window's description has no control named %s", qPrintable(name));
        }
        _outlets[index] = found;
    }
    auto* table = as<QTableView>(VtrOutlet::_nsResTable);
    table->setModel(_tableModel);
    // Each column as wide as its contents; the last one takes the rest of the table's width.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    // Room for a good part of a list at a glance, whatever the font.
    table->setMinimumHeight(table->horizontalHeader()->sizeHint().height() +
                            table->verticalHeader()->defaultSectionSize() * kTableRowsShown +
                            2 * table->frameWidth());
    // The connection is made once, and setTimerTarget may swap the target afterwards. A tick with
    // no target does nothing.
    QObject::connect(&_timer, &QTimer::timeout, [this] {
        if (_timerTarget) {
            _timerTarget();
        }
    });
}

QtCheckThisOutView::~QtCheckThisOutView() = default;

void QtCheckThisOutView::setController(CheckThisOut& controller) {
    _controller = &controller;
    _tableModel->setController(controller);
}

QObject* QtCheckThisOutView::outlet(VtrOutlet outlet) const {
    return _outlets[static_cast<std::size_t>(outlet)];
}

// qobject_cast checks the object's real class. Asking for QWidget therefore accepts any widget
// subclass, while asking for a button when the outlet is an action ends the process, naming the
// outlet and the expected class.
template <class Kind> Kind* QtCheckThisOutView::as(VtrOutlet name) const {
    Kind* object = qobject_cast<Kind*>(outlet(name));
    if (object == nullptr) {
        qFatal("The control %s is not a %s", qPrintable(nameOf(name)),
               Kind::staticMetaObject.className());
    }
    return object;
}

// Chooses the setter by what the outlet is: label, line edit, any button, action, menu, then group
// box. A widget matching none of these gets the text only as its tab's title in the main tab
// widget. Any other outlet ends the process.
void QtCheckThisOutView::setText(VtrOutlet name, const std::string& text) {
    QObject* object = outlet(name);
    const QString shown = QtText(text);
    if (auto* label = qobject_cast<QLabel*>(object)) {
        // A label names its field's mnemonic only when it has a field to give the focus to;
        // without one the ampersand would show.
        label->setText(label->buddy() != nullptr ? shown : withoutMnemonic(shown));
    } else if (auto* field = qobject_cast<QLineEdit*>(object)) {
        field->setText(shown);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(shown);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(shown);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(shown);
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        group->setTitle(shown);
    } else if (auto* page = qobject_cast<QWidget*>(object);
               page != nullptr && _window.ui._nsTabs->indexOf(page) >= 0) {
        _window.ui._nsTabs->setTabText(_window.ui._nsTabs->indexOf(page), shown);
    } else {
        qFatal("The control %s shows no text", qPrintable(nameOf(name)));
    }
}

// Both WindowText, which labels use, and Text, which line edits use, are set, so one call colours
// either kind. The normal colour comes from the application palette for that widget, not from the
// widget's own palette, so it undoes an earlier red.
void QtCheckThisOutView::setTextColor(VtrOutlet field, TextColor color) {
    auto* widget = as<QWidget>(field);
    QPalette palette = widget->palette();
    // "Normal" is the desktop palette's own text colour, so that a dark theme stays readable.
    const QColor shown = color == TextColor::Red
                             ? QColor(Qt::red)
                             : QApplication::palette(widget).color(QPalette::WindowText);
    palette.setColor(QPalette::WindowText, shown);
    palette.setColor(QPalette::Text, shown);
    widget->setPalette(palette);
}

void QtCheckThisOutView::setEditable(VtrOutlet name, bool editable) {
    QtSetFieldEditable(*as<QLineEdit>(name), editable, _window);
}

// A menu is switched through its menu action, which is what its entry in the menu bar follows. Any
// other outlet must be a widget, or as() stops the process.
void QtCheckThisOutView::setEnabled(VtrOutlet control, bool enabled) {
    QObject* object = outlet(control);
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setEnabled(enabled);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->menuAction()->setEnabled(enabled);
    } else {
        as<QWidget>(control)->setEnabled(enabled);
    }
}

// On a failed load, false is returned and the previous flat-panel icon is kept.
bool QtCheckThisOutView::loadFlatPanelIcon(const std::string& path) {
    QPixmap image;
    if (!image.load(QtText(path))) {
        return false;
    }
    _flatPanelIcon = QIcon(image);
    return true;
}

void QtCheckThisOutView::showIcon(Icon icon) {
    auto* view = as<QLabel>(VtrOutlet::_nsDisplayIcon);
    // The side follows the label's font: with 16-pixel lines it is 48 pixels. The pixmap is
    // rendered at the label's device pixel ratio so it stays sharp on scaled screens.
    const int side = view->fontMetrics().height() * kIconLinesHigh;
    const QIcon& shown = icon == Icon::FlatPanel ? _flatPanelIcon : _analogueIcon;
    view->setPixmap(shown.pixmap(QSize(side, side), view->devicePixelRatioF()));
}

void QtCheckThisOutView::addPopupItem(VtrOutlet popup, const std::string& title) {
    as<QComboBox>(popup)->addItem(QtText(title));
}

void QtCheckThisOutView::removePopupItem(VtrOutlet popup, int index) {
    as<QComboBox>(popup)->removeItem(index);
}

void QtCheckThisOutView::removeAllPopupItems(VtrOutlet popup) {
    as<QComboBox>(popup)->clear();
}

void QtCheckThisOutView::selectPopupItem(VtrOutlet popup, int index) {
    as<QComboBox>(popup)->setCurrentIndex(index);
}

int QtCheckThisOutView::selectedPopupItem(VtrOutlet popup) {
    return as<QComboBox>(popup)->currentIndex();
}

void QtCheckThisOutView::selectTab(VtrOutlet tab) {
    _window.ui._nsTabs->setCurrentWidget(as<QWidget>(tab));
}

void QtCheckThisOutView::clearRadioSelection(VtrOutlet group) {
    // All three cells are cast before any is cleared, so a wrong outlet kind stops the process
    // before any cell changes.
    std::array<QRadioButton*, kRadioCells> cells{};
    for (int cell = 0; cell < kRadioCells; ++cell) {
        cells.at(static_cast<std::size_t>(cell)) = as<QRadioButton>(radioCell(group, cell));
    }
    QtClearRadioCells(cells);
}

void QtCheckThisOutView::selectRadioCell(VtrOutlet group, int cell) {
    as<QRadioButton>(radioCell(group, cell))->setChecked(true);
}

// Returns the first checked cell, 0 to 2, or -1 when none is checked, as after
// clearRadioSelection.
int QtCheckThisOutView::selectedRadioCell(VtrOutlet group) {
    for (int cell = 0; cell < kRadioCells; ++cell) {
        if (as<QRadioButton>(radioCell(group, cell))->isChecked()) {
            return cell;
        }
    }
    return -1;
}

double QtCheckThisOutView::numberIn(VtrOutlet field) {
    // The field's text reaches VtrLeadingNumber as UTF-8.
    return VtrLeadingNumber(as<QLineEdit>(field)->text().toStdString());
}

// This method and the two after it only check that the outlet is a table view. The single
// resolution model answers for it, whichever table outlet is named.
std::vector<std::string> QtCheckThisOutView::tableColumns(VtrOutlet table) {
    (void)as<QTableView>(table);
    return _tableModel->columnIdentifiers();
}

void QtCheckThisOutView::setColumnHeader(VtrOutlet table, int column, const std::string& text) {
    (void)as<QTableView>(table);
    _tableModel->setHeader(column, QtText(text));
}

void QtCheckThisOutView::reloadTable(VtrOutlet table) {
    (void)as<QTableView>(table);
    _tableModel->reload();
}

// Qt lists selected rows in the order they were selected. Sorting hands the controller ascending
// rows: selecting row 5 and then row 2 returns 2, 5.
std::vector<int> QtCheckThisOutView::selectedRows(VtrOutlet table) {
    std::vector<int> rows;
    for (const QModelIndex& row : as<QTableView>(table)->selectionModel()->selectedRows()) {
        rows.push_back(row.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QtCheckThisOutView::clearSelection(VtrOutlet table) {
    as<QTableView>(table)->clearSelection();
}

void QtCheckThisOutView::selectRow(VtrOutlet table, int row) {
    auto* view = as<QTableView>(table);
    view->selectRow(row);
    // Scrolls the newly selected row into view, using its first column's index.
    view->scrollTo(_tableModel->index(row, 0));
}

// Needs setController first, because the preview's view is made for the controller, which is
// dereferenced here.
TestScreenView& QtCheckThisOutView::testPreview() {
    return as<QtTestPreview>(VtrOutlet::_testPreview)->view(*_controller);
}

int QtCheckThisOutView::screenCount() {
    return static_cast<int>(QGuiApplication::screens().size());
}

// Any non-zero result from CaptureAllDisplays counts as failure and leaves the cursor alone. On
// success the cursor stays blank until releaseScreens restores it, so the two calls must come in
// pairs.
bool QtCheckThisOutView::captureScreens() {
    if (_services.CaptureAllDisplays() != 0) {
        return false;
    }
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    return true;
}

// Undoes captureScreens in reverse order, then activates the main window again.
void QtCheckThisOutView::releaseScreens() {
    QGuiApplication::restoreOverrideCursor();
    _services.ReleaseAllDisplays();
    _window.activateWindow();
}

TestScreenView& QtCheckThisOutView::openFullScreen(int screen) {
    // screen is an index into QGuiApplication::screens(). Only the window on screen 0 grabs the
    // keyboard, so one grab serves every screen.
    QScreen* target = QGuiApplication::screens().at(screen);
    auto* window = new QtFullScreenWindow(*target, *_controller);
    if (screen == 0) {
        // Every key reaches the test screens while they are up.
        window->grabKeyboard();
    }
    return window->view();
}

void QtCheckThisOutView::startRepeatingTimer(double seconds) {
    // The interval is truncated to whole milliseconds, so 0.0167 seconds gives 16. Calling this
    // again restarts the one timer with the new interval.
    _timer.start(static_cast<int>(seconds * 1000.0));
}

void QtCheckThisOutView::endEditing() {
    // The window takes the focus, and the field that had it commits its text.
    _window.setFocus(Qt::OtherFocusReason);
}
