// FakeDrmCard: a DRM card for tests and benchmarks. Connectors offer modes, CRTCs scan out a
// mode, and each CRTC's vertical-blank clock runs at a true rate on virtual time that the test
// sets, its timestamps off by up to ±20 µs as a real card's are. Safe to use from any thread.
#pragma once

#include "DrmDevice.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FakeDrmCard : public DrmDevice {
public:
    // How far a timestamp may lie from the true time of its blank, nanoseconds.
    static constexpr std::uint64_t kTimestampJitterNs = 20'000;

    struct Connector {
        std::uint32_t _id = 0;
        std::string _name;
        std::vector<DrmMode> _modes;
        std::uint32_t _crtcId = 0; // 0: driven by none
    };

    void AddConnector(Connector connector);
    // The CRTC scans out mode; its blanks come at the mode's refresh from virtual time 0 on.
    void SetCrtc(std::uint32_t crtcId, const DrmMode& mode);
    // The CRTC's blanks come at trueRateHz instead, as a real card's clock is a little off.
    void SetTrueRate(std::uint32_t crtcId, double trueRateHz);
    // The driver has no vertical-blank interrupts on this CRTC.
    void SetNoVerticalBlanks(std::uint32_t crtcId);
    void SetVersion(DrmVersion version);
    // The virtual time, nanoseconds since the clocks started.
    void SetTime(std::uint64_t ns) {
        _clockAtZeroNs = 0;
        _nowNs = ns;
    }
    // From now on the time runs with the monotonic clock (ZylUpTime) from where it stands, for
    // measuring against the card in real time; SetTime ends that.
    void FollowMonotonicClock();

    std::vector<DrmConnector> Connectors() override;
    std::optional<DrmConnectorState> ConnectorCurrent(std::uint32_t connectorId) override;
    std::optional<DrmMode> CrtcMode(std::uint32_t crtcId) override;
    std::optional<DrmVersion> Version() override;
    std::optional<VerticalBlank> LatestVerticalBlank(std::uint32_t crtcId) override;

    // How far the timestamp of blank `sequence` lies from its true time: a fixed pseudo-random
    // offset per blank within ±kTimestampJitterNs.
    static std::int64_t JitterNs(std::uint64_t sequence);

private:
    struct Crtc {
        DrmMode _mode;
        double _trueRateHz = 0.0; // 0: no blanks
    };

    mutable std::mutex _mutex; // guards everything but the time
    std::vector<Connector> _connectors;
    std::map<std::uint32_t, Crtc> _crtcs;
    std::optional<DrmVersion> _version;
    std::atomic<std::uint64_t> _nowNs{0};
    // While following the monotonic clock: its reading when the time stood at 0; otherwise 0.
    std::atomic<std::uint64_t> _clockAtZeroNs{0};
};

// The opener of fake cards: each number opens its card; one missing from cards fails as a card
// without access does, "Permission denied".
DrmDeviceOpener FakeDrmOpener(std::map<unsigned, std::shared_ptr<FakeDrmCard>> cards);
