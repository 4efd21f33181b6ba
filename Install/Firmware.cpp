/*
 * Keeps this tool's EDID files in the firmware directory, always through a descriptor that
 * openFirmwareDir has opened. That directory is accepted only when root owns it and neither group
 * nor others can write to it. Installs replace a file whole through replaceFile. Reads refuse
 * anything but a single-linked regular file of root's that fits an EDID. Removals fsync the
 * directory. Listing and cleanup pick entries by name alone: the exact firmware file form, or a
 * temporary name with the firmware prefix.
 */
#include "Firmware.h"

#include "AtomicWrite.h"
#include "Edid.h"
#include "InstallConfig.h"
#include "Overrides.h"
#include "Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

UniqueFd openFirmwareDir(bool create) {
    UniqueFd dir = openAbsoluteDir(kFirmwareDirPath, create);
    struct stat st {};
    // A directory that others could change is refused like a missing one, but errno becomes EPERM,
    // so callers can tell it from ENOENT.
    if (dir && (::fstat(dir.get(), &st) != 0 || st.st_uid != 0 || (st.st_mode & 0022) != 0)) {
        dir.reset();
        errno = EPERM;
    }
    return dir;
}

bool installFirmware(int firmwareDir, std::uint32_t vendor, std::uint32_t product,
                     std::span<const char> edid) {
    return replaceFile(firmwareDir, firmwareFileName(vendor, product), edid);
}

bool readFirmware(int firmwareDir, const std::string& name, std::string& edid) {
    const UniqueFd fd(
        ::openat(firmwareDir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0 ||
        st.st_nlink != 1 || st.st_size > static_cast<off_t>(kMaxEdidSize)) {
        return false;
    }
    // One byte past the limit is read, so a file that grew after fstat still fails the size check
    // below.
    edid.resize(kMaxEdidSize + 1);
    edid.resize(readFull(fd.get(), edid.data(), edid.size()));
    return edid.size() <= kMaxEdidSize;
}

bool removeFirmware(int firmwareDir, const std::string& name) {
    // A missing file counts as removed. The directory is fsynced on both paths, so the removal
    // reaches the disk before success is reported.
    return (::unlinkat(firmwareDir, name.c_str(), 0) == 0 || errno == ENOENT) &&
           ::fsync(firmwareDir) == 0;
}

std::vector<std::string> installedFirmware(int firmwareDir) {
    std::vector<std::string> names;
    for (std::string& name : entryNames(firmwareDir)) {
        // Only names that parseFirmwareFileName accepts are listed, e.g. "vantorix-1e6d-5b11.bin";
        // other files in the shared directory are ignored.
        if (isFirmwareFileName(name)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

void removeLeftoverFirmwareTemporaries(int firmwareDir) {
    for (const std::string& entry : entryNames(firmwareDir)) {
        // A failed unlink is ignored, and the entry stays for a later run to remove.
        if (isTemporaryName(entry, kFirmwareFilePrefix)) {
            ::unlinkat(firmwareDir, entry.c_str(), 0);
        }
    }
}
