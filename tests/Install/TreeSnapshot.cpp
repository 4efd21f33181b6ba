/*
 * Maps each path below a root, taken without following links, to a description. describe gives the
 * owner, group and permission bits, then the kind with the file's content or the link's target.
 */
#include "TreeSnapshot.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

std::string describe(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // An entry gone between listing and lstat is recorded as vanished rather than failing.
        return "vanished";
    }
    std::array<char, 64> owner{};
    std::snprintf(owner.data(), owner.size(), "%u:%u mode %04o ", static_cast<unsigned>(st.st_uid),
                  static_cast<unsigned>(st.st_gid), static_cast<unsigned>(st.st_mode & 07777));
    const std::string text = owner.data();
    if (S_ISDIR(st.st_mode)) {
        return text + "directory";
    }
    if (S_ISLNK(st.st_mode)) {
        return text + "link to " + std::filesystem::read_symlink(path).string();
    }
    if (!S_ISREG(st.st_mode)) {
        return text + "special";
    }
    std::ifstream file(path, std::ios::binary);
    return text + "file " + std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

TreeSnapshot snapshotTree(const std::filesystem::path& root) {
    TreeSnapshot snapshot;
    std::error_code error;
    // symlink_status makes a root that is a link count as missing; error keeps a missing root from
    // throwing.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(root, error))) {
        return snapshot;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        snapshot[std::filesystem::relative(entry.path(), root).string()] = describe(entry.path());
    }
    return snapshot;
}
