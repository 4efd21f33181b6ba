// ScratchDirectory: a fresh directory below the system's temporary directory for one test, with
// everything in it removed when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }
    // Writes bytes to the file at the relative path, creating the folders on the way; answers the
    // file's full path.
    std::string Write(const std::filesystem::path& relative, std::string_view bytes);

private:
    std::filesystem::path _path;
};
