// The two settings fixed when a copy of the tool is built: where override files live and which
// command starts the privileged copy. Each copy compiles its own InstallConfig.cpp; a running copy
// never takes either from outside.
#pragma once

extern const char* const kOverridesDirPath;
extern const char* const kEscalatePath;
