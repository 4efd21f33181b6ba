// What the display commands of the command line share: the displays they read, and the
// start-up checks run without panels.
#pragma once

#include "DisplayServices.h"

#include <memory>
#include <optional>
#include <string_view>

// Whether a command only reads the displays and installed files, or changes installed files and
// so needs the start-up checks.
enum class CliPurpose { kReads, kChanges };

// The display services of the process: the set named by --displays (or VANTORIX_DISPLAYS;
// "sample" is the set shipped among the resources), else the attached displays, else the sample
// set standing in for them. What the user should know of that is said once on standard error.
// Throws CliError when the named set cannot be read, and, for a command that changes installed
// files, when the sample set would only stand in: overrides are made for displays named on
// purpose.
std::unique_ptr<DisplayServices> CliOpenDisplayServices(std::optional<std::string_view> option,
                                                        CliPurpose purpose);

// Runs the start-up checks with text instead of panels: a failed check is reported on standard
// error, and a disclaimer not yet accepted counts as accepted for this run without being stored
// (the command line never writes the preferences back).
void CliRunStartupChecks();

// For the commands that only read: the start-up checks count as made, and nothing of them runs.
void CliSkipStartupChecks();
