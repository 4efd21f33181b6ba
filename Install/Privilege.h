// How the tool comes to run as root: the authorization token of the requesting application, the
// relay through a privileged copy started by the escalation command, and the self-repair that makes
// the executable setuid root so that later requests need no password.
#pragma once

#include <string>
#include <string_view>

// The argument that starts the privileged copy.
inline constexpr std::string_view kSelfRepairArgument = "--self-repair";

// The tool's own executable path into `path`; answers 0, or the exit status to end with.
int ownExecutablePath(std::string& path);

// Reads the 32-byte token from standard input and accepts it only when it was minted by this
// tool's parent process under this tool's real user.
bool acceptToken();

// Starts the privileged copy through the escalation command, relays standard input and output to
// it, and answers the exit status to end with.
int relayToPrivilegedCopy(const std::string& ownPath);

// In the privileged copy: proves the privileged start, makes the executable owned by root with the
// set-user-ID bit, and answers 0, or the exit status to end with.
int selfRepair(const std::string& ownPath);
