// ZylEdidRange: the operating range of one display (line-rate, refresh and pixel-clock limits,
// aspect ratio), with the tests whether a timing fits and the searches for the refresh rates at
// which a GTF timing of a given size fits.
#pragma once

#include "ZylEdidDesc.h"
#include "ZylEdidDescExtra.h"

#include <cstdint>

struct ZylEdidRange {
    // Results of ClassifyGtf.
    enum GtfFit : int {
        kGtfTooLow = 0,  // below the lowest line rate or refresh, or no timing at all
        kGtfFits = 1,    // inside the range
        kGtfTooHigh = 2, // above a highest line rate, refresh or clock
    };
    // The clock limit the resolution list passes to the refresh searches, Hz.
    static constexpr float kSearchClockLimit = 400'000'000.0F;

    // Both ends of the refresh window of one size; both 0 when no refresh fits.
    struct RefreshWindow {
        float _lo = 0.0F;
        float _hi = 0.0F;
    };

    // The start values make the range empty (minimum above maximum), so that the first timing
    // added sets both ends.
    float _hMin = 2147483648.0F;  // lowest line rate, Hz
    float _hMax = 0.0F;           // highest line rate, Hz
    float _vMin = 2147483648.0F;  // lowest vertical refresh, Hz
    float _vMax = 0.0F;           // highest vertical refresh, Hz
    float _pMaxConnection = 0.0F; // highest pixel clock, Hz
    float _defaultFreqV = 60.0F;  // refresh given to new resolutions, Hz
    std::uint8_t _flags = 0;      // always 0
    std::uint8_t _stepH = 8;      // granularity of typed horizontal values, pixels (0 means 1)
    std::uint8_t _pMaxIgnore = 0; // non-zero: the pixel-clock limit is not enforced
    bool _isDigital = false;      // digital input: SetRatio keeps the ratio unreduced
    std::uint32_t _ratioX = 4;    // aspect ratio width
    std::uint32_t _ratioY = 3;    // aspect ratio height
    ZylEdidDescExtra _extra;      // extra given to every timing computed against this range

    // Sets the start values above and installs the given extra.
    void ResetRange(const ZylEdidDescExtra& extra = {});
    // Stores the ratio; with reduce, and unless the display is digital, reduces it to lowest
    // terms and writes 8:5 as 16:10.
    void SetRatio(std::uint32_t x, std::uint32_t y, bool reduce);
    // The height the aspect ratio gives for a width, rounded. A ratio with a zero part (a display
    // that reports no image size) counts as the start ratio 4:3.
    [[nodiscard]] std::uint32_t HeightForWidth(std::uint32_t width) const;

    // The timing is valid and its refresh, line rate and (unless ignored) clock lie in the range.
    [[nodiscard]] bool Contains(const ZylEdidDesc& desc) const;
    // The GTF timing, carrying this range's extra, or a timing cleared with that extra when the
    // timing cannot be made or does not fit.
    [[nodiscard]] ZylEdidDesc GtfInRange(std::uint32_t width, std::uint32_t height,
                                         float refresh) const;
    // Where the GTF timing at this refresh lies against the range and the clock limit (Hz).
    [[nodiscard]] GtfFit ClassifyGtf(std::uint32_t width, std::uint32_t height, float refresh,
                                     float clockLimit) const;
    // The lowest or highest refresh at which the GTF timing fits, found by bisection between 99 %
    // of the lowest and 101 % of the highest refresh; 0 when none fits.
    [[nodiscard]] float SearchRefresh(std::uint32_t width, std::uint32_t height, bool wantHighest,
                                      float clockLimit) const;
    // Both ends of the window, the clock bounded by clockLimit and, unless ignored, by
    // _pMaxConnection.
    [[nodiscard]] RefreshWindow RefreshLimits(std::uint32_t width, std::uint32_t height,
                                              float clockLimit) const;
};
