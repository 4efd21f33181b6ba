#include "Request.h"

#include "Edid.h"
#include "Firmware.h"
#include "Overrides.h"
#include "PayloadCheck.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <unistd.h>
#include <vector>

namespace {

// Reads the payload the record announces. A negative or oversized length, or a payload that ends
// early, makes the request malformed: nothing is touched for it.
bool readPayload(const InstallCommand& command, std::vector<char>& payload) {
    if (command.length < 0 || command.length > kMaxPayloadBytes) {
        return false;
    }
    try {
        payload.resize(static_cast<std::size_t>(command.length));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return readFull(STDIN_FILENO, payload.data(), payload.size()) == payload.size();
}

// Copies the override file or its backup to standard output. A display without a directory, or
// without files, has nothing to copy.
bool carryOutRead(const InstallCommand& command) {
    const UniqueFd overrides = openOverridesDir(false);
    if (!overrides) {
        return errno == ENOENT;
    }
    const UniqueFd vendorDir = openVendorDir(overrides.get(), command.vendor, false);
    if (!vendorDir) {
        return errno == ENOENT;
    }
    std::string name = productFileName(command.product);
    if (command.op == InstallOpReadBackup) {
        name += kBackupSuffix;
    }
    return copyFileTo(vendorDir.get(), name, STDOUT_FILENO);
}

bool carryOutWriteOrRemove(const InstallCommand& command, int overridesDir,
                           std::span<const char> payload) {
    const bool install = command.op == InstallOpWrite && !payload.empty();
    const std::string name = productFileName(command.product);
    if (install && !roomForOverride(overridesDir, command.vendor, name)) {
        return false;
    }
    const UniqueFd vendorDir = openVendorDir(overridesDir, command.vendor, install);
    if (!vendorDir) {
        return !install && errno == ENOENT; // nothing installed for this vendor: nothing to remove
    }
    return install ? installOverride(vendorDir.get(), name, payload)
                   : restoreOverride(vendorDir.get(), name);
}

bool writeEdid(const InstallCommand& command, std::span<const char> payload) {
    const UniqueFd firmwareDir = openFirmwareDir(true);
    if (!firmwareDir) {
        std::fputs("The firmware directory cannot be opened, or is not root's alone.\n", stderr);
        return false;
    }
    removeLeftoverFirmwareTemporaries(firmwareDir.get());
    return installFirmware(firmwareDir.get(), command.vendor, command.product, payload);
}

bool carryOut(const InstallCommand& command, std::span<const char> payload,
              LockedOverrides& locked) {
    switch (command.op) {
    case InstallOpProbe:
        return true;
    case InstallOpRead:
    case InstallOpReadBackup:
        return carryOutRead(command);
    case InstallOpWrite:
        if (!payload.empty() && !looksLikePropertyList(payload)) {
            return false;
        }
        break;
    case InstallOpWriteEdid:
        if (!isWholeEdidOf(std::string_view(payload.data(), payload.size()), command.vendor,
                           command.product)) {
            std::fputs("The EDID is not whole, or names another display.\n", stderr);
            return false;
        }
        break;
    case InstallOpRemove:
    case InstallOpRemoveAll:
        break;
    default:
        return false;
    }
    const bool install =
        (command.op == InstallOpWrite && !payload.empty()) || command.op == InstallOpWriteEdid;
    if (!locked.lock) {
        const LockOutcome outcome = lockOverrides(install, locked);
        if (outcome == LockOutcome::Missing) {
            return true; // no overrides directory: nothing to restore
        }
        if (outcome == LockOutcome::Failed) {
            return false;
        }
    }
    removeLeftoverTemporaries(locked.dir.get());
    if (command.op == InstallOpWriteEdid) {
        return writeEdid(command, payload);
    }
    if (command.op == InstallOpRemoveAll) {
        return removeAllOverrides(locked.dir.get());
    }
    return carryOutWriteOrRemove(command, locked.dir.get(), payload);
}

} // namespace

bool readCommand(InstallCommand& command) {
    return readFull(STDIN_FILENO, &command, sizeof command) == sizeof command;
}

bool isReadOp(std::int32_t op) {
    return op == InstallOpRead || op == InstallOpReadBackup;
}

int serveRequest(const InstallCommand& command, LockedOverrides locked) {
    std::vector<char> payload;
    if (!readPayload(command, payload)) {
        return kStatusFailed;
    }
    return carryOut(command, payload, locked) ? kStatusOk : kStatusFailed;
}
