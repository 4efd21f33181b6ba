/*
 * Formats timings and ranges as indented plain text through CliFormat, a printf-style helper that
 * returns a std::string. Frequencies held in hertz are shown in kilohertz or megahertz with three
 * decimals.
 */
#include "CliText.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace {

constexpr double kKilo = 1e3;
constexpr double kMega = 1e6;

std::string TextLine(std::string_view name, const ZylEdidTimingLine& line, const char* indent) {
    // %-10s pads the direction name so that the numbers of the horizontal and vertical lines
    // align.
    return CliFormat("%s%-10s active %u, front porch %u, sync %u, back porch %u, total %u\n",
                     indent, std::string(name).c_str(), line._active, line._fp, line._sync,
                     line._bp, line.Total());
}

} // namespace

std::string CliFormat(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list copy;
    // The sizing pass consumes a va_list, so it works on a copy and the original stays usable for
    // the real write.
    va_copy(copy, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative size, which signals an encoding error, yields an empty string.
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    // The extra byte lets vsnprintf write its terminating null into the string's own terminator
    // slot: for "ab" the size is 2 and the buffer given is 3.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

std::string TextTiming(const ZylEdidDesc& timing, const char* indent) {
    std::string text =
        CliFormat("%s%ux%u%s at %.3f Hz, line rate %.3f kHz, pixel clock %.3f MHz\n", indent,
                  timing._h._active, timing._v._active, timing.IsInterlaced() ? " interlaced" : "",
                  static_cast<double>(timing.FreqV()), static_cast<double>(timing.FreqH()) / kKilo,
                  static_cast<double>(timing._pClock) / kMega);
    const std::string inner = std::string(indent) + "  ";
    text += TextLine("horizontal", timing._h, inner.c_str());
    text += TextLine("vertical", timing._v, inner.c_str());
    text += CliFormat("%sflags 0x%02x, image size %u x %u mm\n", inner.c_str(),
                      timing._extra._timingFlags, timing._extra._hSize, timing._extra._vSize);
    return text;
}

std::string TextRange(const ZylEdidRange& range, const char* indent) {
    return CliFormat(
        "%sline rate %.3f to %.3f kHz\n"
        "%srefresh %.3f to %.3f Hz, default %.3f Hz\n"
        "%spixel clock up to %.3f MHz\n"
        "%saspect ratio %u:%u\n",
        indent, static_cast<double>(range._hMin) / kKilo, static_cast<double>(range._hMax) / kKilo,
        indent, static_cast<double>(range._vMin), static_cast<double>(range._vMax),
        static_cast<double>(range._defaultFreqV), indent,
        static_cast<double>(range._pMaxConnection) / kMega, indent, range._ratioX, range._ratioY);
}
