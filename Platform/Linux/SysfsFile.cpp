#include "SysfsFile.h"

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A decimal 64-bit number with its line feed fits comfortably.
constexpr std::size_t kNumberFileLimit = 32;

// Closes the descriptor it holds.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) {
            close(_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int Get() const { return _fd; }

private:
    const int _fd;
};

} // namespace

std::optional<std::string> ReadSysfsFile(const std::filesystem::path& path, std::size_t limit) {
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
    struct stat status {};
    if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    // sysfs attributes report a size of 4096 or 0 whatever they hold, so read until the end,
    // one byte past the limit to tell a file that is too long.
    std::string bytes(limit + 1, '\0');
    std::size_t length = 0;
    while (length < bytes.size()) {
        const ssize_t got = read(file.Get(), bytes.data() + length, bytes.size() - length);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        length += static_cast<std::size_t>(got);
    }
    if (length > limit) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

std::string ReadSysfsLine(const std::filesystem::path& path, std::size_t limit) {
    std::string text = ReadSysfsFile(path, limit).value_or(std::string());
    text.erase(std::min(text.find('\n'), text.size()));
    return text;
}

std::optional<std::uint64_t> ReadSysfsNumber(const std::filesystem::path& path) {
    const std::string text = ReadSysfsLine(path, kNumberFileLimit);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}
