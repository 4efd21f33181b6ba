/*
 * Edits the kernel's EDID file list as text. split cuts it into entries that are views into the
 * value, only our entries are changed, and join puts it back together with commas. Reads and
 * writes go through the parameter file below module/drm/parameters in the sysfs directory, each as
 * a single read or write.
 */
#include "EdidParameter.h"

#include "Firmware.h"
#include "Paths.h"

#include <algorithm>

namespace {

constexpr std::string_view kParametersDir = "module/drm/parameters";
constexpr const char* kParameter = "edid_firmware";
constexpr std::string_view kFirmwareSubdir = "edid/";
// The kernel keeps the value in a buffer of PATH_MAX bytes, the terminating zero included.
constexpr std::size_t kMaxValueSize = 4095;

struct Entry {
    std::string_view text;
    bool named = false; // "CONNECTOR:FILE"; a bare entry is only a file
    std::string_view connector;
    std::string_view file;
};

std::vector<Entry> split(std::string_view value) {
    std::vector<Entry> entries;
    for (;;) {
        const std::size_t comma = value.find(',');
        // Without a colon the whole text is the file. For example, "DP-1:edid/F" gives connector
        // "DP-1" and file "edid/F", while "F" stays bare.
        Entry entry{value.substr(0, comma), false, {}, value.substr(0, comma)};
        if (const std::size_t colon = entry.text.find(':'); colon != std::string_view::npos) {
            entry.named = true;
            entry.connector = entry.text.substr(0, colon);
            entry.file = entry.text.substr(colon + 1);
        }
        entries.push_back(entry);
        // A trailing comma leaves a final empty entry, which join puts back: "a," splits into "a"
        // and "", and joins to "a," again.
        if (comma == std::string_view::npos) {
            return entries;
        }
        value.remove_prefix(comma + 1);
    }
}

std::string join(const std::vector<std::string_view>& entries) {
    std::string value;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        value += i == 0 ? "" : ",";
        value += entries[i];
    }
    return value;
}

// The file name of our entry; empty for any other entry.
std::string_view ourFile(const Entry& entry) {
    if (!entry.named || !entry.file.starts_with(kFirmwareSubdir)) {
        return {};
    }
    const std::string_view file = entry.file.substr(kFirmwareSubdir.size());
    // The name below edid/ must also pass isFirmwareFileName, so any other file under edid/ is not
    // taken as ours.
    return isFirmwareFileName(file) ? file : std::string_view();
}

UniqueFd openParametersDir(int sysDir) {
    return openRelativeDir(sysDir, kParametersDir);
}

} // namespace

std::string withOurEntry(std::string_view value, std::string_view connector,
                         std::string_view fileName) {
    const std::string ours =
        std::string(connector) + ":" + std::string(kFirmwareSubdir) + std::string(fileName);
    std::vector<std::string_view> entries;
    bool placed = false;
    // An empty value would otherwise split into one empty entry and leave a stray comma beside
    // ours.
    for (const Entry& entry : value.empty() ? std::vector<Entry>() : split(value)) {
        // Our old entry for this connector is dropped so the new one replaces it. An entry of any
        // other kind for the same name is kept.
        if (entry.connector == connector && !ourFile(entry).empty()) {
            continue;
        }
        // Ours goes before the first named entry whose name is no longer than the connector's.
        // Adding DP-1 to "DP-10:X,DP-1:Y" puts it after DP-10:X and before DP-1:Y.
        if (!placed && entry.named && entry.connector.size() <= connector.size()) {
            entries.emplace_back(ours);
            placed = true;
        }
        entries.push_back(entry.text);
    }
    // With no such entry, ours goes last, after any bare entries.
    if (!placed) {
        entries.emplace_back(ours);
    }
    return join(entries);
}

std::string withoutOurEntries(std::string_view value,
                              const std::function<bool(std::string_view fileName)>& takeOff,
                              std::vector<std::string>& connectors) {
    if (value.empty()) {
        return {};
    }
    std::vector<std::string_view> kept;
    for (const Entry& entry : split(value)) {
        const std::string_view file = ourFile(entry);
        if (!file.empty() && takeOff(file)) {
            // ourFile answers empty for bare entries, so only named entries are removed, and each
            // adds its connector name.
            connectors.emplace_back(entry.connector);
        } else {
            kept.push_back(entry.text);
        }
    }
    return join(kept);
}

std::string_view entryFor(std::string_view value, std::string_view connector) {
    // An empty bare entry, such as one left by a trailing comma, never becomes the fallback.
    std::string_view fallback;
    for (const Entry& entry : value.empty() ? std::vector<Entry>() : split(value)) {
        if (entry.named) {
            if (connector.starts_with(entry.connector)) {
                return entry.text;
            }
        } else if (!entry.text.empty()) {
            fallback = entry.text;
        }
    }
    return fallback;
}

bool hasEdidParameter(int sysDir) {
    const UniqueFd dir = openParametersDir(sysDir);
    // The entry only has to exist; stat finds it without reading the value.
    struct stat st {};
    return dir && statEntry(dir.get(), kParameter, st);
}

bool readEdidParameter(int sysDir, std::string& value) {
    const UniqueFd dir = openParametersDir(sysDir);
    if (!dir || !readSmallFile(dir.get(), kParameter, kMaxValueSize + 1, value)) {
        return false;
    }
    // The kernel shows the value with a newline; an emptied one reads as its terminating zero.
    value.resize(std::min(value.size(), value.find_first_of(std::string_view("\n\0", 2))));
    return true;
}

bool writeEdidParameter(int sysDir, std::string_view value) {
    // A value over the limit gets false without any write.
    if (value.size() > kMaxValueSize) {
        return false;
    }
    const UniqueFd dir = openParametersDir(sysDir);
    // An empty write would not reach the kernel; a lone zero sets the empty string.
    return dir &&
           writeAttribute(dir.get(), kParameter, value.empty() ? std::string_view("\0", 1) : value);
}
