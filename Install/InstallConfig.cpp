#include "InstallConfig.h"

const char* const kOverridesDirPath = VANTORIX_OVERRIDES_DIR;
const char* const kEscalatePath = VANTORIX_ESCALATE;
const char* const kAdminGroupName = VANTORIX_ADMIN_GROUP;
