/*
 * Writes bytes to a named file, truncated and in binary mode, or to standard output for "-". Any
 * failed write becomes a CliError.
 */
#include "CliOutput.h"

#include "CliCommand.h"

#include <fstream>
#include <iostream>
#include <string>

void CliWriteOutput(std::string_view file, std::string_view bytes, std::string_view what) {
    if (file == "-") {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::cout.flush();
        if (!std::cout) {
            throw CliError("cannot write " + std::string(what) + " to standard output");
        }
        return;
    }
    std::ofstream out{std::string(file), std::ios::binary | std::ios::trunc};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check makes a failure to flush the buffer show in the stream state.
    out.close();
    if (!out) {
        throw CliError("cannot write '" + std::string(file) + "'");
    }
}
