// The refresh measurement in real time against the stored display services, whose beam runs from
// the monotonic clock: four displays measured at once, each by its own worker thread, with the
// error of the measured rate after 2, 5 and 10 seconds and the processor time each worker takes.
//
// Usage: SpeedCheckBench [runs]   (3 runs by default; the medians are printed last)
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

// Goals: the error after 5 and after 10 seconds, and the share of one core a worker may take.
constexpr double kGoalErrorAt5 = 0.005;
constexpr double kGoalErrorAt10 = 0.001;
constexpr double kGoalCpuPercent = 1.0;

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

using RunFigures = std::array<Figures, kDisplays.size()>;

RunFigures Run(StoredDisplayServices& services) {
    std::vector<std::unique_ptr<WatchedSource>> sources;
    std::vector<std::unique_ptr<VtrSpeedCheck>> checks;
    for (std::size_t i = 0; i < kDisplays.size(); ++i) {
        sources.push_back(std::make_unique<WatchedSource>(services));
        checks.push_back(std::make_unique<VtrSpeedCheck>(*sources.back()));
    }
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < kDisplays.size(); ++i) {
        checks[i]->setDisplay(kDisplays[i].id);
    }
    RunFigures figures;
    std::array<std::uint32_t, kDisplays.size()> lastFrames{};
    for (std::size_t c = 0; c < kCheckpoints; ++c) {
        const Clock::time_point checkpoint = start + std::chrono::seconds(kCheckpointSeconds[c]);
        while (Clock::now() < checkpoint) {
            std::this_thread::sleep_for(kPollInterval);
            for (std::size_t i = 0; i < kDisplays.size(); ++i) {
                // The span of the estimate only shrinks when counting starts from a new
                // reference frame: after a gap in the sampling, or after a restart.
                const std::uint32_t frames = checks[i]->frames();
                figures[i].newReferences += frames < lastFrames[i] ? 1 : 0;
                lastFrames[i] = frames;
            }
        }
        for (std::size_t i = 0; i < kDisplays.size(); ++i) {
            double freq = 0.0;
            figures[i].error[c] =
                checks[i]->result(&freq) ? freq - kDisplays[i].refresh : std::nan("");
        }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::size_t i = 0; i < kDisplays.size(); ++i) {
        figures[i].cpuPercent = sources[i]->cpuSeconds() / elapsed * 100.0;
        checks[i]->stop();
    }
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void PrintHeader() {
    std::printf("%10s %12s %12s %12s %10s %8s\n", "true Hz", "error 2 s", "error 5 s", "error 10 s",
                "CPU %core", "resyncs");
}

void PrintRow(double refresh, const std::array<double, kCheckpoints>& error, double cpuPercent,
              double newReferences) {
    std::printf("%10.3f %+12.6f %+12.6f %+12.6f %10.3f %8.0f\n", refresh, error[0], error[1],
                error[2], cpuPercent, newReferences);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("SpeedCheckBench: %zu displays measured at once, %d run(s), %u hardware threads\n",
                kDisplays.size(), runs, std::thread::hardware_concurrency());
    const auto services = Services();
    std::vector<RunFigures> all;
    all.reserve(static_cast<std::size_t>(runs));
    for (int run = 0; run < runs; ++run) {
        all.push_back(Run(*services));
        std::printf("\nrun %d\n", run + 1);
        PrintHeader();
        for (std::size_t i = 0; i < kDisplays.size(); ++i) {
            const Figures& figures = all.back()[i];
            PrintRow(kDisplays[i].refresh, figures.error, figures.cpuPercent,
                     figures.newReferences);
        }
    }

    std::printf("\nmedian of %d run(s); the error's median is taken of its size\n", runs);
    PrintHeader();
    bool met = true;
    for (std::size_t i = 0; i < kDisplays.size(); ++i) {
        std::array<double, kCheckpoints> error{};
        for (std::size_t c = 0; c < kCheckpoints; ++c) {
            std::vector<double> sizes;
            sizes.reserve(all.size());
            for (const RunFigures& figures : all) {
                // A run without a result counts as an endless error.
                const double e = figures[i].error[c];
                sizes.push_back(std::isnan(e) ? std::numeric_limits<double>::infinity()
                                              : std::abs(e));
            }
            error[c] = Median(sizes);
        }
        std::vector<double> cpu;
        std::vector<double> newReferences;
        cpu.reserve(all.size());
        newReferences.reserve(all.size());
        for (const RunFigures& figures : all) {
            cpu.push_back(figures[i].cpuPercent);
            newReferences.push_back(figures[i].newReferences);
        }
        const double cpuPercent = Median(cpu);
        PrintRow(kDisplays[i].refresh, error, cpuPercent, Median(newReferences));
        met = met && error[1] < kGoalErrorAt5 && error[2] < kGoalErrorAt10 &&
              cpuPercent < kGoalCpuPercent;
    }
    std::printf("\ngoals (error < %.3f Hz after 5 s, < %.3f Hz after 10 s, CPU < %.0f %% of a core "
                "per display): %s\n",
                kGoalErrorAt5, kGoalErrorAt10, kGoalCpuPercent, met ? "met" : "NOT met");
    return 0;
}
