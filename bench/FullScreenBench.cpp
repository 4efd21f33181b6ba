// Full-screen test patterns through the widget path: the median time of one repaint of a
// frameless full-screen widget on a 3840 x 2160 screen, for each animated pattern, beside a plain
// fill of the same widget in the same run. The full-screen windows repaint at up to 20 ticks a
// second, so a frame should cost at most 1.5 times the fill and under 10 ms.

#include "TestPattern.h"
#include "VtrQtCanvas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kRuns = 41;
constexpr double kGoalRatio = 1.5;
constexpr double kGoalMs = 10;

// A frameless window covering its screen, painting the pattern (or, with type -1, a plain fill)
// as the full-screen test windows do.
class Screen final : public QWidget {
public:
    Screen() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        showFullScreen();
    }
    int type = -1;
    int frame = 0;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        if (type < 0) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
        VtrQtCanvas canvas(painter);
        TestPatternPaint(canvas, type, frame, TestPatternRect{0, 0, width(), height()});
    }
};

double MedianRepaintMs(Screen& screen, int type) {
    screen.type = type;
    screen.repaint(); // warm-up
    std::array<double, kRuns> times{};
    for (int run = 0; run < kRuns; ++run) {
        screen.frame = run;
        const auto start = std::chrono::steady_clock::now();
        screen.repaint();
        const auto end = std::chrono::steady_clock::now();
        times.at(static_cast<std::size_t>(run)) =
            std::chrono::duration<double, std::milli>(end - start).count();
    }
    std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
    return times.at(kRuns / 2);
}

} // namespace

int main(int argc, char** argv) {
    const QString config = QDir::temp().filePath(QStringLiteral("vantorix-bench-4k.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(
            R"({"screens": [{"name": "4k", "x": 0, "y": 0, "width": 3840, "height": 2160}]})") <
            0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(config));
        return 1;
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    QApplication application(argc, argv);
    Screen screen;
    // Painting reaches the backing store only once the window system shows the window.
    while (!screen.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    std::printf("Median of %d repaints at %dx%d, %u cores\n", kRuns, screen.width(),
                screen.height(), std::thread::hardware_concurrency());
    const double fill = MedianRepaintMs(screen, -1);
    std::printf("%-26s %8.3f ms\n", "plain fill", fill);
    bool allMet = true;
    for (int type = 0; type < static_cast<int>(kTestPatternTypes.size()); ++type) {
        if (kTestPatternTypes.at(static_cast<std::size_t>(type)).rate == 0) {
            continue;
        }
        const double ms = MedianRepaintMs(screen, type);
        const bool met = ms <= fill * kGoalRatio && ms < kGoalMs;
        allMet = allMet && met;
        std::printf("%-26s %8.3f ms  %5.2fx the fill  %s\n",
                    std::string(kTestPatternTypes.at(static_cast<std::size_t>(type)).key).c_str(),
                    ms, ms / fill, met ? "goal met" : "goal missed");
    }
    QFile::remove(config);
    return allMet ? 0 : 2;
}
