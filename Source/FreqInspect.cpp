/*
 * Each Show entry point checks its arguments, builds a working copy (of a listed entry, of a card
 * timing, as a clone, or new from the remembered width) and passes it to show, which records the
 * display and the edited entry and runs the modal loop in ShowNow. While the loop runs, the
 * control actions adopt the fields into the copy through nsResTimingAdopt, then refill the fields
 * with freqUpdate and the enabled box with nsEnabledUpdate. UpdateStatesAndText derives the three
 * edit flags from the entry's type and the install check, and those flags decide what adoption
 * reads. Both nsDone and nsCancel end in close, so show answers _postDone, which stays null unless
 * Done put an entry into the list.
 */
#include "FreqInspect.h"

#include "DisplayResolution.h"
#include "DisplayResolutionType.h"
#include "FreqInspectArithmetic.h"
#include "StartupChecks.h"
#include "TelevisionPreset.h"
#include "Vantorix.h"
#include "ZylBundle.h"
#include "ZylLocalizedString.h"
#include "ZylPref.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace {

using Outlet = FreqInspectOutlet;

// The pixel clock is kept in Hz, so a per-pixel time in microseconds is 1e6 over the clock, and a
// per-line time in milliseconds is 1000 over the line rate.
constexpr double kMicrosecondsPerSecond = 1000000.0;
constexpr double kMillisecondsPerSecond = 1000.0;
// An interlaced frame carries two fields, so its shown refresh is twice the clock over the total
// pixels of the frame.
constexpr float kFieldsPerInterlacedFrame = 2.0F;

// Each outlet with the key of its title, set once when the panel is loaded.
struct Title {
    Outlet outlet;
    std::string_view key;
};

// awakeFromNib walks this table once and sets each title through setText.
constexpr std::array kTitles = {
    Title{Outlet::_nsCancel, "Cancel"},
    Title{Outlet::_nsDone, "Done"},
    Title{Outlet::_nsInterlaced, "VtrResInterlaced"},
    Title{Outlet::_nsEnabled, "VtrResEnabled"},
    Title{Outlet::_nsHUnitText, "pixel"},
    Title{Outlet::_nsHUnitTimeText, "MicroSecs"},
    Title{Outlet::_nsVUnitText, "lines"},
    Title{Outlet::_nsVUnitTimeText, "MilliSecs"},
    Title{Outlet::_nsHorizontalText, "ResDetailHorizontal"},
    Title{Outlet::_nsVerticalText, "ResDetailVertical"},
    Title{Outlet::_nsActText, "ResDetailActive"},
    Title{Outlet::_nsFpText, "ResDetailFrontPorch"},
    Title{Outlet::_nsSyncText, "ResDetailSync"},
    Title{Outlet::_nsBpText, "ResDetailBackPorch"},
    Title{Outlet::_nsTotalText, "ResDetailTotal"},
    Title{Outlet::_nsRefreshText, "FrequencyVertical"},
    Title{Outlet::_nsFrequencyText, "FrequencyHorizontal"},
    Title{Outlet::_nsBandwidthText, "FrequencyPixel"},
};

// The fields of one direction, in the order active, front porch, sync, back porch, total.
struct LineFields {
    // Index i of counts and index i of times belong to the same part of the line, and ShowLine
    // relies on this.
    std::array<Outlet, 5> counts;
    std::array<Outlet, 5> times;
};

constexpr LineFields kHorizontal = {
    {Outlet::_nsHAct, Outlet::_nsHFp, Outlet::_nsHSync, Outlet::_nsHBp, Outlet::_nsHTotal},
    {Outlet::_nsHActTime, Outlet::_nsHFpTime, Outlet::_nsHSyncTime, Outlet::_nsHBpTime,
     Outlet::_nsHTotalTime},
};
constexpr LineFields kVertical = {
    {Outlet::_nsVAct, Outlet::_nsVFp, Outlet::_nsVSync, Outlet::_nsVBp, Outlet::_nsVTotal},
    {Outlet::_nsVActTime, Outlet::_nsVFpTime, Outlet::_nsVSyncTime, Outlet::_nsVBpTime,
     Outlet::_nsVTotalTime},
};

// A type counts as television exactly when a preset is found for it.
bool IsTelevision(std::int32_t type) {
    return TelevisionPreset::find(type) != nullptr;
}

// The frequency the user types, as _speedEdit says; the initial and unknown values mean the
// refresh.
std::int32_t SpeedChoice(std::int32_t speedEdit) {
    // Example: kSpeedEditFreqH passes through unchanged, while any code that is not one of the two
    // (such as a stale one) becomes 0, which selects the vertical frequency.
    if (speedEdit == DisplayResolution::kSpeedEditPixelClock ||
        speedEdit == DisplayResolution::kSpeedEditFreqH) {
        return speedEdit;
    }
    return 0;
}

// Formats one double into a 64-byte buffer; snprintf truncates longer output and keeps the
// terminator.
std::string Format(const char* pattern, double value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), pattern, value);
    return text.data();
}

// Counts of a line (the active part is the entry's size) and their times at `scale` per count;
// a scaled entry shows its size only, a timing without a clock no times.
void ShowLine(FreqInspectView& view, const LineFields& fields, std::uint32_t active,
              const ZylEdidTimingLine& line, bool scaled, double scale) {
    const std::array<std::uint32_t, 5> values = {active, line._fp, line._sync, line._bp,
                                                 line.Total()};
    // With a zero clock, the scale is 1e6/0 (infinite) or NaN, so the time cells stay blank.
    const bool timesShown = !scaled && std::isfinite(scale);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool countShown = !scaled || i == 0;
        view.setText(fields.counts[i], countShown ? std::to_string(values[i]) : std::string());
        // Example: 1920 active pixels at 148.5 MHz is 1920 × 1e6 / 148.5e6 ≈ 12.929 µs.
        view.setText(fields.times[i],
                     timesShown ? Format("%.3f", values[i] * scale) : std::string());
    }
}

} // namespace

// The install predicate is called at each check instead of once, so its answer may change between
// calls.
FreqInspect::FreqInspect(FreqInspectView& view, InstallAvailable installAvailable)
    : _view(view), _installAvailable(std::move(installAvailable)) {}

FreqInspect::FreqInspect(FreqInspectView& view) : FreqInspect(view, InstallAllowed) {}

FreqInspect::~FreqInspect() = default;

// An empty key clears the field instead of being looked up.
void FreqInspect::setText(FreqInspectOutlet outlet, std::string_view key) {
    _view.setText(outlet, key.empty() ? std::string() : ZylLocalizedString(key));
}

// Drops any held entry and clears the edit flags, so the panel starts with nothing to adopt.
void FreqInspect::awakeFromNib() {
    _res.reset();
    _previousRes = _postDone = nullptr;
    _display = nullptr;
    _editReso = _editTiming = _editSpeed = false;

    for (const Title& title : kTitles) {
        setText(title.outlet, title.key);
    }
    // Items are added in type-code order, so an item's index equals its type code;
    // selectPopupItem(type) and nsResTypeChanged's setType(index) depend on this.
    _view.removeAllPopupItems(Outlet::_nsFreqTypeButton);
    for (std::int32_t code = 0; code < kVtrFreqTypeCount; ++code) {
        _view.addPopupItem(Outlet::_nsFreqTypeButton, ZylLocalizedString(VtrFreqTypeKey(code)));
    }
    // Time fields are always derived from the counts and the clock, so they are never typed.
    for (const LineFields& fields : {kHorizontal, kVertical}) {
        for (const Outlet time : fields.times) {
            _view.setEditable(time, false);
        }
    }
    _view.setText(Outlet::_nsRangeComment, "");
}

// Edit mode passes the listed entry as previous, so Done replaces it. Without an entry or a
// display, the entry comes back unchanged and no panel opens.
DisplayResolution* FreqInspect::ShowFor(DisplayResolution* entry, Vantorix* display) {
    if (entry == nullptr || display == nullptr) {
        return entry;
    }
    return show(std::make_unique<DisplayResolution>(*entry), entry, display, "VtrWindowResDetails");
}

// Previous is null, so Done adds the edited card timing as a new entry and removes nothing.
DisplayResolution* FreqInspect::ShowForCard(DisplayResolution* cardTiming, Vantorix* display) {
    if (cardTiming == nullptr || display == nullptr) {
        return cardTiming;
    }
    return show(std::make_unique<DisplayResolution>(*cardTiming), nullptr, display,
                "VtrWindowResDetails");
}

// The clone is made with copyAsNew and has no previous, so Done adds it next to the original.
DisplayResolution* FreqInspect::ShowClone(DisplayResolution* entry, Vantorix* display) {
    if (entry == nullptr || display == nullptr) {
        return entry;
    }
    return show(std::make_unique<DisplayResolution>(DisplayResolution::copyAsNew(*entry)), nullptr,
                display, "VtrWindowResAdd");
}

DisplayResolution* FreqInspect::ShowAdd(Vantorix* display, bool asTiming) {
    if (display == nullptr) {
        return nullptr;
    }
    // A remembered width is taken as if typed, so that a damaged preference cannot start an entry
    // of an absurd size.
    const std::int32_t remembered =
        ZylPrefGetInt(kVtrBundleIdentifier, kPrefResAddX, kDefaultResAddX);
    const std::uint32_t width =
        VtrReadCount(static_cast<float>(remembered), kVtrActiveMin, kVtrActiveMax);
    // A digital display starts with a scaled entry; an analogue one keeps the constructor's type
    // unless asTiming asks for a timing.
    auto entry = std::make_unique<DisplayResolution>(display->_range, width);
    if (asTiming) {
        entry->setType(VtrFreqTypeTIMING);
    } else if (display->_isDigital) {
        entry->setType(VtrFreqTypeSCALED);
    }
    return show(std::move(entry), nullptr, display, "VtrWindowResAdd");
}

// _postDone is cleared before the loop, so a Cancel (or a refused Done) answers null.
DisplayResolution* FreqInspect::show(std::unique_ptr<DisplayResolution> copy,
                                     DisplayResolution* previous, Vantorix* display,
                                     std::string_view titleKey) {
    _display = display;
    _res = std::move(copy);
    _previousRes = previous;
    _postDone = nullptr;
    _view.setTitle(ZylLocalizedString(titleKey));
    // ShowNow returns only after runModal does, so _postDone holds whatever nsDone set during the
    // loop.
    ShowNow();
    return _postDone;
}

void FreqInspect::ShowNow() {
    // The enabled box and popup are set before the flags; UpdateStatesAndText then ends with
    // nsEnabledUpdate again, and freqUpdate fills the numbers.
    nsEnabledUpdate();
    _view.selectPopupItem(Outlet::_nsFreqTypeButton, _res->type());
    UpdateStatesAndText();
    freqUpdate();
    _view.runModal();
    // However the panel went away, the copy does not outlive it.
    if (_res != nullptr) {
        close();
    }
}

void FreqInspect::nsEnabledUpdate() {
    const bool invalid = _res->_invalid;
    // The box shows on only for an entry that is both enabled and valid.
    _view.setState(Outlet::_nsEnabled, !_res->_disabled && !invalid);
    setText(Outlet::_nsRangeComment, invalid ? "VtrOutOfRange" : "");
    // An entry that does not fit cannot be switched on.
    _view.setEnabled(Outlet::_nsEnabled, !invalid && isInstallAvailable());
}

void FreqInspect::UpdateStatesAndText() {
    const bool available = isInstallAvailable();
    const std::int32_t type = _res->type();
    const bool television = IsTelevision(type);
    // Example: TIMING with install available sets all three flags, MANUAL sets resolution and
    // speed, and AUTO sets none (television types aside).
    _editTiming = available && (type == VtrFreqTypeTIMING || television);
    _editReso = available && type != VtrFreqTypeAUTO;
    _editSpeed =
        available && (type == VtrFreqTypeMANUAL || type == VtrFreqTypeTIMING || television);

    setText(Outlet::_nsVComment, "Hz");
    setText(Outlet::_nsHComment, "KHz");
    setText(Outlet::_nsPComment, "MHz");

    // A television standard fixes its horizontal sync, vertical front porch and vertical sync, and
    // its frequencies follow from its line rate.
    _view.setEditable(Outlet::_nsHAct, available);
    // Width stays editable even for AUTO, because an AUTO entry's height is derived from the typed
    // width.
    _view.setEditable(Outlet::_nsVAct, _editReso);
    for (const Outlet field : {Outlet::_nsHFp, Outlet::_nsHBp, Outlet::_nsVBp}) {
        _view.setEditable(field, _editTiming);
    }
    for (const Outlet field : {Outlet::_nsHSync, Outlet::_nsVFp, Outlet::_nsVSync}) {
        _view.setEditable(field, _editTiming && !television);
    }
    // Totals are sums of the other parts and are never typed.
    _view.setEditable(Outlet::_nsHTotal, false);
    _view.setEditable(Outlet::_nsVTotal, false);
    // Television clears speed editing after it was computed, because its frequencies follow from
    // the standard.
    if (television) {
        _editSpeed = false;
    }

    const std::int32_t choice = SpeedChoice(_res->_speedEdit);
    _view.setEnabled(Outlet::_nsSpeedEditRadio, _editSpeed);
    _view.clearRadioSelection(Outlet::_nsSpeedEditRadio);
    // The vertical choice, 0, selects cell 2.
    _view.selectRadioCell(Outlet::_nsSpeedEditRadio, 2 - choice);
    // Only the frequency chosen in the radio group is editable, and only while speed editing is
    // on.
    _view.setEditable(Outlet::_nsPFreq,
                      _editSpeed && choice == DisplayResolution::kSpeedEditPixelClock);
    _view.setEditable(Outlet::_nsHFreq, _editSpeed && choice == DisplayResolution::kSpeedEditFreqH);
    _view.setEditable(Outlet::_nsVFreq, _editSpeed && choice == 0);

    _view.setState(Outlet::_nsInterlaced, _res->_desc.IsInterlaced());
    // Interlacing can be switched only for a TIMING entry.
    _view.setEnabled(Outlet::_nsInterlaced, available && type == VtrFreqTypeTIMING);
    _view.setEnabled(Outlet::_nsDone, available);
    nsEnabledUpdate();
}

void FreqInspect::freqUpdate() {
    const DisplayResolution& res = *_res;
    const ZylEdidDesc& desc = res._desc;
    // A scaled entry shows no frequencies.
    const bool scaled = res.type() == VtrFreqTypeSCALED;
    const std::uint32_t hTotal = desc._h.Total();
    const std::uint32_t vTotal = desc._v.Total();

    if (scaled) {
        for (const Outlet field : {Outlet::_nsPFreq, Outlet::_nsHFreq, Outlet::_nsVFreq}) {
            _view.setText(field, "");
        }
    } else {
        // In single precision, as the refresh of an entry is kept.
        const auto clock = static_cast<float>(desc._pClock);
        // Example: 148.5 MHz with an hTotal of 2200 gives 67.5 kHz; with a vTotal of 1125 the
        // frame is 2,475,000 pixels, so the refresh is 60 Hz (120 if interlaced).
        const float lineRate =
            hTotal == 0 ? 0.0F : clock / static_cast<float>(hTotal) / kVtrHzPerKHz;
        const float frame = static_cast<float>(hTotal) * static_cast<float>(vTotal);
        float refresh = frame == 0.0F ? 0.0F : clock / frame;
        if (desc.IsInterlaced()) {
            refresh *= kFieldsPerInterlacedFrame;
        }
        _view.setText(Outlet::_nsPFreq, Format("%f", clock / kVtrHzPerMHz));
        _view.setText(Outlet::_nsHFreq, Format("%f", lineRate));
        _view.setText(Outlet::_nsVFreq, Format("%f", refresh));
    }

    const double clock = desc._pClock;
    const double microsecondsPerPixel = kMicrosecondsPerSecond / clock;
    // This is 1000 over the line rate in Hz. Example: 67,500 Hz gives about 0.0148 ms per line, so
    // a vertical total of 1125 takes about 16.667 ms.
    const double millisecondsPerLine = kMillisecondsPerSecond / (clock / hTotal);
    ShowLine(_view, kHorizontal, res._width, desc._h, scaled, microsecondsPerPixel);
    ShowLine(_view, kVertical, res._height, desc._v, scaled, millisecondsPerLine);

    // A digital panel takes no GTF sizes of its own, an analogue display cannot scale.
    _view.selectPopupItem(Outlet::_nsFreqTypeButton, res.type());
    // Without a display, the panel treats it as analogue.
    const bool digital = _display != nullptr && _display->_isDigital;
    for (std::int32_t code = 0; code < kVtrFreqTypeCount; ++code) {
        bool enabled = true;
        if (code == VtrFreqTypeAUTO || code == VtrFreqTypeRESOLUTION || code == VtrFreqTypeMANUAL) {
            enabled = !digital;
        } else if (code == VtrFreqTypeSCALED) {
            enabled = digital;
        }
        _view.setPopupItemEnabled(Outlet::_nsFreqTypeButton, code, enabled);
    }
}

// Size, timing and frequency edits all adopt the whole set of fields.
void FreqInspect::nsResChanged() {
    if (_res != nullptr) {
        nsResTimingAdopt();
    }
}

void FreqInspect::nsResTimingChanged() {
    nsResChanged();
}

void FreqInspect::nsResSpeedChanged() {
    nsResChanged();
}

void FreqInspect::nsResTypeChanged() {
    if (_res == nullptr) {
        return;
    }
    // The item index is taken as the type code, as awakeFromNib's ordering guarantees.
    const int index = _view.selectedPopupItem(Outlet::_nsFreqTypeButton);
    _view.endEditing();
    _res->setType(index);
    _res->recompute(true);
    // The edit flags depend on the type, so they are derived again before the fields are refilled.
    UpdateStatesAndText();
    freqUpdate();
}

void FreqInspect::nsResTimingSpeedEditChanged() {
    if (_res == nullptr) {
        return;
    }
    const int row = _view.selectedRadioCell(Outlet::_nsSpeedEditRadio);
    // Any row outside the table (for example -1 when no cell is selected) falls back to the
    // vertical cell.
    const bool known = row >= 0 && row < static_cast<int>(kFreqInspectSpeedEditCells.size());
    const Outlet cell = known ? kFreqInspectSpeedEditCells[static_cast<std::size_t>(row)]
                              : Outlet::_nsSpeedEditRadioV;
    if (cell == Outlet::_nsSpeedEditRadioP) {
        _res->_speedEdit = DisplayResolution::kSpeedEditPixelClock;
    } else if (cell == Outlet::_nsSpeedEditRadioH) {
        _res->_speedEdit = DisplayResolution::kSpeedEditFreqH;
    } else {
        _res->_speedEdit = 0;
    }
    // Only which field is editable changes here; nothing is adopted until a frequency field
    // finishes editing.
    UpdateStatesAndText();
}

void FreqInspect::nsResTimingInterlacedChanged() {
    if (_res == nullptr) {
        return;
    }
    _view.endEditing();
    const bool on = _view.state(Outlet::_nsInterlaced);
    // Only a real change adopts, so a click that leaves the state as it was does not read the
    // fields again.
    if (on != _res->_desc.IsInterlaced()) {
        _res->setInterlaced(on);
        nsResTimingAdopt();
    }
}

void FreqInspect::nsEnabledChanged() {
    if (_res == nullptr) {
        return;
    }
    const bool on = _view.state(Outlet::_nsEnabled);
    // Typed fields are adopted before the flag changes, so pending edits are kept.
    nsResTimingAdopt();
    _res->setDisabled(!on);
    _view.endEditing();
    nsEnabledUpdate();
}

void FreqInspect::nsResTimingSyncPolChanged() {
    if (_res != nullptr) {
        _view.endEditing();
    }
}

void FreqInspect::nsDone() {
    _view.endEditing();
    // Without installing there is nothing to keep an edited list for; "Done" is disabled then.
    if (_res != nullptr && _display != nullptr && isInstallAvailable()) {
        // Add modes remember the size for the next ShowAdd, which reads back only the width.
        if (_previousRes == nullptr) {
            ZylPrefSetInt(kVtrBundleIdentifier, kPrefResAddX,
                          static_cast<std::int32_t>(_res->_width));
            ZylPrefSetInt(kVtrBundleIdentifier, kPrefResAddY,
                          static_cast<std::int32_t>(_res->_height));
        }
        _res->recompute(true);
        // The edited entry leaves the list only once its replacement is in: the list may refuse
        // it (a scaled size a digital panel cannot show), and the entry must not be lost then.
        _postDone = _display->addResolution(std::move(_res));
        // The old entry is removed only after its replacement was accepted, and only in edit mode.
        if (_postDone != nullptr && _previousRes != nullptr) {
            _display->removeResolution(_previousRes);
        }
    }
    close();
}

void FreqInspect::nsCancel() {
    close();
}

// _display and _postDone are kept, so show can still answer what Done added.
void FreqInspect::close() {
    _res.reset();
    _previousRes = nullptr;
    _editReso = _editTiming = _editSpeed = false;
    _view.stopModal();
    _view.close();
}
