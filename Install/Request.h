// One request read from standard input: the command record, its payload, and the operation.
#pragma once

#include "InstallCommand.h"
#include "RequestLock.h"

// Reads the 16-byte command record from standard input; false when it was cut short.
bool readCommand(InstallCommand& command);

// Reads (of the override file or its backup) need no rights beyond the caller's own: the files are
// readable by everyone.
bool isReadOp(std::int32_t op);

// Reads the payload and carries out the operation, answering the exit status of the request. A
// read is served with the rights the process has and creates nothing; any other operation runs
// under the request lock, which is taken here unless `locked` holds it already.
int serveRequest(const InstallCommand& command, LockedOverrides locked = {});
