// The settings fixed when a copy of the tool is built: where override files live, which command
// starts the privileged copy, and which group's members may ask for changes. Each copy compiles
// its own InstallConfig.cpp; a running copy never takes any of them from outside.
#pragma once

extern const char* const kOverridesDirPath;
extern const char* const kEscalatePath;
extern const char* const kAdminGroupName;
