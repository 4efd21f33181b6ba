#include "VtrSpeedCheck.h"

#include "VerticalBlankFit.h"
#include "ZylError.h"
#include "ZylUpTime.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <thread>

namespace {

// What a frame may be at all before anything was observed: its visible lines take 2.5 ms to a
// third of a second and its vertical blanking at least 100 ns and at most half the longest visible
// scan, so a frame lasts between 2.5 ms and half a second.
constexpr double kLoadMinSeconds = 0.0025;
constexpr double kLoadMaxSeconds = 0.3333;
constexpr double kBlankMinSeconds = 0.0000001;

// The first pause of a wait sleeps through most of the part of the frame that cannot hold the
// next line change; every later pause is one millisecond, which keeps successive samples about a
// millisecond apart at little processor time.
constexpr double kFirstPauseMinSeconds = 0.0005;
constexpr double kFirstPauseMaxSeconds = 0.07;
constexpr double kFirstPauseShareOfLoad = 0.2;
constexpr std::int64_t kPauseMicroseconds = 1000;
constexpr double kMicrosecondsPerSecond = 1e6;

// The latest vertical blank is read this often: a few per second keep the fit current, and the
// frames in between cost nothing.
constexpr std::int64_t kVerticalBlankPauseMicroseconds = 100'000;

// An estimate is taken once the latest frame lies more than 4 frames after the reference frame,
// and shown once it spans more than 3 frames.
constexpr std::int64_t kMinEstimateFrames = 4;
constexpr std::uint32_t kMinResultFrames = 3;
// The smoothing weight of an estimate is 1/n, but never below 1/64.
constexpr double kMinSmoothingWeight = 1.0 / 64.0;

std::int64_t Ticks(double seconds) {
    return static_cast<std::int64_t>(ZylSecondsToTicks(seconds));
}

double Seconds(std::int64_t ticks) {
    return ZylTicksToSeconds(static_cast<std::uint64_t>(ticks));
}

} // namespace

VtrSpeedCheck::VtrSpeedCheck(DisplayServices& services)
    : _ownSource(std::make_unique<SpeedCheckDisplaySource>(services)), _source(*_ownSource),
      _error(_source.clockResolution()) {
    reset();
}

VtrSpeedCheck::VtrSpeedCheck(SpeedCheckSource& source)
    : _source(source), _error(_source.clockResolution()) {
    reset();
}

VtrSpeedCheck::~VtrSpeedCheck() {
    // A worker left running would outlive the fields it works on.
    try {
        stop();
    } catch (const std::exception& e) {
        ZylError::Ignore(e);
    }
}

void VtrSpeedCheck::setDisplay(DisplayId display) {
    // The worker reads _display throughout, so it changes only while no worker runs.
    stop();
    _display = display;
    start();
}

void VtrSpeedCheck::start() {
    // Resetting or clearing _stopped under a running worker would leave two writers, or a worker
    // that never ends and a start that waits for it forever.
    stop();
    prepareRun();
    _thread.Start(this);
}

void VtrSpeedCheck::stop() {
    _stopped.store(true, std::memory_order_release);
    _needRestart.store(true, std::memory_order_release);
    _thread.Join();
}

void VtrSpeedCheck::measureOnCallingThread(DisplayId display) {
    stop();
    _display = display;
    prepareRun();
    run(this);
}

bool VtrSpeedCheck::result(double* freq, std::uint32_t* width, std::uint32_t* height) const {
    double timeAvg = 0.0;
    std::uint32_t sizeX = 0;
    std::uint32_t sizeY = 0;
    std::uint32_t frames = 0;
    for (;;) {
        const std::uint64_t before = _published.load(std::memory_order_acquire);
        timeAvg = _timeAvg.load(std::memory_order_acquire);
        sizeX = _sizeX.load(std::memory_order_acquire);
        sizeY = _sizeYDisplay.load(std::memory_order_acquire);
        frames = _frames.load(std::memory_order_acquire);
        // Seeing any value of an update makes this read see that update's odd mark at least, so
        // an unchanged even mark proves that all four values belong to one update.
        const std::uint64_t after = _published.load(std::memory_order_relaxed);
        if (before == after && before % 2 == 0) {
            break;
        }
        std::this_thread::yield();
    }
    const bool measured = timeAvg > 0.0 && sizeX >= 1 && sizeY >= 1 && frames > kMinResultFrames;
    if (freq != nullptr) {
        *freq = measured ? 1.0 / timeAvg : 0.0;
    }
    if (width != nullptr) {
        *width = measured ? sizeX : 0;
    }
    if (height != nullptr) {
        *height = measured ? sizeY : 0;
    }
    return measured;
}

double VtrSpeedCheck::smooth(double timeAvg, double period, std::uint32_t n) {
    if (timeAvg <= 0.0) {
        return period;
    }
    const double weight = std::max(1.0 / n, kMinSmoothingWeight);
    return timeAvg * (1.0 - weight) + period * weight;
}

void VtrSpeedCheck::prepareRun() {
    reset();
    _stopped.store(false, std::memory_order_release);
}

void VtrSpeedCheck::publish(std::uint32_t sizeX, std::uint32_t sizeYDisplay, double timeAvg,
                            std::uint32_t frames) {
    // One writer at a time: the worker, or the main thread while no worker runs.
    const std::uint64_t mark = _published.load(std::memory_order_relaxed);
    _published.store(mark + 1, std::memory_order_relaxed);
    // Each release store carries the odd mark along to a reader that sees its value.
    _sizeX.store(sizeX, std::memory_order_release);
    _sizeYDisplay.store(sizeYDisplay, std::memory_order_release);
    _timeAvg.store(timeAvg, std::memory_order_release);
    _frames.store(frames, std::memory_order_release);
    _published.store(mark + 2, std::memory_order_release);
}

void VtrSpeedCheck::publishTimeAvg(double timeAvg, std::uint32_t frames) {
    publish(_sizeX.load(std::memory_order_relaxed), _sizeYDisplay.load(std::memory_order_relaxed),
            timeAvg, frames);
}

std::uint32_t VtrSpeedCheck::currentHeight() {
    // Display 0 names no display; the services are not asked about it.
    return _display == 0 ? 0 : _source.pixelsHigh(_display);
}

bool VtrSpeedCheck::interrupted() const {
    return _needRestart.load(std::memory_order_acquire) || _stopped.load(std::memory_order_acquire);
}

void VtrSpeedCheck::reset() {
    _loadMin = Ticks(kLoadMinSeconds);
    _loadMax = Ticks(kLoadMaxSeconds);
    _blankMin = Ticks(kBlankMinSeconds);
    _frameMin = _blankMin + _loadMin;
    _blankMax = _loadMax / 2;
    _frameMax = _loadMax + _blankMax;

    const std::uint32_t sizeY = currentHeight();
    const std::uint32_t sizeX = _display == 0 ? 0 : _source.pixelsWide(_display);
    _sizeYReal = sizeY;
    publish(sizeX, sizeY, 0.0, 0);

    tightenLimits();
    _haveFrames.store(false, std::memory_order_release);
    _needRestart.store(true, std::memory_order_release);
}

VtrSpeedCheck::_Sample VtrSpeedCheck::takeSample() {
    _Sample sample;
    sample._min = _source.now();
    sample._beam = _source.beamPosition(_display);
    sample._max = _source.now() + _error;
    return sample;
}

std::int64_t VtrSpeedCheck::lineTimeMax() const {
    // A display of fewer than two lines never yields a sample that counts, so any margin serves;
    // dividing by one keeps it defined.
    const std::int64_t lineSteps = std::max<std::int64_t>(std::int64_t{_sizeYReal} - 1, 1);
    const std::int64_t lineTime = std::min(_frameMax, _loadMax) / lineSteps;
    return lineTime + (lineTime >> 1) + _error;
}

void VtrSpeedCheck::checkLimits() {
    // Bounds that contradict each other come from a changed mode or from samples that were
    // delayed beyond their brackets: start over from what any display may do.
    if (_frameMin > _frameMax || _loadMin > _loadMax || _blankMin > _blankMax) {
        reset();
    }
}

void VtrSpeedCheck::tightenLimits() {
    checkLimits();
    const std::int64_t margin = lineTimeMax();
    checkLimits();
    _frameMin = std::max(_frameMin, _blankMin + _loadMin);
    _frameMax = std::min(_frameMax, _blankMax + _loadMax);
    _loadMin = std::max(_loadMin, _frameMin - _blankMax - margin);
    _loadMax = std::min(_loadMax, _frameMax + margin - _blankMin);
    _blankMin = std::max(_blankMin, _frameMin - _loadMax - margin);
    _blankMax = std::min(_blankMax, _frameMax + margin - _loadMin);
    checkLimits();
}

void VtrSpeedCheck::waitNextLine(double delay) {
    _Sample& last = _GetSample_last;
    auto pause = static_cast<std::int64_t>(
        std::clamp(delay, kFirstPauseMinSeconds, kFirstPauseMaxSeconds) * kMicrosecondsPerSecond);
    while (!_stopped.load(std::memory_order_acquire)) {
        _source.pause(pause);
        pause = kPauseMicroseconds;
        _Sample sample = takeSample();
        if (sample._beam < 1 || std::int64_t{sample._beam} >= std::int64_t{_sizeYReal} ||
            sample._beam == last._beam) {
            // No new visible line. A changed mode shows here first, as lines outside the height.
            if (currentHeight() != _sizeYDisplay.load(std::memory_order_relaxed)) {
                reset();
            }
            continue;
        }
        sample._frame = last._frame;
        if (last._frame == 0 || last._beam == 0) {
            // Nothing to compare with yet.
            sample._frame += 1;
            last = sample;
            _haveFrames.store(false, std::memory_order_release);
            continue;
        }
        if (sample._beam < last._beam) {
            // The beam went back to the top: a new frame began, and the blanking it passed took
            // no longer than the time between the two samples.
            sample._frame = last._frame + 1;
            _blankMax = std::min(_blankMax, sample._max - last._min + lineTimeMax());
        }
        if (sample._max - last._min > _frameMin) {
            // A whole frame may have gone by unseen: its boundary would be missed.
            _haveFrames.store(false, std::memory_order_release);
        }
        last = sample;
        break;
    }
    tightenLimits();
}

bool VtrSpeedCheck::syncToFrame(_Sample& first, _Sample& second) {
    const _Sample& last = _GetSample_last;
    bool seen = false;
    first = last;
    // The earliest sample from which every step to the latest was too short to pass a whole
    // blanking: the frame's first sample, unless a gap in the sampling came after it. A frame
    // boundary may hide in such a gap, so the visible scan is only known to have lasted from
    // there on.
    _Sample unbroken = first;
    for (;;) {
        second = last;
        checkLimits();
        // Also leave on a stop: the wait returns at once then, and no boundary would ever come.
        if (interrupted()) {
            return false;
        }
        waitNextLine(Seconds(_loadMin) * kFirstPauseShareOfLoad);
        // A reset during the wait leaves samples of the old mode and bounds of none.
        if (interrupted()) {
            return false;
        }
        if (last._frame != second._frame) {
            if (seen) {
                return true;
            }
            first = last;
            unbroken = last;
            continue;
        }
        if (last._max - second._min <= _loadMin) {
            // Both samples lie in one frame close enough together that no blanking fits between
            // them: the visible scan lasts at least from the unbroken start to this one.
            _loadMin = std::max(_loadMin, last._min - unbroken._max - lineTimeMax());
        } else {
            unbroken = last;
        }
        seen = true;
    }
}

std::int64_t VtrSpeedCheck::frameMidTime(const _Sample& a, const _Sample& b) const {
    // The mean of the four clock readings, taken relative to the first so that the sum of four
    // readings since system start cannot overflow; equal to the plain mean for positive times.
    const std::int64_t meanTime =
        a._min + ((a._max - a._min) + (b._min - a._min) + (b._max - a._min)) / 4;
    // Lines from the mean beam of the two samples to the middle line, signed: the mean beam lies
    // below the middle as often as above it.
    const std::int64_t linesToMiddle =
        std::int64_t{_sizeYReal / 2} - (std::int64_t{a._beam} + std::int64_t{b._beam}) / 2;
    // Accepted samples lie on lines 1 to _sizeYReal - 1, so _sizeYReal is at least 2 here.
    const std::int64_t lineTime = (_loadMin + _loadMax) / (2 * std::int64_t{_sizeYReal});
    return meanTime + linesToMiddle * lineTime;
}

bool VtrSpeedCheck::nextFrame(FrameSamples& samples) {
    const std::int64_t margin = lineTimeMax();
    samples.a = samples.p1;
    samples.p1 = samples.q1;
    if (!syncToFrame(samples.q0, samples.q1)) {
        return true;
    }
    // Two frame boundaries lie between a and q0: a frame, and its visible scan, took no longer.
    const std::int64_t span = samples.q0._max - samples.a._min;
    _frameMax = std::min(_frameMax, span + margin - _blankMin);
    _loadMax = std::min(_loadMax, span + margin - 2 * _blankMin);
    checkLimits();
    if (interrupted()) {
        return true;
    }
    if (!_haveFrames.load(std::memory_order_relaxed)) {
        return false;
    }
    const std::int64_t n = samples.q0._frame - samples.d._frame;
    if (n <= kMinEstimateFrames) {
        return true;
    }
    const std::int64_t t0 = frameMidTime(samples.d, samples.c);
    const std::int64_t t1 = frameMidTime(samples.q0, samples.q1);
    if (t1 <= t0) {
        return true;
    }
    const auto frames = static_cast<std::uint32_t>(n);
    const double period = Seconds(t1 - t0) / static_cast<double>(n);
    publishTimeAvg(smooth(_timeAvg.load(std::memory_order_relaxed), period, frames), frames);
    return true;
}

void VtrSpeedCheck::followVerticalBlanks() {
    VerticalBlankFit fit;
    while (!interrupted()) {
        if (currentHeight() != _sizeYDisplay.load(std::memory_order_relaxed)) {
            reset(); // a new mode: its blanks start a new fit
            return;
        }
        // A display that is off for a while has no blank to give; the fit waits for the next.
        if (const std::optional<VerticalBlank> blank = _source.latestVerticalBlank(_display)) {
            if (!fit.add(*blank)) {
                _needRestart.store(true, std::memory_order_release);
                return;
            }
        }
        const std::optional<double> period = fit.periodSeconds();
        if (period && fit.frames() > static_cast<std::uint64_t>(kMinEstimateFrames) &&
            *period > 0.0) {
            const auto frames = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(fit.frames(), std::numeric_limits<std::uint32_t>::max()));
            publishTimeAvg(*period, frames);
        }
        _source.pause(kVerticalBlankPauseMicroseconds);
    }
}

void VtrSpeedCheck::run(VtrSpeedCheck* self) {
    // Cleared on every way out, an error included.
    struct Running {
        std::atomic<bool>& _flag;
        explicit Running(std::atomic<bool>& flag) : _flag(flag) {
            _flag.store(true, std::memory_order_release);
        }
        ~Running() { _flag.store(false, std::memory_order_release); }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        Running(Running&&) = delete;
        Running& operator=(Running&&) = delete;
    } running(self->_running);

    enum class Step { Restart, Resynchronise, Measure, VerticalBlanks };
    Step step = Step::Restart;
    FrameSamples samples;
    self->reset();
    while (!self->_stopped.load(std::memory_order_acquire)) {
        if (self->_needRestart.load(std::memory_order_acquire)) {
            step = Step::Restart;
        }
        switch (step) {
        case Step::Restart:
            self->_needRestart.store(false, std::memory_order_release);
            self->publishTimeAvg(0.0, self->_frames.load(std::memory_order_relaxed));
            samples = FrameSamples{};
            step = self->_source.latestVerticalBlank(self->_display) ? Step::VerticalBlanks
                                                                     : Step::Resynchronise;
            self->_fromVerticalBlanks.store(step == Step::VerticalBlanks,
                                            std::memory_order_release);
            break;
        case Step::VerticalBlanks:
            self->followVerticalBlanks();
            break;
        case Step::Resynchronise:
            // The average survives a resynchronisation; only the reference frame is new.
            self->_haveFrames.store(true, std::memory_order_release);
            if (self->syncToFrame(samples.p0, samples.p1) &&
                self->syncToFrame(samples.q0, samples.q1)) {
                samples.d = samples.q0;
                samples.c = samples.q1;
                step = Step::Measure;
            }
            break;
        case Step::Measure:
            step = self->nextFrame(samples) ? Step::Measure : Step::Resynchronise;
            break;
        }
    }
}
