/*
 * Writes a file's new content under a temporary name in the file's own directory and then renames
 * it over the file, so a reader finds either the old file or the new one, whole. writeTemporary
 * first asks for an unnamed O_TMPFILE file, writes and fsyncs it, and only then links it under a
 * random name. Where the file system refuses O_TMPFILE, it creates a named file with O_EXCL
 * instead. Both paths try up to 16 random names while a name is taken. replaceFile renames the
 * temporary over the target and fsyncs the directory so that the rename itself lasts, and
 * isTemporaryName recognises names these steps make.
 */
#include "AtomicWrite.h"

#include "IoUtil.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

// The same mark goes into every temporary name and is what isTemporaryName looks for, so the two
// must stay in step.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr int kNameAttempts = 16;

// A temporary's name never matches a file, a backup or another temporary's file.
std::string temporaryName(const std::string& name, std::random_device& random) {
    // Eight hex digits plus the terminating null; for example, name "foo" becomes ".foo.tmp-"
    // followed by eight hex digits.
    std::array<char, 9> suffix{};
    std::snprintf(suffix.data(), suffix.size(), "%08x", random());
    return "." + name + std::string(kTemporaryMark) + suffix.data();
}

bool writeAndSync(int fd, std::span<const char> payload) {
    return writeAll(fd, payload.data(), payload.size()) && ::fsync(fd) == 0;
}

// Gives the unnamed file `fd` a fresh temporary name in `dir`.
bool linkTemporary(int fd, int dir, const std::string& name, std::string& tempName) {
    std::random_device random;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        tempName = temporaryName(name, random);
        // AT_EMPTY_PATH with an empty path links the open descriptor itself, giving the already
        // written and synced file its first name.
        if (::linkat(fd, "", dir, tempName.c_str(), AT_EMPTY_PATH) == 0) {
            return true;
        }
        // Only a taken name is worth another try; any other link error ends the attempt.
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// Where the file system has no unnamed files: a named temporary, which the next request removes
// if this run ends before renaming it.
bool writeNamedTemporary(int dir, const std::string& name, std::span<const char> payload,
                         std::string& tempName) {
    std::random_device random;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        tempName = temporaryName(name, random);
        UniqueFd fd(::openat(dir, tempName.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
        // O_EXCL makes a collision with an existing file fail with EEXIST instead of opening it,
        // so the next random name is tried.
        if (!fd && errno == EEXIST) {
            continue;
        }
        if (!fd) {
            return false;
        }
        // The file counts as written only when the write, the fsync and the close all succeed;
        // otherwise the partial file is unlinked.
        if (writeAndSync(fd.get(), payload) && fd.close()) {
            return true;
        }
        ::unlinkat(dir, tempName.c_str(), 0);
        return false;
    }
    return false;
}

} // namespace

bool writeTemporary(int dir, const std::string& name, std::span<const char> payload,
                    std::string& tempName) {
    UniqueFd fd(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kFileMode));
    if (!fd) {
        // Only these errors are taken to mean the file system lacks unnamed files; any other open
        // failure returns false without the fallback.
        const bool unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return unsupported && writeNamedTemporary(dir, name, payload, tempName);
    }
    return writeAndSync(fd.get(), payload) && linkTemporary(fd.get(), dir, name, tempName);
}

bool replaceFile(int dir, const std::string& name, std::span<const char> payload) {
    std::string tempName;
    if (!writeTemporary(dir, name, payload, tempName)) {
        return false;
    }
    // On a failed rename the temporary is unlinked, so the old file stays in place untouched.
    if (::renameat(dir, tempName.c_str(), dir, name.c_str()) != 0) {
        ::unlinkat(dir, tempName.c_str(), 0);
        return false;
    }
    // Syncing the directory makes the rename itself durable; without it a crash could leave the
    // old name pointing at the old content.
    return ::fsync(dir) == 0;
}

// For example, ".foo.tmp-" followed by eight hex digits matches the prefix "foo", while "foo" or
// ".foo" alone does not, because both the leading dot and the mark are required.
bool isTemporaryName(std::string_view entry, std::string_view prefix) {
    return entry.size() > 1 && entry.front() == '.' && entry.substr(1).starts_with(prefix) &&
           entry.find(kTemporaryMark) != std::string_view::npos;
}
