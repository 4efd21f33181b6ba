/*
 * Prints single numbers through printf forms into short strings, all of them via FormatShort and a
 * 32-byte stack buffer. ZylTextFill splices values into a text at its "%@" marks.
 */
#include "ZylText.h"

#include <array>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace {

// None of the formats below comes near 31 characters; longer output would be cut there.
constexpr std::size_t kBufferSize = 32;

[[gnu::format(printf, 1, 2)]] std::string FormatShort(const char* format, ...) {
    std::array<char, kBufferSize> buffer{};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    // The buffer starts zeroed and vsnprintf always terminates what it writes, so data() is a
    // complete C string.
    return buffer.data();
}

} // namespace

std::string ZylTextLong(std::int32_t value) {
    return FormatShort("%" PRId32, value);
}

std::string ZylTextULong(std::uint32_t value) {
    return FormatShort("%" PRIu32, value);
}

std::string ZylTextLongLong(std::int64_t value) {
    return FormatShort("%" PRId64, value);
}

std::string ZylTextULongLong(std::uint64_t value) {
    return FormatShort("%" PRIu64, value);
}

std::string ZylTextDouble(double value) {
    return FormatShort("%g", value);
}

std::string ZylTextHex2(std::uint32_t value) {
    // The precision gives the zero padding: 0x5 becomes "05", while 0x1ab keeps all three digits
    // as "1ab".
    return FormatShort("%2.2" PRIx32, value);
}

std::string ZylTextHex4(std::uint32_t value) {
    return FormatShort("%4.4" PRIx32, value);
}

std::string ZylTextHex8(std::uint32_t value) {
    return FormatShort("%8.8" PRIx32, value);
}

std::string ZylTextHex16(std::uint64_t value) {
    return FormatShort("%16.16" PRIx64, value);
}

std::string ZylTextHex(std::uint32_t value) {
    return FormatShort("%" PRIx32, value);
}

std::string ZylTextHexLongLong(std::uint64_t value) {
    return FormatShort("%" PRIx64, value);
}

std::string ZylTextFill(std::string_view text, std::initializer_list<std::string_view> values) {
    constexpr std::string_view kMark = "%@";
    std::string filled;
    const auto* value = values.begin();
    std::size_t at = 0;
    // Stops at whichever runs out first, the marks or the values. For example, "%@ of %@" with
    // {"3"} gives "3 of %@".
    for (std::size_t mark = text.find(kMark);
         mark != std::string_view::npos && value != values.end(); mark = text.find(kMark, at)) {
        filled.append(text.substr(at, mark - at)).append(*value++);
        // Marks are searched for in the original text only, so a "%@" inside a value is never
        // replaced.
        at = mark + kMark.size();
    }
    return filled.append(text.substr(at));
}
