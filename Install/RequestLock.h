// One request at a time: an exclusive lock on a file of root's own in the overrides directory,
// held from before the first file is looked at until the process ends. Only root can open the
// file, so no caller can hold the lock to stall the tool.
#pragma once

#include "IoUtil.h"

// The overrides directory, opened for one request, and the lock that request holds.
struct LockedOverrides {
    UniqueFd dir;
    UniqueFd lock;
};

enum class LockOutcome { Locked, Missing, Failed };

// Opens the overrides directory, creating it when `create` is set, and takes the lock in it,
// waiting up to ten seconds for a request that holds it. Missing: the directory is not there and
// was not to be created. Failed: it cannot be opened, the lock file is not a plain file of root's
// own, or the wait ran out.
LockOutcome lockOverrides(bool create, LockedOverrides& locked);
