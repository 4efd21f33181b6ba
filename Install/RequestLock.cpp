/*
 * Takes the lock that keeps requests apart. lockOverrides opens the overrides directory, creating
 * it when asked, and takeLock opens or creates the lock file in it, checks who owns it, then
 * retries a non-blocking exclusive flock until it succeeds or the wait runs out. Both descriptors
 * go into the caller's LockedOverrides, so the lock lasts as long as that struct keeps them open.
 */
#include "RequestLock.h"

#include "Overrides.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr const char* kLockName = ".lock";
constexpr mode_t kLockMode = 0600;
constexpr auto kLongestWait = std::chrono::seconds(10);
constexpr auto kRetryInterval = std::chrono::milliseconds(10);

UniqueFd takeLock(int overridesDir) {
    // O_NOFOLLOW makes a symbolic link named .lock fail to open, and O_NONBLOCK keeps the open
    // from waiting on a special file.
    UniqueFd lock(::openat(overridesDir, kLockName,
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kLockMode));
    struct stat st {};
    // Any other file, such as a second hard link or one with group or other permission bits,
    // yields no lock.
    if (!lock || ::fstat(lock.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0 ||
        st.st_nlink != 1 || (st.st_mode & 0077) != 0) {
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    // Polling instead of a blocking flock lets the wait end: at 10 ms per try and a 10 s deadline
    // that is about 1000 tries. An interrupted try is simply retried.
    while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            return {};
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
    return lock;
}

} // namespace

LockOutcome lockOverrides(bool create, LockedOverrides& locked) {
    locked.dir = openOverridesDir(create);
    if (!locked.dir) {
        // With `create` set, ENOENT counts as Failed, not Missing.
        return errno == ENOENT && !create ? LockOutcome::Missing : LockOutcome::Failed;
    }
    locked.lock = takeLock(locked.dir.get());
    return locked.lock ? LockOutcome::Locked : LockOutcome::Failed;
}
