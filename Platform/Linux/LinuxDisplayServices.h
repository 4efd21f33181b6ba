// LinuxDisplayServices: the display services on the running Linux system. Displays are the DRM
// connectors with a display attached, found in sysfs with their EDID; their modes, current mode
// and vertical blanks come from the card through a DrmDevice. Without access to a card, what
// sysfs tells still serves, and DeviceAccessProblem says what is missing and why.
//
// The displays are found once, when the provider is made; the current mode and the vertical
// blanks are asked of the card at every call. Besides the keys from the EDID, each info
// dictionary names the connector's sysfs folder under "IODisplayLocation".
#pragma once

#include "DisplayServices.h"
#include "DrmDevice.h"
#include "RegistryEntryTable.h"
#include "SysfsDrm.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The environment variable naming a folder that stands for /sys; read by the front ends only.
inline constexpr const char* kSysfsEnvironmentVariable = "VANTORIX_SYSFS";

class LinuxDisplayServices : public DisplayServices {
public:
    // The provider for this machine. sysfsOverride, when given and not empty (the value of
    // kSysfsEnvironmentVariable), is a folder standing for /sys (tests and demos); the displays
    // are then served from it with the cards StandInCardOpener opens for it: none in the program.
    // Otherwise /sys and the cards in /dev/dri serve. Override files are taken from below
    // overridesDirectory.
    static std::unique_ptr<LinuxDisplayServices> ForThisSystem(const char* sysfsOverride,
                                                               std::string overridesDirectory);

    // Serves the connected connectors below sysfsRoot/class/drm, at most kMaxDisplays, asking the
    // cards opened by openCard (which may be empty: sysfs alone serves then). Override files are
    // read from overridesDirectory/DisplayVendorID-<vendor>/DisplayProductID-<product>.
    LinuxDisplayServices(const std::filesystem::path& sysfsRoot, std::string overridesDirectory,
                         const DrmDeviceOpener& openCard);

    std::vector<DisplayId> OnlineDisplayList(std::size_t capacity) override;
    RegistryEntry DisplayIOServicePort(DisplayId display) override;
    ZylCFDictionary CreateInfoDictionary(RegistryEntry framebuffer) override;
    ZylCFDictionary RegistryEntryCreateProperties(RegistryEntry entry) override;
    RegistryEntry RegistryEntryFromPath(std::string_view path) override;
    void ObjectRelease(RegistryEntry entry) override;
    ZylCFDictionary DisplayCurrentMode(DisplayId display) override;
    std::size_t DisplayPixelsWide(DisplayId display) override;
    std::size_t DisplayPixelsHigh(DisplayId display) override;
    std::size_t DisplayBitsPerPixel(DisplayId display) override;
    // Always 0: DRM tells no beam position. The kernel's vertical blanks stand in for it.
    std::uint32_t DisplayBeamPosition(DisplayId display) override;
    std::optional<VerticalBlank> LatestVerticalBlank(DisplayId display) override;
    // Full-screen windows are the front end's business; there is nothing to take here.
    int CaptureAllDisplays() override;
    void ReleaseAllDisplays() override;
    void DisplayHideCursor(DisplayId display) override;
    void DisplayShowCursor(DisplayId display) override;
    int ShieldingWindowLevel() override;

    // One sentence for the user saying which cards could not be opened, why, and the usual fix;
    // empty when every card with a display could be opened or none was to be opened.
    [[nodiscard]] const std::string& DeviceAccessProblem() const { return _deviceAccessProblem; }

    // For tests: the entries handed out and not yet released, and the stray releases.
    [[nodiscard]] std::size_t OutstandingEntries() const;
    [[nodiscard]] std::size_t StrayReleases() const;

private:
    // A DRM card with at least one display, and what it tells of itself.
    struct Card {
        unsigned _number = 0;
        std::string _registryPath; // its place in the device tree, as "IOAccelTypes" names it
        std::string _driver;       // the kernel driver's name; empty when unknown
        std::string _version;      // the driver's DRM version; empty when unknown
        std::uint64_t _memoryBytes = 0;
        std::unique_ptr<DrmDevice> _device; // null when the card could not be opened
    };
    struct Display {
        SysfsConnector _connector;
        std::size_t _card = 0; // index in _cards
        ZylCFDictionary _info; // before the override is merged in
    };

    void OpenCard(unsigned number, const std::filesystem::path& sysfsRoot,
                  const DrmDeviceOpener& openCard, std::vector<std::string>& problems);
    // Fills in the connector ids that sysfs does not publish from the cards that are open.
    void AskConnectorIds(std::vector<SysfsConnector>& connectors) const;
    // The index in _cards of card `number`; _cards.size() when it is not there.
    [[nodiscard]] std::size_t CardIndex(unsigned number) const;
    [[nodiscard]] const Display* Find(DisplayId display) const;
    // The mode the display's CRTC scans out now; none when it is off or the card is not open.
    [[nodiscard]] std::optional<DrmMode> CurrentMode(DisplayId display) const;
    [[nodiscard]] std::optional<std::uint32_t> CrtcOf(const Display& display) const;
    [[nodiscard]] ZylCFDictionary FramebufferProperties(const Display& display) const;
    [[nodiscard]] static ZylCFDictionary AcceleratorProperties(const Card& card);

    const std::string _overridesDirectory;
    std::vector<Card> _cards;
    std::vector<Display> _displays; // display n has the identifier n + 1
    std::string _deviceAccessProblem;
    RegistryEntryTable _entries; // framebuffers stand for the index of their display
};
