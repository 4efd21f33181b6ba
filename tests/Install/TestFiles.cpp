/*
 * Whole-file helpers that read a file's bytes into a string and write a string to a file, creating
 * its parent folders first.
 */
#include "TestFiles.h"

#include <fstream>
#include <iterator>

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    // trunc makes a shorter content replace a longer one completely.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
}
