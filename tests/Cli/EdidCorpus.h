// The shared corpus of real EDID blocks (VANTORIX_EDID_CORPUS_DIR) as the command line's tests
// read it: every block, one block by name, and any file whole.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The bytes of the file at path; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// The corpus's blocks (*.bin), in the order of their names.
std::vector<std::filesystem::path> corpus();

// The bytes of the corpus's block `name`.
std::string corpusBlock(const char* name);
