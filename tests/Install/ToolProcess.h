// Runs the privileged tool as a child process with pipes on its standard streams, and builds the
// requests it reads: token, command record and payload.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

struct ToolRun {
    std::string executable;
    std::vector<std::string> arguments; // after argv[0]
    std::string argv0;                  // empty: the executable's path
    std::string input;                  // all of standard input; it ends after these bytes
    bool holdInput = false;             // ... or stays open, sending nothing more, until the end
    // Run as this user, through setpriv as an administrator would: group `group` (by default the
    // user's id) and exactly the supplementary `groups`.
    std::optional<uid_t> user;
    std::optional<gid_t> group;
    std::vector<gid_t> groups;
    std::optional<mode_t> umask;        // the file mode creation mask the tool inherits
    std::optional<unsigned> openFiles;  // the open-files limit the tool inherits
    std::function<void(pid_t)> started; // told the tool's process id as soon as it runs
    // Guards against a tool that never ends: it is killed once this much time has passed.
    std::optional<std::chrono::milliseconds> timeLimit;
};

struct ToolOutcome {
    std::optional<int> exitStatus; // absent when a signal ended the tool
    int signal = 0;
    std::string out;
    std::string err;
    bool timedOut = false; // killed at the time limit
};

// Starts the tool, feeds its input while collecting its output and error streams, and waits for it.
// Throws std::system_error when the tool cannot be started at all.
ToolOutcome runTool(const ToolRun& run);

// A 32-byte token as minted by the process `pid` running with the real user id `uid`.
std::string makeToken(pid_t pid, uid_t uid);

// The 16-byte command record, in the host's byte order.
std::string makeRecord(std::int32_t op, std::uint32_t vendor, std::uint32_t product,
                       std::int32_t length);

// A whole request from this process as the tool's parent: token, record, and the payload with its
// length. `uid` is the real user the tool will run with.
std::string makeRequest(std::int32_t op, std::uint32_t vendor, std::uint32_t product,
                        std::string_view payload, uid_t uid);
