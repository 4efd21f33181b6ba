#include "Request.h"

#include "Edid.h"
#include "EdidRequests.h"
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

// The payload checks made before anything is locked or touched.
bool payloadFits(const InstallCommand& command, std::span<const char> payload) {
    switch (command.op) {
    case InstallOpWrite:
        return payload.empty() || looksLikePropertyList(payload);
    case InstallOpWriteEdid:
        if (!isWholeEdidOf(std::string_view(payload.data(), payload.size()), command.vendor,
                           command.product)) {
            std::fputs("The EDID is not whole, or names another display.\n", stderr);
            return false;
        }
        return true;
    case InstallOpRemove:
    case InstallOpRemoveAll:
        return true;
    case InstallOpTry:
    case InstallOpRemoveEdid:
        return payload.empty();
    default:
        return false;
    }
}

// The override-file part of a request; the overrides directory is locked.
bool carryOutOverrides(const InstallCommand& command, int overridesDir,
                       std::span<const char> payload) {
    removeLeftoverTemporaries(overridesDir);
    if (command.op == InstallOpRemoveAll) {
        return removeAllOverrides(overridesDir);
    }
    return carryOutWriteOrRemove(command, overridesDir, payload);
}

int carryOutEdid(const InstallCommand& command, std::span<const char> payload) {
    switch (command.op) {
    case InstallOpWriteEdid:
        return writeEdid(command.vendor, command.product, payload) ? kStatusOk : kStatusFailed;
    case InstallOpTry:
        return tryEdid(command.vendor, command.product);
    case InstallOpRemoveEdid:
        return removeEdid(command.vendor, command.product) ? kStatusOk : kStatusFailed;
    default:
        return kStatusFailed;
    }
}

int carryOut(const InstallCommand& command, std::span<const char> payload,
             LockedOverrides& locked) {
    if (command.op == InstallOpProbe) {
        return kStatusOk;
    }
    if (isReadOp(command.op)) {
        return carryOutRead(command) ? kStatusOk : kStatusFailed;
    }
    if (!payloadFits(command, payload)) {
        return kStatusFailed;
    }
    const bool edidOp = command.op == InstallOpWriteEdid || command.op == InstallOpTry ||
                        command.op == InstallOpRemoveEdid;
    const bool install = command.op == InstallOpWrite && !payload.empty();
    const LockOutcome outcome =
        locked.lock ? LockOutcome::Locked : lockOverrides(install || edidOp, locked);
    if (outcome == LockOutcome::Failed) {
        return kStatusFailed;
    }
    if (edidOp) {
        return carryOutEdid(command, payload);
    }
    // A remove and a remove-all take the Linux EDID off first, even where the overrides directory
    // is gone; the override files stay as they are when that fails.
    if (command.op != InstallOpWrite &&
        !(command.op == InstallOpRemoveAll ? removeAllEdids()
                                           : removeEdid(command.vendor, command.product))) {
        return kStatusFailed;
    }
    // Missing: no overrides directory, so nothing to restore.
    const bool overridesDone =
        outcome == LockOutcome::Missing || carryOutOverrides(command, locked.dir.get(), payload);
    return overridesDone ? kStatusOk : kStatusFailed;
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
    return carryOut(command, payload, locked);
}
