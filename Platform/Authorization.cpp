/*
 * Builds the request token by laying four parts end to end in a fixed-size array: the magic, this
 * process's pid, its real uid and fresh random bytes from getrandom. If the random bytes cannot be
 * had, no token is made at all.
 */
#include "Authorization.h"

#include "InstallCommand.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <sys/random.h>
#include <unistd.h>

namespace {

constexpr std::size_t kRandomBytes = 16;

// getrandom may return fewer bytes than asked, so the loop advances until the buffer is full. It
// retries on EINTR and gives up on any other error or a zero return.
bool fillRandom(char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::getrandom(bytes, size, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

std::optional<Authorization> Authorization::Create() {
    ExternalForm token{};
    const auto pid = static_cast<std::int32_t>(::getpid());
    const auto uid = static_cast<std::uint32_t>(::getuid());
    // The pid and uid take 4 bytes each and the random part 16, so the magic must fill the other
    // kTokenSize - 24 bytes, or this fails to compile.
    static_assert(kTokenMagic.size() + sizeof pid + sizeof uid + kRandomBytes == kTokenSize);
    char* cursor = token.data();
    std::memcpy(cursor, kTokenMagic.data(), kTokenMagic.size());
    cursor += kTokenMagic.size();
    // Both integers are copied in host byte order.
    std::memcpy(cursor, &pid, sizeof pid);
    cursor += sizeof pid;
    std::memcpy(cursor, &uid, sizeof uid);
    cursor += sizeof uid;
    if (!fillRandom(cursor, kRandomBytes)) {
        return std::nullopt;
    }
    return Authorization(token);
}
