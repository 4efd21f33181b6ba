#include "ZylEdidDesc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint32_t kUint32Max = std::numeric_limits<std::uint32_t>::max();

// The EDID clock field counts in steps of 10 kHz; rounding adds 4.9 kHz, so that a remainder of
// 5.1 kHz or more goes up.
constexpr std::uint32_t kClockStepHz = 10'000;
constexpr std::uint32_t kClockRoundUpHz = 4'900;

// Byte offsets inside an 18-byte detailed timing descriptor (VESA EDID 1.3, section 3.10.2).
constexpr std::size_t kDtdClockLo = 0;      // pixel clock / 10 kHz, low byte
constexpr std::size_t kDtdClockHi = 1;      // pixel clock / 10 kHz, high byte
constexpr std::size_t kDtdHActiveLo = 2;    // horizontal addressable, low 8 bits
constexpr std::size_t kDtdHBlankLo = 3;     // horizontal blanking, low 8 bits
constexpr std::size_t kDtdHHi = 4;          // upper nibbles: active 7:4, blanking 3:0
constexpr std::size_t kDtdVActiveLo = 5;    // vertical addressable, low 8 bits
constexpr std::size_t kDtdVBlankLo = 6;     // vertical blanking, low 8 bits
constexpr std::size_t kDtdVHi = 7;          // upper nibbles: active 7:4, blanking 3:0
constexpr std::size_t kDtdHSyncOffLo = 8;   // horizontal front porch, low 8 bits
constexpr std::size_t kDtdHSyncWidthLo = 9; // horizontal sync pulse width, low 8 bits
constexpr std::size_t kDtdVSyncLo = 10;     // vertical front porch 7:4, sync width 3:0
constexpr std::size_t kDtdSyncHi = 11;      // upper 2 bits of the four sync values
constexpr std::size_t kDtdHSizeLo = 12;     // horizontal image size, mm, low 8 bits
constexpr std::size_t kDtdVSizeLo = 13;     // vertical image size, mm, low 8 bits
constexpr std::size_t kDtdSizeHi = 14;      // upper nibbles: horizontal 7:4, vertical 3:0
constexpr std::size_t kDtdHBorder = 15;     // horizontal border, pixels
constexpr std::size_t kDtdVBorder = 16;     // vertical border, lines
constexpr std::size_t kDtdFlags = 17;       // interlace, stereo, sync type and polarities

// The largest values the encoder writes into the fields. The 12-bit and 10-bit fields stop one
// character cell short of their maximum (0xFF8 and 0x3F8), the 6-bit vertical sync fields use
// their whole range.
constexpr std::uint32_t kDtdMaxClockField = 0xFFF0;
constexpr std::uint32_t kDtdMax12Bit = 0xFF8;
constexpr std::uint32_t kDtdMax10Bit = 0x3F8;
constexpr std::uint32_t kDtdMax6Bit = 0x3F;
// The smallest blanking that holds a front porch, a sync and a back porch of one unit each.
constexpr std::uint32_t kDtdMinBlank = 3;

// The filler that EDID 1.0 blocks put into unused descriptor slots: 01 01 01 01 ...
constexpr std::uint32_t kDtdFillerClockField = 0x0101;
constexpr std::uint8_t kDtdFillerByte = 0x01;

// VESA Generalized Timing Formula, default parameter set.
constexpr double kGtfC = 40.0;  // C: blanking formula offset, %
constexpr double kGtfM = 600.0; // M: blanking formula gradient, %/kHz
constexpr double kGtfK = 128.0; // K: blanking formula scaling factor
constexpr double kGtfJ = 20.0;  // J: blanking formula scaling factor weighting, %
// C' and M', the parameters with the scaling factor applied: 30 % and 300 %/kHz.
constexpr double kGtfCPrime = ((kGtfC - kGtfJ) * kGtfK / 256.0) + kGtfJ;
constexpr double kGtfMPrime = kGtfK / 256.0 * kGtfM;
constexpr double kGtfMinVSyncBpUs = 550.0;     // MIN_VSYNC+BP: minimum vsync + back porch, µs
constexpr std::uint32_t kGtfMinPorchLines = 1; // MIN_PORCH: minimum vertical front porch, lines
constexpr std::uint32_t kGtfVSyncLines = 3;    // V_SYNC_RQD: vertical sync width, lines
constexpr std::uint32_t kGtfCellGran = 8;      // CELL_GRAN_RND: character cell, pixels
constexpr double kGtfHSyncFraction = 0.08;     // H_SYNC%: horizontal sync, 8 % of the line
constexpr double kMicrosecondsPerSecond = 1'000'000.0;

std::uint32_t Hi4(std::uint8_t byte) {
    return (std::uint32_t{byte} & 0xF0U) << 4U;
}

std::uint32_t Lo4(std::uint8_t byte) {
    return (std::uint32_t{byte} & 0x0FU) << 8U;
}

std::uint8_t LowByte(std::uint32_t value) {
    return static_cast<std::uint8_t>(value & 0xFFU);
}

} // namespace

void ZylEdidDesc::Clear(const ZylEdidDescExtra& extra) {
    _h = {};
    _v = {};
    _extra = extra;
    _pClock = 0;
    _valid = false;
}

float ZylEdidDesc::FreqV() const {
    // The product of the totals is taken in 64 bits: a 32-bit product would wrap around for
    // totals beyond 65 535 by 65 536 and report a wrong refresh.
    const std::uint64_t pixels = std::uint64_t{_h.Total()} * _v.Total();
    if (pixels == 0) {
        return 0.0F;
    }
    const float frameRate = static_cast<float>(_pClock) / static_cast<float>(pixels);
    // Interlaced vertical values count both fields: the field rate is twice the frame rate.
    return IsInterlaced() ? frameRate * 2.0F : frameRate;
}

float ZylEdidDesc::FreqH() const {
    const std::uint32_t total = _h.Total();
    if (total == 0) {
        return 0.0F;
    }
    return static_cast<float>(_pClock) / static_cast<float>(total);
}

void ZylEdidDesc::RoundPixelClock() {
    constexpr auto kHighestMultiple = std::uint64_t{kUint32Max / kClockStepHz} * kClockStepHz;
    const std::uint64_t rounded =
        (std::uint64_t{_pClock} + kClockRoundUpHz) / kClockStepHz * kClockStepHz;
    _pClock = static_cast<std::uint32_t>(std::min(rounded, kHighestMultiple));
}

ZylEdidDesc ZylEdidDesc::FromDtd(std::span<const std::uint8_t, kDtdSize> b) {
    ZylEdidDesc desc;
    const std::uint32_t clock = b[kDtdClockLo] + (std::uint32_t{b[kDtdClockHi]} << 8U);
    const bool filler = clock == kDtdFillerClockField && b[kDtdHActiveLo] == kDtdFillerByte &&
                        b[kDtdHBlankLo] == kDtdFillerByte;
    if (clock == 0 || filler) {
        return desc;
    }
    desc._pClock = clock * kClockStepHz;

    const std::uint8_t syncHi = b[kDtdSyncHi];
    const std::uint32_t hActive = b[kDtdHActiveLo] + Hi4(b[kDtdHHi]);
    const std::uint32_t hBlank = b[kDtdHBlankLo] + Lo4(b[kDtdHHi]);
    const std::uint32_t hSyncOff = b[kDtdHSyncOffLo] + ((std::uint32_t{syncHi} & 0xC0U) << 2U);
    const std::uint32_t hSyncWidth = b[kDtdHSyncWidthLo] + ((std::uint32_t{syncHi} & 0x30U) << 4U);
    if (hSyncOff + hSyncWidth > hBlank) {
        return ZylEdidDesc{};
    }
    desc._h.SetFromBlanking(hActive, hBlank, hSyncOff, hSyncWidth);

    std::uint32_t vActive = b[kDtdVActiveLo] + Hi4(b[kDtdVHi]);
    std::uint32_t vBlank = b[kDtdVBlankLo] + Lo4(b[kDtdVHi]);
    std::uint32_t vSyncOff = (b[kDtdVSyncLo] >> 4U) + ((std::uint32_t{syncHi} & 0x0CU) << 2U);
    std::uint32_t vSyncWidth = (b[kDtdVSyncLo] & 0x0FU) + ((std::uint32_t{syncHi} & 0x03U) << 4U);
    if (vSyncOff + vSyncWidth > vBlank) {
        return ZylEdidDesc{};
    }
    if ((b[kDtdFlags] & ZylEdidDescExtra::kFlagInterlaced) != 0) {
        // The descriptor counts the lines of one field; we keep whole frames. Each field has
        // half a line more than its whole ones, so a frame has one line more: it belongs to the
        // back porch, and ToDtd halves it away again.
        vActive *= 2;
        vBlank = (vBlank * 2) + 1;
        vSyncOff *= 2;
        vSyncWidth *= 2;
    }
    desc._v.SetFromBlanking(vActive, vBlank, vSyncOff, vSyncWidth);

    desc._extra._hSize = static_cast<std::uint16_t>(b[kDtdHSizeLo] + Hi4(b[kDtdSizeHi]));
    desc._extra._vSize = static_cast<std::uint16_t>(b[kDtdVSizeLo] + Lo4(b[kDtdSizeHi]));
    desc._extra._hBorder = b[kDtdHBorder];
    desc._extra._vBorder = b[kDtdVBorder];
    desc._extra._timingFlags = b[kDtdFlags];

    if (hActive == 0 || vActive == 0) {
        return ZylEdidDesc{};
    }
    desc._valid = true;
    return desc;
}

void ZylEdidDesc::ToDtd(std::span<std::uint8_t, kDtdSize> out) const {
    std::fill(out.begin(), out.end(), std::uint8_t{0});

    // Sums and the clock are taken in 64 bits so that huge values clamp instead of wrapping.
    const std::uint64_t clockField = (std::uint64_t{_pClock} + kClockRoundUpHz) / kClockStepHz;
    const auto clock =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(clockField, kDtdMaxClockField));
    out[kDtdClockLo] = LowByte(clock);
    out[kDtdClockHi] = LowByte(clock >> 8U);

    const auto blankOf = [](const ZylEdidTimingLine& line) {
        const std::uint64_t blank = std::uint64_t{line._fp} + line._sync + line._bp;
        return static_cast<std::uint32_t>(
            std::clamp<std::uint64_t>(blank, kDtdMinBlank, kDtdMax12Bit));
    };
    const std::uint32_t hActive = std::min(_h._active, kDtdMax12Bit);
    std::uint32_t vActive = std::min(_v._active, kDtdMax12Bit);
    const std::uint32_t hBlank = blankOf(_h);
    std::uint32_t vBlank = blankOf(_v);

    // Widths first, so that the offset gets what is left and a back porch of at least 1 stays.
    const std::uint32_t hSyncW = std::min({std::max(_h._sync, 1U), hBlank - 2, kDtdMax10Bit});
    std::uint32_t vSyncW = std::min({std::max(_v._sync, 1U), vBlank - 2, kDtdMax6Bit});
    const std::uint32_t hSyncOff =
        std::min({std::max(_h._fp, 1U), hBlank - hSyncW - 1, kDtdMax10Bit});
    std::uint32_t vSyncOff = std::min({std::max(_v._fp, 1U), vBlank - vSyncW - 1, kDtdMax6Bit});

    if (IsInterlaced()) {
        // Frame lines become the lines of one field.
        vActive >>= 1U;
        vBlank >>= 1U;
        vSyncOff >>= 1U;
        vSyncW >>= 1U;
    }

    out[kDtdHActiveLo] = LowByte(hActive);
    out[kDtdHBlankLo] = LowByte(hBlank);
    out[kDtdHHi] = LowByte(((hActive >> 4U) & 0xF0U) | ((hBlank >> 8U) & 0x0FU));
    out[kDtdVActiveLo] = LowByte(vActive);
    out[kDtdVBlankLo] = LowByte(vBlank);
    out[kDtdVHi] = LowByte(((vActive >> 4U) & 0xF0U) | ((vBlank >> 8U) & 0x0FU));
    out[kDtdHSyncOffLo] = LowByte(hSyncOff);
    out[kDtdHSyncWidthLo] = LowByte(hSyncW);
    out[kDtdVSyncLo] = LowByte((vSyncOff << 4U) | (vSyncW & 0x0FU));
    out[kDtdSyncHi] = LowByte(((hSyncOff >> 2U) & 0xC0U) | ((hSyncW >> 4U) & 0x30U) |
                              ((vSyncOff >> 2U) & 0x0CU) | ((vSyncW >> 4U) & 0x03U));
    out[kDtdHSizeLo] = LowByte(_extra._hSize);
    out[kDtdVSizeLo] = LowByte(_extra._vSize);
    out[kDtdSizeHi] = LowByte(((_extra._hSize >> 4U) & 0xF0U) | ((_extra._vSize >> 8U) & 0x0FU));
    // Borders stay 0: our timings carry their whole picture in the active part.
    out[kDtdFlags] = _extra._timingFlags;
}

std::string_view ZylEdidDesc::DtdLimit() const {
    // Readers of EDID take a detailed timing below 10 MHz for a broken one.
    constexpr std::uint32_t kLowestClockHz = 10'000'000;
    if (_pClock < kLowestClockHz) {
        return "its pixel clock is under the 10 MHz that readers of detailed timings accept";
    }
    if ((std::uint64_t{_pClock} + kClockRoundUpHz) / kClockStepHz > kDtdMaxClockField) {
        return "its pixel clock is over the 655.20 MHz a detailed timing holds";
    }
    // A descriptor holds one field of an interlaced timing.
    const std::uint32_t fieldShift = IsInterlaced() ? 1U : 0U;
    const std::uint64_t hBlank = std::uint64_t{_h._fp} + _h._sync + _h._bp;
    const std::uint64_t vBlank = (std::uint64_t{_v._fp} + _v._sync + _v._bp) >> fieldShift;
    if (_h._active > kDtdMax12Bit || (_v._active >> fieldShift) > kDtdMax12Bit) {
        return "its active part is over the 4088 a detailed timing holds";
    }
    if (hBlank > kDtdMax12Bit || vBlank > kDtdMax12Bit) {
        return "its blanking is over the 4088 a detailed timing holds";
    }
    // A field's sync is half the frame's: one line of the frame would leave the field none, and
    // readers of EDID drop a detailed timing without a sync pulse.
    if (IsInterlaced() && (_v._sync >> fieldShift) == 0) {
        return "its vertical sync is under the two lines of a frame that give each field one";
    }
    if (_h._fp > kDtdMax10Bit || _h._sync > kDtdMax10Bit || (_v._fp >> fieldShift) > kDtdMax6Bit ||
        (_v._sync >> fieldShift) > kDtdMax6Bit) {
        return "a porch or sync is over its field of a detailed timing (1016 pixels, 63 lines)";
    }
    return {};
}

ZylEdidDesc::GtfResult ZylEdidDesc::SetGtf(std::uint32_t width, std::uint32_t height,
                                           float refresh) {
    // Values marked (single) are computed in double and rounded to float once, at the end.
    // Step 1.
    _valid = false;
    if (!std::isfinite(refresh) || !(refresh > 0.0F)) {
        return kGtfNoClock;
    }
    const double r = refresh;

    // Step 2: active pixels in whole character cells, active lines as given (at least one each).
    const std::uint32_t hActive = RoundToMultiple(width, kGtfCellGran);
    const std::uint32_t vActive = RoundToMultiple(height, 1);

    // Step 3: estimated line period, µs (single).
    const auto hPeriodEst = static_cast<float>(
        ((1.0 / r) - (kGtfMinVSyncBpUs / kMicrosecondsPerSecond)) /
        (static_cast<double>(vActive) + kGtfMinPorchLines) * kMicrosecondsPerSecond);
    if (!(hPeriodEst > 0.0F)) {
        // The refresh leaves no time beside the minimum vsync + back porch: the line rate, and
        // with it the clock, would grow without bound.
        return kGtfClockTooHigh;
    }
    if (!std::isfinite(hPeriodEst)) {
        return kGtfNoClock;
    }

    // Step 4: vertical back porch, lines: what the minimum vsync + back porch leaves after sync.
    const std::uint32_t vBackPorch =
        RoundToMultiple((kGtfMinVSyncBpUs / hPeriodEst) - kGtfVSyncLines, 1);

    // Step 5: total lines: active, front porch, sync, back porch.
    const std::uint64_t totalLines =
        std::uint64_t{vActive} + kGtfMinPorchLines + kGtfVSyncLines + vBackPorch;

    // Step 6: estimated field rate, Hz (single).
    const auto vRateEst = static_cast<float>((1.0 / hPeriodEst) / static_cast<double>(totalLines) *
                                             kMicrosecondsPerSecond);
    if (!(vRateEst > 0.0F)) {
        return kGtfNoClock;
    }

    // Step 7: line period corrected by the ratio of requested to estimated rate, µs; both
    // divisions single.
    const auto rateRatio = static_cast<float>(r / vRateEst);
    if (!(rateRatio > 0.0F)) {
        return kGtfNoClock;
    }
    const auto hPeriod = static_cast<float>(hPeriodEst / rateRatio);
    if (!std::isfinite(hPeriod)) {
        return kGtfNoClock;
    }

    // Step 8: ideal blanking duty cycle, % (single): C' - M' x period / 1000.
    const auto duty = static_cast<float>(kGtfCPrime - (hPeriod * kGtfMPrime / 1000.0));

    // Step 9: horizontal blanking in whole pairs of character cells.
    const auto blankProduct = static_cast<float>(static_cast<double>(hActive) * duty);
    const std::uint32_t hBlank = RoundToMultiple(blankProduct / (100.0 - duty), 2 * kGtfCellGran);

    // Step 10: sync 8 % of the line, centred in the blanking so that the front porch is half the
    // blanking minus the sync. Where the sync and the smallest front porch fill the blanking (line
    // rates below about 14 kHz), the back porch keeps one character cell instead of wrapping
    // around in unsigned arithmetic.
    const std::uint64_t hTotal = std::uint64_t{hActive} + hBlank;
    const std::uint32_t hSync =
        RoundToMultiple(static_cast<double>(hTotal) * kGtfHSyncFraction, kGtfCellGran);
    const std::uint32_t hFrontPorch = RoundToMultiple((hBlank * 0.5) - hSync, kGtfCellGran);
    const std::uint64_t porchAndSync = std::uint64_t{hFrontPorch} + hSync;
    const double backPorchLeft =
        porchAndSync < hBlank ? static_cast<double>(hBlank - porchAndSync) : 0.0;
    const std::uint32_t hBackPorch = RoundToMultiple(backPorchLeft, kGtfCellGran);

    // Step 11: the pixel clock, Hz, in steps of 10 kHz.
    const std::uint32_t clock = RoundToMultiple(
        static_cast<float>(static_cast<double>(hTotal) * static_cast<double>(totalLines) * r),
        kClockStepHz);

    // Step 12: refuse clocks the detailed timing cannot carry, and sizes whose totals would not
    // fit the 32-bit fields.
    const std::uint64_t hSum = std::uint64_t{hActive} + hFrontPorch + hSync + hBackPorch;
    if (clock >= kGtfClockLimit || hSum > kUint32Max || totalLines > kUint32Max) {
        return kGtfClockTooHigh;
    }

    // Step 13.
    _pClock = clock;
    _h.Set(hActive, hFrontPorch, hSync, hBackPorch);
    _v.Set(vActive, kGtfMinPorchLines, kGtfVSyncLines, vBackPorch);
    _valid = true;
    return kGtfDone;
}

std::uint32_t ZylEdidDesc::RoundToMultiple(double x, std::uint32_t granule) {
    if (!(x > 0.0)) {
        x = 0.0; // negative and NaN
    }
    const std::uint32_t g = granule == 0 ? 1 : granule;
    const std::uint32_t maxCount = kUint32Max / g;
    const double count = (x / static_cast<float>(g)) + 0.5;
    std::uint32_t n =
        count >= static_cast<double>(maxCount) ? maxCount : static_cast<std::uint32_t>(count);
    n = std::max(n, 1U);
    return n * g;
}
