#include "DisplayResolution.h"

#include "DisplayResolutionBytes.h"
#include "TelevisionPreset.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

// The preferred refresh keeps this distance from both ends of the window of refresh rates at
// which a size fits, rather than sit on the very edge of what the monitor accepts; a window
// narrower than both distances together has no usable refresh.
constexpr float kPreferredMarginHz = 0.2F;
constexpr float kPreferredMinWindowHz = 2.0F * kPreferredMarginHz;

// Clocks computed from a frequency get 0.4 Hz before truncation, so that a product that lands
// a hair below a whole hertz is not cut down by one.
constexpr float kClockTruncationBias = 0.4F;

// An interlaced timing shows two fields per frame; its refresh is the field rate.
constexpr float kFieldsPerInterlacedFrame = 2.0F;

// Layout of the stored record: big-endian 32-bit words, then the timing as an EDID detailed
// timing descriptor, then zeros.
constexpr std::size_t kOffsetWidth = 0;
constexpr std::size_t kOffsetHeight = 4;
constexpr std::size_t kOffsetValue = 8; // pixel clock, Hz, or a manual refresh as a float
constexpr std::size_t kOffsetFlags = 12;
constexpr std::size_t kOffsetTiming = 16;

// Bits of the record's flag word.
constexpr std::uint32_t kFlagDisabled = 0x100;
constexpr std::uint32_t kFlagValueIsClock = 0x1000;
constexpr unsigned kSpeedEditShift = 13;
constexpr std::uint32_t kSpeedEditMask = 0x7;
constexpr unsigned kKindShift = 24;

// Records of the older layout have kind 0 and tell their type by these bits.
constexpr std::uint32_t kKindOlderLayout = 0;
constexpr std::uint32_t kOlderScaled = 0x20;
constexpr std::uint32_t kOlderTiming = 0x10;
constexpr std::uint32_t kOlderPlain = 0x01;

// The record kind of each type code.
constexpr std::array<std::uint32_t, kVtrFreqTypeCount> kKindOfType = {
    2,  // VtrFreqTypeAUTO
    3,  // VtrFreqTypeRESOLUTION
    4,  // VtrFreqTypeMANUAL
    8,  // VtrFreqTypeTIMING
    1,  // VtrFreqTypeSCALED
    9,  // VtrFreqType480P
    10, // VtrFreqType720P
    14, // VtrFreqTypePAL
    12, // VtrFreqTypeNTSC
    13, // VtrFreqType960I
    11, // VtrFreqType1080I
};

std::optional<std::int32_t> TypeOfKind(std::uint32_t kind) {
    const auto found = std::find(kKindOfType.begin(), kKindOfType.end(), kind);
    if (found == kKindOfType.end()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(std::distance(kKindOfType.begin(), found));
}

bool IsKnownType(std::int32_t code) {
    return code >= 0 && code < kVtrFreqTypeCount;
}

// Truncates a clock toward zero. Clocks beyond 32 bits saturate and negative ones (or NaN) give
// 0, where a plain conversion would be undefined.
std::uint32_t TruncateClock(double clock) {
    constexpr double kBeyondUint32 = 4294967296.0;
    if (!(clock > 0.0)) {
        return 0;
    }
    if (clock >= kBeyondUint32) {
        return 0xFFFFFFFFU;
    }
    return static_cast<std::uint32_t>(clock);
}

// A card's line adds up: its sync lies inside its blanking and its total fits 32 bits. Lines
// that do not would give a timing whose total wraps around, or whose line is longer than the card
// says.
bool LineAddsUp(std::uint32_t active, std::uint32_t blank, std::uint32_t syncOffset,
                std::uint32_t syncWidth) {
    constexpr std::uint64_t kMaxTotal = 0xFFFFFFFFU;
    return std::uint64_t{syncOffset} + syncWidth <= blank &&
           std::uint64_t{active} + blank <= kMaxTotal;
}

void SetFlag(std::uint8_t& flags, std::uint8_t bit, bool on) {
    flags = static_cast<std::uint8_t>(on ? (flags | bit) : (flags & ~bit));
}

} // namespace

DisplayResolution::DisplayResolution(const ZylEdidRange& range) : _range(&range) {}

DisplayResolution::DisplayResolution(const ZylEdidRange& range, std::uint32_t width)
    : DisplayResolution(range) {
    _width = width;
    _type = VtrFreqTypeAUTO;
    recompute(true);
}

DisplayResolution::DisplayResolution(const ZylEdidRange& range, std::uint32_t width,
                                     std::uint32_t height)
    : DisplayResolution(range) {
    _width = width;
    _height = height;
    _type = VtrFreqTypeRESOLUTION;
    recompute(true);
}

DisplayResolution DisplayResolution::copyAsNew(const DisplayResolution& other) {
    DisplayResolution entry(*other._range);
    entry._desc = other._desc;
    entry._width = other._width;
    entry._height = other._height;
    entry._type = other._type;
    entry._speedEdit = other._speedEdit;
    entry._freqV = other._freqV;
    entry.recompute(true);
    return entry;
}

DisplayResolution DisplayResolution::fromCardTiming(const ZylEdidRange& range,
                                                    const CardTiming& record) {
    DisplayResolution entry(range);
    entry.setType(VtrFreqTypeTIMING);

    ZylEdidDesc timing;
    timing.Clear(range._extra);
    std::uint8_t& flags = timing._extra._timingFlags;
    SetFlag(flags, ZylEdidDescExtra::kFlagHSyncPositive,
            (record._hSyncConfig & CardTiming::kSyncPositive) != 0);
    SetFlag(flags, ZylEdidDescExtra::kFlagVSyncPositive,
            (record._vSyncConfig & CardTiming::kSyncPositive) != 0);
    SetFlag(flags, ZylEdidDescExtra::kFlagInterlaced, record.isInterlaced());

    timing._h.SetFromBlanking(record._hActive, record._hBlanking, record._hSyncOffset,
                              record._hSyncWidth);
    if (record.isInterlaced()) {
        // Both fields must consist of whole lines and a half line each; the frame's one line
        // beyond its even parts belongs to the back porch, as in a decoded detailed timing.
        const auto even = [](std::uint32_t lines) { return lines & ~std::uint32_t{1}; };
        timing._v.SetFromBlanking(even(record._vActive), even(record._vBlanking),
                                  even(record._vSyncOffset), even(record._vSyncWidth));
        timing._v.MakeEven();
    } else {
        timing._v.SetFromBlanking(record._vActive, record._vBlanking, record._vSyncOffset,
                                  record._vSyncWidth);
    }
    timing._valid = true;

    entry.setTiming(timing);
    entry.setSize(record._hActive, record._vActive);
    entry.setPixelClock(static_cast<double>(record._pixelClock));
    // A record whose lines do not add up describes no timing we could drive, as a detailed
    // timing whose sync reaches beyond its blanking.
    if (!LineAddsUp(record._hActive, record._hBlanking, record._hSyncOffset, record._hSyncWidth) ||
        !LineAddsUp(record._vActive, record._vBlanking, record._vSyncOffset, record._vSyncWidth)) {
        entry._desc._valid = false;
    }
    entry.recompute(true);
    return entry;
}

std::unique_ptr<DisplayResolution>
DisplayResolution::fromRecord(const ZylEdidRange& range,
                              std::span<const std::uint8_t, kRecordSize> bytes) {
    auto entry = std::make_unique<DisplayResolution>(range);
    entry->_width = ReadBigEndian32(bytes, kOffsetWidth);
    entry->_height = ReadBigEndian32(bytes, kOffsetHeight);
    entry->_desc = ZylEdidDesc::FromDtd(bytes.subspan<kOffsetTiming, ZylEdidDesc::kDtdSize>());
    const std::uint32_t flags = ReadBigEndian32(bytes, kOffsetFlags);
    entry->_speedEdit = static_cast<std::int32_t>((flags >> kSpeedEditShift) & kSpeedEditMask);

    const std::uint32_t kind = flags >> kKindShift;
    if (kind == kKindOlderLayout) {
        if ((flags & kOlderScaled) != 0) {
            entry->_type = VtrFreqTypeSCALED;
        } else if ((flags & kOlderTiming) != 0) {
            entry->_type = VtrFreqTypeTIMING;
        } else if ((flags & kOlderPlain) != 0) {
            const bool followsRatio = entry->_height == range.HeightForWidth(entry->_width);
            entry->_type = followsRatio ? VtrFreqTypeAUTO : VtrFreqTypeRESOLUTION;
        } else {
            return nullptr;
        }
    } else {
        const std::optional<std::int32_t> type = TypeOfKind(kind);
        if (!type) {
            return nullptr;
        }
        entry->_type = *type;
        if (*type != VtrFreqTypeSCALED) {
            const std::uint32_t value = ReadBigEndian32(bytes, kOffsetValue);
            const bool valueIsClock = (flags & kFlagValueIsClock) != 0;
            if (*type == VtrFreqTypeMANUAL && !valueIsClock) {
                // A refresh that is not a finite number reads as none; the recomputation below
                // then moves it into the range.
                const auto freqV = std::bit_cast<float>(value);
                entry->_freqV = std::isfinite(freqV) ? freqV : 0.0F;
            }
            if (value != 0 && valueIsClock) {
                // The exact clock; the descriptor holds it in steps of 10 kHz only.
                entry->_desc._pClock = value;
            }
        }
    }
    entry->_disabled = (flags & kFlagDisabled) != 0;
    entry->recompute(true);
    return entry;
}

float DisplayResolution::freqV() const {
    switch (_type) {
    case VtrFreqTypeSCALED:
        return 0.0F;
    case VtrFreqTypeAUTO:
    case VtrFreqTypeRESOLUTION:
    case VtrFreqTypeMANUAL:
        return _freqV;
    default:
        return _desc.FreqV();
    }
}

bool DisplayResolution::sameMode(const DisplayResolution& a, const DisplayResolution& b) {
    // Rounded in double precision, where adding 0.5 to a float is exact; a refresh that is not
    // a number matches nothing.
    const auto nearestHz = [](const DisplayResolution& r) {
        return std::trunc(static_cast<double>(r.freqV()) + 0.5);
    };
    return a._width == b._width && a._height == b._height && nearestHz(a) == nearestHz(b);
}

bool DisplayResolution::isLarger(const DisplayResolution& a, const DisplayResolution& b) {
    if (a._width != b._width) {
        return a._width > b._width;
    }
    if (a._height != b._height) {
        return a._height > b._height;
    }
    return a.freqV() > b.freqV();
}

float DisplayResolution::preferredFreqV() const {
    return preferredFreqV(_range->_defaultFreqV,
                          _range->RefreshLimits(_width, _height, ZylEdidRange::kSearchClockLimit));
}

float DisplayResolution::preferredFreqV(float defaultFreqV,
                                        const ZylEdidRange::RefreshWindow& window) {
    if (window._hi - window._lo < kPreferredMinWindowHz) {
        return 0.0F;
    }
    if (defaultFreqV - kPreferredMarginHz < window._lo) {
        return window._lo + kPreferredMarginHz;
    }
    if (defaultFreqV + kPreferredMarginHz > window._hi) {
        return window._hi - kPreferredMarginHz;
    }
    return defaultFreqV;
}

void DisplayResolution::setType(std::int32_t code) {
    if (code == _type || !IsKnownType(code)) {
        return;
    }
    if (_type == VtrFreqTypeSCALED) {
        // A scaled entry has no timing of its own: it first becomes a manual entry, whose last
        // refresh is moved into the window and gets its GTF timing.
        _type = VtrFreqTypeMANUAL;
        recompute(true);
    }
    if (const TelevisionPreset* preset = TelevisionPreset::find(code)) {
        installPreset(*preset);
    } else if (code != VtrFreqTypeTIMING) {
        // GTF timings and scaled modes are progressive; a timing type keeps what it has.
        SetFlag(_desc._extra._timingFlags, ZylEdidDescExtra::kFlagInterlaced, false);
    }
    _type = code;
    recompute(true);
}

bool DisplayResolution::setTiming(const ZylEdidDesc& desc) {
    _desc = desc;
    _freqV = _desc.FreqV();
    _invalid = !_range->Contains(_desc);
    return _invalid;
}

void DisplayResolution::setSize(std::uint32_t width, std::uint32_t height) {
    _width = width;
    _height = height;
    _desc._h._active = width;
    _desc._v._active = height;
    // A timing without an active part is never usable, so a zero size leaves it invalid.
    _desc._valid = width > 0 && height > 0;
}

void DisplayResolution::setFreqV(float freqV) {
    _freqV = freqV;
    const float fields = _desc.IsInterlaced() ? kFieldsPerInterlacedFrame : 1.0F;
    const float clock = (freqV / fields * static_cast<float>(_desc._h.Total()) *
                         static_cast<float>(_desc._v.Total())) +
                        kClockTruncationBias;
    _desc._pClock = TruncateClock(clock);
    _desc.RoundPixelClock();
}

void DisplayResolution::setFreqH(float freqH) {
    const float clock = (freqH * static_cast<float>(_desc._h.Total())) + kClockTruncationBias;
    _desc._pClock = TruncateClock(clock);
    _desc.RoundPixelClock();
    _freqV = _desc.FreqV();
}

void DisplayResolution::setPixelClock(double pixelClock) {
    _desc._pClock = TruncateClock(pixelClock + kClockTruncationBias);
    _desc.RoundPixelClock();
    _freqV = _desc.FreqV();
}

void DisplayResolution::setInterlaced(bool on) {
    SetFlag(_desc._extra._timingFlags, ZylEdidDescExtra::kFlagInterlaced, on);
    _freqV = _desc.FreqV();
}

void DisplayResolution::setDisabled(bool on) {
    _disabled = on;
    recompute(true);
}

void DisplayResolution::recompute(bool adjust) {
    _invalid = false;
    switch (_type) {
    case VtrFreqTypeAUTO:
        _height = _range->HeightForWidth(_width);
        recomputePreferred();
        break;
    case VtrFreqTypeRESOLUTION:
        recomputePreferred();
        break;
    case VtrFreqTypeMANUAL:
        recomputeManual(adjust);
        break;
    case VtrFreqTypeTIMING:
        _width = _desc._h._active;
        _height = _desc._v._active;
        _invalid = !_range->Contains(_desc);
        break;
    case VtrFreqType480P:
    case VtrFreqType720P:
    case VtrFreqTypePAL:
    case VtrFreqTypeNTSC:
    case VtrFreqType960I:
    case VtrFreqType1080I:
        _invalid = !_range->Contains(_desc);
        break;
    default:
        // A scaled entry has no timing of its own to check, and is never invalid.
        return;
    }
    // Every timing we keep has both sync polarities cleared, so that all timings of a display
    // reach the override alike, whichever source they came from.
    SetFlag(_desc._extra._timingFlags,
            ZylEdidDescExtra::kFlagHSyncPositive | ZylEdidDescExtra::kFlagVSyncPositive, false);
}

void DisplayResolution::toRecord(std::span<std::uint8_t, kRecordSize> out) const {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    WriteBigEndian32(out, kOffsetWidth, _width);
    WriteBigEndian32(out, kOffsetHeight, _height);
    _desc.ToDtd(out.subspan<kOffsetTiming, ZylEdidDesc::kDtdSize>());

    // An entry of an unknown type gets kind 0 without any of the older layout's type bits, which
    // reads back as a record to skip.
    const std::uint32_t kind =
        IsKnownType(_type) ? kKindOfType[static_cast<std::size_t>(_type)] : kKindOlderLayout;
    std::uint32_t flags =
        (_disabled ? kFlagDisabled : 0U) |
        ((static_cast<std::uint32_t>(_speedEdit) & kSpeedEditMask) << kSpeedEditShift) |
        kFlagValueIsClock | (kind << kKindShift);
    std::uint32_t value = _desc._pClock;
    switch (_type) {
    case VtrFreqTypeAUTO:
    case VtrFreqTypeRESOLUTION:
    case VtrFreqTypeSCALED:
        value = 0;
        break;
    case VtrFreqTypeMANUAL:
        value = std::bit_cast<std::uint32_t>(_freqV);
        flags &= ~kFlagValueIsClock;
        break;
    default:
        break;
    }
    WriteBigEndian32(out, kOffsetValue, value);
    WriteBigEndian32(out, kOffsetFlags, flags);
}

void DisplayResolution::recomputePreferred() {
    const float freqV = preferredFreqV();
    if (!(freqV > 0.0F)) {
        _freqV = 0.0F;
        _invalid = true;
        return;
    }
    _desc = _range->GtfInRange(_width, _height, freqV);
    if (!_desc.IsValid()) {
        _freqV = 0.0F;
        _invalid = true;
        return;
    }
    _freqV = _desc.FreqV();
}

void DisplayResolution::recomputeManual(bool adjust) {
    const ZylEdidRange::RefreshWindow window =
        _range->RefreshLimits(_width, _height, ZylEdidRange::kSearchClockLimit);
    if (window._lo <= 0.0F || window._hi < window._lo) {
        _invalid = true;
    } else if (!(window._lo <= _freqV && _freqV <= window._hi)) {
        // A refresh that is not a number counts as outside, and moves to the lower end.
        if (adjust) {
            _freqV = _freqV > window._hi ? window._hi : window._lo;
        } else {
            _invalid = true;
        }
    }
    _desc = _range->GtfInRange(_width, _height, _freqV);
}

void DisplayResolution::installPreset(const TelevisionPreset& preset) {
    _width = preset._h._active;
    _height = preset._v._active;
    _desc._h = preset._h;
    _desc._v = preset._v;
    SetFlag(_desc._extra._timingFlags, ZylEdidDescExtra::kFlagInterlaced, preset._interlaced);
    _speedEdit = kSpeedEditFreqH; // television timings are edited by their line rate
    _desc._valid = true;
    const float clock =
        (static_cast<float>(_desc._h.Total()) * static_cast<float>(preset._lineRate)) +
        kClockTruncationBias;
    _desc._pClock = TruncateClock(clock);
    _desc.RoundPixelClock();
    _freqV = _desc.FreqV();
}
