// Test pattern painting: the median time to paint one frame of each pattern into a QImage at
// 1920 x 1080 and 3840 x 2160, against the floor of one plain fill of the same image. The animated
// patterns repaint every tick on every screen, so they should stay close to the floor; the static
// ones are painted once per change and only need to stay well below a screen refresh or three.

#include "TestPattern.h"
#include "VtrQtCanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int kRuns = 31;
// The goals the figures are read against.
constexpr double kAnimatedGoalRatio = 1.5;
constexpr double kStaticGoalMs = 50;

struct Size {
    int width, height;
};
constexpr std::array<Size, 2> kSizes = {{{1920, 1080}, {3840, 2160}}};

// The median over kRuns of one call, in milliseconds; the call gets the run's index.
double MedianMs(const std::function<void(int)>& paint) {
    paint(0); // warm-up: font, caches, first touch of the image's pages
    std::array<double, kRuns> times{};
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        paint(run);
        const auto end = std::chrono::steady_clock::now();
        times.at(static_cast<std::size_t>(run)) =
            std::chrono::duration<double, std::milli>(end - start).count();
    }
    std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
    return times.at(kRuns / 2);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QGuiApplication application(argc, argv);
    std::printf("Median of %d frames per pattern, %u cores\n", kRuns,
                std::thread::hardware_concurrency());
    for (const Size size : kSizes) {
        QImage image(size.width, size.height, QImage::Format_RGB32);
        QPainter painter(&image);
        VtrQtCanvas canvas(painter);
        const TestPatternRect rect{0, 0, size.width, size.height};

        const double floorMs =
            MedianMs([&](int run) { canvas.Fill(0, 0, size.width, size.height, 0x010101U * run); });
        std::printf("\n%d x %d: plain fill (floor) %.3f ms\n", size.width, size.height, floorMs);
        std::printf("  %-2s %-24s %10s %8s  %s\n", "", "pattern", "ms", "x floor", "goal");
        for (std::size_t type = 0; type < kTestPatternTypes.size(); ++type) {
            const double ms = MedianMs(
                [&](int run) { TestPatternPaint(canvas, static_cast<int>(type), run, rect); });
            const bool animated = kTestPatternTypes.at(type).rate > 0;
            const bool met = animated ? ms <= kAnimatedGoalRatio * floorMs : ms < kStaticGoalMs;
            std::printf("  %-2zu %-24s %10.3f %8.2f  %s %s\n", type,
                        kTestPatternTypes.at(type).key.data(), ms, ms / floorMs,
                        animated ? "<= 1.5 x floor" : "< 50 ms", met ? "met" : "MISSED");
        }
    }
    return 0;
}
