// Files that are replaced whole: the new content is written and synced under a temporary name
// beside the file and renamed into place, so that a run ended midway never leaves a file
// half-written.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

inline constexpr mode_t kFileMode = 0644;

// Writes the payload into a new file beside `name` and names it `tempName`, ready to be renamed
// into place. The file gets its name only once it is complete.
bool writeTemporary(int dir, const std::string& name, std::span<const char> payload,
                    std::string& tempName);

// Puts `payload` in place as the file `name`, replacing any earlier file, and syncs the directory.
bool replaceFile(int dir, const std::string& name, std::span<const char> payload);

// Whether `entry` is a temporary that writeTemporary made for a file whose name starts with
// `prefix`. Only where the file system has no unnamed files can a run ended midway leave one.
bool isTemporaryName(std::string_view entry, std::string_view prefix);
