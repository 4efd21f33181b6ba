// A fake tree for the tool under test to apply EDID in: connectors below sysfs's class/drm with
// their status and EDID, the kernel's EDID parameter, debugfs connector folders, the firmware
// directory and the kernel command line, all below the tool's test root. Nothing plays the kernel
// there, so a thread stands in for it: when a connector's status reads "detect", the connector
// shows the EDID the kernel would read (the file its parameter entry names, else its debugfs
// override, else the display's own) and reports "connected" again.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

inline constexpr std::uint32_t kEdidVendor = 0x10ac; // "DEL"
inline constexpr std::uint32_t kEdidProduct = 0xa0c4;

// A whole EDID of `blocks` blocks naming the display; `serial` tells EDIDs of one display apart.
std::string makeEdid(std::uint32_t vendor, std::uint32_t product, std::size_t blocks,
                     std::uint8_t serial);

class FakeDisplays {
public:
    // The tree below `root`, with the firmware directory and without connectors; the stand-in
    // kernel runs until destruction.
    explicit FakeDisplays(std::filesystem::path root);
    ~FakeDisplays();
    FakeDisplays(const FakeDisplays&) = delete;
    FakeDisplays& operator=(const FakeDisplays&) = delete;

    [[nodiscard]] std::filesystem::path sysDir() const { return _root / "sys"; }
    [[nodiscard]] std::filesystem::path firmwareDir() const { return _root / "firmware/edid"; }
    [[nodiscard]] std::filesystem::path commandLine() const { return _root / "proc/cmdline"; }
    [[nodiscard]] std::filesystem::path parameterFile() const;
    [[nodiscard]] std::filesystem::path connectorDir(std::string_view card,
                                                     std::string_view name) const;
    [[nodiscard]] std::filesystem::path debugfsDir(std::string_view card,
                                                   std::string_view name) const;
    [[nodiscard]] std::filesystem::path firmwareFile(std::uint32_t vendor,
                                                     std::uint32_t product) const;

    // A connector of card `card` with a display whose own EDID is `edid` attached.
    void plug(std::string_view card, std::string_view name, const std::string& edid);
    // The kernel's EDID parameter, with this value.
    void setParameter(std::string_view value) const;
    // The parameter's value as the kernel would show it (without the newline).
    [[nodiscard]] std::string parameter() const;
    // A debugfs folder for the connector, with an empty EDID override.
    void addDebugfs(std::string_view card, std::string_view name) const;
    [[nodiscard]] std::string shownEdid(std::string_view card, std::string_view name) const;

    // Waits until the stand-in kernel has answered every "detect".
    void settle() const;

private:
    void run();
    void answer(const std::filesystem::path& connector);
    [[nodiscard]] std::string edidFor(const std::filesystem::path& connector) const;

    std::filesystem::path _root;
    mutable std::mutex _mutex;
    std::map<std::string, std::string> _ownEdid; // by class/drm entry name
    std::atomic<bool> _stop{false};
    // Set from before the stand-in kernel marks a connector answered until its EDID is in place.
    std::atomic<bool> _answering{false};
    std::thread _kernel;
};
