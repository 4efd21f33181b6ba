// Paths resolved one component at a time relative to open directories, never following a symbolic
// link: whatever is planted below a fixed root cannot redirect the tool elsewhere.
#pragma once

#include "IoUtil.h"

#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

inline constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
inline constexpr mode_t kDirMode = 0755;

// Opens the directory `name` in `parent`, creating it (mode 0755) first when `create` is set.
UniqueFd openSubdir(int parent, const std::string& name, bool create);

// Opens the absolute directory `path` from "/", creating missing components (mode 0755) when
// `create` is set. Invalid, with errno ENOENT, when a component is missing.
UniqueFd openAbsoluteDir(std::string_view path, bool create);

// Opens the directory at `path`, relative to `dir`, without creating anything.
UniqueFd openRelativeDir(int dir, std::string_view path);

// The entry itself, a symbolic link not followed. False, with errno set, when it cannot be
// examined; ENOENT when it is missing.
bool statEntry(int dir, const std::string& name, struct stat& st);

// The names in the directory but "." and "..".
std::vector<std::string> entryNames(int dir);

// Reads the regular file `name` in `dir` into `content`; false when it is missing, not a regular
// file, or longer than `limit`.
bool readSmallFile(int dir, const std::string& name, std::size_t limit, std::string& content);

// Writes `bytes` to the existing regular file `name` in `dir` with a single write, as a kernel
// attribute takes its value.
bool writeAttribute(int dir, const std::string& name, std::string_view bytes);
