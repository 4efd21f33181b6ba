#include "Overrides.h"

#include "AtomicWrite.h"
#include "InstallConfig.h"
#include "Paths.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kCopyChunk = 1024;
// Far more than any number of displays needs, few enough that the tool cannot be used to fill
// the disk with entries.
constexpr std::size_t kMaxEntries = 4096;

bool exists(int dir, const std::string& name) {
    struct stat st {};
    return statEntry(dir, name, st);
}

// Only a file that root alone put here, under this one name, is read or restored: a second link
// could make it stand for a file elsewhere.
bool isTrusted(const struct stat& st) {
    return st.st_uid == 0 && st.st_nlink == 1;
}

bool removeEntry(int dir, const std::string& name) {
    return ::unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT;
}

// Keeps the state before the first install: the earlier file, or an empty backup if there was none.
// The earlier file is moved aside rather than linked, so that no file here ever has two names; a
// run ended before the new file takes its place leaves the backup, which a remove puts back.
bool keepBackup(int dir, const std::string& name, const std::string& backup) {
    if (exists(dir, backup)) {
        return true;
    }
    struct stat st {};
    if (statEntry(dir, name, st)) {
        const bool keepable = S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && isTrusted(st));
        return keepable && ::renameat(dir, name.c_str(), dir, backup.c_str()) == 0;
    }
    if (errno != ENOENT) {
        return false;
    }
    UniqueFd fd(::openat(dir, backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         kFileMode));
    return fd && ::fsync(fd.get()) == 0 && fd.close();
}

// The entries of the overrides directory and of every directory in it.
std::size_t countEntries(int overridesDir) {
    const std::vector<std::string> names = entryNames(overridesDir);
    std::size_t count = names.size();
    for (const std::string& name : names) {
        const UniqueFd sub(::openat(overridesDir, name.c_str(), kDirFlags));
        if (sub) {
            count += entryNames(sub.get()).size();
        }
    }
    return count;
}

} // namespace

UniqueFd openOverridesDir(bool create) {
    return openAbsoluteDir(kOverridesDirPath, create);
}

UniqueFd openVendorDir(int overridesDir, std::uint32_t vendor, bool create) {
    return openSubdir(overridesDir, vendorDirName(vendor), create);
}

bool roomForOverride(int overridesDir, std::uint32_t vendor, const std::string& name) {
    // A new vendor directory comes with its override file and backup.
    std::size_t added = 3;
    const UniqueFd vendorDir = openVendorDir(overridesDir, vendor, false);
    if (vendorDir) {
        added = (exists(vendorDir.get(), name) ? 0 : 1) +
                (exists(vendorDir.get(), name + std::string(kBackupSuffix)) ? 0 : 1);
    }
    return countEntries(overridesDir) + added <= kMaxEntries;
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
    struct stat st {};
    if (!statEntry(vendorDir, backup, st)) {
        return errno == ENOENT; // no backup: the override file is not this tool's
    }
    bool restored = false;
    if (S_ISREG(st.st_mode) && !isTrusted(st)) {
        return false;
    }
    // An empty backup records that there was no override file before the first install.
    if (S_ISREG(st.st_mode) && st.st_size == 0) {
        restored = removeEntry(vendorDir, name) && removeEntry(vendorDir, backup);
    } else {
        restored = ::renameat(vendorDir, backup.c_str(), vendorDir, name.c_str()) == 0;
    }
    return restored && ::fsync(vendorDir) == 0;
}

bool copyFileTo(int vendorDir, const std::string& name, int out) {
    UniqueFd fd(::openat(vendorDir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        // Missing, or a symbolic link, which is never followed: there is nothing to copy.
        return errno == ENOENT || errno == ELOOP;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        return true;
    }
    if (!isTrusted(st)) {
        return false;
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

bool removeAllOverrides(int overridesDir) {
    bool allRestored = true;
    for (const std::string& vendorName : entryNames(overridesDir)) {
        if (!vendorName.starts_with(kVendorDirPrefix)) {
            continue;
        }
        const UniqueFd vendorDir(::openat(overridesDir, vendorName.c_str(), kDirFlags));
        if (!vendorDir) {
            continue;
        }
        for (const std::string& entry : entryNames(vendorDir.get())) {
            if (entry.starts_with(kProductFilePrefix) && entry.ends_with(kBackupSuffix)) {
                const std::string name = entry.substr(0, entry.size() - kBackupSuffix.size());
                allRestored = restoreOverride(vendorDir.get(), name) && allRestored;
            }
        }
    }
    return allRestored;
}

void removeLeftoverTemporaries(int overridesDir) {
    for (const std::string& vendorName : entryNames(overridesDir)) {
        if (!vendorName.starts_with(kVendorDirPrefix)) {
            continue;
        }
        const UniqueFd vendorDir(::openat(overridesDir, vendorName.c_str(), kDirFlags));
        if (!vendorDir) {
            continue;
        }
        for (const std::string& entry : entryNames(vendorDir.get())) {
            if (isTemporaryName(entry, kProductFilePrefix)) {
                ::unlinkat(vendorDir.get(), entry.c_str(), 0);
            }
        }
    }
}
