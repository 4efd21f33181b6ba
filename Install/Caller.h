// Who started the tool, and the identity the tool takes on for them: root, with nothing the caller
// set up (resource limits, file mode mask) left in force, or the caller's own for a read.
#pragma once

#include <sys/types.h>

// True when the caller's real user is root or the caller belongs to the administrators' group,
// judged by the caller's own group list, never by a group database's member lists.
bool callerIsAdministrator();

// The administrators' group fixed when the tool was built; nothing when the system has no such
// group, and then only root may ask.
bool administratorsGroup(gid_t& group);

// Makes every user and group id root, so that the caller can no longer signal or trace this
// process and every file it makes is root's, and resets what the caller could have lowered or
// raised: file size, open files, core dumps, the file mode mask. False when the tool has no root
// rights to take.
bool becomeRoot();

// Gives up root for good where the tool runs setuid: a read is served with the caller's rights.
bool becomeCaller();
