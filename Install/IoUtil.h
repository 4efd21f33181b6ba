// Descriptor ownership, pipes, child processes, and whole-buffer reads and writes that survive
// signals and short transfers.
#pragma once

#include <cstddef>
#include <optional>
#include <sys/types.h>
#include <utility>

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : _fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    [[nodiscard]] int get() const { return _fd; }
    [[nodiscard]] explicit operator bool() const { return _fd >= 0; }
    void reset(int fd = -1);
    // Closes the descriptor and tells whether the close reported success.
    bool close();

private:
    int _fd = -1;
};

// Both ends of a pipe, closed on exec.
struct Pipe {
    UniqueFd read;
    UniqueFd write;
    bool open();
};

// Waits for the child, repeating the wait when a signal interrupts it. Answers its exit status, or
// nothing when it was ended by a signal or the wait failed.
std::optional<int> waitForExit(pid_t child);

// Reads until `size` bytes arrived, the input ended or an error occurred; answers the count read.
std::size_t readFull(int fd, void* buffer, std::size_t size);

// Writes all of `size` bytes; false when the descriptor refused some of them.
bool writeAll(int fd, const void* buffer, std::size_t size);

// Reads at most `size` bytes with one read, repeated only when a signal interrupted it.
long readSome(int fd, void* buffer, std::size_t size);
