// VerticalBlankFit: the frame period of a display from the kernel's vertical blanks, as the
// least-squares line through all (frame sequence, timestamp) pairs seen since it was cleared.
// Timestamps carry jitter of some microseconds each, but the fit over many frames averages it
// away: its error falls with the span of frames it covers.
#pragma once

#include "DisplayServices.h"

#include <cstdint>
#include <optional>

class VerticalBlankFit {
public:
    // Adds a blank later than the last one added; the same blank seen again adds nothing. False,
    // with nothing added, for a blank before the last one: the frame counter started over, as it
    // does when the display's mode is set anew, so the pairs so far belong to another count.
    bool add(const VerticalBlank& blank);

    // Frames from the first blank to the last one added; 0 before the second.
    [[nodiscard]] std::uint64_t frames() const { return _lastSequence - _firstSequence; }
    // The slope of the fitted line in seconds per frame; none before two blanks.
    [[nodiscard]] std::optional<double> periodSeconds() const;

private:
    std::uint64_t _pairs = 0;
    std::uint64_t _firstSequence = 0;
    std::uint64_t _lastSequence = 0;
    std::uint64_t _firstTimestampNs = 0;
    // Running means and sums of squared deviations (Welford), of the frames and nanoseconds
    // counted from the first blank, so that no sum grows with the time since system start.
    double _meanFrames = 0.0;
    double _meanNs = 0.0;
    double _framesSquares = 0.0;
    double _framesTimesNs = 0.0;
};
