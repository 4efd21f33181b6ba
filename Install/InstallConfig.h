// The settings fixed when a copy of the tool is built: where override files live, which command
// starts the privileged copy, which group's members may ask for changes, where the kernel reads
// EDID firmware, the roots of sysfs and of the kernel command line, and how long a connector stays
// off while it is probed again. Each copy compiles its own InstallConfig.cpp; a running copy never
// takes any of them from outside.
#pragma once

extern const char* const kOverridesDirPath;
extern const char* const kEscalatePath;
extern const char* const kAdminGroupName;
extern const char* const kFirmwareDirPath;
extern const char* const kSysDirPath;
extern const char* const kProcCmdlinePath;
extern const int kReprobeWaitMs;
