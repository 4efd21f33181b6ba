#include "Request.h"

#include "InstallCommand.h"
#include "Overrides.h"

#include <new>
#include <unistd.h>
#include <vector>

namespace {

bool carryOut(const InstallCommand& command, std::span<const char> payload) {
    switch (command.op) {
    case InstallOpProbe:
        return true;
    case InstallOpRemoveAll:
        return removeAllOverrides();
    case InstallOpWrite:
    case InstallOpRemove:
    case InstallOpRead:
    case InstallOpReadBackup:
        break;
    default:
        return false;
    }
    const UniqueFd overrides = openOverridesDir(true);
    if (!overrides) {
        return false;
    }
    const UniqueFd vendorDir = openVendorDir(overrides.get(), command.vendor);
    if (!vendorDir) {
        return false;
    }
    const std::string name = productFileName(command.product);
    switch (command.op) {
    case InstallOpWrite:
        return installOverride(vendorDir.get(), name, payload);
    case InstallOpRemove:
        return restoreOverride(vendorDir.get(), name);
    case InstallOpRead:
        return copyFileTo(vendorDir.get(), name, STDOUT_FILENO);
    default:
        return copyFileTo(vendorDir.get(), name + std::string(kBackupSuffix), STDOUT_FILENO);
    }
}

} // namespace

int serveRequest() {
    InstallCommand command{};
    if (readFull(STDIN_FILENO, &command, sizeof command) != sizeof command) {
        return kStatusShortRecord;
    }
    // A request that announces a negative or oversized payload, or whose payload ends early, is
    // malformed: nothing is touched for it.
    if (command.length < 0 || command.length > kMaxPayloadBytes) {
        return kStatusFailed;
    }
    std::vector<char> payload;
    try {
        payload.resize(static_cast<std::size_t>(command.length));
    } catch (const std::bad_alloc&) {
        return kStatusFailed;
    }
    if (readFull(STDIN_FILENO, payload.data(), payload.size()) != payload.size()) {
        return kStatusFailed;
    }
    return carryOut(command, payload) ? kStatusOk : kStatusFailed;
}
