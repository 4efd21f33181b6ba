// Install: the privileged tool that writes, restores, reads and removes display override files.
// The application starts one process per request and writes the request to its standard input;
// at a terminal the tool also removes all custom display settings.

#include "InstallCommand.h"
#include "Overrides.h"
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
            const int status = selfRepair(ownPath);
            return status == kStatusOk ? serveRequest() : status;
        }
        if (isHelpArgument(argument)) {
            std::fprintf(stderr, "Use %s --removeall to remove all custom display settings.\n",
                         argv[0]);
            return kStatusOk;
        }
        if (argument == "--removeall") {
            std::fputs("Removing all custom display settings!\n", stderr);
            return removeAllOverrides() ? kStatusOk : kStatusFailed;
        }
    }

    if (!acceptToken()) {
        return kStatusSetupFailed;
    }
    if (::geteuid() == 0) {
        return serveRequest();
    }
    return relayToPrivilegedCopy(ownPath);
}
