#include "ScratchDirectory.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vtr-platform-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch directory from " + pattern);
    }
    _path = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

std::string ScratchDirectory::Write(const std::filesystem::path& relative, std::string_view bytes) {
    const std::filesystem::path file = _path / relative;
    std::filesystem::create_directories(file.parent_path());
    // A new file rather than a truncated one: some file systems write a truncated file through to
    // the disk when it is closed, which makes tests that rewrite one file many times slow.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return file.string();
}
