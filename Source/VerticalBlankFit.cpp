/*
 * Keeps running Welford means and co-deviations of frame and nanosecond offsets from the first
 * blank, so the least-squares slope is ready without storing pairs.
 */
#include "VerticalBlankFit.h"

namespace {

constexpr double kSecondsPerNanosecond = 1e-9;

} // namespace

bool VerticalBlankFit::add(const VerticalBlank& blank) {
    // The first blank sets the origin and counts as the pair (0, 0).
    if (_pairs == 0) {
        _firstSequence = blank._sequence;
        _lastSequence = blank._sequence;
        _firstTimestampNs = blank._timestampNs;
    } else if (blank._sequence < _lastSequence) {
        return false;
    } else if (blank._sequence == _lastSequence) {
        return true;
    }
    _lastSequence = blank._sequence;
    ++_pairs;
    const auto frames = static_cast<double>(blank._sequence - _firstSequence);
    // Jitter may stamp a blank a little before the first one's stamp: signed.
    const auto ns = static_cast<double>(static_cast<std::int64_t>(blank._timestampNs) -
                                        static_cast<std::int64_t>(_firstTimestampNs));
    const auto count = static_cast<double>(_pairs);
    const double framesOffMean = frames - _meanFrames;
    _meanFrames += framesOffMean / count;
    _meanNs += (ns - _meanNs) / count;
    // Multiplying the deviation from the old mean by that from the updated one is Welford's exact
    // one-pass step.
    _framesSquares += framesOffMean * (frames - _meanFrames);
    _framesTimesNs += framesOffMean * (ns - _meanNs);
    return true;
}

std::optional<double> VerticalBlankFit::periodSeconds() const {
    if (_pairs < 2 || _framesSquares <= 0.0) {
        return std::nullopt;
    }
    // Co-deviation over frame spread gives nanoseconds per frame: frames 0, 1, 2 at 0, 16.7e6,
    // 33.4e6 ns give 0.0167 s.
    return _framesTimesNs / _framesSquares * kSecondsPerNanosecond;
}
