/*
 * Checks text against strict UTF-8 and encodes single code points. The checker reads the lead byte
 * for the sequence length, then checks each continuation byte, then limits the second byte for the
 * leads whose full range would allow invalid values.
 */
#include "ZylCFUtf8.h"

#include <cstddef>
#include <cstdint>

namespace {

// Length of the sequence that a lead byte starts, 0 for a byte that cannot lead.
std::size_t SequenceLength(std::uint8_t lead) {
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above would pass
    // U+10FFFF, so they give 0 along with the continuation bytes 0x80 to 0xBF.
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

bool IsContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

bool ZylCFIsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        const std::size_t length = SequenceLength(lead);
        // A sequence cut off by the end of the text fails; i is below the size, so the subtraction
        // cannot wrap.
        if (length == 0 || text.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (!IsContinuation(static_cast<std::uint8_t>(text[i + k]))) {
                return false;
            }
        }
        // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
        const auto second = static_cast<std::uint8_t>(length > 1 ? text[i + 1] : 0);
        // For example, E0 80 80 is an overlong U+0000 and ED A0 80 is the surrogate U+D800; both
        // are rejected here.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Splits the value into 6-bit groups under the lead and continuation markers; U+00E9 gives C3 A9.
void ZylCFAppendUtf8(std::string& out, char32_t codePoint) {
    const auto put = [&out](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
    const auto cp = static_cast<std::uint32_t>(codePoint);
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        // Values are not checked here; per the header, callers pass only scalar values up to
        // U+10FFFF.
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}
