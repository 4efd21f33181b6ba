// The editor's adoption of the fields: what the user typed becomes the entry's size, timing and
// frequency, each number kept within what the system accepts.
#include "FreqInspect.h"

#include "DisplayResolution.h"
#include "DisplayResolutionType.h"
#include "FreqInspectArithmetic.h"
#include "SystemVersion.h"
#include "TelevisionPreset.h"

#include <cstdint>

namespace {

using Outlet = FreqInspectOutlet;

// An interlaced frame needs a line of each field at least.
constexpr std::uint32_t kInterlacedHeightMin = 2;
// The shortest vertical porch or sync: a line, or a half line of each field.
constexpr std::uint32_t kProgressiveVerticalMin = 2;
constexpr std::uint32_t kInterlacedVerticalMin = 1;

} // namespace

// The size is read first, then the timing (which may move it), then the frequency, so each step
// works on values already clamped; recompute and the refresh of the fields come last.
void FreqInspect::nsResTimingAdopt() {
    DisplayResolution& res = *_res;
    const ZylEdidRange& range = *res._range;
    // The lower interlaced minimum applies only while the timing is editable.
    const std::uint32_t heightMin =
        _editTiming && res._desc.IsInterlaced() ? kInterlacedHeightMin : kVtrHeightMin;

    std::uint32_t width =
        VtrSnapToStep(VtrReadCount(_view.floatValue(Outlet::_nsHAct), kVtrActiveMin, kVtrActiveMax),
                      range._stepH);
    std::uint32_t height =
        VtrReadCount(_view.floatValue(Outlet::_nsVAct), heightMin, kVtrActiveMax);
    // AUTO ignores the typed height; the range derives it from the snapped width.
    if (res.type() == VtrFreqTypeAUTO) {
        height = range.HeightForWidth(width);
    }
    if (_editTiming) {
        adoptTiming(width, height);
    }
    res.setSize(width, height);
    // A type that allows neither timing nor speed editing keeps its frequency.
    if (_editTiming || _editSpeed) {
        applyFrequency();
    }
    res.recompute(true);
    freqUpdate();
    nsEnabledUpdate();
}

void FreqInspect::adoptTiming(std::uint32_t& width, std::uint32_t& height) {
    DisplayResolution& res = *_res;
    const std::uint32_t step = res._range->_stepH;
    const bool interlaced = res._desc.IsInterlaced();
    const std::uint32_t vMin = interlaced ? kInterlacedVerticalMin : kProgressiveVerticalMin;
    // The front-porch limit depends on interlacing and on the running system version.
    const std::uint32_t fpMax = VtrVerticalFrontPorchMax(interlaced, isSystem104OrLater());
    const auto horizontal = [&](Outlet field) {
        return VtrSnapToStep(VtrReadCount(_view.floatValue(field), kVtrActiveMin, kVtrActiveMax),
                             step);
    };
    const auto vertical = [&](Outlet field, std::uint32_t hi) {
        return VtrReadCount(_view.floatValue(field), vMin, hi);
    };

    ZylEdidTimingLine h;
    h.Set(width, horizontal(Outlet::_nsHFp), horizontal(Outlet::_nsHSync),
          horizontal(Outlet::_nsHBp));
    ZylEdidTimingLine v;
    v.Set(height, vertical(Outlet::_nsVFp, fpMax), vertical(Outlet::_nsVSync, kVtrVSyncMax),
          vertical(Outlet::_nsVBp, kVtrVBackPorchMax));
    if (const TelevisionPreset* standard = TelevisionPreset::find(res.type())) {
        // Only a line that differs from the stored one is refitted to the standard, so an
        // untouched line keeps its values.
        if (v != res._desc._v) {
            v = VtrFitTelevisionVertical(v, res._desc._v, standard->_v, fpMax);
        }
        if (h != res._desc._h) {
            h = VtrFitTelevisionHorizontal(h, standard->_h, step);
        }
    }
    if (interlaced) {
        v.MakeEven();
    }

    // The copy keeps the entry's clock and other fields; only the two lines are replaced and
    // marked valid.
    ZylEdidDesc desc = res._desc;
    desc._h = h;
    desc._v = v;
    desc._valid = true;
    res.setTiming(desc);
    // The sizes are written back because fitting and evening may have moved the active counts.
    width = desc._h._active;
    height = desc._v._active;
}

void FreqInspect::applyFrequency() {
    DisplayResolution& res = *_res;
    // The default covers 0 and any unknown code, meaning the vertical frequency, as SpeedChoice
    // also treats them.
    switch (res._speedEdit) {
    case DisplayResolution::kSpeedEditFreqH:
        res.setFreqH(VtrClampFrequency(_view.floatValue(Outlet::_nsHFreq)) * kVtrHzPerKHz);
        break;
    case DisplayResolution::kSpeedEditPixelClock:
        res.setPixelClock(static_cast<double>(
            VtrClampFrequency(_view.floatValue(Outlet::_nsPFreq)) * kVtrHzPerMHz));
        break;
    default:
        res.setFreqV(VtrClampFrequency(_view.floatValue(Outlet::_nsVFreq)));
        break;
    }
}
