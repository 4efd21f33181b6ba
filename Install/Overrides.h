// The override files below the overrides directory: one directory per vendor, one file per product,
// and a ".bak" backup that records the state before this tool's first install.
//
// Every path is resolved one component at a time relative to an open directory and no symbolic
// link is ever followed, so a link planted anywhere below the fixed root cannot redirect a write.
#pragma once

#include "IoUtil.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Opens the overrides directory fixed at build time, creating it (mode 0755, with parents) when
// `create` is set. Answers an invalid descriptor when it is missing or cannot be opened.
UniqueFd openOverridesDir(bool create);

// Creates (mode 0755, when missing) and opens the vendor's directory below the overrides directory.
UniqueFd openVendorDir(int overridesDir, std::uint32_t vendor);

std::string vendorDirName(std::uint32_t vendor);
std::string productFileName(std::uint32_t product);

// Installs `payload` as the override file `name`. The file is replaced atomically, never left
// half-written; the first install keeps the earlier file, or an empty file if there was none, as
// the backup. An empty payload restores instead.
bool installOverride(int vendorDir, const std::string& name, std::span<const char> payload);

// Brings back the state from before the first install and drops the backup. Without a backup the
// override file was not put in place by this tool and is left alone.
bool restoreOverride(int vendorDir, const std::string& name);

// Copies the file `name`, when it exists as a regular file, to `out`. A missing file copies nothing
// and succeeds.
bool copyFileTo(int vendorDir, const std::string& name, int out);

// Restores every backed-up override file of every vendor. A missing overrides directory has
// nothing to restore.
bool removeAllOverrides();

inline constexpr std::string_view kBackupSuffix = ".bak";
