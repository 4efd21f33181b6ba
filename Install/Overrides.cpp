#include "Overrides.h"

#include "InstallConfig.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kVendorPrefix = "DisplayVendorID-";
constexpr std::string_view kProductPrefix = "DisplayProductID-";
constexpr mode_t kDirMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr std::size_t kCopyChunk = 1024;

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

UniqueFd openSubdir(int parent, const std::string& name, bool create) {
    if (create) {
        ::mkdirat(parent, name.c_str(), kDirMode); // an existing directory is fine
    }
    return UniqueFd(::openat(parent, name.c_str(), kDirFlags));
}

bool exists(int dir, const std::string& name) {
    struct stat st {};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool removeEntry(int dir, const std::string& name) {
    return ::unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT;
}

// A backup that holds nothing records that there was no override file before the first install.
// One that cannot be opened counts as holding something, so it is put back rather than lost.
bool backupIsEmpty(int dir, const std::string& backup) {
    UniqueFd fd(::openat(dir, backup.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        return false;
    }
    char byte = 0;
    return readSome(fd.get(), &byte, 1) == 0;
}

std::string hexName(std::string_view prefix, std::uint32_t value) {
    std::array<char, 9> hex{};
    std::snprintf(hex.data(), hex.size(), "%x", value);
    return std::string(prefix) + hex.data();
}

// Creates a fresh temporary file beside `name`; its name never matches an override or a backup.
UniqueFd createTemporary(int dir, const std::string& name, std::string& tempName) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::array<char, 9> suffix{};
        std::snprintf(suffix.data(), suffix.size(), "%08x", random());
        tempName = "." + name + ".tmp-" + suffix.data();
        UniqueFd fd(::openat(dir, tempName.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
        if (fd || errno != EEXIST) {
            return fd;
        }
    }
    return {};
}

bool writeTemporary(int dir, const std::string& name, std::span<const char> payload,
                    std::string& tempName) {
    UniqueFd fd = createTemporary(dir, name, tempName);
    if (!fd) {
        return false;
    }
    const bool written =
        writeAll(fd.get(), payload.data(), payload.size()) && ::fsync(fd.get()) == 0 && fd.close();
    if (!written) {
        ::unlinkat(dir, tempName.c_str(), 0);
    }
    return written;
}

// Keeps the state before the first install: the earlier file, or an empty backup if there was none.
// A second link keeps the override file in place until the new one replaces it.
bool keepBackup(int dir, const std::string& name, const std::string& backup) {
    if (exists(dir, backup)) {
        return true;
    }
    if (exists(dir, name)) {
        return ::linkat(dir, name.c_str(), dir, backup.c_str(), 0) == 0;
    }
    UniqueFd fd(::openat(dir, backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         kFileMode));
    return fd && ::fsync(fd.get()) == 0 && fd.close();
}

std::vector<std::string> entryNames(int dir) {
    std::vector<std::string> names;
    const int copy = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return names;
    }
    DIR* stream = ::fdopendir(copy);
    if (stream == nullptr) {
        ::close(copy);
        return names;
    }
    ::rewinddir(stream);
    while (const dirent* entry = ::readdir(stream)) {
        names.emplace_back(entry->d_name);
    }
    ::closedir(stream);
    return names;
}

} // namespace

UniqueFd openOverridesDir(bool create) {
    UniqueFd dir(::open("/", kDirFlags));
    std::string_view rest = kOverridesDirPath;
    while (dir && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string component(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (component.empty()) {
            continue;
        }
        UniqueFd next = openSubdir(dir.get(), component, create);
        const int openError = errno;
        dir = std::move(next);
        errno = openError; // the caller tells a missing directory from a refused one
    }
    return dir;
}

UniqueFd openVendorDir(int overridesDir, std::uint32_t vendor) {
    return openSubdir(overridesDir, vendorDirName(vendor), true);
}

std::string vendorDirName(std::uint32_t vendor) {
    return hexName(kVendorPrefix, vendor);
}

std::string productFileName(std::uint32_t product) {
    return hexName(kProductPrefix, product);
}

bool installOverride(int vendorDir, const std::string& name, std::span<const char> payload) {
    if (payload.empty()) {
        return restoreOverride(vendorDir, name);
    }
    std::string tempName;
    if (!writeTemporary(vendorDir, name, payload, tempName)) {
        return false;
    }
    if (!keepBackup(vendorDir, name, name + std::string(kBackupSuffix)) ||
        ::renameat(vendorDir, tempName.c_str(), vendorDir, name.c_str()) != 0) {
        ::unlinkat(vendorDir, tempName.c_str(), 0);
        return false;
    }
    return ::fsync(vendorDir) == 0;
}

bool restoreOverride(int vendorDir, const std::string& name) {
    const std::string backup = name + std::string(kBackupSuffix);
    if (!exists(vendorDir, backup)) {
        return true;
    }
    bool restored = false;
    if (backupIsEmpty(vendorDir, backup)) {
        restored = removeEntry(vendorDir, name) && removeEntry(vendorDir, backup);
    } else {
        restored = ::renameat(vendorDir, backup.c_str(), vendorDir, name.c_str()) == 0;
    }
    return restored && ::fsync(vendorDir) == 0;
}

bool copyFileTo(int vendorDir, const std::string& name, int out) {
    UniqueFd fd(::openat(vendorDir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return true;
    }
    std::array<char, kCopyChunk> chunk{};
    for (;;) {
        const long got = readSome(fd.get(), chunk.data(), chunk.size());
        if (got == 0) {
            return true;
        }
        if (got < 0 || !writeAll(out, chunk.data(), static_cast<std::size_t>(got))) {
            return false;
        }
    }
}

bool removeAllOverrides() {
    const UniqueFd overrides = openOverridesDir(false);
    if (!overrides) {
        return errno == ENOENT;
    }
    bool allRestored = true;
    for (const std::string& vendorName : entryNames(overrides.get())) {
        if (!vendorName.starts_with(kVendorPrefix)) {
            continue;
        }
        const UniqueFd vendorDir(::openat(overrides.get(), vendorName.c_str(), kDirFlags));
        if (!vendorDir) {
            continue;
        }
        for (const std::string& entry : entryNames(vendorDir.get())) {
            if (entry.starts_with(kProductPrefix) && entry.ends_with(kBackupSuffix)) {
                const std::string name = entry.substr(0, entry.size() - kBackupSuffix.size());
                allRestored = restoreOverride(vendorDir.get(), name) && allRestored;
            }
        }
    }
    return allRestored;
}
