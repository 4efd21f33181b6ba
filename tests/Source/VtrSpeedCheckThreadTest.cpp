// The refresh measurement on its own worker thread in real time, against the stored display
// services, whose beam runs from the monotonic clock, and against the Linux display services on a
// fake card whose vertical blanks do: the result appears near the true rate, the main thread may
// poll it and change the mode at any moment, and starting, stopping and destroying never race
// with the worker.
#include "FakeBlankingDisplays.h"
#include "SimulatedDisplays.h"
#include "StoredDisplayServices.h"
#include "VtrSpeedCheck.h"
#include "ZylCFArray.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylError.h"
#include "ZylUpTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Generous for a loaded machine: a result within half a hertz after 2.5 s.
constexpr auto kSettle = 2500ms;
constexpr double kTolerance = 0.5;

struct StoredDisplay {
    DisplayId id;
    std::int64_t width;
    std::int64_t height;
    std::int64_t totalLines;
    double refresh;
};

constexpr StoredDisplay kXga60{1, 1024, 768, 806, 60.0};
constexpr StoredDisplay kSxga75{2, 1280, 1024, 1066, 75.0};

ZylCFDictionary DisplayEntry(const StoredDisplay& d) {
    ZylCFDictionary mode = ZylCFDictionary::Create();
    mode.Set(ZylCFString("RefreshRate"), ZylCFNumber(d.refresh));
    ZylCFDictionary entry = ZylCFDictionary::Create();
    entry.Set(ZylCFString("DisplayID"), ZylCFNumber(std::int64_t{d.id}));
    entry.Set(ZylCFString("Width"), ZylCFNumber(d.width));
    entry.Set(ZylCFString("Height"), ZylCFNumber(d.height));
    entry.Set(ZylCFString("Depth"), ZylCFNumber(std::int64_t{32}));
    entry.Set(ZylCFString("Mode"), mode);
    entry.Set(ZylCFString("Beam"),
              SimulatedBeam(ZylCFNumber(d.totalLines), ZylCFNumber(d.refresh)));
    return entry;
}

std::unique_ptr<StoredDisplayServices> TwoDisplays() {
    ZylCFArray displays = ZylCFArray::Create();
    displays.Append(DisplayEntry(kXga60));
    displays.Append(DisplayEntry(kSxga75));
    std::string error;
    std::unique_ptr<StoredDisplayServices> services = SimulatedServices(displays, error);
    EXPECT_TRUE(services) << error;
    return services;
}

// Whether a result is one the measurement may show: none with every output 0, or the size of
// one of the displays with a rate near that display's.
bool Plausible(bool measured, double freq, std::uint32_t width, std::uint32_t height) {
    if (!measured) {
        return freq == 0.0 && width == 0 && height == 0;
    }
    for (const StoredDisplay& d : {kXga60, kSxga75}) {
        if (width == d.width && height == d.height) {
            // Early estimates are rough; a rate of the other display would be 15 Hz off.
            return std::abs(freq - d.refresh) < 2.0;
        }
    }
    return false;
}

void ExpectNear(const VtrSpeedCheck& check, const StoredDisplay& d) {
    double freq = 0.0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    EXPECT_TRUE(check.result(&freq, &width, &height));
    EXPECT_NEAR(freq, d.refresh, kTolerance);
    EXPECT_EQ(width, d.width);
    EXPECT_EQ(height, d.height);
}

TEST(VtrSpeedCheckThread, MeasuresEachAssignedDisplayWhileAnotherThreadPolls) {
    const auto services = TwoDisplays();
    ASSERT_TRUE(services);
    VtrSpeedCheck check(*services);

    std::atomic<bool> polling{true};
    std::atomic<long> reads{0};
    std::atomic<long> implausible{0};
    std::thread poller([&] {
        while (polling.load()) {
            double freq = -1.0;
            std::uint32_t width = 1;
            std::uint32_t height = 1;
            const bool measured = check.result(&freq, &width, &height);
            if (!Plausible(measured, freq, width, height)) {
                implausible.fetch_add(1);
            }
            reads.fetch_add(1);
            // Often enough to meet the worker in every state, without taking a core from it.
            std::this_thread::sleep_for(20us);
        }
    });

    check.setDisplay(kXga60.id);
    std::this_thread::sleep_for(kSettle);
    ExpectNear(check, kXga60);
    EXPECT_TRUE(check.running());

    // Assigning another display stops the running worker first.
    check.setDisplay(kSxga75.id);
    std::this_thread::sleep_for(kSettle);
    ExpectNear(check, kSxga75);

    check.stop();
    EXPECT_FALSE(check.running());
    // The last result stays readable.
    ExpectNear(check, kSxga75);

    polling.store(false);
    poller.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(implausible.load(), 0);
}

TEST(VtrSpeedCheckThread, MeasuresVerticalBlanksWhileTheModeChangesAndAnotherThreadPolls) {
    constexpr std::uint32_t kPHV = DrmMode::kFlagPHSync | DrmMode::kFlagPVSync;
    const DrmMode fhd{148500, 1920, 2008, 2052, 2200, 1080, 1084, 1089, 1125, kPHV};
    const DrmMode hd{74250, 1280, 1390, 1430, 1650, 720, 725, 730, 750, kPHV};
    FakeBlankingDisplays displays({59.94}, fhd);
    displays.Card().FollowMonotonicClock();
    VtrSpeedCheck check(displays.Services());

    std::atomic<bool> polling{true};
    std::atomic<long> implausible{0};
    std::thread poller([&] {
        while (polling.load()) {
            double freq = -1.0;
            std::uint32_t width = 1;
            std::uint32_t height = 1;
            const bool measured = check.result(&freq, &width, &height);
            const bool plausible =
                measured ? (width == 1920 && height == 1080 && std::abs(freq - 59.94) < 0.01) ||
                               (width == 1280 && height == 720 && std::abs(freq - 50.0) < 0.01)
                         : freq == 0.0 && width == 0 && height == 0;
            implausible.fetch_add(plausible ? 0 : 1);
            std::this_thread::sleep_for(20us);
        }
    });

    check.setDisplay(1);
    std::this_thread::sleep_for(1s);
    double freq = 0.0;
    EXPECT_TRUE(check.result(&freq));
    EXPECT_NEAR(freq, 59.94, 0.01);

    // A new mode set under the running worker.
    displays.Card().SetCrtc(FakeBlankingDisplays::CrtcOf(1), hd);
    displays.Card().SetTrueRate(FakeBlankingDisplays::CrtcOf(1), 50.0);
    std::this_thread::sleep_for(1s);
    std::uint32_t height = 0;
    EXPECT_TRUE(check.result(&freq, nullptr, &height));
    EXPECT_NEAR(freq, 50.0, 0.01);
    EXPECT_EQ(height, 720U);

    check.stop();
    polling.store(false);
    poller.join();
    EXPECT_EQ(implausible.load(), 0);
}

TEST(VtrSpeedCheckThread, StopAtAnyMomentAfterStartEndsTheWorker) {
    const auto services = TwoDisplays();
    ASSERT_TRUE(services);
    VtrSpeedCheck check(*services);
    for (int round = 0; round < 40; ++round) {
        check.setDisplay(round % 2 == 0 ? kXga60.id : kSxga75.id);
        std::this_thread::sleep_for(std::chrono::microseconds(round * 250));
        check.stop();
        EXPECT_FALSE(check.running()) << round;
    }
    check.start();
    // Restarting a running measurement is the same as stopping and starting it.
    check.start();
    check.stop();
    EXPECT_FALSE(check.running());
}

TEST(VtrSpeedCheckThread, DestructionStopsARunningWorker) {
    const auto services = TwoDisplays();
    ASSERT_TRUE(services);
    for (const auto wait : {0ms, 5ms, 100ms}) {
        VtrSpeedCheck check(*services);
        check.setDisplay(kXga60.id);
        std::this_thread::sleep_for(wait);
        // Leaving the scope must end the worker before the object goes away.
    }
}

// A source whose beam cannot be read: the worker ends with the error.
class FailingSource final : public SpeedCheckSource {
public:
    std::int64_t now() override { return static_cast<std::int64_t>(ZylUpTime()); }
    std::int64_t clockResolution() override { return 1; }
    void pause(std::int64_t microseconds) override {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
    std::int32_t beamPosition(DisplayId /*display*/) override {
        _failed.store(true);
        throw std::runtime_error("beam lost");
    }
    std::uint32_t pixelsWide(DisplayId /*display*/) override { return 1024; }
    std::uint32_t pixelsHigh(DisplayId /*display*/) override { return 768; }

    [[nodiscard]] bool failed() const { return _failed.load(); }

private:
    std::atomic<bool> _failed{false};
};

TEST(VtrSpeedCheckThread, ErrorOnTheWorkerIsRaisedByStop) {
    FailingSource source;
    VtrSpeedCheck check(source);
    check.setDisplay(kXga60.id);
    // A stop before the first sample would end the worker before it fails.
    while (!source.failed()) {
        std::this_thread::sleep_for(1ms);
    }
    std::string message;
    try {
        check.stop();
    } catch (const ZylError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "beam lost");
    EXPECT_NO_THROW(check.stop());
}

} // namespace
