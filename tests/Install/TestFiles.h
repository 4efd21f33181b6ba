// Whole-file reads and writes for tests and benchmarks that lay out trees for the tool.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The file's bytes; empty when it is missing.
std::string readFile(const std::filesystem::path& path);
// Writes the file, creating its folders.
void writeFile(const std::filesystem::path& path, std::string_view content);
