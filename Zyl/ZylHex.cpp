/*
 * Encoding looks up two digits per byte in the lower-case table. Decoding reads the text in pairs
 * through DigitValue. ZylBytesFromHexInto clears its buffer, decodes the whole text into a
 * temporary vector, and copies only the leading bytes that fit.
 */
#include "ZylHex.h"

#include <algorithm>

namespace {

constexpr std::string_view kDigits = "0123456789abcdef";
constexpr unsigned kBitsPerDigit = 4;
constexpr std::uint8_t kLowDigitMask = 0x0f;

// Characters that are no hex digit count as 0 rather than being skipped, so that every byte
// stays at its position.
std::uint8_t DigitValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return static_cast<std::uint8_t>(digit - '0');
    }
    if (digit >= 'a' && digit <= 'f') {
        return static_cast<std::uint8_t>(digit - 'a' + 10);
    }
    if (digit >= 'A' && digit <= 'F') {
        return static_cast<std::uint8_t>(digit - 'A' + 10);
    }
    return 0;
}

} // namespace

std::string ZylHexFromBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // The high four bits come first, so 0x3c gives '3' and then 'c'.
        text += kDigits[byte >> kBitsPerDigit];
        text += kDigits[byte & kLowDigitMask];
    }
    return text;
}

std::vector<std::uint8_t> ZylBytesFromHex(std::string_view text) {
    // The integer division sets the byte count, so "abc" yields the single byte 0xab.
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(DigitValue(text[2 * i]) << kBitsPerDigit |
                                             DigitValue(text[2 * i + 1]));
    }
    return bytes;
}

void ZylBytesFromHexInto(std::string_view text, std::span<std::uint8_t> buffer) {
    // Zeroing first leaves the tail of a short decode at 0: "ff" into a 4-byte buffer gives ff 00
    // 00 00.
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    const std::vector<std::uint8_t> bytes = ZylBytesFromHex(text);
    // Decoded bytes beyond the buffer's size are dropped.
    const std::size_t count = std::min(bytes.size(), buffer.size());
    std::copy_n(bytes.begin(), count, buffer.begin());
}
