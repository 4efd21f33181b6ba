// Number formatters: each prints one value in a fixed printf form and returns the text. The hex
// forms are lower-case; Hex2, Hex4, Hex8 and Hex16 pad with zeros to at least that many digits.
#pragma once

#include <cstdint>
#include <string>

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
