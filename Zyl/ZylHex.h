// Conversions between bytes and hexadecimal text: lower-case digits, high four bits first, no
// separators. Decoding takes both cases and reads any other character as the digit 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Two digits per byte; empty for no bytes.
std::string ZylHexFromBytes(std::span<const std::uint8_t> bytes);

// One byte per two characters; an odd last character is ignored. Takes a NUL-terminated text,
// a string, or a pointer and length as std::string_view(text, length).
std::vector<std::uint8_t> ZylBytesFromHex(std::string_view text);

// Zeroes buffer, then copies into it as many decoded bytes as fit.
void ZylBytesFromHexInto(std::string_view text, std::span<std::uint8_t> buffer);
