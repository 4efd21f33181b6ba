// Install: the privileged tool that writes, restores, reads and removes display override files and
// the displays' Linux EDID, and applies that EDID to the connectors. The application starts one
// process per request and writes the request to its standard input; at a terminal the tool also
// removes all custom display settings, and at every start a system service has it apply the
// installed EDID.

#include "Caller.h"
#include "EdidRequests.h"
#include "InstallCommand.h"
#include "InstallConfig.h"
#include "Privilege.h"
#include "Request.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A process started with a standard descriptor closed would otherwise hand that number to the
// first file it opens, and a request's output could land in an override file.
void ensureStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) != fd) {
            ::_exit(kStatusSetupFailed);
        }
    }
}

bool isHelpArgument(std::string_view argument) {
    return argument == "--help" || argument == "-help" || argument == "-h" || argument == "-?";
}

// The rest of a request after the token: reads as the caller, anything else only for an
// administrator, as root when the tool has the rights and through the privileged copy otherwise.
int serveCaller(const std::string& ownPath) {
    InstallCommand command{};
    if (!readCommand(command)) {
        return kStatusShortRecord;
    }
    if (isReadOp(command.op)) {
        return becomeCaller() ? serveRequest(command) : kStatusSetupFailed;
    }
    if (!callerIsAdministrator()) {
        return kStatusSetupFailed;
    }
    if (::geteuid() == 0) {
        return becomeRoot() ? serveRequest(command) : kStatusSetupFailed;
    }
    return relayToPrivilegedCopy(ownPath, command);
}

// The privileged copy: root in every id, started by the escalation command once an administrator
// authenticated.
int repairAndServe(const std::string& ownPath) {
    LockedOverrides locked;
    if (::getuid() != 0 || ::geteuid() != 0 || !becomeRoot() ||
        !repairOwnExecutable(ownPath, locked)) {
        return kStatusSetupFailed;
    }
    InstallCommand command{};
    if (!readCommand(command)) {
        return kStatusShortRecord;
    }
    return serveRequest(command, std::move(locked));
}

int removeAllAtTerminal() {
    if (!callerIsAdministrator()) {
        std::fprintf(stderr,
                     "Only root and members of the group \"%s\" may remove custom display "
                     "settings.\n",
                     kAdminGroupName);
        return kStatusSetupFailed;
    }
    if (!becomeRoot()) {
        std::fputs("Removing custom display settings needs root rights: run this as root.\n",
                   stderr);
        return kStatusSetupFailed;
    }
    std::fputs("Removing all custom display settings!\n", stderr);
    constexpr std::uint32_t kUnused = 0xffffffffU;
    return serveRequest(InstallCommand{InstallOpRemoveAll, kUnused, kUnused, 0});
}

// Run by root's system service at every start, under the request lock where the overrides
// directory holds one.
int applyInstalledAtStart() {
    if (::getuid() != 0 || !becomeRoot()) {
        std::fputs("Applying the installed displays' EDID is for root's system service.\n", stderr);
        return kStatusSetupFailed;
    }
    LockedOverrides locked;
    if (lockOverrides(false, locked) == LockOutcome::Failed) {
        return kStatusFailed;
    }
    return applyInstalledEdids();
}

} // namespace

int main(int argc, char** argv) {
    ensureStandardDescriptors();
    // Files and directories get exactly the modes they are created with, whatever the caller's
    // mask; a reader that went away makes writes fail instead of ending the tool.
    ::umask(0022);
    std::signal(SIGPIPE, SIG_IGN);

    std::string ownPath;
    if (const int status = ownExecutablePath(ownPath); status != kStatusOk) {
        return status;
    }

    if (argc == 2) {
        const std::string_view argument = argv[1];
        if (argument == kSelfRepairArgument) {
            return repairAndServe(ownPath);
        }
        if (isHelpArgument(argument)) {
            std::fprintf(stderr,
                         "Use %s --removeall to remove all custom display settings.\n"
                         "At start, %s --apply-installed applies the installed displays' EDID.\n",
                         argv[0], argv[0]);
            return kStatusOk;
        }
        if (argument == "--removeall") {
            return removeAllAtTerminal();
        }
        if (argument == "--apply-installed") {
            return applyInstalledAtStart();
        }
    }

    if (!acceptToken()) {
        return kStatusSetupFailed;
    }
    return serveCaller(ownPath);
}
