#include "SystemVersion.h"

#include "ZylOnce.h"

#include <atomic>

namespace {

// 10.4.0: every behaviour that depends on the version is the same from here on.
constexpr std::uint32_t kNewestSystemVersion = 0x1040;
// The last versions that still count as older than 10.3 and 10.4.
constexpr std::uint32_t kLastBefore103 = 0x102F;
constexpr std::uint32_t kLastBefore104 = 0x103F;

ZylOnceWord sVersionRead{0};
std::atomic<std::uint32_t> sVersion{0};

} // namespace

std::uint32_t systemVersion() {
    if (ZylOnce(sVersionRead)) {
        sVersion.store(kNewestSystemVersion);
        ZylOnceDone(sVersionRead);
    }
    return sVersion.load();
}

bool isSystem103OrLater() {
    return systemVersion() > kLastBefore103;
}

bool isSystem104OrLater() {
    return systemVersion() > kLastBefore104;
}

void setSystemVersionForTesting(std::uint32_t bcdVersion) {
    systemVersion(); // the one-time read must not overwrite the value set here later
    sVersion.store(bcdVersion);
}
