// DrmDevice: the few read-only questions the Linux display provider asks one DRM card, behind an
// interface so that tests answer them from a fake card. LibDrmDevice asks the kernel through
// libdrm. Every call may come from any thread.
#pragma once

#include "DisplayServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A display mode as the kernel describes it (struct drm_mode_modeinfo): pixel clock, horizontal
// positions in pixels and vertical ones in lines, all counted from the start of the active part;
// an interlaced mode counts the lines of both fields.
struct DrmMode {
    // Bits of _flags, the kernel's DRM_MODE_FLAG_PHSYNC ... DRM_MODE_FLAG_DBLSCAN.
    static constexpr std::uint32_t kFlagPHSync = 1U << 0U;
    static constexpr std::uint32_t kFlagNHSync = 1U << 1U;
    static constexpr std::uint32_t kFlagPVSync = 1U << 2U;
    static constexpr std::uint32_t kFlagNVSync = 1U << 3U;
    static constexpr std::uint32_t kFlagInterlace = 1U << 4U;
    static constexpr std::uint32_t kFlagDoubleScan = 1U << 5U;

    std::uint32_t _clockKHz = 0;
    std::uint16_t _hDisplay = 0;
    std::uint16_t _hSyncStart = 0;
    std::uint16_t _hSyncEnd = 0;
    std::uint16_t _hTotal = 0;
    std::uint16_t _vDisplay = 0;
    std::uint16_t _vSyncStart = 0;
    std::uint16_t _vSyncEnd = 0;
    std::uint16_t _vTotal = 0;
    std::uint32_t _flags = 0;

    [[nodiscard]] bool IsInterlaced() const { return (_flags & kFlagInterlace) != 0; }
    [[nodiscard]] bool IsDoubleScan() const { return (_flags & kFlagDoubleScan) != 0; }
    // Vertical refresh in Hz (ZylRefreshRate); 0 for a mode without clock or totals.
    [[nodiscard]] double RefreshHz() const;

    bool operator==(const DrmMode& other) const = default;
};

// A connector of the card: its object id and the kernel's name for it ("eDP-1", "HDMI-A-2"),
// which is also the end of its sysfs name (card0-eDP-1).
struct DrmConnector {
    std::uint32_t _id = 0;
    std::string _name;
};

// What the kernel last learned of a connector: the modes it offers, and the CRTC that drives it
// (0 when none does, as when the display is off).
struct DrmConnectorState {
    std::vector<DrmMode> _modes;
    std::uint32_t _crtcId = 0;
};

// The driver's name ("amdgpu", "i915") and its DRM interface version.
struct DrmVersion {
    std::string _driver;
    int _major = 0;
    int _minor = 0;
    int _patchLevel = 0;
};

class DrmDevice {
public:
    virtual ~DrmDevice() = default;

    // The card's connectors; empty when the card cannot tell.
    virtual std::vector<DrmConnector> Connectors() = 0;
    // The connector's modes and CRTC as the kernel last probed them. Never makes the kernel probe
    // the display anew (that can take long and makes screens flicker). None for an unknown one.
    virtual std::optional<DrmConnectorState> ConnectorCurrent(std::uint32_t connectorId) = 0;
    // The mode the CRTC scans out; none when it scans out nothing or is unknown.
    virtual std::optional<DrmMode> CrtcMode(std::uint32_t crtcId) = 0;
    // The driver and its version; none when the card does not tell.
    virtual std::optional<DrmVersion> Version() = 0;
    // The CRTC's latest vertical blank with the kernel's timestamp; none when it has none (off,
    // unknown, or a driver without vertical-blank interrupts). Returns at once, never waits for a
    // blank.
    virtual std::optional<VerticalBlank> LatestVerticalBlank(std::uint32_t crtcId) = 0;
};

// Opens DRM card `card` (/dev/dri/card<card> on a real system); null, with problem saying in a
// sentence what could not be opened and why, when it cannot.
using DrmDeviceOpener =
    std::function<std::unique_ptr<DrmDevice>(unsigned card, std::string& problem)>;
