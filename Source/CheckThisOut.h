// CheckThisOut: the main window's controller. It starts the application, lets the user pick one
// of the attached displays, shows what the system knows about it (identity, ranges, card, live
// refresh, what can be done with it), and runs the window's install, remove, help and menu
// commands. It works on the display table and talks to the window only through its view.
#pragma once

#include "CheckThisOutView.h"
#include "DisplayResolution.h"
#include "ResolutionEditor.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class DisplayTable;
class PrefPanel;
class Vantorix;
class VtrCheckUpdate;
class VtrTrial;

class CheckThisOut {
public:
    // Hands a document path or a URL to the desktop's opener.
    using DocumentOpener = std::function<void(const std::string&)>;

    // The panels the window's commands open.
    struct Panels {
        ResolutionEditor& editor;
        PrefPanel& preferences;
        VtrCheckUpdate& updateCheck;
        VtrTrial& trial;
    };

    // `overridesDirectory` and `firmwareDirectory` are where the privileged tool keeps override
    // files and EDID firmware files, for the manual removal command shown to the user.
    CheckThisOut(CheckThisOutView& view, DisplayTable& table, Panels panels,
                 std::string overridesDirectory, std::string firmwareDirectory,
                 DocumentOpener openDocument);

    // The start-up sequence, once the window is loaded: start-up checks, titles, displays,
    // preferences, the refresh timer. Ends the process with status 42 when there is no display.
    void awakeFromNib();

    // --- Display selection and information ---
    void dcNotifyDisplaySelect();
    // Shows the display the popup selects, from scratch.
    void dcNotifyDisplaySelectForced();
    // The live values: measured refresh, current mode, the card's timing.
    void timerPing();
    // A display is selected and it accepts an override.
    [[nodiscard]] bool isValid() const;
    void malNenEndEdit();

    // --- Install and remove ---
    void resInstall();
    void resRemove();
    void dcNotifyRemoveAllResolutions();

    // --- Resolution list set-up and command enabling ---
    void dcNotifyResSetup();
    void dcNotifyListChange();
    void selectionChanged();
    // Whether a menu item (or the button that follows it) can do anything now.
    [[nodiscard]] bool validateMenuItem(VtrOutlet item) const;

    // --- The resolution table's rows, told apart by the first character of a column's identifier
    struct TableCell {
        bool checkBox = false; // the enable column: a check box, on when the entry is active
        bool checked = false;
        std::string text;
    };
    [[nodiscard]] int numberOfRows() const;
    [[nodiscard]] TableCell objectValue(const std::string& column, int row) const;
    // The enable column's check box: on clears the entry's disabled flag, off sets it.
    void setObjectValue(const std::string& column, int row, bool checked);
    // The one selected row, -1 when there is none or more than one.
    [[nodiscard]] int getSelectedIndex();
    // Sorts the list and makes the entry, when given, the selection.
    void trySelect(const DisplayResolution* entry);

    // --- Resolution commands ---
    void dcNotifySelAddReso();
    void dcNotifySelAddTime();
    void dcNotifySelAddResoOrTiming(bool asTiming);
    // Adds the timing the card drives now; where the list has an entry of its size and refresh
    // (to the nearest hertz) already, selects that one instead.
    void dcNotifySelAddCardTime();
    void dcNotifySelDetails();
    void dcNotifySelDelete();
    void dcNotifySelDisable();
    void dcNotifySelDefaultAll();
    void dcNotifyKeepRadio();

    // --- The range and ratio fields: each takes its field's number ---
    void dcNotifySetVMin();
    void dcNotifySetVMax();
    void dcNotifySetHMin();
    void dcNotifySetHMax();
    void dcNotifySetPMax();
    void dcNotifySetVDefault();
    void dcNotifyRatio();

    // --- Preferences and the update check ---
    void dcNotifyPrefs();
    void dcNotifyCheckUpdate();

    // --- Test screens ---
    // The popup's type, stored and given to the preview and every full-screen view.
    void testScreenTypeChange();
    // Full screen on, or off when it is on.
    void testScreenShow();
    // Ticks every full-screen view; false when full screen is off.
    bool testScreenTimerForward();
    [[nodiscard]] bool isTestFullscreen() const { return _testIsFullscreen; }

    // --- Help and feedback ---
    void dcNotifyHelp();
    void dcNotifyHelpOnline();
    void dcNotifyMail();
    void dcNotifyShowDisclaim();

    // --- Application life ---
    void applicationWillTerminate();
    // Closing the main window quits: the preferences are written, the process ends with 0.
    [[noreturn]] void windowShouldClose();

    // The selected display's configuration, or null.
    [[nodiscard]] Vantorix* display() const { return _display; }
    // The timing the card drives now, when the last refresh found one.
    [[nodiscard]] const std::optional<DisplayResolution>& currentCardTiming() const {
        return _cardTiming;
    }

    // The address that feedback mail goes to.
    static constexpr const char* kSupportAddress = "feedback@vantorix.org";
    static constexpr double kRefreshSeconds = 0.5;

private:
    void setStaticTitles();
    void fillDisplayPopup();
    void fillTestTypePopup();
    void showIdentity();
    void showOverrideCase();
    void showEditability();
    void showCardTiming(bool measured, double rate, std::uint32_t width, std::uint32_t height);
    // The install tab's line on the EDID that Linux will read.
    void showLinuxEdid();
    void setText(VtrOutlet outlet, std::string_view key);
    void testFullOn();
    void testFullOff();
    void setRangeValue(VtrOutlet field, float ZylEdidRange::*value, float hertzPerUnit, bool guard);
    [[nodiscard]] DisplayResolution* entryAt(int row) const;
    [[nodiscard]] DisplayResolution* sameAsCardTiming() const;

    CheckThisOutView& _view;
    DisplayTable& _table;
    Panels _panels;
    std::string _overridesDirectory;
    std::string _firmwareDirectory;
    DocumentOpener _openDocument;

    int _displayCount = 0;
    int _displaySelected = -1;
    Vantorix* _display = nullptr;
    bool _valid = false;
    bool _rangeEditable = false;
    bool _ratioEditable = false;
    bool _haveFlatPanelIcon = false;
    // The current card timing and whether the card-timing button was last enabled.
    std::optional<DisplayResolution> _cardTiming;
    bool _cardTimingAvailable = false;
    // Full screen: on while every screen is captured; its views belong to their windows.
    bool _testIsFullscreen = false;
    std::vector<TestScreenView*> _testScreenArray;
};

// The number a field's text begins with, as a text field reads it: after leading white space, an
// optional sign, digits with at most one decimal point and an optional exponent; 0 when the text
// begins with anything else.
double VtrLeadingNumber(std::string_view text);

// The fixed-point form of a live frequency: "%3d.%7.7d" of the value's integer part and its
// fraction in ten-millionths (59.94 gives " 59.9400000").
std::string VtrFixedPoint(double value);

// The vendor text of the monitor tab: the number in hexadecimal, then " = " and the three-letter
// manufacturer code, or " (<unknown>)" for the unknown display.
std::string VtrVendorText(std::uint32_t vendor);

// The manual removal command: make the root file system writable, delete the override file and
// the EDID firmware file (which the next start would otherwise still apply), restart.
std::string VtrManualRemoval(const std::string& overridesDirectory,
                             const std::string& firmwareDirectory, std::uint32_t vendor,
                             std::uint32_t product);
