// The refresh measurement in real time, two ways at once on the same four displays: from the beam
// of the stored display services, which runs from the monotonic clock, and from the vertical
// blanks of the Linux display services on a fake card, stamped with ±20 µs of jitter on the same
// clock. Eight worker threads, with the error of each measured rate after 2, 5 and 10 seconds
// and the processor time each worker takes.
//
// Usage: SpeedCheckBench [runs]   (3 runs by default; the medians are printed last)
#include "FakeBlankingDisplays.h"
#include "SimulatedDisplays.h"
#include "StoredDisplayServices.h"
#include "VtrSpeedCheck.h"
#include "ZylCFArray.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct SimulatedDisplay {
    DisplayId id;
    std::int64_t width;
    std::int64_t height;
    std::int64_t totalLines;
    double refresh;
};

constexpr std::array<SimulatedDisplay, 4> kDisplays{{
    {1, 1024, 768, 806, 60.000},
    {2, 640, 480, 525, 59.940},
    {3, 1024, 768, 800, 75.000},
    {4, 1920, 1080, 1125, 143.900},
}};
constexpr std::array<int, 3> kCheckpointSeconds{2, 5, 10};
constexpr std::size_t kCheckpoints = kCheckpointSeconds.size();
constexpr auto kPollInterval = std::chrono::milliseconds(5);

// Goals of the beam: the error after 5 and after 10 seconds, and the share of one core a worker
// may take. Goals of the vertical blanks: the error after 10 seconds, how many times smaller it is
// than the beam's, and the share of one core.
constexpr double kGoalErrorAt5 = 0.005;
constexpr double kGoalErrorAt10 = 0.001;
constexpr double kGoalCpuPercent = 1.0;
constexpr double kGoalBlankErrorAt10 = 0.0002;
constexpr double kGoalBlankGain = 20.0;
constexpr double kGoalBlankCpuPercent = 0.1;

// The mode every fake card display scans out; its blanks come at the display's refresh.
constexpr std::uint32_t kPHV = DrmMode::kFlagPHSync | DrmMode::kFlagPVSync;
constexpr DrmMode kBlankMode{148500, 1920, 2008, 2052, 2200, 1080, 1084, 1089, 1125, kPHV};

std::unique_ptr<FakeBlankingDisplays> BlankingDisplays() {
    std::vector<double> rates;
    rates.reserve(kDisplays.size());
    for (const SimulatedDisplay& d : kDisplays) {
        rates.push_back(d.refresh);
    }
    auto displays = std::make_unique<FakeBlankingDisplays>(rates, kBlankMode);
    displays->Card().FollowMonotonicClock();
    return displays;
}

std::unique_ptr<StoredDisplayServices> Services() {
    ZylCFArray displays = ZylCFArray::Create();
    for (const SimulatedDisplay& d : kDisplays) {
        ZylCFDictionary entry = ZylCFDictionary::Create();
        entry.Set(ZylCFString("DisplayID"), ZylCFNumber(std::int64_t{d.id}));
        entry.Set(ZylCFString("Width"), ZylCFNumber(d.width));
        entry.Set(ZylCFString("Height"), ZylCFNumber(d.height));
        entry.Set(ZylCFString("Beam"),
                  SimulatedBeam(ZylCFNumber(d.totalLines), ZylCFNumber(d.refresh)));
        displays.Append(entry);
    }
    std::string error;
    std::unique_ptr<StoredDisplayServices> services = SimulatedServices(displays, error);
    if (!services) {
        std::fprintf(stderr, "SpeedCheckBench: %s\n", error.c_str());
        std::exit(1);
    }
    return services;
}

// The real source, which also makes the processor clock of the thread that measures through it
// known: the worker's first pause publishes it.
class WatchedSource final : public SpeedCheckDisplaySource {
public:
    using SpeedCheckDisplaySource::SpeedCheckDisplaySource;

    void pause(std::int64_t microseconds) override {
        if (!_known.load(std::memory_order_acquire)) {
            clockid_t clock{};
            if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
                _clock.store(clock, std::memory_order_relaxed);
                _known.store(true, std::memory_order_release);
            }
        }
        SpeedCheckDisplaySource::pause(microseconds);
    }

    // Seconds of processor time the worker has used, while it runs.
    [[nodiscard]] double cpuSeconds() const {
        if (!_known.load(std::memory_order_acquire)) {
            return 0.0;
        }
        timespec used{};
        if (clock_gettime(_clock.load(std::memory_order_relaxed), &used) != 0) {
            return 0.0;
        }
        return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
    }

private:
    std::atomic<bool> _known{false};
    std::atomic<clockid_t> _clock{};
};

struct Figures {
    std::array<double, kCheckpoints> error{}; // Hz, measured minus true; NaN without a result
    double cpuPercent = 0.0;                  // of one core, over the whole run
    int newReferences = 0;                    // resynchronisations seen after the first estimate
};

// The two measurements of display i: from the beam, and from the vertical blanks.
enum Path : std::size_t { kBeam, kBlanks, kPaths };
using RunFigures = std::array<std::array<Figures, kPaths>, kDisplays.size()>;

RunFigures Run(StoredDisplayServices& beamServices, DisplayServices& blankServices) {
    std::array<std::array<std::unique_ptr<WatchedSource>, kPaths>, kDisplays.size()> sources;
    std::array<std::array<std::unique_ptr<VtrSpeedCheck>, kPaths>, kDisplays.size()> checks;
    for (std::size_t i = 0; i < kDisplays.size(); ++i) {
        sources[i][kBeam] = std::make_unique<WatchedSource>(beamServices);
        sources[i][kBlanks] = std::make_unique<WatchedSource>(blankServices);
        for (std::size_t path = 0; path < kPaths; ++path) {
            checks[i][path] = std::make_unique<VtrSpeedCheck>(*sources[i][path]);
        }
    }
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < kDisplays.size(); ++i) {
        // The fake card numbers its displays from 1 in the order of kDisplays.
        checks[i][kBeam]->setDisplay(kDisplays[i].id);
        checks[i][kBlanks]->setDisplay(static_cast<DisplayId>(i + 1));
    }
    RunFigures figures;
    std::array<std::array<std::uint32_t, kPaths>, kDisplays.size()> lastFrames{};
    for (std::size_t c = 0; c < kCheckpoints; ++c) {
        const Clock::time_point checkpoint = start + std::chrono::seconds(kCheckpointSeconds[c]);
        while (Clock::now() < checkpoint) {
            std::this_thread::sleep_for(kPollInterval);
            for (std::size_t i = 0; i < kDisplays.size(); ++i) {
                for (std::size_t path = 0; path < kPaths; ++path) {
                    // The span of the estimate only shrinks when counting starts from a new
                    // reference frame: after a gap in the sampling, or after a restart.
                    const std::uint32_t frames = checks[i][path]->frames();
                    figures[i][path].newReferences += frames < lastFrames[i][path] ? 1 : 0;
                    lastFrames[i][path] = frames;
                }
            }
        }
        for (std::size_t i = 0; i < kDisplays.size(); ++i) {
            for (std::size_t path = 0; path < kPaths; ++path) {
                double freq = 0.0;
                figures[i][path].error[c] =
                    checks[i][path]->result(&freq) ? freq - kDisplays[i].refresh : std::nan("");
            }
        }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::size_t i = 0; i < kDisplays.size(); ++i) {
        for (std::size_t path = 0; path < kPaths; ++path) {
            figures[i][path].cpuPercent = sources[i][path]->cpuSeconds() / elapsed * 100.0;
            checks[i][path]->stop();
        }
    }
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void PrintHeader() {
    std::printf("%-7s %10s %12s %12s %12s %10s %8s\n", "path", "true Hz", "error 2 s", "error 5 s",
                "error 10 s", "CPU %core", "resyncs");
}

void PrintRow(const char* path, double refresh, const std::array<double, kCheckpoints>& error,
              double cpuPercent, double newReferences) {
    std::printf("%-7s %10.3f %+12.7f %+12.7f %+12.7f %10.4f %8.0f\n", path, refresh, error[0],
                error[1], error[2], cpuPercent, newReferences);
}

constexpr std::array<const char*, kPaths> kPathNames{"beam", "vblank"};

// The median over the runs of one measurement: of the error's size at each checkpoint (a run
// without a result counts as an endless error), of the processor share and of the
// resynchronisations.
Figures Medians(const std::vector<RunFigures>& all, std::size_t display, std::size_t path) {
    Figures median;
    for (std::size_t c = 0; c < kCheckpoints; ++c) {
        std::vector<double> sizes;
        for (const RunFigures& figures : all) {
            const double e = figures[display][path].error[c];
            sizes.push_back(std::isnan(e) ? std::numeric_limits<double>::infinity() : std::abs(e));
        }
        median.error[c] = Median(sizes);
    }
    std::vector<double> cpu;
    std::vector<double> newReferences;
    for (const RunFigures& figures : all) {
        cpu.push_back(figures[display][path].cpuPercent);
        newReferences.push_back(figures[display][path].newReferences);
    }
    median.cpuPercent = Median(cpu);
    median.newReferences = static_cast<int>(Median(newReferences));
    return median;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("SpeedCheckBench: %zu displays measured at once from the beam and from vertical "
                "blanks (±%llu µs jitter), %d run(s), %u hardware threads\n",
                kDisplays.size(),
                static_cast<unsigned long long>(FakeDrmCard::kTimestampJitterNs / 1000), runs,
                std::thread::hardware_concurrency());
    const auto beamServices = Services();
    const auto blankingDisplays = BlankingDisplays();
    std::vector<RunFigures> all;
    all.reserve(static_cast<std::size_t>(runs));
    for (int run = 0; run < runs; ++run) {
        all.push_back(Run(*beamServices, blankingDisplays->Services()));
        std::printf("\nrun %d\n", run + 1);
        PrintHeader();
        for (std::size_t i = 0; i < kDisplays.size(); ++i) {
            for (std::size_t path = 0; path < kPaths; ++path) {
                const Figures& figures = all.back()[i][path];
                PrintRow(kPathNames[path], kDisplays[i].refresh, figures.error, figures.cpuPercent,
                         figures.newReferences);
            }
        }
    }

    std::printf("\nmedian of %d run(s); the error's median is taken of its size\n", runs);
    PrintHeader();
    bool beamMet = true;
    bool blanksMet = true;
    double smallestGain = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < kDisplays.size(); ++i) {
        const Figures beam = Medians(all, i, kBeam);
        const Figures blanks = Medians(all, i, kBlanks);
        PrintRow(kPathNames[kBeam], kDisplays[i].refresh, beam.error, beam.cpuPercent,
                 beam.newReferences);
        PrintRow(kPathNames[kBlanks], kDisplays[i].refresh, blanks.error, blanks.cpuPercent,
                 blanks.newReferences);
        const double gain = beam.error[2] / blanks.error[2];
        smallestGain = std::min(smallestGain, gain);
        beamMet = beamMet && beam.error[1] < kGoalErrorAt5 && beam.error[2] < kGoalErrorAt10 &&
                  beam.cpuPercent < kGoalCpuPercent;
        blanksMet = blanksMet && blanks.error[2] <= kGoalBlankErrorAt10 && gain >= kGoalBlankGain &&
                    blanks.cpuPercent < kGoalBlankCpuPercent;
    }
    std::printf("\nbeam goals (error < %.3f Hz after 5 s, < %.3f Hz after 10 s, CPU < %.0f %% of a "
                "core per display): %s\n",
                kGoalErrorAt5, kGoalErrorAt10, kGoalCpuPercent, beamMet ? "met" : "NOT met");
    std::printf(
        "vblank goals (error <= %.4f Hz after 10 s, at least %.0fx smaller than the beam's, "
        "CPU < %.1f %% of a core per display): %s; smallest gain %.0fx\n",
        kGoalBlankErrorAt10, kGoalBlankGain, kGoalBlankCpuPercent, blanksMet ? "met" : "NOT met",
        smallestGain);
    return 0;
}
