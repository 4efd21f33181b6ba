/*
 * Turns the build-time macros into constants, so other files read them through InstallConfig.h
 * without seeing the macros.
 */
#include "InstallConfig.h"

const char* const kOverridesDirPath = VANTORIX_OVERRIDES_DIR;
const char* const kEscalatePath = VANTORIX_ESCALATE;
const char* const kAdminGroupName = VANTORIX_ADMIN_GROUP;
const char* const kFirmwareDirPath = VANTORIX_FIRMWARE_DIR;
const char* const kSysDirPath = VANTORIX_SYS_DIR;
const char* const kProcCmdlinePath = VANTORIX_PROC_CMDLINE;
const int kReprobeWaitMs = VANTORIX_REPROBE_WAIT_MS;
