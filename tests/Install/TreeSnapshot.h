// A record of a directory tree taken without following symbolic links: every entry's kind, owner,
// mode and content (or link target), so that a test can prove that a request changed nothing.
#pragma once

#include <filesystem>
#include <map>
#include <string>

// Relative path of each entry below the root to its description; empty when the root is missing.
using TreeSnapshot = std::map<std::string, std::string>;

TreeSnapshot snapshotTree(const std::filesystem::path& root);
