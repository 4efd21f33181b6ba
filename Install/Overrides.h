// The override files below the overrides directory: one directory per vendor, one file per product,
// and a ".bak" backup that records the state before this tool's first install.
//
// Every path is resolved one component at a time relative to an open directory and no symbolic
// link is ever followed, so a link planted anywhere below the fixed root cannot redirect a write.
#pragma once

#include "InstallNames.h"
#include "IoUtil.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Opens the overrides directory fixed at build time, creating it (mode 0755, with parents) when
// `create` is set. Answers an invalid descriptor when it is missing (errno ENOENT) or cannot be
// opened.
UniqueFd openOverridesDir(bool create);

// Opens the vendor's directory below the overrides directory, creating it (mode 0755) when
// `create` is set and it is missing. Invalid, with errno ENOENT, when it is missing.
UniqueFd openVendorDir(int overridesDir, std::uint32_t vendor, bool create);

// Whether installing the override file `name` of `vendor` keeps the tree below the overrides
// directory within its bound of entries.
bool roomForOverride(int overridesDir, std::uint32_t vendor, const std::string& name);

// Installs `payload` as the override file `name`. The file is replaced atomically, never left
// half-written; the first install keeps the earlier file, or an empty file if there was none, as
// the backup. An empty payload restores instead.
bool installOverride(int vendorDir, const std::string& name, std::span<const char> payload);

// Brings back the state from before the first install and drops the backup. Without a backup the
// override file was not put in place by this tool and is left alone.
bool restoreOverride(int vendorDir, const std::string& name);

// Copies the file `name`, when it exists as a regular file, to `out`. A missing file copies nothing
// and succeeds; a file with a second link or of another owner than root is refused.
bool copyFileTo(int vendorDir, const std::string& name, int out);

// Restores every backed-up override file of every vendor.
bool removeAllOverrides(int overridesDir);

// Deletes the temporary files that a run ended midway left in any vendor directory. Only safe
// while holding the request lock, when no other run can be writing one.
void removeLeftoverTemporaries(int overridesDir);

inline constexpr std::string_view kBackupSuffix = ".bak";
