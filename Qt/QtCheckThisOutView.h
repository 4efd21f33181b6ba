// The main window as its controller sees it, on Qt Widgets: each outlet is the widget, action or
// menu of the window's description with the outlet's name, found once when the view is made.
#pragma once

#include "CheckThisOutView.h"

#include <QIcon>
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

class CheckThisOut;
class DisplayServices;
class QtMainWindow;
class QtResolutionTableModel;

class QtCheckThisOutView final : public CheckThisOutView {
public:
    // Ends the process with a message when the window's description lacks an outlet.
    // `services` capture the screens for full-screen test patterns.
    QtCheckThisOutView(QtMainWindow& window, DisplayServices& services);
    ~QtCheckThisOutView() override;

    // The controller the table's rows and the test screen views belong to; set once, before it
    // starts.
    void setController(CheckThisOut& controller);
    // What the repeating timer calls.
    void setTimerTarget(std::function<void()> target) { _timerTarget = std::move(target); }

    // The widget, action or menu of an outlet.
    [[nodiscard]] QObject* outlet(VtrOutlet outlet) const;

    void setText(VtrOutlet outlet, const std::string& text) override;
    void setTextColor(VtrOutlet field, TextColor color) override;
    void setEditable(VtrOutlet field, bool editable) override;
    void setEnabled(VtrOutlet control, bool enabled) override;
    bool loadFlatPanelIcon(const std::string& path) override;
    void showIcon(Icon icon) override;
    void addPopupItem(VtrOutlet popup, const std::string& title) override;
    void removePopupItem(VtrOutlet popup, int index) override;
    void removeAllPopupItems(VtrOutlet popup) override;
    void selectPopupItem(VtrOutlet popup, int index) override;
    int selectedPopupItem(VtrOutlet popup) override;
    void selectTab(VtrOutlet tab) override;
    void clearRadioSelection(VtrOutlet group) override;
    void selectRadioCell(VtrOutlet group, int cell) override;
    int selectedRadioCell(VtrOutlet group) override;
    double numberIn(VtrOutlet field) override;
    std::vector<std::string> tableColumns(VtrOutlet table) override;
    void setColumnHeader(VtrOutlet table, int column, const std::string& text) override;
    void reloadTable(VtrOutlet table) override;
    std::vector<int> selectedRows(VtrOutlet table) override;
    void clearSelection(VtrOutlet table) override;
    void selectRow(VtrOutlet table, int row) override;
    TestScreenView& testPreview() override;
    int screenCount() override;
    bool captureScreens() override;
    void releaseScreens() override;
    TestScreenView& openFullScreen(int screen) override;
    void startRepeatingTimer(double seconds) override;
    void endEditing() override;

private:
    template <class Kind> Kind* as(VtrOutlet outlet) const;

    QtMainWindow& _window;
    DisplayServices& _services;
    CheckThisOut* _controller = nullptr;
    std::array<QObject*, kVtrOutletNames.size()> _outlets{};
    QtResolutionTableModel* _tableModel;
    QIcon _analogueIcon;
    QIcon _flatPanelIcon;
    QTimer _timer;
    std::function<void()> _timerTarget;
};
