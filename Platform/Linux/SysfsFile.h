// Bounded reads of the small files the kernel publishes in sysfs. The last part of a path is
// never followed as a symbolic link: a file where we expect one of the kernel's attributes must
// be that attribute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The bytes of the regular file at path; none when it cannot be read, is no regular file or
// holds more than limit bytes.
std::optional<std::string> ReadSysfsFile(const std::filesystem::path& path, std::size_t limit);

// The first line of the text file at path without its line feed; empty when it cannot be read
// or is longer than limit bytes.
std::string ReadSysfsLine(const std::filesystem::path& path, std::size_t limit);

// The unsigned decimal number in the text file at path; none when the file holds anything else.
std::optional<std::uint64_t> ReadSysfsNumber(const std::filesystem::path& path);
