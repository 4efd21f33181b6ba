/*
 * Implements the display tree declared beside it. The constructor creates the directories and
 * starts a thread that scans every connector under class/drm once per millisecond. Tests lay out
 * files with plug, setParameter and addDebugfs. Once some writer puts "detect" into a status file,
 * the thread picks an EDID through edidFor and rewrites the status and edid files by rename.
 * settle returns only when no status reads "detect" and the thread is not mid-answer. Besides the
 * files, the thread shares only _ownEdid, guarded by _mutex, and the two atomic flags.
 */
#include "FakeDisplays.h"

#include "TestFiles.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace {

// EDID block length; the last byte of each block is its checksum.
constexpr std::size_t kBlockSize = 128;
// Polling period of both the kernel thread and settle.
constexpr auto kKernelTick = std::chrono::milliseconds(1);
constexpr auto kLongestSettle = std::chrono::seconds(10);

// Sets the block's last byte so that all 128 bytes sum to 0 modulo 256. It must run after every
// other byte of the block is final.
void setChecksum(std::string& edid, std::size_t block) {
    unsigned sum = 0;
    for (std::size_t i = block * kBlockSize; i < (block + 1) * kBlockSize - 1; ++i) {
        sum += static_cast<unsigned char>(edid[i]);
    }
    // A sum of 300 gives 300 % 256 = 44 and a checksum of 212 (300 + 212 = 512). The outer % 256
    // turns a sum already divisible by 256 into 0 rather than 256.
    edid[(block + 1) * kBlockSize - 1] = static_cast<char>((256 - sum % 256) % 256);
}

// Replaces the file whole, as the kernel's attributes change: a reader never sees half of it.
void replaceFile(const std::filesystem::path& path, std::string_view content) {
    // The temporary sits in the same directory, so the rename stays within one file system and
    // swaps the target in one step.
    const std::filesystem::path temporary = path.parent_path() / ("." + path.filename().string());
    writeFile(temporary, content);
    std::filesystem::rename(temporary, path);
}

std::string upToNewline(std::string value) {
    // Cuts at the first newline or NUL byte. find_first_of gives npos when there is none, and the
    // min then keeps the whole string: "edid/a.bin\n" becomes "edid/a.bin".
    value.resize(std::min(value.size(), value.find_first_of(std::string_view("\n\0", 2))));
    return value;
}

} // namespace

// blocks must be at least 1, since byte 126 of the first block holds the extension count.
std::string makeEdid(std::uint32_t vendor, std::uint32_t product, std::size_t blocks,
                     std::uint8_t serial) {
    std::string edid(blocks * kBlockSize, '\0');
    edid.replace(0, 8, std::string_view("\x00\xff\xff\xff\xff\xff\xff\x00", 8));
    // The vendor is stored high byte first and the product low byte first. 0x10ac gives bytes
    // 0x10, 0xac, and 0xa0c4 gives 0xc4, 0xa0. Only the low 16 bits of each are kept.
    edid[8] = static_cast<char>(vendor >> 8);
    edid[9] = static_cast<char>(vendor);
    edid[10] = static_cast<char>(product);
    edid[11] = static_cast<char>(product >> 8);
    edid[12] = static_cast<char>(serial);
    edid[18] = 1; // EDID 1.4
    edid[19] = 4;
    // Extension count, e.g. 2 for a three-block EDID. It is written before the checksums, so block
    // 0's checksum covers it.
    edid[126] = static_cast<char>(blocks - 1);
    for (std::size_t block = 1; block < blocks; ++block) {
        edid[block * kBlockSize] = 0x02; // a CTA-861 extension
        edid[block * kBlockSize + 1] = 0x03;
    }
    // Checksums come last because every earlier write changes the sums.
    for (std::size_t block = 0; block < blocks; ++block) {
        setChecksum(edid, block);
    }
    return edid;
}

// The directories exist before the thread starts, so its first scan finds class/drm. The thread is
// started last so it only sees fully set-up members.
FakeDisplays::FakeDisplays(std::filesystem::path root) : _root(std::move(root)) {
    std::filesystem::create_directories(firmwareDir());
    std::filesystem::create_directories(sysDir() / "class/drm");
    _kernel = std::thread([this] { run(); });
}

// The thread checks _stop once per pass, so join waits for at most the current pass and one tick.
FakeDisplays::~FakeDisplays() {
    _stop = true;
    _kernel.join();
}

std::filesystem::path FakeDisplays::parameterFile() const {
    return sysDir() / "module/drm/parameters/edid_firmware";
}

std::filesystem::path FakeDisplays::connectorDir(std::string_view card,
                                                 std::string_view name) const {
    return sysDir() / "class/drm" / ("card" + std::string(card) + "-" + std::string(name));
}

std::filesystem::path FakeDisplays::debugfsDir(std::string_view card, std::string_view name) const {
    return sysDir() / "kernel/debug/dri" / card / name;
}

std::filesystem::path FakeDisplays::firmwareFile(std::uint32_t vendor,
                                                 std::uint32_t product) const {
    std::array<char, 64> name{};
    // Lowercase hex without leading zeros: vendor 0x10ac and product 0xa0c4 give a name ending in
    // 10ac-a0c4.bin.
    std::snprintf(name.data(), name.size(), "vantorix-%x-%x.bin", vendor, product);
    return firmwareDir() / name.data();
}

void FakeDisplays::plug(std::string_view card, std::string_view name, const std::string& edid) {
    const std::filesystem::path dir = connectorDir(card, name);
    {
        // The kernel thread reads _ownEdid in edidFor, hence the lock. The key is the class/drm
        // entry name, such as card0-DP-1.
        const std::lock_guard lock(_mutex);
        _ownEdid[dir.filename().string()] = edid;
    }
    writeFile(dir / "edid", edid);
    writeFile(dir / "status", "connected\n");
}

void FakeDisplays::setParameter(std::string_view value) const {
    writeFile(parameterFile(), value);
}

std::string FakeDisplays::parameter() const {
    return upToNewline(readFile(parameterFile()));
}

void FakeDisplays::addDebugfs(std::string_view card, std::string_view name) const {
    // An empty override makes edidFor fall through to the display's own EDID.
    writeFile(debugfsDir(card, name) / "edid_override", "");
}

std::string FakeDisplays::shownEdid(std::string_view card, std::string_view name) const {
    return readFile(connectorDir(card, name) / "edid");
}

// Polls once per tick. With the error_code form, a missing class/drm folder counts as nothing
// pending instead of throwing.
void FakeDisplays::settle() const {
    const auto deadline = std::chrono::steady_clock::now() + kLongestSettle;
    std::error_code error;
    for (bool pending = true; pending;) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the stand-in kernel never answered");
        }
        std::this_thread::sleep_for(kKernelTick);
        pending = false;
        for (const auto& entry :
             std::filesystem::directory_iterator(sysDir() / "class/drm", error)) {
            pending = pending || readFile(entry.path() / "status") == "detect";
        }
        // Read after the statuses: a status answered since then is still being answered.
        pending = pending || _answering;
    }
}

void FakeDisplays::run() {
    while (!_stop) {
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(sysDir() / "class/drm", error)) {
            if (readFile(entry.path() / "status") == "detect") {
                // Raised around answer so that settle, which reads it after the statuses, never
                // sees a connector marked connected whose EDID is not yet replaced.
                _answering = true;
                answer(entry.path());
                _answering = false;
            }
        }
        std::this_thread::sleep_for(kKernelTick);
    }
}

// The real kernel probes within the write of "detect", so a program that sees the new EDID may
// write "detect" again at once. The status is answered first, so that it cannot overwrite such a
// second "detect".
void FakeDisplays::answer(const std::filesystem::path& connector) {
    const std::string edid = edidFor(connector);
    replaceFile(connector / "status", "connected\n");
    replaceFile(connector / "edid", edid);
}

// As the kernel reads a connector's EDID: the first parameter entry whose name is a prefix of the
// connector's, else the last bare entry, else the debugfs override, else the display's own.
std::string FakeDisplays::edidFor(const std::filesystem::path& connector) const {
    // Entry names have the form card<card>-<name>. card0-DP-1 gives card "0" and name "DP-1",
    // which is the form debugfsDir expects.
    const std::string entryName = connector.filename().string();
    const std::size_t dash = entryName.find('-');
    const std::string card = entryName.substr(4, dash - 4);
    const std::string name = entryName.substr(dash + 1);
    std::string file;
    std::string value = parameter();
    // Splits on commas, including the piece after the last comma. "DP-1:edid/a.bin,edid/b.bin"
    // gives edid/a.bin for card0-DP-1 and edid/b.bin for card0-HDMI-A-1. A later bare entry
    // replaces an earlier one, a prefix match stops the loop at once, and an empty piece keeps
    // what was found.
    for (std::size_t start = 0; !value.empty() && start <= value.size();) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        const std::string entry = value.substr(start, comma - start);
        start = comma + 1;
        const std::size_t colon = entry.find(':');
        if (colon == std::string::npos) {
            file = entry.empty() ? file : entry;
        } else if (name.starts_with(entry.substr(0, colon))) {
            file = entry.substr(colon + 1);
            break;
        }
    }
    if (!file.empty()) {
        // Entry paths are relative to the firmware directory's parent, so edid/a.bin is read from
        // firmware/edid/a.bin under the root.
        return readFile(firmwareDir().parent_path() / file);
    }
    std::string override = readFile(debugfsDir(card, name) / "edid_override");
    // An empty override or the text "reset" counts as none.
    if (!override.empty() && override != "reset") {
        return override;
    }
    const std::lock_guard lock(_mutex);
    // at throws for a connector that was never plugged.
    return _ownEdid.at(entryName);
}
