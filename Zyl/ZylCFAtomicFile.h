// Whole-file replacement that never leaves a half-written file behind, for the library's writers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes bytes to a new file in the target's directory, flushes it to disk and renames it over the
// target, so a crash leaves either the old or the new contents. A symbolic link is written through
// to the file it names. An existing target keeps its permission bits; a new one gets 0666 less the
// umask, as fopen would give it. False, with the target untouched, if any step fails or the target
// exists and is not a regular file.
bool ZylCFWriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
