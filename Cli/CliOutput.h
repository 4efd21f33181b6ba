// Where a command writes what it makes: a file, or standard output for "-".
#pragma once

#include <string_view>

// Writes bytes to file ("-" is standard output); throws CliError naming what could not be written.
void CliWriteOutput(std::string_view file, std::string_view bytes, std::string_view what);
