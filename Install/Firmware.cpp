#include "Firmware.h"

#include "AtomicWrite.h"
#include "Edid.h"
#include "InstallConfig.h"
#include "Overrides.h"
#include "Paths.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kFilePrefix = "vantorix-";
constexpr std::string_view kFileSuffix = ".bin";
constexpr std::size_t kMaxHexDigits = 8;

// Lower-case hexadecimal digits, as firmwareFileName writes them, and nothing else.
bool parseHex(std::string_view digits, std::uint32_t& value) {
    if (digits.empty() || digits.size() > kMaxHexDigits ||
        digits.find_first_not_of("0123456789abcdef") != std::string_view::npos ||
        (digits.size() > 1 && digits.front() == '0')) {
        return false;
    }
    return std::from_chars(digits.data(), digits.data() + digits.size(), value, 16).ec ==
           std::errc();
}

} // namespace

std::string firmwareFileName(std::uint32_t vendor, std::uint32_t product) {
    return std::string(kFilePrefix) + lowerHex(vendor) + "-" + lowerHex(product) +
           std::string(kFileSuffix);
}

bool parseFirmwareFileName(std::string_view name, std::uint32_t& vendor, std::uint32_t& product) {
    if (!name.starts_with(kFilePrefix) || !name.ends_with(kFileSuffix)) {
        return false;
    }
    name.remove_prefix(kFilePrefix.size());
    name.remove_suffix(kFileSuffix.size());
    const std::size_t dash = name.find('-');
    return dash != std::string_view::npos && parseHex(name.substr(0, dash), vendor) &&
           parseHex(name.substr(dash + 1), product);
}

bool isFirmwareFileName(std::string_view name) {
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    return parseFirmwareFileName(name, vendor, product);
}

UniqueFd openFirmwareDir(bool create) {
    UniqueFd dir = openAbsoluteDir(kFirmwareDirPath, create);
    struct stat st {};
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
    edid.resize(kMaxEdidSize + 1);
    edid.resize(readFull(fd.get(), edid.data(), edid.size()));
    return edid.size() <= kMaxEdidSize;
}

bool removeFirmware(int firmwareDir, const std::string& name) {
    return (::unlinkat(firmwareDir, name.c_str(), 0) == 0 || errno == ENOENT) &&
           ::fsync(firmwareDir) == 0;
}

std::vector<std::string> installedFirmware(int firmwareDir) {
    std::vector<std::string> names;
    for (std::string& name : entryNames(firmwareDir)) {
        if (isFirmwareFileName(name)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

void removeLeftoverFirmwareTemporaries(int firmwareDir) {
    for (const std::string& entry : entryNames(firmwareDir)) {
        if (isTemporaryName(entry, kFilePrefix)) {
            ::unlinkat(firmwareDir, entry.c_str(), 0);
        }
    }
}
