/*
 * Resolves paths one component at a time with openat and O_NOFOLLOW, so a symbolic link at any
 * step makes the open fail. openAbsoluteDir walks from "/" and may create components;
 * openRelativeDir walks from a duplicate of the caller's descriptor. The rest examines, lists,
 * reads or writes single entries relative to a descriptor.
 */
#include "Paths.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Calls `visit` with each component of the slash-separated `path`, until it answers false.
template <typename Visit> void forEachComponent(std::string_view path, Visit visit) {
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string component(path.substr(0, slash));
        // Empty components are skipped, so "/usr//lib/" visits only "usr" and "lib".
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (!component.empty() && !visit(component)) {
            return;
        }
    }
}

UniqueFd openRegular(int dir, const std::string& name, int flags) {
    // O_NONBLOCK keeps the open of a FIFO from blocking. fstat then rejects anything but a regular
    // file, with errno EINVAL.
    UniqueFd fd(::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) {
        fd.reset();
        errno = EINVAL;
    }
    return fd;
}

} // namespace

UniqueFd openSubdir(int parent, const std::string& name, bool create) {
    if (create) {
        ::mkdirat(parent, name.c_str(), kDirMode); // an existing directory is fine
    }
    return UniqueFd(::openat(parent, name.c_str(), kDirFlags));
}

UniqueFd openAbsoluteDir(std::string_view path, bool create) {
    UniqueFd dir(::open("/", kDirFlags));
    forEachComponent(path, [&](const std::string& component) {
        UniqueFd next = openSubdir(dir.get(), component, create);
        // Moving `next` into `dir` closes the previous descriptor, which can change errno, so
        // errno is saved first.
        const int openError = errno;
        dir = std::move(next);
        errno = openError; // the caller tells a missing directory from a refused one
        // False stops the walk and leaves the invalid descriptor as the answer.
        return static_cast<bool>(dir);
    });
    return dir;
}

UniqueFd openRelativeDir(int dir, std::string_view path) {
    // A duplicate is used so that replacing `current` never closes the caller's `dir`. An empty
    // path answers that duplicate.
    UniqueFd current(::fcntl(dir, F_DUPFD_CLOEXEC, 0));
    forEachComponent(path, [&](const std::string& component) {
        // "." and ".." are refused so a path can never climb above `dir`.
        if (component == "." || component == "..") {
            current.reset();
            errno = EINVAL;
            return false;
        }
        current = openSubdir(current.get(), component, false);
        return static_cast<bool>(current);
    });
    return current;
}

bool statEntry(int dir, const std::string& name, struct stat& st) {
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<std::string> entryNames(int dir) {
    std::vector<std::string> names;
    // "." is reopened because closedir closes the descriptor given to fdopendir; the caller's
    // `dir` stays open and its read position is untouched.
    const int copy = ::openat(dir, ".", kDirFlags);
    if (copy < 0) {
        return names;
    }
    DIR* stream = ::fdopendir(copy);
    if (stream == nullptr) {
        ::close(copy);
        return names;
    }
    // A readdir error ends the loop like end of directory, so the list may be partial.
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view entryName = entry->d_name;
        if (entryName != "." && entryName != "..") {
            names.emplace_back(entryName);
        }
    }
    ::closedir(stream);
    return names;
}

bool readSmallFile(int dir, const std::string& name, std::size_t limit, std::string& content) {
    const UniqueFd fd = openRegular(dir, name, O_RDONLY);
    if (!fd) {
        return false;
    }
    // One byte more than allowed tells an oversized file from one that fits exactly.
    content.resize(limit + 1);
    // A read error stops readFull early; the shorter content is then accepted as if the file ended
    // there.
    content.resize(readFull(fd.get(), content.data(), content.size()));
    return content.size() <= limit;
}

bool writeAttribute(int dir, const std::string& name, std::string_view bytes) {
    const UniqueFd fd = openRegular(dir, name, O_WRONLY | O_TRUNC);
    if (!fd) {
        return false;
    }
    ssize_t put = 0;
    do {
        put = ::write(fd.get(), bytes.data(), bytes.size());
    } while (put < 0 && errno == EINTR);
    // A partial write fails and is not repeated, since an attribute takes its value from one
    // write.
    return put == static_cast<ssize_t>(bytes.size());
}
