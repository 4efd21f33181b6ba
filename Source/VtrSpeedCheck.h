// VtrSpeedCheck: measures the refresh rate at which one display really runs, from its beam
// position. A worker thread samples the beam a few times a frame (every millisecond while no
// visible line shows), counts frames by the beam wrapping from the bottom to the top, keeps
// interval bounds on the frame period, the visible scan and the vertical blanking, and averages
// the frame period over many frames. A display whose kernel stamps its vertical blanks is
// measured from those instead, far more exactly: the worker reads the latest blank about every
// 100 ms and fits the frame period to all blanks since the mode was set. The main thread polls
// the result.
#pragma once

#include "DisplayServices.h"
#include "SpeedCheckSource.h"
#include "ZylThreadSingleFuncPtr.h"

#include <atomic>
#include <cstdint>
#include <memory>

class VtrSpeedCheck {
public:
    // One observation of the beam: the line was read at some time within [_min, _max]. The
    // measurement's own names are kept for it and for the latest sample, although a leading
    // underscore and a capital are reserved; no standard or system header uses either name.
    struct _Sample {             // NOLINT(bugprone-reserved-identifier)
        std::int64_t _min = 0;   // ticks, read just before the beam
        std::int64_t _max = 0;   // ticks, read just after it, plus the clock resolution
        std::int32_t _beam = 0;  // the beam line
        std::int64_t _frame = 0; // frame counter of the sample; 0 in a fresh sample
    };

    // Measures a display of the process's display services, which must outlive this object.
    explicit VtrSpeedCheck(DisplayServices& services);
    // Measures through source (not owned; it must outlive this object).
    explicit VtrSpeedCheck(SpeedCheckSource& source);
    // Stops the worker; an error it ended with is dropped here, so call stop() to see it.
    ~VtrSpeedCheck();
    VtrSpeedCheck(const VtrSpeedCheck&) = delete;
    VtrSpeedCheck& operator=(const VtrSpeedCheck&) = delete;
    VtrSpeedCheck(VtrSpeedCheck&&) = delete;
    VtrSpeedCheck& operator=(VtrSpeedCheck&&) = delete;

    // Measures display from now on: stops a running measurement, then start().
    void setDisplay(DisplayId display);
    // Starts the measurement afresh on a worker thread, after stopping a running one.
    void start();
    // Ends the measurement and waits for the worker, which notices within one pause (at most
    // 70 ms between beam samples, 100 ms between vertical blanks) and one sample. Throws, as a
    // ZylError, an error that ended the worker. The last result stays readable.
    void stop();

    // The measured refresh rate in Hz with the size of the mode it was measured in. True once the
    // average frame time is positive, both sizes are positive and the latest estimate spanned
    // more than 3 frames; otherwise false with every output 0. Any output may be null. Safe on
    // any thread while the worker runs: the three values always come from the same update.
    bool result(double* freq = nullptr, std::uint32_t* width = nullptr,
                std::uint32_t* height = nullptr) const;

    // Progress for diagnostics, each read on its own: whether the worker is inside its loop, the
    // number of frames the latest estimate spanned, whether the frames since the last
    // resynchronisation were observed without a gap, and whether the measurement follows the
    // kernel's vertical blanks rather than the beam.
    [[nodiscard]] bool running() const { return _running.load(std::memory_order_acquire); }
    [[nodiscard]] std::uint32_t frames() const { return _frames.load(std::memory_order_acquire); }
    [[nodiscard]] bool haveFrames() const { return _haveFrames.load(std::memory_order_acquire); }
    [[nodiscard]] bool fromVerticalBlanks() const {
        return _fromVerticalBlanks.load(std::memory_order_acquire);
    }

    // Runs the measurement of display on the calling thread instead of a worker (stopping a
    // running worker first), until stop() is called: from inside the source, or from another
    // thread, in which case stop() returns before this does. For hosts that bring their own
    // thread, and for stepping the measurement on a virtual clock.
    void measureOnCallingThread(DisplayId display);

    // The smoothed frame period after an estimate period (seconds) that spans n frames: the first
    // estimate is taken as it is, later ones are blended in with the weight 1/n, at least 1/64,
    // so that the average settles while following slow changes.
    static double smooth(double timeAvg, double period, std::uint32_t n);

private:
    // The first and last samples of the worker's frames: the one before the latest (p0, p1; p0
    // only receives the first frame of a resynchronisation), the latest (q0, q1), the last
    // sample of the frame two back (a) and the reference frame (d, c).
    struct FrameSamples {
        _Sample p0, p1, q0, q1, a, c, d;
    };

    static void run(VtrSpeedCheck* self);
    // Waits for the next frame and takes an estimate from it; false when the frames must be
    // resynchronised first.
    bool nextFrame(FrameSamples& samples);
    void prepareRun();
    // Measures from the kernel's vertical blanks until a restart or a stop is pending.
    void followVerticalBlanks();
    [[nodiscard]] std::uint32_t currentHeight();
    // A restart or a stop is pending: whatever is being observed no longer counts.
    [[nodiscard]] bool interrupted() const;

    void reset();
    _Sample takeSample();
    [[nodiscard]] std::int64_t lineTimeMax() const;
    void checkLimits();
    void tightenLimits();
    void waitNextLine(double delay);
    // Observes one whole frame; false, with the samples incomplete, when interrupted.
    bool syncToFrame(_Sample& first, _Sample& second);
    [[nodiscard]] std::int64_t frameMidTime(const _Sample& a, const _Sample& b) const;

    // Writes the values that result() reads as one update; see result().
    void publish(std::uint32_t sizeX, std::uint32_t sizeYDisplay, double timeAvg,
                 std::uint32_t frames);
    void publishTimeAvg(double timeAvg, std::uint32_t frames);

    std::unique_ptr<SpeedCheckSource> _ownSource;
    SpeedCheckSource& _source;

    // Only the worker touches the fields below that are not atomic while it runs; the main
    // thread touches them only before it starts a worker and after it joined one.
    std::int64_t _error = 0;
    DisplayId _display = 0;
    std::atomic<std::uint32_t> _sizeX{0};
    std::atomic<std::uint32_t> _sizeYDisplay{0};
    std::uint32_t _sizeYReal = 0;
    std::atomic<bool> _haveFrames{false};
    std::atomic<bool> _fromVerticalBlanks{false};
    std::atomic<bool> _stopped{true};
    std::atomic<bool> _running{false};
    std::atomic<bool> _needRestart{false};
    _Sample _GetSample_last; // NOLINT(bugprone-reserved-identifier)
    std::int64_t _frameMin = 0;
    std::int64_t _frameMax = 0;
    std::int64_t _blankMin = 0;
    std::int64_t _blankMax = 0;
    std::int64_t _loadMin = 0;
    std::int64_t _loadMax = 0;
    std::atomic<std::uint32_t> _frames{0};
    std::atomic<double> _timeAvg{0.0};
    // Odd while the worker writes _sizeX, _sizeYDisplay, _timeAvg and _frames; raised by 2 with
    // every update, so that a reader can tell a consistent set from a mixed one.
    std::atomic<std::uint64_t> _published{0};
    // Last, so that it joins before the fields the worker uses go away.
    ZylThreadSingleFuncPtr<VtrSpeedCheck> _thread{&VtrSpeedCheck::run};
};
