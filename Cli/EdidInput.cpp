#include "EdidInput.h"

#include "CliCommand.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iostream>

namespace {

// edid-decode prints the blocks it read after this line, blank lines between them, and ends
// the dump with a line of dashes.
constexpr std::string_view kEdidDecodeHeading = "edid-decode (hex):";
constexpr std::string_view kEdidDecodeEnd = "----";

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::string ReadAtMost(std::istream& in, std::string_view file) {
    std::string bytes(kEdidInputMax + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        throw CliError("cannot read " + std::string(file));
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kEdidInputMax) {
        throw CliError("input too large: an EDID has at most " + std::to_string(kEdidInputMax) +
                       " bytes (256 blocks)");
    }
    return bytes;
}

// xxd starts a line with its offset and a colon, and ends it with the bytes as characters after
// two spaces; only the part between is the dump.
std::string_view WithoutXxdColumns(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon), IsHexDigit)) {
        return line;
    }
    line.remove_prefix(colon + 1);
    const std::size_t start = line.find_first_not_of(' ');
    line.remove_prefix(std::min(start, line.size()));
    return line.substr(0, line.find("  "));
}

// Appends the bytes of one line: words of an even number of hexadecimal digits, each with an
// optional 0x, between spaces and commas.
void AppendLine(std::string_view line, std::size_t number, std::vector<std::uint8_t>& bytes) {
    const auto fail = [&](std::string_view word, const char* why) {
        throw CliError("line " + std::to_string(number) + ": '" + std::string(word) + "' " + why);
    };
    line = WithoutXxdColumns(line);
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsSpace(line[i]) || line[i] == ',') {
            ++i;
            continue;
        }
        const std::size_t end = std::min(line.find_first_of(" \t\r\v\f,", i), line.size());
        const std::string_view word = line.substr(i, end - i);
        i = end;
        const std::string_view digits =
            word.starts_with("0x") || word.starts_with("0X") ? word.substr(2) : word;
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsHexDigit)) {
            fail(word, "is no hexadecimal byte");
        }
        if (digits.size() % 2 != 0) {
            fail(word, "has an odd number of digits");
        }
        for (std::size_t d = 0; d < digits.size(); d += 2) {
            std::uint8_t byte = 0;
            std::from_chars(digits.data() + d, digits.data() + d + 2, byte, 16);
            bytes.push_back(byte);
        }
    }
}

} // namespace

std::string ReadEdidInput(std::string_view file) {
    if (file == "-") {
        return ReadAtMost(std::cin, "standard input");
    }
    std::ifstream in{std::string(file), std::ios::binary};
    if (!in) {
        throw CliError("cannot read " + std::string(file));
    }
    return ReadAtMost(in, file);
}

std::vector<std::uint8_t> EdidBytesFromInput(std::string_view input) {
    const std::size_t heading = input.find(kEdidDecodeHeading);
    const bool isText =
        heading != std::string_view::npos || std::all_of(input.begin(), input.end(), [](char c) {
            return IsSpace(c) || std::isprint(static_cast<unsigned char>(c)) != 0;
        });
    if (!isText) {
        return {input.begin(), input.end()};
    }
    // In edid-decode's report the dump starts on the line after the heading.
    const bool edidDecode = heading != std::string_view::npos;
    std::size_t number = 1;
    std::size_t start = 0;
    if (edidDecode) {
        number += static_cast<std::size_t>(std::count(
                      input.begin(), input.begin() + static_cast<std::ptrdiff_t>(heading), '\n')) +
                  1;
        start = std::min(input.find('\n', heading), input.size()) + 1;
    }
    std::vector<std::uint8_t> bytes;
    while (start < input.size()) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const std::string_view line = input.substr(start, end - start);
        if (edidDecode && line.starts_with(kEdidDecodeEnd)) {
            break;
        }
        AppendLine(line, number, bytes);
        start = end + 1;
        ++number;
    }
    return bytes;
}
