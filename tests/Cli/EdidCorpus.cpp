/*
 * Finds and reads the EDID corpus under VANTORIX_EDID_CORPUS_DIR: corpus collects the .bin files
 * and corpusBlock reads one of them by name, both through readFile.
 */
#include "EdidCorpus.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps every byte; a file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> corpus() {
    std::vector<fs::path> blocks;
    for (const auto& entry : fs::directory_iterator(VANTORIX_EDID_CORPUS_DIR)) {
        if (entry.path().extension() == ".bin") {
            blocks.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting keeps the test order stable.
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

std::string corpusBlock(const char* name) {
    return readFile(fs::path(VANTORIX_EDID_CORPUS_DIR) / name);
}
