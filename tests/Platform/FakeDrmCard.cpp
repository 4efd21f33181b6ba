/*
 * Implements the fake DRM card and its opener. Setters fill connectors, CRTCs and a version under
 * one mutex, and the DrmDevice queries copy them back out under the same mutex. A vertical blank
 * is never stored: each ask computes it from the CRTC's true rate and the current virtual time.
 * That time lives in two atomics outside the mutex, so SetTime and measuring threads take no lock
 * for it. FakeDrmOpener hands out SharedCard wrappers that forward to the test's card, so the
 * services can own their device while the test keeps changing the same card.
 */
#include "FakeDrmCard.h"

#include "ZylUpTime.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr double kNanosecondsPerSecond = 1e9;

// Hands the calls on to a card that the test keeps a hold of.
class SharedCard : public DrmDevice {
public:
    // The shared_ptr lets the services own and destroy this wrapper while the test's card, and the
    // state it keeps changing, lives on.
    explicit SharedCard(std::shared_ptr<FakeDrmCard> card) : _card(std::move(card)) {}
    std::vector<DrmConnector> Connectors() override { return _card->Connectors(); }
    std::optional<DrmConnectorState> ConnectorCurrent(std::uint32_t connectorId) override {
        return _card->ConnectorCurrent(connectorId);
    }
    std::optional<DrmMode> CrtcMode(std::uint32_t crtcId) override {
        return _card->CrtcMode(crtcId);
    }
    std::optional<DrmVersion> Version() override { return _card->Version(); }
    std::optional<VerticalBlank> LatestVerticalBlank(std::uint32_t crtcId) override {
        return _card->LatestVerticalBlank(crtcId);
    }

private:
    std::shared_ptr<FakeDrmCard> _card;
};

} // namespace

void FakeDrmCard::AddConnector(Connector connector) {
    const std::lock_guard lock(_mutex);
    _connectors.push_back(std::move(connector));
}

void FakeDrmCard::SetCrtc(std::uint32_t crtcId, const DrmMode& mode) {
    const std::lock_guard lock(_mutex);
    // This resets the true rate to the mode's own refresh, so any SetTrueRate made earlier is
    // lost; call SetTrueRate after it.
    _crtcs[crtcId] = {mode, mode.RefreshHz()};
}

void FakeDrmCard::SetTrueRate(std::uint32_t crtcId, double trueRateHz) {
    const std::lock_guard lock(_mutex);
    // For an unknown CRTC, operator[] creates an entry with a default mode, and CrtcMode then
    // reports that mode.
    _crtcs[crtcId]._trueRateHz = trueRateHz;
}

void FakeDrmCard::SetNoVerticalBlanks(std::uint32_t crtcId) {
    SetTrueRate(crtcId, 0.0);
}

void FakeDrmCard::SetVersion(DrmVersion version) {
    const std::lock_guard lock(_mutex);
    _version = std::move(version);
}

std::vector<DrmConnector> FakeDrmCard::Connectors() {
    const std::lock_guard lock(_mutex);
    std::vector<DrmConnector> connectors;
    for (const Connector& connector : _connectors) {
        // Only the id and name go out here; the modes and the driving CRTC come from
        // ConnectorCurrent.
        connectors.push_back({connector._id, connector._name});
    }
    return connectors;
}

std::optional<DrmConnectorState> FakeDrmCard::ConnectorCurrent(std::uint32_t connectorId) {
    const std::lock_guard lock(_mutex);
    // If ids are duplicated, the connector added first wins.
    const auto found =
        std::find_if(_connectors.begin(), _connectors.end(),
                     [connectorId](const Connector& c) { return c._id == connectorId; });
    if (found == _connectors.end()) {
        return std::nullopt;
    }
    return DrmConnectorState{found->_modes, found->_crtcId};
}

std::optional<DrmMode> FakeDrmCard::CrtcMode(std::uint32_t crtcId) {
    const std::lock_guard lock(_mutex);
    const auto found = _crtcs.find(crtcId);
    return found == _crtcs.end() ? std::nullopt : std::optional(found->second._mode);
}

std::optional<DrmVersion> FakeDrmCard::Version() {
    const std::lock_guard lock(_mutex);
    return _version;
}

std::optional<VerticalBlank> FakeDrmCard::LatestVerticalBlank(std::uint32_t crtcId) {
    double rate = 0.0;
    {
        // Only the rate needs the lock, which is dropped before the clock is read.
        const std::lock_guard lock(_mutex);
        const auto found = _crtcs.find(crtcId);
        rate = found == _crtcs.end() ? 0.0 : found->second._trueRateHz;
    }
    // Written as !(rate > 0) so that a zero, negative or NaN rate all mean no blanks.
    if (!(rate > 0.0)) {
        return std::nullopt;
    }
    const std::uint64_t clockAtZero = _clockAtZeroNs.load();
    // A nonzero clockAtZero means the card is following the monotonic clock, and the time is that
    // clock's reading less clockAtZero; otherwise it is the set virtual time.
    const auto now = static_cast<double>(
        clockAtZero != 0 ? ZylTicksToNanoseconds(ZylUpTime()) - clockAtZero : _nowNs.load());
    // At 59.94 Hz and 1 s, 59.94 floors to blank 59, whose true time of 59 / 59.94 s rounds to
    // 984,317,651 ns.
    const auto sequence =
        static_cast<std::uint64_t>(std::floor(now / kNanosecondsPerSecond * rate));
    const double trueTimeNs = static_cast<double>(sequence) / rate * kNanosecondsPerSecond;
    // The first blanks of the clock cannot stamp a time before it started.
    const double stamped =
        std::max(0.0, std::round(trueTimeNs) + static_cast<double>(JitterNs(sequence)));
    return VerticalBlank{sequence, static_cast<std::uint64_t>(stamped)};
}

void FakeDrmCard::FollowMonotonicClock() {
    // Subtracting the current virtual time makes the time continue from the value SetTime last
    // set.
    _clockAtZeroNs = ZylTicksToNanoseconds(ZylUpTime()) - _nowNs.load();
}

std::int64_t FakeDrmCard::JitterNs(std::uint64_t sequence) {
    // Seeded by the blank, so that every ask for one blank gets the same timestamp.
    std::mt19937_64 generator(sequence);
    // Both bounds are inclusive, so offsets run from -20,000 to +20,000 ns.
    constexpr auto kJitter = static_cast<std::int64_t>(kTimestampJitterNs);
    return std::uniform_int_distribution<std::int64_t>(-kJitter, kJitter)(generator);
}

DrmDeviceOpener FakeDrmOpener(std::map<unsigned, std::shared_ptr<FakeDrmCard>> cards) {
    return [cards = std::move(cards)](unsigned number,
                                      std::string& problem) -> std::unique_ptr<DrmDevice> {
        const auto found = cards.find(number);
        if (found == cards.end()) {
            // The services pass this text on; a missing card 1 reads "/dev/dri/card1: Permission
            // denied".
            problem = "/dev/dri/card" + std::to_string(number) + ": Permission denied";
            return nullptr;
        }
        return std::make_unique<SharedCard>(found->second);
    };
}
