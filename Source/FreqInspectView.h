// The resolution detail editor's panel as its controller sees it: one operation per thing the
// controller does to a control, addressed by the panel's outlets. The desktop application
// implements it on a modal Qt dialog whose widgets carry the outlet names; tests record every call
// and play the user. Texts arrive already looked up in the string table.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// clang-format off
#define FREQ_INSPECT_OUTLETS(X)                                                                   \
    /* type */                                                                                     \
    X(_nsFreqTypeButton)                                                                           \
    /* counts: pixels and lines */                                                                 \
    X(_nsHAct) X(_nsHFp) X(_nsHSync) X(_nsHBp) X(_nsHTotal)                                        \
    X(_nsVAct) X(_nsVFp) X(_nsVSync) X(_nsVBp) X(_nsVTotal)                                        \
    /* times: microseconds and milliseconds */                                                     \
    X(_nsHActTime) X(_nsHFpTime) X(_nsHSyncTime) X(_nsHBpTime) X(_nsHTotalTime)                    \
    X(_nsVActTime) X(_nsVFpTime) X(_nsVSyncTime) X(_nsVBpTime) X(_nsVTotalTime)                    \
    /* row, column and unit labels */                                                              \
    X(_nsActText) X(_nsFpText) X(_nsSyncText) X(_nsBpText) X(_nsTotalText)                         \
    X(_nsHorizontalText) X(_nsVerticalText)                                                        \
    X(_nsHUnitText) X(_nsHUnitTimeText) X(_nsVUnitText) X(_nsVUnitTimeText)                        \
    /* frequencies: megahertz, kilohertz, hertz, with labels and units */                          \
    X(_nsPFreq) X(_nsHFreq) X(_nsVFreq)                                                            \
    X(_nsBandwidthText) X(_nsFrequencyText) X(_nsRefreshText)                                      \
    X(_nsPComment) X(_nsHComment) X(_nsVComment)                                                   \
    /* which frequency is typed: the group and its cells in rows 0, 1, 2 */                        \
    X(_nsSpeedEditRadio) X(_nsSpeedEditRadioP) X(_nsSpeedEditRadioH) X(_nsSpeedEditRadioV)        \
    /* check boxes, note and buttons */                                                            \
    X(_nsInterlaced) X(_nsEnabled) X(_nsRangeComment) X(_nsDone) X(_nsCancel)
// clang-format on

enum class FreqInspectOutlet {
#define FREQ_INSPECT_OUTLET_ENUM(name) name,
    FREQ_INSPECT_OUTLETS(FREQ_INSPECT_OUTLET_ENUM)
#undef FREQ_INSPECT_OUTLET_ENUM
};

inline constexpr std::array kFreqInspectOutletNames = {
#define FREQ_INSPECT_OUTLET_NAME(name) std::string_view(#name),
    FREQ_INSPECT_OUTLETS(FREQ_INSPECT_OUTLET_NAME)
#undef FREQ_INSPECT_OUTLET_NAME
};

// The object name of the control in the panel's description.
constexpr std::string_view FreqInspectOutletName(FreqInspectOutlet outlet) {
    return kFreqInspectOutletNames[static_cast<std::size_t>(outlet)];
}

// The cells of the speed-edit group, by row.
inline constexpr std::array kFreqInspectSpeedEditCells = {
    FreqInspectOutlet::_nsSpeedEditRadioP,
    FreqInspectOutlet::_nsSpeedEditRadioH,
    FreqInspectOutlet::_nsSpeedEditRadioV,
};

class FreqInspectView {
public:
    virtual ~FreqInspectView() = default;

    virtual void setTitle(const std::string& title) = 0;
    // The text of a field, label, button or check box.
    virtual void setText(FreqInspectOutlet outlet, const std::string& text) = 0;
    // An editable field looks like an input box, a read-only one like a label.
    virtual void setEditable(FreqInspectOutlet field, bool editable) = 0;
    // Buttons, check boxes, the popup and the radio group.
    virtual void setEnabled(FreqInspectOutlet control, bool enabled) = 0;
    // The number a field's text starts with, as the toolkit reads it: 0 when it starts with none.
    virtual float floatValue(FreqInspectOutlet field) = 0;

    virtual void setState(FreqInspectOutlet checkBox, bool on) = 0;
    [[nodiscard]] virtual bool state(FreqInspectOutlet checkBox) = 0;

    virtual void addPopupItem(FreqInspectOutlet popup, const std::string& title) = 0;
    virtual void removeAllPopupItems(FreqInspectOutlet popup) = 0;
    // Items are enabled or disabled one by one; the popup never does it by itself.
    virtual void setPopupItemEnabled(FreqInspectOutlet popup, int index, bool enabled) = 0;
    virtual void selectPopupItem(FreqInspectOutlet popup, int index) = 0;
    // The index of the popup's selected item, -1 when none is.
    [[nodiscard]] virtual int selectedPopupItem(FreqInspectOutlet popup) = 0;

    virtual void clearRadioSelection(FreqInspectOutlet group) = 0;
    virtual void selectRadioCell(FreqInspectOutlet group, int row) = 0;
    // The row of the selected cell, -1 when none is.
    [[nodiscard]] virtual int selectedRadioCell(FreqInspectOutlet group) = 0;

    // Shows the panel and runs its modal loop; returns once stopModal() ended it. The controller's
    // actions run meanwhile, called by the panel's controls.
    virtual void runModal() = 0;
    // Ends the modal loop, if one runs.
    virtual void stopModal() = 0;
    // Hides the panel.
    virtual void close() = 0;
    // Commits the text being typed into any field, through that field's action, so that a
    // command sees the value.
    virtual void endEditing() = 0;
};
