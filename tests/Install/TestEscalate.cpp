// Stands in for pkexec in the tests: records each use in a log beside its own executable, then runs
// its arguments as root with an empty environment, as pkexec does once the user authenticated.

#include <array>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: escalate PROGRAM [ARGUMENT...]\n", stderr);
        return 127;
    }
    std::array<char, PATH_MAX> self{};
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) {
        return 127;
    }
    // The log proves to the tests whether the tool asked for root rights, and with what arguments.
    const std::string log = std::string(self.data(), static_cast<std::size_t>(length)) + ".log";
    std::string line = argv[1];
    for (int i = 2; i < argc; ++i) {
        line += ' ';
        line += argv[i];
    }
    line += '\n';
    const int fd =
        ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        return 127;
    }
    ::close(fd);
    if (::setresgid(0, 0, 0) != 0 || ::setresuid(0, 0, 0) != 0) {
        return 127;
    }
    std::array<char*, 1> environment{nullptr};
    ::execve(argv[1], argv + 1, environment.data());
    return 127;
}
