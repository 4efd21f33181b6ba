/*
 * Drives the main window through CheckThisOutView, addressing each control by its VtrOutlet, and
 * keeps the chosen display and its state in members. awakeFromNib must run first: it fills the
 * popups and titles, exits if no display is found, and builds the first display's state. Each
 * change of display goes through dcNotifyDisplaySelectForced. That method resets _display, _valid
 * and the two editability flags, refills every field from the configuration, and then calls
 * timerPing to show the live timing. The install and remove actions write or delete overrides,
 * refresh the resolutions through dcNotifyResSetup, and report the outcome in alert panels. Test
 * patterns are shown in a preview and, on request, in one full-screen view per screen, all kept in
 * _testScreenArray.
 */
#include "CheckThisOut.h"

#include "CardInfo.h"
#include "CardTiming.h"
#include "DisplayTable.h"
#include "FramebufferTiming.h"
#include "InstallClient.h"
#include "InstallNames.h"
#include "OverrideFile.h"
#include "OverrideFilePath.h"
#include "PrefPanel.h"
#include "StartupChecks.h"
#include "TestPattern.h"
#include "Vantorix.h"
#include "VtrAlert.h"
#include "VtrCheckUpdate.h"
#include "VtrTrial.h"
#include "ZylBundle.h"
#include "ZylEdid.h"
#include "ZylLocalizedString.h"
#include "ZylPref.h"
#include "ZylResourcePath.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Access mode passed to ZylResourcePath when dcNotifyHelp looks for the local help page.
constexpr int kAccessRead = 4;
// Exit status used when awakeFromNib finds no display.
constexpr int kNoDisplayStatus = 42;
// Preference key under which the index of the chosen test pattern is stored.
constexpr const char* kTestScreenType = "VtrTestScreenType";
// Resource looked up at start; the flat-panel icon is only shown if this file is found and loads.
constexpr const char* kFlatPanelIcon = "vantorixtft.tif";
// Gives VtrFixedPoint seven decimal places.
constexpr std::int64_t kFixedPointScale = 10000000;

// Each outlet with the key of its title, set once at start.
struct Title {
    VtrOutlet outlet;
    std::string_view key;
};

// An empty key clears the outlet's text, because setText then skips the lookup.
constexpr std::array kStaticTitles = {
    Title{VtrOutlet::_nsTestShowButton, "VtrTestShow"},
    Title{VtrOutlet::_nsInstall, "MenuInstall"},
    Title{VtrOutlet::_nsResInstall, "Install"},
    Title{VtrOutlet::_nsRemove, "Remove"},
    Title{VtrOutlet::_nsResRemove, "Remove"},
    Title{VtrOutlet::_nsMonitorTab, "MonitorTab"},
    Title{VtrOutlet::_nsResolutionsTab, "ResolutionsTab"},
    Title{VtrOutlet::_nsInstallTab, "InstallTab"},
    Title{VtrOutlet::_nsCardTab, "CardTab"},
    Title{VtrOutlet::_nsTestScreenTab, "VtrTestScreenTab"},
    Title{VtrOutlet::_nsNameLabel, "MonitorName"},
    Title{VtrOutlet::_nsManufacturerLabel, "MonitorVendor"},
    Title{VtrOutlet::_nsProductLabel, "MonitorModel"},
    Title{VtrOutlet::_nsFreqVDefaultLabel, "FrequencyVerticalDefault"},
    Title{VtrOutlet::_nsFreqVLabel, "FrequencyVertical"},
    Title{VtrOutlet::_nsFreqHLabel, "FrequencyHorizontal"},
    Title{VtrOutlet::_nsFreqPLabel, "FrequencyPixel"},
    Title{VtrOutlet::_currentFreqVLabel, "FrequencyVertical"},
    Title{VtrOutlet::_currentFreqHLabel, "FrequencyHorizontal"},
    Title{VtrOutlet::_currentFreqPLabel, "FrequencyPixel"},
    Title{VtrOutlet::_nsFreqVUnit, "Hz"},
    Title{VtrOutlet::_nsFreqVDefaultUnit, "Hz"},
    Title{VtrOutlet::_nsFreqHUnit, "KHz"},
    Title{VtrOutlet::_nsFreqPUnit, "MHz"},
    Title{VtrOutlet::_currentFreqVUnit, "Hz"},
    Title{VtrOutlet::_currentFreqHUnit, "KHz"},
    Title{VtrOutlet::_currentFreqPUnit, "MHz"},
    Title{VtrOutlet::_nsHintInstall, "HintInstall"},
    Title{VtrOutlet::_nsHintUninstall, "HintUninstall"},
    Title{VtrOutlet::_nsHintManualUninstall, ""},
    Title{VtrOutlet::_nsFilePath, ""},
    Title{VtrOutlet::_nsResAdd, "VtrResAddButton"},
    Title{VtrOutlet::_nsResDel, "VtrResDelButton"},
    Title{VtrOutlet::_nsResEdit, "VtrResEditButton"},
    Title{VtrOutlet::_nsCardResEdit, "VtrResAddButton"},
    Title{VtrOutlet::_cardNameLabel, "VtrCardDriverName"},
    Title{VtrOutlet::_cardMemoryLabel, "VtrMemory"},
    Title{VtrOutlet::_cardVersionLabel, "VtrCardVersion"},
    Title{VtrOutlet::_cardSlotLabel, ""},
    Title{VtrOutlet::_cardBusLabel, ""},
    Title{VtrOutlet::_currentResLabel, "VtrCurrentResolution"},
    Title{VtrOutlet::_nsKeepSystemRadio0, "VtrRestrictClip"},
    Title{VtrOutlet::_nsKeepSystemRadio1, "VtrRestrictKeepDefault"},
    Title{VtrOutlet::_nsKeepSystemRadio2, "VtrRestrictUnlimited"},
    // The menus, in the order of the menu bar.
    Title{VtrOutlet::_MenuFile, "MenuFile"},
    Title{VtrOutlet::_MenuRemoveAll, "MenuRemoveAll"},
    Title{VtrOutlet::_MenuQuit, "MenuItemQuit"},
    Title{VtrOutlet::_MenuEdit, "MenuEdit"},
    Title{VtrOutlet::_MenuCut, "MenuItemCut"},
    Title{VtrOutlet::_MenuCopy, "MenuItemCopy"},
    Title{VtrOutlet::_MenuPaste, "MenuItemPaste"},
    Title{VtrOutlet::_MenuDelete, "MenuItemDelete"},
    Title{VtrOutlet::_MenuSelectAll, "MenuItemSelectAll"},
    Title{VtrOutlet::_MenuItemPreferences, "MenuItemPreferences"},
    Title{VtrOutlet::_MenuResolutions, "MenuResolutions"},
    Title{VtrOutlet::_nsResDefaultAll, "MenuItemResAllDefault"},
    Title{VtrOutlet::_MenuWindow, "MenuWindow"},
    Title{VtrOutlet::_MenuClose, "MenuItemClose"},
    Title{VtrOutlet::_MenuMinimize, "MenuItemMinimize"},
    Title{VtrOutlet::_MenuHelp, "MenuHelp"},
    Title{VtrOutlet::_MenuHelpHelp, "MenuItemHelpHelp"},
    Title{VtrOutlet::_MenuHelpOnline, "MenuItemHelpOnline"},
    Title{VtrOutlet::_MenuHelpLicense, "MenuItemHelpLicense"},
    Title{VtrOutlet::_MenuHelpFeedback, "MenuItemHelpFeedback"},
    Title{VtrOutlet::_MenuHelpCheckUpdate, "MenuItemCheckForUpdate"},
    Title{VtrOutlet::_MenuAbout, "MenuItemAbout"},
};

// The resolution table's columns, told apart by the first character of their identifier.
struct ColumnHeader {
    // Columns are matched only on this character, so a column identifier starting with any other
    // character keeps its header.
    char first;
    std::string_view key;
};

constexpr std::array kColumnHeaders = {
    ColumnHeader{'e', "VtrEnableColumn"},
    ColumnHeader{'x', "Width"},
    ColumnHeader{'y', "Height"},
    ColumnHeader{'r', "RefreshRate"},
    ColumnHeader{'t', "VtrResolutionTableInfo"},
};

// The fields a display refresh starts from empty.
constexpr std::array kClearedFields = {
    VtrOutlet::_nsProduct,      VtrOutlet::_nsManufacturer, VtrOutlet::_nsName,
    VtrOutlet::_nsFreqVDefault, VtrOutlet::_nsFreqVMin,     VtrOutlet::_nsFreqVMax,
    VtrOutlet::_nsFreqHMin,     VtrOutlet::_nsFreqHMax,     VtrOutlet::_nsFreqPMax,
    VtrOutlet::_nsResRatio4,    VtrOutlet::_nsResRatio3,    VtrOutlet::_nsFreqHint,
    VtrOutlet::_cardName,       VtrOutlet::_cardMemory,     VtrOutlet::_cardVersion,
    VtrOutlet::_cardSlot,       VtrOutlet::_cardBus,
};

// Made editable together, driven by _rangeEditable.
constexpr std::array kRangeFields = {VtrOutlet::_nsFreqVMin, VtrOutlet::_nsFreqVMax,
                                     VtrOutlet::_nsFreqHMin, VtrOutlet::_nsFreqHMax,
                                     VtrOutlet::_nsFreqPMax};
// Made editable together, driven by _ratioEditable.
constexpr std::array kRatioFields = {VtrOutlet::_nsResRatio4, VtrOutlet::_nsResRatio3};

// snprintf truncates anything longer than 63 characters, and the result always ends with a null.
std::string format(const char* pattern, double value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), pattern, value);
    return text.data();
}

// Lowercase hexadecimal with no prefix: 4268 gives "10ac".
std::string hex(std::uint32_t value) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%x", value);
    return text.data();
}

// A single button, so the answer from Run is ignored; title and message are passed through exactly
// as given.
void showPanel(VtrAlert::Kind kind, std::string_view title, std::string_view message) {
    constexpr std::array<std::string_view, 1> ok = {"OK"};
    VtrAlertPanels().Run(kind, title, message, ok);
}

// A success shows the reboot title with doneKey; a failure shows a critical panel with failedKey.
void showOutcome(bool succeeded, std::string_view doneKey, std::string_view failedKey) {
    if (succeeded) {
        showPanel(VtrAlert::Kind::Informational, "RebootRequiredTitle", doneKey);
    } else {
        showPanel(VtrAlert::Kind::Critical, "ErrorTitle", failedKey);
    }
}

} // namespace

std::string VtrFixedPoint(double value) {
    const auto scaled = static_cast<std::int64_t>(value * static_cast<double>(kFixedPointScale));
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "%3" PRId64 ".%7.7" PRId64, scaled / kFixedPointScale,
                  scaled % kFixedPointScale);
    return text.data();
}

// The vendor code is appended only for numbers from 1 to 32766; the unknown vendor gets the
// localized note instead, and any other number stays plain hexadecimal.
std::string VtrVendorText(std::uint32_t vendor) {
    std::string text = hex(vendor);
    if (vendor == Vantorix::kUnknownVendor) {
        text += " (" + ZylLocalizedString("ConnectMonitorUnknown") + ")";
    } else if (vendor >= 1 && vendor <= 32766) {
        text += " = " + std::string(ZylEdid::VendorCode(vendor).data());
    }
    return text;
}

// Three lines of shell text: remount the root read-write, remove both the override file and the
// firmware file for this vendor and product, then reboot.
std::string VtrManualRemoval(const std::string& overridesDirectory,
                             const std::string& firmwareDirectory, std::uint32_t vendor,
                             std::uint32_t product) {
    return "mount -o remount,rw /\nrm " + OverrideFilePath(overridesDirectory, vendor, product) +
           " " + firmwareDirectory + "/" + firmwareFileName(vendor, product) + "\nreboot";
}

// view and table are kept as references and must outlive the controller.
CheckThisOut::CheckThisOut(CheckThisOutView& view, DisplayTable& table, Panels panels,
                           std::string overridesDirectory, std::string firmwareDirectory,
                           DocumentOpener openDocument)
    : _view(view), _table(table), _panels(panels),
      _overridesDirectory(std::move(overridesDirectory)),
      _firmwareDirectory(std::move(firmwareDirectory)), _openDocument(std::move(openDocument)) {}

void CheckThisOut::setText(VtrOutlet outlet, std::string_view key) {
    _view.setText(outlet, key.empty() ? std::string() : ZylLocalizedString(key));
}

// Start-up order matters: titles and popups are filled before the display state is built, and the
// test type is selected before the timer starts.
void CheckThisOut::awakeFromNib() {
    StartupChecks();
    const std::string icon = ZylResourcePathString(kFlatPanelIcon);
    _haveFlatPanelIcon = !icon.empty() && _view.loadFlatPanelIcon(icon);
    fillTestTypePopup();
    setStaticTitles();

    _displayCount = _table.displayCount();
    if (_displayCount <= 0) {
        showPanel(VtrAlert::Kind::Critical, "ErrorTitle", "ErrorNoValidDisplay");
        // The process ends here without building any display state.
        std::exit(kNoDisplayStatus);
    }
    fillDisplayPopup();
    // The forced variant always rebuilds, whatever _displaySelected holds before the first
    // selection.
    dcNotifyDisplaySelectForced();
    malNenEndEdit();

    // A stored index that is negative or past the end of kTestPatternTypes falls back to 0.
    int type = ZylPrefGetInt(kVtrBundleIdentifier, kTestScreenType, 0);
    if (type < 0 || type >= static_cast<int>(kTestPatternTypes.size())) {
        type = 0;
    }
    _view.selectPopupItem(VtrOutlet::_nsTestDisplaySelect, type);
    // Also writes the checked index back to the preferences.
    testScreenTypeChange();
    _view.startRepeatingTimer(kRefreshSeconds);
    if (!InstallAllowed()) {
        _view.selectTab(VtrOutlet::_nsTestScreenTab);
    }
}

void CheckThisOut::fillTestTypePopup() {
    // The window's description holds a placeholder entry, which the first real one replaces.
    _view.addPopupItem(VtrOutlet::_nsTestDisplaySelect,
                       ZylLocalizedString(kTestPatternTypes.front().key));
    // After the first real entry is added, the placeholder is still at index 0, so removing index
    // 0 leaves the real entry first and the popup never empty.
    _view.removePopupItem(VtrOutlet::_nsTestDisplaySelect, 0);
    // Starts at 1 because the first type was added above.
    for (std::size_t type = 1; type < kTestPatternTypes.size(); ++type) {
        _view.addPopupItem(VtrOutlet::_nsTestDisplaySelect,
                           ZylLocalizedString(kTestPatternTypes[type].key));
    }
    _view.setEnabled(VtrOutlet::_nsTestDisplaySelect, true);
}

void CheckThisOut::setStaticTitles() {
    for (const Title& title : kStaticTitles) {
        setText(title.outlet, title.key);
    }
    const std::vector<std::string> columns = _view.tableColumns(VtrOutlet::_nsResTable);
    // Every column is checked against every header, so two columns with the same first character
    // both get that header.
    for (std::size_t column = 0; column < columns.size(); ++column) {
        for (const ColumnHeader& header : kColumnHeaders) {
            if (!columns[column].empty() && columns[column].front() == header.first) {
                _view.setColumnHeader(VtrOutlet::_nsResTable, static_cast<int>(column),
                                      ZylLocalizedString(header.key));
            }
        }
    }
}

void CheckThisOut::fillDisplayPopup() {
    _view.removeAllPopupItems(VtrOutlet::_nsDisplaySelect);
    for (int index = 0; index < _displayCount; ++index) {
        _view.addPopupItem(VtrOutlet::_nsDisplaySelect, _table.displayMenuTitle(index));
    }
    // Selects the first entry that has a configuration; if none has one, this code selects
    // nothing.
    for (int index = 0; index < _displayCount; ++index) {
        if (_table.configurationAt(index) != nullptr) {
            _view.selectPopupItem(VtrOutlet::_nsDisplaySelect, index);
            break;
        }
    }
}

void CheckThisOut::dcNotifyDisplaySelect() {
    // _displaySelected stays -1 when the chosen entry has no configuration, so while such an entry
    // is selected every call rebuilds.
    if (_view.selectedPopupItem(VtrOutlet::_nsDisplaySelect) != _displaySelected) {
        dcNotifyDisplaySelectForced();
    }
}

void CheckThisOut::dcNotifyDisplaySelectForced() {
    // Everything starts invalid and read-only, so any branch below that does not set a flag leaves
    // it off.
    _displaySelected = -1;
    _ratioEditable = _valid = _rangeEditable = false;
    _display = nullptr;
    const int index = _view.selectedPopupItem(VtrOutlet::_nsDisplaySelect);
    if (index >= 0 && index < _displayCount) {
        _display = _table.configurationAt(index);
        if (_display != nullptr) {
            _displaySelected = index;
        }
    }

    for (const VtrOutlet field : kClearedFields) {
        _view.setText(field, "");
    }
    // Red by default; only showOverrideCase, for an auto-configured display, switches the hint to
    // the normal colour.
    _view.setTextColor(VtrOutlet::_nsFreqHint, CheckThisOutView::TextColor::Red);
    setText(VtrOutlet::_nsAspectText, "AscpectRatio");
    _view.setEnabled(VtrOutlet::_nsKeepSystemRadio, false);
    _view.clearRadioSelection(VtrOutlet::_nsKeepSystemRadio);
    std::string command;
    std::string manualHint;

    // Of the three display cases, only a display that can be edited while installing is allowed
    // sets _valid and gets the manual removal command.
    if (_display == nullptr) {
        setText(VtrOutlet::_nsFreqHint, "HintMonitorNone");
    } else {
        showIdentity();
        if (!InstallAllowed()) {
            // The hint stays empty: nothing can be done with any display in this run.
        } else if (!_display->isEditable()) {
            setText(VtrOutlet::_nsFreqHint,
                    _display->_isDigital ? "HintMonitorDigital" : "HintMonitorUnsupported");
        } else {
            _valid = true;
            manualHint = ZylLocalizedString("HintUninstallManual");
            command = VtrManualRemoval(_overridesDirectory, _firmwareDirectory, _display->_vendorId,
                                       _display->_productId);
            showOverrideCase();
        }
    }
    _view.setText(VtrOutlet::_nsFilePath, command);
    _view.setText(VtrOutlet::_nsHintManualUninstall, manualHint);
    // The flat-panel icon needs a digital display and a loaded image; every other case shows the
    // analogue icon.
    const bool flatPanel = _display != nullptr && _display->_isDigital && _haveFlatPanelIcon;
    _view.showIcon(flatPanel ? CheckThisOutView::Icon::FlatPanel
                             : CheckThisOutView::Icon::Analogue);
    // Runs after the flags are final, because it reads them to set which fields can be edited.
    showEditability();
    timerPing();
    dcNotifyResSetup();
    selectionChanged();
}

// Both vendor and product are shown in hexadecimal, and an unknown vendor is noted on both lines.
void CheckThisOut::showIdentity() {
    const CardInfo card = cardInfoOf(*_display);
    _view.setText(VtrOutlet::_cardName, card._driver);
    _view.setText(VtrOutlet::_cardVersion, card._version);
    _view.setText(VtrOutlet::_cardMemory, std::to_string(card._memoryMB) + " MB");
    _view.setText(VtrOutlet::_nsName, DisplayTable::displayName(_display));
    std::string product = hex(_display->_productId);
    if (_display->_vendorId == Vantorix::kUnknownVendor) {
        product += " (" + ZylLocalizedString("ConnectMonitorUnknown") + ")";
    }
    _view.setText(VtrOutlet::_nsManufacturer, VtrVendorText(_display->_vendorId));
    _view.setText(VtrOutlet::_nsProduct, product);
}

// Frequencies are shown in display units: horizontal values are divided by 1000, so 31000 gives
// "31.00", and the pixel clock is divided by 1000000.
void CheckThisOut::showOverrideCase() {
    const ZylEdidRange& range = _display->_range;
    if (_display->_isDigital) {
        setText(VtrOutlet::_nsAspectText, "VtrNativeResolution");
    }
    _view.setText(VtrOutlet::_nsFreqVDefault, format("%.2f", range._defaultFreqV));
    _view.setText(VtrOutlet::_nsFreqVMin, format("%.2f", range._vMin));
    _view.setText(VtrOutlet::_nsFreqVMax, format("%.2f", range._vMax));
    _view.setText(VtrOutlet::_nsFreqHMin, format("%.2f", range._hMin / 1000.0));
    _view.setText(VtrOutlet::_nsFreqHMax, format("%.2f", range._hMax / 1000.0));
    _view.setText(VtrOutlet::_nsFreqPMax, format("%.2f", range._pMaxConnection / 1000000.0));
    // A range read from the display itself stays read-only; otherwise it becomes editable, and the
    // hint says whether the EDID can be used.
    if (_display->isAutoConfigured()) {
        _rangeEditable = false;
        _view.setTextColor(VtrOutlet::_nsFreqHint, CheckThisOutView::TextColor::Normal);
        setText(VtrOutlet::_nsFreqHint, "HintMonitorAuto");
    } else {
        _rangeEditable = true;
        setText(VtrOutlet::_nsFreqHint,
                _display->hasUsableEdid() ? "HintMonitorUntrusted" : "HintMonitorManual");
    }
    // Ratios can be edited in every override case.
    _ratioEditable = true;
}

void CheckThisOut::showEditability() {
    for (const VtrOutlet field : kRangeFields) {
        _view.setEditable(field, _rangeEditable);
    }
    for (const VtrOutlet field : kRatioFields) {
        _view.setEditable(field, _ratioEditable);
    }
    // The default refresh field is editable when either flag is on.
    _view.setEditable(VtrOutlet::_nsFreqVDefault, _rangeEditable || _ratioEditable);
    if (_display != nullptr && (_display->hasUsableEdid() || _ratioEditable)) {
        _view.setText(VtrOutlet::_nsResRatio4, std::to_string(_display->_range._ratioX));
        _view.setText(VtrOutlet::_nsResRatio3, std::to_string(_display->_range._ratioY));
    }
    // Both flags are set only when _display is non-null, so the dereference below always has a
    // display.
    if (_ratioEditable || _rangeEditable) {
        _view.setEnabled(VtrOutlet::_nsKeepSystemRadio, true);
        const std::int32_t restrict = _display->_modeRestrict;
        // Only 1 and 2 are shown as such; any other stored value selects the first cell.
        _view.selectRadioCell(VtrOutlet::_nsKeepSystemRadio,
                              restrict == 1 || restrict == 2 ? restrict : 0);
    }
}

// showCardTiming dereferences _display, so it must not run without a display.
void CheckThisOut::timerPing() {
    if (_display == nullptr) {
        return;
    }
    double rate = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // A false result leaves rate, width and height at 0.
    const bool measured = _display->_speed.result(&rate, &width, &height);
    showCardTiming(measured, rate, width, height);
}

void CheckThisOut::showCardTiming(bool measured, double rate, std::uint32_t width,
                                  std::uint32_t height) {
    // The record starts zeroed, so when no timing is found, fromBytes reads only zeros.
    CardTiming::Record record{};
    const bool found = findCurrentTiming(*_display, &record, width, height, rate);
    const CardTiming timing = CardTiming::fromBytes(record);
    if (found) {
        // When no timing is found, the previous _cardTiming is kept.
        _cardTiming = DisplayResolution::fromCardTiming(_display->_range, timing);
    }
    // The button is enabled or disabled only when availability actually changes.
    if (found != _cardTimingAvailable) {
        _cardTimingAvailable = found;
        _view.setEnabled(VtrOutlet::_nsCardResEdit, found);
    }
    if (measured) {
        std::array<char, 48> size{};
        // An interlaced mode gets an "i" suffix: "1920 * 1080i".
        std::snprintf(size.data(), size.size(), timing.isInterlaced() ? "%u * %ui" : "%u * %u",
                      width, height);
        _view.setText(VtrOutlet::_currentRes, size.data());
        _view.setText(VtrOutlet::_currentFreqV, VtrFixedPoint(rate));
    } else {
        _view.setText(VtrOutlet::_currentRes, "0");
        _view.setText(VtrOutlet::_currentFreqV, "0");
    }
    if (found && measured) {
        // Hertz times the total lines, divided by 1000, gives kHz; kHz times the total pixels per
        // line, divided by 1000, gives MHz. Example: 60 Hz × 1125 lines gives 67.5 kHz, and 67.5 ×
        // 2200 pixels gives 148.5 MHz.
        const double lineRate =
            rate * static_cast<double>(timing._vActive + timing._vBlanking) * 0.001;
        const double pixelClock =
            lineRate * static_cast<double>(timing._hActive + timing._hBlanking) * 0.001;
        _view.setText(VtrOutlet::_currentFreqH, VtrFixedPoint(lineRate));
        _view.setText(VtrOutlet::_currentFreqP, VtrFixedPoint(pixelClock));
    } else {
        _view.setText(VtrOutlet::_currentFreqH, "");
        _view.setText(VtrOutlet::_currentFreqP, "");
    }
}

bool CheckThisOut::isValid() const {
    return _display != nullptr && _valid;
}

void CheckThisOut::malNenEndEdit() {
    _view.endEditing();
}

void CheckThisOut::resInstall() {
    // _valid alone already implies a display, since it is set only together with a non-null
    // _display.
    if (!InstallAllowed() || !_valid || _display == nullptr) {
        return;
    }
    // Any field still being edited is ended before the override is written.
    malNenEndEdit();
    const bool installed = installOverride(*_display, _display->_modeRestrict);
    // Runs whether or not the install succeeded.
    dcNotifyResSetup();
    if (!installed) {
        showPanel(VtrAlert::Kind::Critical, "ErrorTitle", "InstallFailed");
        return;
    }
    // Trying is what the user most likely wants next, and it puts everything back by itself.
    constexpr std::array<std::string_view, 2> buttons = {"TryNow", "OK"};
    if (VtrAlertPanels().Run(VtrAlert::Kind::Informational, "RebootRequiredTitle", "InstallDone",
                             buttons) == 0) {
        _panels.trial.tryNow(_display->_vendorId, _display->_productId);
    }
}

void CheckThisOut::resRemove() {
    if (!_valid) {
        return;
    }
    malNenEndEdit();
    // _valid ensures _display is non-null here.
    const bool removed = removeOverride(*_display);
    dcNotifyResSetup();
    showOutcome(removed, "RemoveDone", "RemoveFailed");
}

void CheckThisOut::dcNotifyRemoveAllResolutions() {
    malNenEndEdit();
    constexpr std::array<std::string_view, 2> buttons = {"Ok", "Cancel"};
    if (VtrAlertPanels().Run(VtrAlert::Kind::Plain, "MessageTitleConfirmation", "RemoveAllQuestion",
                             buttons) != 0) {
        return;
    }
    // Removes the overrides of all displays, not only the selected one.
    const bool removed = InstallRemoveAll();
    dcNotifyResSetup();
    showOutcome(removed, "RemoveAllDone", "RemoveAllFailed");
}

void CheckThisOut::dcNotifyPrefs() {
    malNenEndEdit();
    // Only a true result from the panel re-applies the preferences to every display and rebuilds
    // the current one.
    if (_panels.preferences.nsShow(*this)) {
        _table.applyPreferencesToAll();
        dcNotifyDisplaySelectForced();
    }
}

void CheckThisOut::dcNotifyCheckUpdate() {
    malNenEndEdit();
    _panels.updateCheck.checkStart();
}

void CheckThisOut::testScreenTypeChange() {
    const int type = _view.selectedPopupItem(VtrOutlet::_nsTestDisplaySelect);
    // The index is stored as read, including -1 if the view reports no selection.
    ZylPrefSetInt(kVtrBundleIdentifier, kTestScreenType, type);
    _view.testPreview().testScreenTypeChange(type, true);
    // The full-screen views get the same type as the preview; the list is empty when no
    // full-screen view is open.
    for (TestScreenView* screen : _testScreenArray) {
        screen->testScreenTypeChange(type, true);
    }
}

void CheckThisOut::testScreenShow() {
    if (_testIsFullscreen) {
        testFullOff();
    } else {
        testFullOn();
    }
}

// Forwards the timer tick to each full-screen view and tells whether any was open.
bool CheckThisOut::testScreenTimerForward() {
    for (TestScreenView* screen : _testScreenArray) {
        screen->testScreenTimer(false);
    }
    return !_testScreenArray.empty();
}

void CheckThisOut::testFullOn() {
    const int screens = _view.screenCount();
    // Does nothing if full screen is already on, if there are no screens, or if the screens cannot
    // be captured.
    if (_testIsFullscreen || screens <= 0 || !_view.captureScreens()) {
        return;
    }
    _testIsFullscreen = true;
    const int type = _view.selectedPopupItem(VtrOutlet::_nsTestDisplaySelect);
    // Opens one view per screen, each showing the type chosen in the popup.
    for (int screen = 0; screen < screens; ++screen) {
        TestScreenView& view = _view.openFullScreen(screen);
        view.testScreenTypeChange(type, false);
        _testScreenArray.push_back(&view);
    }
}

void CheckThisOut::testFullOff() {
    if (!_testIsFullscreen) {
        return;
    }
    _testIsFullscreen = false;
    // Closing a window ends its view: the list must not name it afterwards.
    const std::vector<TestScreenView*> screens = std::exchange(_testScreenArray, {});
    for (TestScreenView* screen : screens) {
        screen->testScreenCloseWindow();
    }
    // The screens are released only after every full-screen window has closed.
    _view.releaseScreens();
    // Re-applies the popup's type to the preview, now that the list of full-screen views is empty.
    testScreenTypeChange();
}

void CheckThisOut::dcNotifyHelp() {
    std::array<char, ZylPathMax> path{};
    // The page is opened only if a resource with the localized name is found and readable;
    // otherwise nothing happens.
    if (ZylResourcePath(ZylCFString(ZylLocalizedString("VtrLocalPage")), path.data(),
                        kAccessRead)) {
        _openDocument(path.data());
    }
}

void CheckThisOut::dcNotifyHelpOnline() {
    _openDocument(ZylLocalizedString("VtrWebPage"));
}

void CheckThisOut::dcNotifyMail() {
    // The subject is the localized "Feedback" text followed by a colon.
    _openDocument(std::string("mailto:") + kSupportAddress +
                  "?subject=" + ZylLocalizedString("Feedback") + ":");
}

void CheckThisOut::dcNotifyShowDisclaim() {
    malNenEndEdit();
    (void)ShowDisclaimer();
}

void CheckThisOut::applicationWillTerminate() {
    // Writes the preferences, including the stored test type, to storage.
    ZylPrefSynchronize(kVtrBundleIdentifier);
}

void CheckThisOut::windowShouldClose() {
    ZylPrefSynchronize(kVtrBundleIdentifier);
    // Ends the process with status 0 right after saving, so nothing after this call runs.
    std::exit(0);
}
