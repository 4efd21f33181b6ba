/*
 * Implements DrmDevice with libdrm calls on one file descriptor of a card. Every libdrm allocation
 * is held by a unique_ptr with its matching free call, so each early return releases it. Connector
 * reads use the current-state calls. A vertical-blank read tries the CRTC sequence call first and
 * falls back to a vblank wait for zero blanks. The factory opens the device read-only and drops
 * DRM master before wrapping the descriptor.
 */
#include "LibDrmDevice.h"

#include <xf86drm.h>
#include <xf86drmMode.h>

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace {

// ModeOf copies the kernel's flags unchanged, so these bits must equal the kernel's for
// IsInterlaced, IsDoubleScan and the sync-polarity tests to read them correctly.
static_assert(DrmMode::kFlagPHSync == DRM_MODE_FLAG_PHSYNC);
static_assert(DrmMode::kFlagNHSync == DRM_MODE_FLAG_NHSYNC);
static_assert(DrmMode::kFlagPVSync == DRM_MODE_FLAG_PVSYNC);
static_assert(DrmMode::kFlagNVSync == DRM_MODE_FLAG_NVSYNC);
static_assert(DrmMode::kFlagInterlace == DRM_MODE_FLAG_INTERLACE);
static_assert(DrmMode::kFlagDoubleScan == DRM_MODE_FLAG_DBLSCAN);

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::uint64_t kNanosecondsPerMicrosecond = 1'000;

// Owners of what libdrm allocates.
struct FreeResources {
    void operator()(drmModeRes* resources) const { drmModeFreeResources(resources); }
};
struct FreeConnector {
    void operator()(drmModeConnector* connector) const { drmModeFreeConnector(connector); }
};
struct FreeEncoder {
    void operator()(drmModeEncoder* encoder) const { drmModeFreeEncoder(encoder); }
};
struct FreeCrtc {
    void operator()(drmModeCrtc* crtc) const { drmModeFreeCrtc(crtc); }
};
struct FreeVersion {
    void operator()(drmVersion* version) const { drmFreeVersion(version); }
};
using Resources = std::unique_ptr<drmModeRes, FreeResources>;
using Connector = std::unique_ptr<drmModeConnector, FreeConnector>;
using Encoder = std::unique_ptr<drmModeEncoder, FreeEncoder>;
using Crtc = std::unique_ptr<drmModeCrtc, FreeCrtc>;
using Version = std::unique_ptr<drmVersion, FreeVersion>;

// Aggregate initialization follows DrmMode's member order: the clock, four horizontal positions,
// four vertical positions, then the flags.
DrmMode ModeOf(const drmModeModeInfo& info) {
    return {info.clock,    info.hdisplay,    info.hsync_start, info.hsync_end, info.htotal,
            info.vdisplay, info.vsync_start, info.vsync_end,   info.vtotal,    info.flags};
}

class LibDrmDevice : public DrmDevice {
public:
    // Owns fd from here on; copying is deleted so that the descriptor is closed exactly once.
    explicit LibDrmDevice(int fd) : _fd(fd) {}
    ~LibDrmDevice() override { close(_fd); }
    LibDrmDevice(const LibDrmDevice&) = delete;
    LibDrmDevice& operator=(const LibDrmDevice&) = delete;

    std::vector<DrmConnector> Connectors() override {
        std::vector<DrmConnector> connectors;
        // A card whose resources cannot be read reports no connectors.
        const Resources resources(drmModeGetResources(_fd));
        if (!resources) {
            return connectors;
        }
        for (int i = 0; i < resources->count_connectors; ++i) {
            const Connector connector(drmModeGetConnectorCurrent(_fd, resources->connectors[i]));
            const char* type =
                connector ? drmModeGetConnectorTypeName(connector->connector_type) : nullptr;
            // Connectors that cannot be read, or whose type libdrm cannot name, are left out. The
            // name joins type and type index, so type HDMI-A with index 2 gives HDMI-A-2, the form
            // sysfs uses.
            if (type != nullptr) {
                connectors.push_back(
                    {connector->connector_id,
                     std::string(type) + "-" + std::to_string(connector->connector_type_id)});
            }
        }
        return connectors;
    }

    std::optional<DrmConnectorState> ConnectorCurrent(std::uint32_t connectorId) override {
        const Connector connector(drmModeGetConnectorCurrent(_fd, connectorId));
        if (!connector) {
            return std::nullopt;
        }
        DrmConnectorState state;
        for (int i = 0; i < connector->count_modes; ++i) {
            state._modes.push_back(ModeOf(connector->modes[i]));
        }
        // No encoder, or one that cannot be read, leaves the CRTC at 0, which callers take to mean
        // that no CRTC drives the connector.
        if (connector->encoder_id != 0) {
            const Encoder encoder(drmModeGetEncoder(_fd, connector->encoder_id));
            state._crtcId = encoder ? encoder->crtc_id : 0;
        }
        return state;
    }

    std::optional<DrmMode> CrtcMode(std::uint32_t crtcId) override {
        const Crtc crtc(drmModeGetCrtc(_fd, crtcId));
        // A CRTC with mode_valid 0 scans out nothing, so the mode stored in it is not reported.
        if (!crtc || crtc->mode_valid == 0) {
            return std::nullopt;
        }
        return ModeOf(crtc->mode);
    }

    std::optional<DrmVersion> Version() override {
        const ::Version version(drmGetVersion(_fd));
        if (!version) {
            return std::nullopt;
        }
        // The driver name is built from name_len rather than read up to a terminator.
        return DrmVersion{std::string(version->name, static_cast<std::size_t>(version->name_len)),
                          version->version_major, version->version_minor,
                          version->version_patchlevel};
    }

    std::optional<VerticalBlank> LatestVerticalBlank(std::uint32_t crtcId) override {
        std::uint64_t sequence = 0;
        std::uint64_t timestampNs = 0;
        // A zero result means the sequence call filled both values, with a timestamp in
        // nanoseconds; any failure takes the older path.
        if (drmCrtcGetSequence(_fd, crtcId, &sequence, &timestampNs) == 0) {
            return VerticalBlank{sequence, timestampNs};
        }
        return WaitVBlankRelativeZero(crtcId);
    }

private:
    // Kernels before the CRTC sequence call answer a wait for 0 blanks from now at once, with the
    // latest blank's count and time (microseconds); they name the CRTC by its index.
    std::optional<VerticalBlank> WaitVBlankRelativeZero(std::uint32_t crtcId) {
        const std::optional<unsigned> pipe = PipeOf(crtcId);
        if (!pipe) {
            return std::nullopt;
        }
        drmVBlank request{};
        unsigned type = DRM_VBLANK_RELATIVE;
        // Pipe 0 needs no selector bit and pipe 1 has its own flag. Higher pipes are packed into
        // the high-CRTC field, so pipe 2 becomes 2 shifted by DRM_VBLANK_HIGH_CRTC_SHIFT and then
        // masked.
        if (*pipe == 1) {
            type |= DRM_VBLANK_SECONDARY;
        } else if (*pipe > 1) {
            type |= (*pipe << DRM_VBLANK_HIGH_CRTC_SHIFT) & DRM_VBLANK_HIGH_CRTC_MASK;
        }
        request.request.type = static_cast<drmVBlankSeqType>(type);
        request.request.sequence = 0;
        if (drmWaitVBlank(_fd, &request) != 0) {
            return std::nullopt;
        }
        // The reply gives seconds and microseconds; 5 s and 250 us give 5,000,250,000 ns, the same
        // unit as the sequence call's timestamp.
        const auto seconds = static_cast<std::uint64_t>(request.reply.tval_sec);
        const auto microseconds = static_cast<std::uint64_t>(request.reply.tval_usec);
        return VerticalBlank{request.reply.sequence,
                             (seconds * kNanosecondsPerSecond) +
                                 (microseconds * kNanosecondsPerMicrosecond)};
    }

    // The CRTC's index among the card's CRTCs.
    [[nodiscard]] std::optional<unsigned> PipeOf(std::uint32_t crtcId) const {
        // Resources are read anew on each call. When they cannot be read the loop does not run,
        // and the answer is none.
        const Resources resources(drmModeGetResources(_fd));
        for (int i = 0; resources && i < resources->count_crtcs; ++i) {
            if (resources->crtcs[i] == crtcId) {
                return static_cast<unsigned>(i);
            }
        }
        return std::nullopt;
    }

    const int _fd;
};

} // namespace

std::unique_ptr<DrmDevice> OpenLibDrmDevice(const std::string& devicePath, std::string& problem) {
    // Reading modes needs no write access; a read-only descriptor also cannot be used to change
    // anything should a caller ever try.
    const int fd = open(devicePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // problem names the path and the system's text for errno, which is read right after the
        // failed open.
        problem = devicePath + ": " + std::error_code(errno, std::generic_category()).message();
        return nullptr;
    }
    // The first opener of a card without a master becomes master and would lock the display
    // server out; give it back before anything else.
    if (drmIsMaster(fd) != 0) {
        drmDropMaster(fd);
    }
    return std::make_unique<LibDrmDevice>(fd);
}

DrmDeviceOpener LibDrmDeviceOpener() {
    // The card number becomes the device path, so card 1 opens /dev/dri/card1.
    return [](unsigned card, std::string& problem) {
        return OpenLibDrmDevice("/dev/dri/card" + std::to_string(card), problem);
    };
}
