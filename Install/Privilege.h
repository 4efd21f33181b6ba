// How the tool comes to run as root: the authorization token of the requesting application, the
// relay through a privileged copy started by the escalation command, and the self-repair that makes
// the executable setuid root for the administrators' group, so that later requests need no
// password.
#pragma once

#include "InstallCommand.h"
#include "RequestLock.h"

#include <string>
#include <string_view>

// The argument that starts the privileged copy.
inline constexpr std::string_view kSelfRepairArgument = "--self-repair";

// The tool's own executable path into `path`; answers 0, or the exit status to end with.
int ownExecutablePath(std::string& path);

// Reads the 32-byte token from standard input and accepts it only when it was minted by this
// tool's parent process under this tool's real user.
bool acceptToken();

// Starts the privileged copy through the escalation command, hands it `command` and relays the
// rest of standard input and the copy's output, and answers the exit status to end with. An
// executable that self-repair would refuse fails at once, without asking for a password.
int relayToPrivilegedCopy(const std::string& ownPath, const InstallCommand& command);

// In the privileged copy, with root's real and effective identity: makes the running executable
// owned by root and the administrators' group, mode 04750. Refuses, changing nothing, unless the
// executable is a file that only root can have put where it is. The repair takes the request lock
// into `locked`, which keeps two repairs apart; the request that follows runs under it.
bool repairOwnExecutable(const std::string& ownPath, LockedOverrides& locked);
