/*
 * Turns one kernel mode into the card timing record and the current-mode dictionary; both depend
 * on the mode alone, so callers may rebuild them for each mode on every query.
 */
#include "DrmModeProperties.h"

#include "ZylCFBoolean.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

namespace {

constexpr std::uint64_t kHzPerKHz = 1000;

// later - earlier, or 0 for positions out of order, as a broken mode may give.
std::uint32_t Span(std::uint32_t earlier, std::uint32_t later) {
    return later > earlier ? later - earlier : 0;
}

} // namespace

CardTiming CardTimingOfMode(const DrmMode& mode) {
    // A double-scanned mode has its vertical values doubled, so 240 active lines become 480; a
    // 16-bit value doubled always fits in 32 bits.
    const std::uint32_t lineScans = mode.IsDoubleScan() ? 2 : 1;
    const std::uint32_t vDisplay = mode._vDisplay * lineScans;
    const std::uint32_t vSyncStart = mode._vSyncStart * lineScans;
    const std::uint32_t vSyncEnd = mode._vSyncEnd * lineScans;
    const std::uint32_t vTotal = mode._vTotal * lineScans;

    CardTiming timing;
    timing._signalConfig = mode.IsInterlaced() ? CardTiming::kSignalInterlaced : 0;
    // Widened before multiplying so that a large kHz clock cannot overflow 32 bits.
    timing._pixelClock = std::uint64_t{mode._clockKHz} * kHzPerKHz;
    timing._hActive = mode._hDisplay;
    // For 1920 active and 2200 total pixels the blanking is 280; a sync start of 2008 gives an
    // offset of 88. Horizontal values are never doubled.
    timing._hBlanking = Span(mode._hDisplay, mode._hTotal);
    timing._hSyncOffset = Span(mode._hDisplay, mode._hSyncStart);
    timing._hSyncWidth = Span(mode._hSyncStart, mode._hSyncEnd);
    timing._vActive = vDisplay;
    timing._vBlanking = Span(vDisplay, vTotal);
    timing._vSyncOffset = Span(vDisplay, vSyncStart);
    timing._vSyncWidth = Span(vSyncStart, vSyncEnd);
    // Only the positive flags set kSyncPositive; a negative flag and no flag at all both give 0.
    timing._hSyncConfig = (mode._flags & DrmMode::kFlagPHSync) != 0 ? CardTiming::kSyncPositive : 0;
    timing._vSyncConfig = (mode._flags & DrmMode::kFlagPVSync) != 0 ? CardTiming::kSyncPositive : 0;
    return timing;
}

ZylCFDictionary CurrentModeDictionary(const DrmMode& mode) {
    ZylCFDictionary dictionary = ZylCFDictionary::Create();
    dictionary.Set(ZylCFString("RefreshRate"), ZylCFNumber(mode.RefreshHz()));
    if (mode.IsInterlaced()) {
        dictionary.Set(ZylCFString("kCGDisplayModeIsInterlaced"), ZylCFBoolean::True());
    }
    return dictionary;
}
