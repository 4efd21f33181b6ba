// The main window as its controller sees it: one operation per thing the controller does to a
// control, addressed by outlet. The desktop application implements it on Qt Widgets; tests record
// every call. Texts arrive already looked up in the string table.
#pragma once

#include "TestScreenView.h"
#include "VtrOutlet.h"

#include <string>
#include <vector>

class CheckThisOutView {
public:
    enum class TextColor { Red, Normal };
    enum class Icon { Analogue, FlatPanel };

    virtual ~CheckThisOutView() = default;

    // The text of a field, label, button, menu item, menu or tab.
    virtual void setText(VtrOutlet outlet, const std::string& text) = 0;
    virtual void setTextColor(VtrOutlet field, TextColor color) = 0;
    // An editable field looks like an input box, a read-only one like a label. Editing in progress
    // in the field is committed first.
    virtual void setEditable(VtrOutlet field, bool editable) = 0;
    // Buttons, menu items, popups and the radio group.
    virtual void setEnabled(VtrOutlet control, bool enabled) = 0;

    // Loads the flat-panel icon from an image file; false when it cannot be read.
    virtual bool loadFlatPanelIcon(const std::string& path) = 0;
    // Shows an icon in the display icon view; the analogue one is the view's own.
    virtual void showIcon(Icon icon) = 0;

    virtual void addPopupItem(VtrOutlet popup, const std::string& title) = 0;
    virtual void removePopupItem(VtrOutlet popup, int index) = 0;
    virtual void removeAllPopupItems(VtrOutlet popup) = 0;
    virtual void selectPopupItem(VtrOutlet popup, int index) = 0;
    // The index of the popup's selected entry, -1 when none is.
    virtual int selectedPopupItem(VtrOutlet popup) = 0;

    virtual void selectTab(VtrOutlet tab) = 0;

    virtual void clearRadioSelection(VtrOutlet group) = 0;
    virtual void selectRadioCell(VtrOutlet group, int cell) = 0;
    // The group's selected cell, -1 when none is.
    virtual int selectedRadioCell(VtrOutlet group) = 0;

    // The number a field holds: its text's leading number (VtrLeadingNumber), 0 when there is none.
    virtual double numberIn(VtrOutlet field) = 0;

    // The identifiers of the table's columns, in their order.
    virtual std::vector<std::string> tableColumns(VtrOutlet table) = 0;
    virtual void setColumnHeader(VtrOutlet table, int column, const std::string& text) = 0;
    // The table asks its rows again.
    virtual void reloadTable(VtrOutlet table) = 0;
    // The selected rows, in ascending order.
    virtual std::vector<int> selectedRows(VtrOutlet table) = 0;
    virtual void clearSelection(VtrOutlet table) = 0;
    // Makes the row the whole selection and scrolls it into view.
    virtual void selectRow(VtrOutlet table, int row) = 0;

    // The test pattern preview of the test screen tab.
    virtual TestScreenView& testPreview() = 0;
    // The number of screens; 0 when they cannot be listed.
    virtual int screenCount() = 0;
    // Takes every screen for exclusive use: keyboard and mouse go to the full-screen windows, the
    // pointer hides. False, with nothing changed, when that cannot be done.
    virtual bool captureScreens() = 0;
    virtual void releaseScreens() = 0;
    // A frameless window covering the screen (in the system's order) above every other window,
    // showing a full-screen test screen view of its own for this controller.
    virtual TestScreenView& openFullScreen(int screen) = 0;

    // Calls the controller's timerPing() every `seconds` from now on.
    virtual void startRepeatingTimer(double seconds) = 0;
    // Commits the text being typed into any field, so that a command sees the value.
    virtual void endEditing() = 0;
};
