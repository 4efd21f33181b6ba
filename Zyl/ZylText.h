// Number formatters: each prints one value in a fixed printf form and returns the text. The hex
// forms are lower-case; Hex2, Hex4, Hex8 and Hex16 pad with zeros to at least that many digits.
// And the filling of a string table's text with its values.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

std::string ZylTextLong(std::int32_t value);
std::string ZylTextULong(std::uint32_t value);
std::string ZylTextLongLong(std::int64_t value);
std::string ZylTextULongLong(std::uint64_t value);
// The "%g" form: six significant digits, exponent form for very large or small values.
std::string ZylTextDouble(double value);
std::string ZylTextHex2(std::uint32_t value);
std::string ZylTextHex4(std::uint32_t value);
std::string ZylTextHex8(std::uint32_t value);
std::string ZylTextHex16(std::uint64_t value);
// No leading zeros.
std::string ZylTextHex(std::uint32_t value);
std::string ZylTextHexLongLong(std::uint64_t value);

// The text with each "%@", the mark of a value in the string table's texts, replaced by the next
// of the values in order; marks beyond the values stay as they are.
std::string ZylTextFill(std::string_view text, std::initializer_list<std::string_view> values);
