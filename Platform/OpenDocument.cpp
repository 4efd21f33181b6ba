#include "OpenDocument.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kOpener = "/usr/bin/xdg-open";

} // namespace

bool OpenDocumentWith(const std::string& opener, const std::string& target) {
    // The opener runs detached: a child that starts it and ends at once, so that nothing waits
    // for the browser and no zombie is left behind.
    const pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        ::setsid();
        std::array<char*, 3> argv{const_cast<char*>(opener.c_str()),
                                  const_cast<char*>(target.c_str()), nullptr};
        pid_t grandchild = 0;
        const int failed =
            ::posix_spawn(&grandchild, opener.c_str(), nullptr, nullptr, argv.data(), environ);
        ::_exit(failed == 0 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool OpenDocument(const std::string& target) {
    return OpenDocumentWith(kOpener, target);
}
