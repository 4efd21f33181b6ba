// The main window's resolution list: the table's rows, the commands that change the list, the
// range and ratio fields, and which of the install and list commands can do anything now.
#include "CheckThisOut.h"

#include "DisplayResolutionType.h"
#include "StartupChecks.h"
#include "Vantorix.h"
#include "ZylLocalizedString.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The typed range values are kept between these, in the field's unit.
constexpr double kRangeTypedMin = 1.0;
// Typed range values are clamped into this span in the field's own unit before conversion, so
// typing 600 into a kHz field stores 511000 Hz and typing 0 into the vertical field stores 1 Hz.
constexpr double kRangeTypedMax = 511.0;
// Multiplier from a horizontal field's kHz to the hertz kept in the range, e.g. 31.5 typed gives
// 31500.
constexpr float kHzPerKHz = 1'000.0F;
// Multiplier from the pixel-clock field's MHz to hertz, e.g. 165 typed gives 165000000.
constexpr float kHzPerMHz = 1'000'000.0F;
// A typed ratio is taken when its height per width lies between these.
constexpr float kRatioMin = 0.002F;
// A 16:9 entry gives 9/16 = 0.5625, well inside; 1000:1 gives 0.001 and is refused.
constexpr float kRatioMax = 500.0F;

// A digital panel cannot take the plain size entries (types 0, 1, 2) nor a scaled size (4) as its
// only modes: it needs a timing.
bool countsForDigital(const DisplayResolution& entry) {
    // The type is read once and must differ from all four plain or scaled kinds for the entry to
    // count.
    const std::int32_t type = entry.type();
    return type != VtrFreqTypeAUTO && type != VtrFreqTypeRESOLUTION && type != VtrFreqTypeMANUAL &&
           type != VtrFreqTypeSCALED;
}

// The enable column's check box shows this value, and install needs at least one entry for which
// it holds.
bool isActive(const DisplayResolution& entry) {
    return !entry._disabled && !entry._invalid;
}

// The info column's key of an entry.
std::string_view infoKey(const DisplayResolution& entry) {
    // Interlaced timings get their own info key; every other entry uses its type's key, which may
    // be empty, and objectValue then shows no text.
    if (entry.type() == VtrFreqTypeTIMING && entry._desc.IsInterlaced()) {
        return "VtrResInterlaced";
    }
    return VtrFreqTypeKey(entry.type());
}

// Formats one number into a 64-byte buffer that snprintf never overruns; "%.1f" with 59.94 gives
// "59.9".
std::string format(const char* pattern, double value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), pattern, value);
    return text.data();
}

// A typed ratio side: the number rounded to the nearest whole one, halves up; 0 for what is no
// positive number.
std::uint32_t ratioSide(double typed) {
    // Adding 0.5 before floor rounds halves up: 2.5 gives 3, 2.4 gives 2.
    const double rounded = std::floor(typed + 0.5);
    // Written as a negation so NaN, negatives and anything under 0.5 all fall through to 0.
    if (!(rounded >= 1.0)) {
        return 0;
    }
    // Values at or beyond the largest 32-bit unsigned number saturate there instead of overflowing
    // the cast.
    return rounded >= 4294967295.0 ? 4294967295U : static_cast<std::uint32_t>(rounded);
}

} // namespace

double VtrLeadingNumber(std::string_view text) {
    // strtod reads exactly such a beginning (and hexadecimal and infinities, which a person does
    // not type into a frequency field: those count as no number).
    const std::string copy(text);
    // Works on a copy because strtod needs a terminated string and the view may not end in a
    // terminator.
    const char* begin = copy.c_str();
    // Only spaces and tabs are skipped; a leading newline makes the text count as no number.
    while (*begin == ' ' || *begin == '\t') {
        ++begin;
    }
    const char* digits = begin + ((*begin == '+' || *begin == '-') ? 1 : 0);
    // Accepts a digit, or a point followed by a digit, after the optional sign, and refuses a 0x
    // prefix: "-.5Hz" reads -0.5, while "abc", ".e", "inf" and "0x1A" all give 0.
    if (!(std::isdigit(static_cast<unsigned char>(*digits)) != 0 ||
          (*digits == '.' && std::isdigit(static_cast<unsigned char>(digits[1])) != 0)) ||
        (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))) {
        return 0.0;
    }
    // Parses from the sign so it is kept; strtod stops at the first character that cannot continue
    // the number.
    const double value = std::strtod(begin, nullptr);
    // An overflowing text such as "1e999" gives infinity, which is returned as 0.
    return std::isfinite(value) ? value : 0.0;
}

// Run after every change to the list or the display: redraws the table, recomputes whether install
// and remove can act, sorts, and rebuilds the Linux EDID line.
void CheckThisOut::dcNotifyResSetup() {
    _view.reloadTable(VtrOutlet::_nsResTable);
    _view.setEnabled(VtrOutlet::_nsResInstall, validateMenuItem(VtrOutlet::_nsInstall));
    _view.setEnabled(VtrOutlet::_nsResRemove, validateMenuItem(VtrOutlet::_nsRemove));
    if (_display != nullptr) {
        _display->sortResolutions();
    }
    showLinuxEdid();
}

// Also refreshes the add, delete and edit buttons, which depend on the table's selection.
void CheckThisOut::dcNotifyListChange() {
    dcNotifyResSetup();
    selectionChanged();
}

// Add needs only a valid display; delete needs at least one selected row and edit exactly one.
void CheckThisOut::selectionChanged() {
    const std::size_t selected = _view.selectedRows(VtrOutlet::_nsResTable).size();
    const bool valid = isValid();
    _view.setEnabled(VtrOutlet::_nsResAdd, valid);
    _view.setEnabled(VtrOutlet::_nsResDel, valid && selected >= 1);
    _view.setEnabled(VtrOutlet::_nsResEdit, valid && selected == 1);
}

// Install needs an active entry, and on a digital display one active entry whose type is a timing
// kind: a digital display with only active manual and scaled entries cannot install.
bool CheckThisOut::validateMenuItem(VtrOutlet item) const {
    switch (item) {
    case VtrOutlet::_nsInstall: {
        if (!isValid()) {
            return false;
        }
        bool active = false;
        bool digitalUsable = false;
        for (std::size_t i = 0; i < _display->resolutionCount(); ++i) {
            const DisplayResolution& entry = *_display->resolutionAt(i);
            if (isActive(entry)) {
                active = true;
                digitalUsable = digitalUsable || countsForDigital(entry);
            }
        }
        return active && (!_display->_isDigital || digitalUsable);
    }
    case VtrOutlet::_nsRemove:
        // Remove also needs the selected display to have an installed override.
        return InstallAllowed() && isValid() && _display->isInstalled();
    case VtrOutlet::_MenuRemoveAll:
    case VtrOutlet::_nsResDefaultAll:
        return InstallAllowed();
    default:
        return true;
    }
}

// Gives null when no valid display is selected or the row is negative, which covers the -1 from
// getSelectedIndex.
DisplayResolution* CheckThisOut::entryAt(int row) const {
    if (!isValid() || row < 0) {
        return nullptr;
    }
    return _display->resolutionAt(static_cast<std::size_t>(row));
}

int CheckThisOut::numberOfRows() const {
    return isValid() ? static_cast<int>(_display->resolutionCount()) : 0;
}

// The column is chosen by its identifier's first character: 'e' check box, 'x' width, 'y' height,
// 'r' refresh, 't' localized info, '*' a star; any other gives an empty cell.
CheckThisOut::TableCell CheckThisOut::objectValue(const std::string& column, int row) const {
    const DisplayResolution* entry = entryAt(row);
    if (entry == nullptr || column.empty()) {
        return {};
    }
    switch (column.front()) {
    case 'e':
        return {true, isActive(*entry), {}};
    case 'x':
        return {false, false, std::to_string(entry->_width)};
    case 'y':
        return {false, false, std::to_string(entry->_height)};
    case 'r':
        // Scaled entries show no refresh; others show one decimal, so 59.94 appears as 59.9.
        return {false, false,
                entry->type() == VtrFreqTypeSCALED ? std::string()
                                                   : format("%.1f", entry->freqV())};
    case 't': {
        const std::string_view key = infoKey(*entry);
        return {false, false, key.empty() ? std::string() : ZylLocalizedString(key)};
    }
    case '*':
        return {false, false, "*"};
    default:
        return {};
    }
}

void CheckThisOut::setObjectValue(const std::string& column, int row, bool checked) {
    DisplayResolution* entry = entryAt(row);
    // Only the enable column is writable; edits to any other column are ignored.
    if (entry != nullptr && !column.empty() && column.front() == 'e') {
        entry->setDisabled(!checked);
        // The active set changed, so the EDID line is rebuilt.
        showLinuxEdid();
    }
}

int CheckThisOut::getSelectedIndex() {
    const std::vector<int> rows = _view.selectedRows(VtrOutlet::_nsResTable);
    return rows.size() == 1 && isValid() ? rows.front() : -1;
}

// Sorts first so that row indices match the list; the entry is found by pointer identity, and null
// leaves the table with no selection.
void CheckThisOut::trySelect(const DisplayResolution* entry) {
    if (_display != nullptr) {
        _display->sortResolutions();
        _view.clearSelection(VtrOutlet::_nsResTable);
        for (std::size_t i = 0; entry != nullptr && i < _display->resolutionCount(); ++i) {
            if (_display->resolutionAt(i) == entry) {
                _view.selectRow(VtrOutlet::_nsResTable, static_cast<int>(i));
            }
        }
    }
    // Runs even with no display so the buttons follow the cleared selection.
    selectionChanged();
}

void CheckThisOut::dcNotifySelAddReso() {
    malNenEndEdit();
    dcNotifySelAddResoOrTiming(false);
}

void CheckThisOut::dcNotifySelAddTime() {
    malNenEndEdit();
    dcNotifySelAddResoOrTiming(true);
}

void CheckThisOut::dcNotifySelAddResoOrTiming(bool asTiming) {
    if (_display == nullptr || !InstallAllowed()) {
        return;
    }
    malNenEndEdit();
    // With exactly one selected row the editor starts from a clone of it; otherwise it starts a
    // new size or timing as asTiming says.
    DisplayResolution* selected = entryAt(getSelectedIndex());
    DisplayResolution* added = selected != nullptr ? _panels.editor.ShowClone(selected, _display)
                                                   : _panels.editor.ShowAdd(_display, asTiming);
    dcNotifyResSetup();
    trySelect(added);
}

// Requires a display and a stored card timing. Refresh is compared rounded to whole hertz: a card
// at 59.94 matches an entry of the same size at 60.0, but not one at 59.4, which rounds to 59.
DisplayResolution* CheckThisOut::sameAsCardTiming() const {
    const DisplayResolution& card = *_cardTiming;
    for (std::size_t i = 0; i < _display->resolutionCount(); ++i) {
        DisplayResolution* entry = _display->resolutionAt(i);
        if (entry->_width == card._width && entry->_height == card._height &&
            std::lround(entry->freqV()) == std::lround(card.freqV())) {
            return entry;
        }
    }
    return nullptr;
}

void CheckThisOut::dcNotifySelAddCardTime() {
    if (_display == nullptr || !_cardTimingAvailable || !_cardTiming || !InstallAllowed()) {
        return;
    }
    malNenEndEdit();
    DisplayResolution* added = sameAsCardTiming();
    if (added == nullptr) {
        // The editor is given a local copy so the stored card timing is never changed by it.
        DisplayResolution copy = *_cardTiming;
        added = _panels.editor.ShowForCard(&copy, _display);
        // The editor answers the copy itself only when it showed nothing; that one is not ours
        // to keep.
        if (added == &copy) {
            added = nullptr;
        }
    }
    dcNotifyResSetup();
    // The list tab is shown only when an entry was added or an existing one matched.
    if (added != nullptr) {
        _view.selectTab(VtrOutlet::_nsResolutionsTab);
        trySelect(added);
    }
}

void CheckThisOut::dcNotifySelDetails() {
    malNenEndEdit();
    DisplayResolution* entry = entryAt(getSelectedIndex());
    if (entry == nullptr) {
        return;
    }
    DisplayResolution* edited = _panels.editor.ShowFor(entry, _display);
    dcNotifyResSetup();
    trySelect(edited);
}

void CheckThisOut::dcNotifySelDelete() {
    malNenEndEdit();
    if (isValid()) {
        // All at once: the list is checked against the range once, not once per row.
        std::vector<const DisplayResolution*> entries;
        // Pointers are gathered for every selected row before any removal so that no row index
        // shifts midway.
        for (const int row : _view.selectedRows(VtrOutlet::_nsResTable)) {
            entries.push_back(entryAt(row));
        }
        _display->removeResolutions(entries);
    }
    // The removed rows no longer exist, so no selection is kept.
    _view.clearSelection(VtrOutlet::_nsResTable);
    dcNotifyResSetup();
}

// Only sets the disabled flag; entries are turned back on through the enable column.
void CheckThisOut::dcNotifySelDisable() {
    if (isValid()) {
        malNenEndEdit();
        for (const int row : _view.selectedRows(VtrOutlet::_nsResTable)) {
            if (DisplayResolution* entry = entryAt(row)) {
                entry->setDisabled(true);
            }
        }
    }
    dcNotifyResSetup();
}

void CheckThisOut::dcNotifySelDefaultAll() {
    malNenEndEdit();
    if (_display != nullptr) {
        _display->resetToDefaults();
    }
    dcNotifyResSetup();
}

void CheckThisOut::dcNotifyKeepRadio() {
    if (_display == nullptr) {
        return;
    }
    const int cell = _view.selectedRadioCell(VtrOutlet::_nsKeepSystemRadio);
    // Cells 1 and 2 are stored as they are; any other answer, including none selected, stores 0.
    _display->_modeRestrict = cell == 1 || cell == 2 ? cell : 0;
    showLinuxEdid();
}

// The guard is the field's editable flag. The typed number is clamped, scaled to hertz and stored,
// then the preferences are applied and the display is shown again from scratch so every field
// shows the stored value.
void CheckThisOut::setRangeValue(VtrOutlet field, float ZylEdidRange::*value, float hertzPerUnit,
                                 bool guard) {
    if (!guard || _display == nullptr) {
        return;
    }
    const double typed = std::clamp(_view.numberIn(field), kRangeTypedMin, kRangeTypedMax);
    _display->_range.*value = static_cast<float>(typed) * hertzPerUnit;
    _display->applyPreferences();
    dcNotifyDisplaySelectForced();
}

void CheckThisOut::dcNotifySetVMin() {
    setRangeValue(VtrOutlet::_nsFreqVMin, &ZylEdidRange::_vMin, 1.0F, _rangeEditable);
}

void CheckThisOut::dcNotifySetVMax() {
    setRangeValue(VtrOutlet::_nsFreqVMax, &ZylEdidRange::_vMax, 1.0F, _rangeEditable);
}

void CheckThisOut::dcNotifySetHMin() {
    setRangeValue(VtrOutlet::_nsFreqHMin, &ZylEdidRange::_hMin, kHzPerKHz, _rangeEditable);
}

void CheckThisOut::dcNotifySetHMax() {
    setRangeValue(VtrOutlet::_nsFreqHMax, &ZylEdidRange::_hMax, kHzPerKHz, _rangeEditable);
}

void CheckThisOut::dcNotifySetPMax() {
    setRangeValue(VtrOutlet::_nsFreqPMax, &ZylEdidRange::_pMaxConnection, kHzPerMHz,
                  _rangeEditable);
}

void CheckThisOut::dcNotifySetVDefault() {
    // The field is editable only where the display takes an override.
    setRangeValue(VtrOutlet::_nsFreqVDefault, &ZylEdidRange::_defaultFreqV, 1.0F, true);
}

void CheckThisOut::dcNotifyRatio() {
    if (!_ratioEditable || _display == nullptr) {
        return;
    }
    // Each side is rounded to a whole number, so 16 and 9 give a ratio of 0.5625, and a typed 0.4
    // becomes 0 and is refused below.
    const std::uint32_t width = ratioSide(_view.numberIn(VtrOutlet::_nsResRatio4));
    const std::uint32_t height = ratioSide(_view.numberIn(VtrOutlet::_nsResRatio3));
    if (width < 1 || height < 1) {
        return;
    }
    const float ratio = static_cast<float>(height) / static_cast<float>(width);
    if (ratio < kRatioMin || ratio > kRatioMax) {
        return;
    }
    _display->setAspectRatio(width, height);
    dcNotifyDisplaySelectForced();
}
