// SpeedCheckSource: everything the refresh measurement asks of the world outside it: the clock, the
// pause between two samples, the display's beam position or its latest vertical blank, and its
// current size. The measurement
// runs on the display services through SpeedCheckDisplaySource; a test hands it a display whose
// clock is virtual, so that every sample and every pause is the same on each run.
#pragma once

#include "DisplayServices.h"

#include <cstdint>
#include <optional>

class SpeedCheckSource {
public:
    SpeedCheckSource() = default;
    SpeedCheckSource(const SpeedCheckSource&) = delete;
    SpeedCheckSource& operator=(const SpeedCheckSource&) = delete;
    SpeedCheckSource(SpeedCheckSource&&) = delete;
    SpeedCheckSource& operator=(SpeedCheckSource&&) = delete;
    virtual ~SpeedCheckSource() = default;

    // The monotonic clock in ticks (ZylUpTime's unit), signed so that differences are plain
    // subtractions.
    virtual std::int64_t now() = 0;
    // The smallest step between two different readings of now(), in ticks; at least 1.
    virtual std::int64_t clockResolution() = 0;
    // Lets about this many microseconds pass before the next sample.
    virtual void pause(std::int64_t microseconds) = 0;

    // The line being scanned out now; negative or not below the height when no visible line is
    // being scanned. Called from the measuring thread only.
    virtual std::int32_t beamPosition(DisplayId display) = 0;
    // The current mode's size in pixels; 0 for an unknown display.
    virtual std::uint32_t pixelsWide(DisplayId display) = 0;
    virtual std::uint32_t pixelsHigh(DisplayId display) = 0;
    // The display's latest vertical blank as the kernel stamped it, on the clock of now(); none
    // when the display offers none (the default), and the beam serves then. Returns at once.
    virtual std::optional<VerticalBlank> latestVerticalBlank(DisplayId /*display*/) {
        return std::nullopt;
    }
};

// The real world: ZylUpTime and its step, usleep, and the process's display services (which must
// outlive this object), whose vertical blanks are stamped on the monotonic clock as ZylUpTime is.
// Derive from it to watch the measuring thread, as the benchmark does.
class SpeedCheckDisplaySource : public SpeedCheckSource {
public:
    explicit SpeedCheckDisplaySource(DisplayServices& services) : _services(services) {}

    std::int64_t now() override;
    std::int64_t clockResolution() override;
    void pause(std::int64_t microseconds) override;
    std::int32_t beamPosition(DisplayId display) override;
    std::uint32_t pixelsWide(DisplayId display) override;
    std::uint32_t pixelsHigh(DisplayId display) override;
    std::optional<VerticalBlank> latestVerticalBlank(DisplayId display) override;

private:
    DisplayServices& _services;
};
