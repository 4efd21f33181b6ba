// vantorix-cli gtf: the VESA GTF timing of a size and refresh, as the resolution editor computes
// it.

#include "CliCommand.h"
#include "CliJson.h"
#include "CliText.h"
#include "ZylEdidDesc.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <string>

namespace {

// The largest width or height accepted; far beyond any display, small enough for the formula.
constexpr std::uint32_t kMaxSize = 65535;
// Divides the pixel clock for the modeline, which states the clock in MHz.
constexpr double kMega = 1e6;

// from_chars accepts no sign or leading space, and the end check rejects trailing text, so
// "1920px", "-5" and " 1920" all fail, as do 0 and any value above 65535.
std::uint32_t ParseSize(std::string_view text, const char* what) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0 ||
        value > kMaxSize) {
        throw CliError(std::string(what) + " must be a whole number from 1 to 65535, not '" +
                       std::string(text) + "'");
    }
    return value;
}

// "60" and "59.94" parse. "inf" and "nan" may parse but are rejected by the finiteness check, and
// zero or negative values are rejected too.
float ParseRefresh(std::string_view text) {
    float value = 0.0F;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0.0F) {
        throw CliError("REFRESH must be a positive number of hertz, not '" + std::string(text) +
                       "'");
    }
    return value;
}

// The X11 form: clock in MHz, then the edges of active, sync start, sync end and total per
// direction. GTF timings use a negative horizontal and a positive vertical sync.
std::string Modeline(const ZylEdidDesc& timing, float refresh) {
    const ZylEdidTimingLine& h = timing._h;
    const ZylEdidTimingLine& v = timing._v;
    // Each edge adds to the one before: horizontal sync starts at active plus front porch and ends
    // a sync width later, for example 1920+48 and then 1920+48+32. The refresh in the mode name is
    // the requested one, not the computed one.
    return CliFormat("Modeline \"%ux%u_%.2f\" %.2f %u %u %u %u %u %u %u %u -HSync +VSync",
                     h._active, v._active, static_cast<double>(refresh),
                     static_cast<double>(timing._pClock) / kMega, h._active, h._active + h._fp,
                     h._active + h._fp + h._sync, h.Total(), v._active, v._active + v._fp,
                     v._active + v._fp + v._sync, v.Total());
}

// Why GTF gave no timing, in words.
std::string NoTimingReason(ZylEdidDesc::GtfResult result) {
    // Any result other than the clock-too-high code is reported as the refresh admitting no
    // timing.
    return result == ZylEdidDesc::kGtfClockTooHigh ? "its pixel clock would be too high"
                                                   : "the refresh admits none";
}

int RunGtf(const CliArguments& arguments) {
    if (arguments.positional.size() != 3) {
        throw CliError("gtf takes WIDTH HEIGHT REFRESH");
    }
    const std::uint32_t width = ParseSize(arguments.positional[0], "WIDTH");
    const std::uint32_t height = ParseSize(arguments.positional[1], "HEIGHT");
    const float refresh = ParseRefresh(arguments.positional[2]);
    ZylEdidDesc timing;
    timing.Clear();
    // Success is decided by the timing's validity afterwards; the result code only chooses the
    // wording of the error and is reported in the JSON.
    const ZylEdidDesc::GtfResult result = timing.SetGtf(width, height, refresh);
    const bool valid = timing.IsValid();
    if (arguments.json) {
        // In JSON mode the document is printed even when there is no timing, with null timing and
        // modeline, before the error below is thrown.
        CliPrintJson({
            {"result", static_cast<int>(result)},
            {"timing", valid ? JsonTiming(timing) : nlohmann::ordered_json()},
            {"modeline", valid ? nlohmann::ordered_json(Modeline(timing, refresh)) : nullptr},
        });
    }
    if (!valid) {
        throw CliError(CliFormat("GTF gives no timing for %ux%u at %g Hz: ", width, height,
                                 static_cast<double>(refresh)) +
                       NoTimingReason(result));
    }
    // Text output is printed only on success and only without --json, so the two modes never mix
    // on standard output.
    if (!arguments.json) {
        std::cout << CliFormat("GTF timing for %ux%u at %g Hz:\n", width, height,
                               static_cast<double>(refresh))
                  << TextTiming(timing, "  ") << "  " << Modeline(timing, refresh) << '\n';
    }
    return 0;
}

} // namespace

const CliCommand kGtfCommand = {
    "gtf",
    "WIDTH HEIGHT REFRESH",
    "Computes the VESA GTF timing for the size and refresh (Hz): both directions, totals, pixel\n"
    "clock, line rate and refresh, and the same as an X11 modeline. A size and refresh that\n"
    "give no timing are an error (exit status 1).",
    {},
    RunGtf};
