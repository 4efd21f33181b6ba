// What the display commands of the command line share: the display set they read, and the
// start-up checks run without panels.
#pragma once

#include "DisplayServices.h"

#include <memory>
#include <optional>
#include <string_view>

// The stored display services of the set named by --displays (or VANTORIX_DISPLAYS); "sample" is
// the set shipped among the resources. Throws CliError when there is none or it cannot be read.
std::unique_ptr<DisplayServices> CliOpenDisplaySet(std::optional<std::string_view> option);

// Runs the start-up checks with text instead of panels: a failed check is reported on standard
// error, and a disclaimer not yet accepted counts as accepted for this run without being stored
// (the command line never writes the preferences back).
void CliRunStartupChecks();

// For the commands that only read: the start-up checks count as made, and nothing of them runs.
void CliSkipStartupChecks();
