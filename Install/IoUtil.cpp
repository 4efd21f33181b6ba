/*
 * Implements descriptor ownership and I/O helpers that retry after EINTR. readSome retries a
 * single read, and readFull loops over it until the buffer is full or input stops. Pipes are
 * opened close-on-exec, and child exit statuses are collected.
 */
#include "IoUtil.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        // The self-check keeps a self-move from closing its own descriptor. exchange leaves -1 in
        // `other`, so only one object owns the descriptor.
        reset(std::exchange(other._fd, -1));
    }
    return *this;
}

void UniqueFd::reset(int fd) {
    if (_fd >= 0) {
        ::close(_fd);
    }
    _fd = fd;
}

bool UniqueFd::close() {
    // The descriptor is forgotten before closing, so it is never closed twice, even when close
    // fails.
    const int fd = std::exchange(_fd, -1);
    return fd >= 0 && ::close(fd) == 0;
}

long readSome(int fd, void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        // Answers 0 at end of input, or -1 with errno on an error other than EINTR.
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

std::size_t readFull(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const long got = readSome(fd, bytes + done, size - done);
        // Stops at end of input or on error and answers the count so far; callers compare it with
        // `size` to detect a short read.
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool writeAll(int fd, const void* buffer, std::size_t size) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as failure; otherwise the loop could spin forever.
        if (put <= 0) {
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool Pipe::open() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return false;
    }
    // Existing ends are replaced only after pipe2 succeeds, and reset closes any earlier
    // descriptors.
    read.reset(ends[0]);
    write.reset(ends[1]);
    return true;
}

std::optional<int> waitForExit(pid_t child) {
    int status = 0;
    pid_t waited = 0;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A failed wait answers something other than `child`; a child ended by a signal fails
    // WIFEXITED. Both give nullopt.
    if (waited != child || !WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}
