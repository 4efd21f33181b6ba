// ZylEdidDesc: one complete video timing (both lines, image size, flags and pixel clock), with the
// arithmetic on it: frequencies, clock rounding, the 18-byte EDID detailed-timing encoding in both
// directions and the VESA Generalized Timing Formula. A plain value: copied by assignment.
#pragma once

#include "ZylEdidDescExtra.h"
#include "ZylEdidTimingLine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct ZylEdidDesc {
    // Size of an EDID detailed timing descriptor.
    static constexpr std::size_t kDtdSize = 18;
    using Dtd = std::array<std::uint8_t, kDtdSize>;

    // Results of SetGtf.
    enum GtfResult : int {
        kGtfNoClock = 0, // the refresh admits no timing at all (zero, negative or not a number)
        kGtfDone = 1,    // the timing is set and valid
        kGtfClockTooHigh = 2, // the clock would reach kGtfClockLimit; the timing is left invalid
    };
    // The first pixel clock SetGtf refuses: just above what the 16-bit 10 kHz clock field of a
    // detailed timing can carry.
    static constexpr std::uint32_t kGtfClockLimit = 655'330'000;

    ZylEdidTimingLine _h;        // pixels
    ZylEdidTimingLine _v;        // lines; an interlaced timing counts the lines of both fields
    ZylEdidDescExtra _extra;     // sizes, borders, flags
    std::uint32_t _pClock = 0;   // pixel clock, Hz
    bool _valid = false;         // the timing is usable: both active values are above 0
    std::array<bool, 3> dummy{}; // reserved

    // Clears lines, clock and valid flag and installs the given extra.
    void Clear(const ZylEdidDescExtra& extra = {});
    [[nodiscard]] bool IsValid() const { return _valid; }
    [[nodiscard]] bool IsInterlaced() const { return _extra.IsInterlaced(); }

    // Vertical refresh in Hz, the field rate for an interlaced timing; 0 when a total is 0.
    [[nodiscard]] float FreqV() const;
    // Line rate in Hz; 0 when the horizontal total is 0.
    [[nodiscard]] float FreqH() const;
    // Rounds the clock to a multiple of 10 kHz, upwards from a remainder of 5100 Hz. A clock
    // too close to 2^32 to round up becomes the highest multiple that fits.
    void RoundPixelClock();

    // Decodes a detailed timing; display descriptors, the 01 01 01 01 filler and timings whose
    // sync does not fit into the blanking give a cleared timing.
    [[nodiscard]] static ZylEdidDesc FromDtd(std::span<const std::uint8_t, kDtdSize> bytes);
    // Encodes the timing as a detailed timing, clamping every value into its field. Borders are
    // written as 0; an interlaced timing's vertical values are halved into field lines.
    void ToDtd(std::span<std::uint8_t, kDtdSize> out) const;

    // Why a detailed timing cannot carry this timing as it is: its clock under 10 MHz (taken for
    // a broken descriptor) or over 655.20 MHz, an active or
    // blanking part over 4088, a horizontal porch or sync over 1016 pixels or a vertical one
    // over 63 lines (of one field), an interlaced vertical sync under two frame lines; empty when
    // a detailed timing holds it as it is.
    [[nodiscard]] std::string_view DtdLimit() const;

    // The GTF timing for the size and refresh (Hz). Touches lines, clock and valid flag only.
    GtfResult SetGtf(std::uint32_t width, std::uint32_t height, float refresh);

    // x rounded to the nearest multiple of the granule, but never below one granule and never
    // above 2^32 - 1. Negative values and NaN count as 0, a granule of 0 as 1.
    [[nodiscard]] static std::uint32_t RoundToMultiple(double x, std::uint32_t granule);
};
