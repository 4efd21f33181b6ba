// The displays' Linux EDID files in the firmware directory, where the kernel loads them from:
// one file `vantorix-<vendor>-<product>.bin` per display, written whole or not at all.
#pragma once

#include "InstallNames.h"
#include "IoUtil.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Opens the firmware directory fixed at build time, creating it (mode 0755, with parents) when
// `create` is set. Invalid when it is missing (errno ENOENT), cannot be opened, or is not owned by
// root or writable by anyone else.
UniqueFd openFirmwareDir(bool create);

// Puts the EDID in place as the display's file.
bool installFirmware(int firmwareDir, std::uint32_t vendor, std::uint32_t product,
                     std::span<const char> edid);

// Reads the installed file `name` into `edid`: a regular file of root's own, under this one name,
// no longer than an EDID can be.
bool readFirmware(int firmwareDir, const std::string& name, std::string& edid);

// Deletes the file `name`; a missing file is fine.
bool removeFirmware(int firmwareDir, const std::string& name);

// The names of every installed file.
std::vector<std::string> installedFirmware(int firmwareDir);

// Deletes the temporary files that a run ended midway left. Only safe under the request lock.
void removeLeftoverFirmwareTemporaries(int firmwareDir);
