// The bytes of an EDID as people hand them over: the raw blocks from sysfs or a file, or a
// hexadecimal dump as tools print it (plain digits, with 0x prefixes and commas, xxd's lines,
// or the "edid-decode (hex):" part of edid-decode's report).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The most an EDID can be: a base block and 255 extension blocks of 128 bytes each.
inline constexpr std::size_t kEdidInputMax = std::size_t{256} * 128;

// All of FILE, or of standard input for "-"; throws CliError when it cannot be read or holds more
// than kEdidInputMax bytes (checked while reading, so an endless input ends early).
std::string ReadEdidInput(std::string_view file);

// The bytes of the input: a text of printable ASCII is a dump, anything else the raw bytes (a
// real block starts with 00 FF, which no dump does). Throws CliError naming the line of a dump
// that holds no hexadecimal bytes.
std::vector<std::uint8_t> EdidBytesFromInput(std::string_view input);
