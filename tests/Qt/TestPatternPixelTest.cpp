// The patterns' pixels through the QPainter canvas on a QImage, compared with what the pattern
// arithmetic gives pixel by pixel; text and ellipses are left to the call tests.

#include "TestPattern.h"
#include "VtrQtCanvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

QImage Render(int type, int frame, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(0x123456); // no pattern colour, so unpainted pixels show
    QPainter painter(&image);
    VtrQtCanvas canvas(painter);
    TestPatternPaint(canvas, type, frame, {0, 0, w, h});
    return image;
}

VtrColour At(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFU;
}

// Counts the pixels of the rectangle that differ from expected(x, y) and reports the first.
void ExpectPixels(const QImage& image, int x0, int y0, int x1, int y1,
                  const std::function<VtrColour(int, int)>& expected, const char* what) {
    int wrong = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (At(image, x, y) != expected(x, y) && wrong++ == 0) {
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex
                              << At(image, x, y) << ", expected " << expected(x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0) << what;
}

void ExpectPixels(const QImage& image, const std::function<VtrColour(int, int)>& expected,
                  const char* what) {
    ExpectPixels(image, 0, 0, image.width(), image.height(), expected, what);
}

int FloorMod(long long a, long long n) {
    return static_cast<int>(((a % n) + n) % n);
}

TEST(TestPatternPixels, LinesCoverBothEndPixelsExactly) {
    struct Case {
        int xa, ya, xb, yb;
    };
    for (const Case& c : {Case{2, 3, 12, 3}, Case{12, 3, 2, 3}, Case{5, 1, 5, 14}, Case{7, 7, 7, 7},
                          Case{3, 10, 10, 3}, Case{10, 3, 3, 10}, Case{2, 2, 13, 13}}) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(0);
        QPainter painter(&image);
        VtrQtCanvas canvas(painter);
        canvas.SetAntialiasing(false);
        canvas.Line(c.xa, c.ya, c.xb, c.yb, 0xFFFFFF);
        painter.end();
        const int n = std::max(std::abs(c.xb - c.xa), std::abs(c.yb - c.ya));
        ExpectPixels(
            image,
            [&](int x, int y) -> VtrColour {
                for (int i = 0; i <= n; ++i) {
                    const int px = c.xa + (n == 0 ? 0 : (c.xb - c.xa) * i / n);
                    const int py = c.ya + (n == 0 ? 0 : (c.yb - c.ya) * i / n);
                    if (px == x && py == y) {
                        return 0xFFFFFF;
                    }
                }
                return 0;
            },
            "line");
    }
}

TEST(TestPatternPixels, SolidColours) {
    const std::vector<std::pair<int, VtrColour>> cases = {
        {6, 0xFFFFFF}, {7, 0x000000}, {8, 0xFF0000}, {9, 0x00FF00}, {10, 0x0000FF}};
    for (const auto& solid : cases) {
        const VtrColour colour = solid.second;
        ExpectPixels(
            Render(solid.first, 0, 33, 17), [&](int, int) { return colour; }, "solid");
    }
}

TEST(TestPatternPixels, CycleFadesThroughThePairs) {
    // t = 36: c = 252, 255 x 252 / 256 = 251; t = 37: c = 259, white to red at step 3, so green
    // and blue are 255 - 765 / 256 = 253; t = 73: step 255 of that pair leaves 1; t = 74: red to
    // black at step 6, 255 - 1530 / 256 = 250.
    const std::vector<std::pair<int, VtrColour>> cases = {
        {0, 0x000000}, {36, 0xFBFBFB}, {37, 0xFFFDFD}, {73, 0xFF0101}, {74, 0xFA0000}};
    for (const auto& frame : cases) {
        const VtrColour colour = frame.second;
        ExpectPixels(
            Render(11, frame.first, 20, 10), [&](int, int) { return colour; }, "cycle");
    }
}

// The walk's row colour with floor division, as the fade continues above its start.
VtrColour WalkRow(int t, int i) {
    const long long v = 3LL * t - i + 3584;
    const auto pair =
        kTestPatternCycle[FloorMod(FloorMod(v >= 0 ? v / 256 : -((-v + 255) / 256), 256), 7)];
    return TestPatternLerpColour(pair[0], pair[1], 256, FloorMod(v, 256));
}

TEST(TestPatternPixels, WalkRowsMoveDownTheScreen) {
    for (const int t : {0, 1, 100, 5000}) {
        const QImage image = Render(12, t, 8, 600);
        ExpectPixels(
            image, [&](int, int y) { return WalkRow(t, y); }, "walk");
    }
    // Row 0 at t = 0: v = 3584 = 14 x 256, pair 0 at its start; row 1 a step back in pair 6.
    EXPECT_EQ(WalkRow(0, 0), 0x000000U);
    EXPECT_EQ(WalkRow(0, 1), TestPatternLerpColour(0x0000FF, 0, 256, 255));
}

TEST(TestPatternPixels, WalkOnScreensTallerThanItsOffset) {
    // Rows below 3584 at t = 0 (a portrait 4K screen) continue the fade: v = -1 is step 255 of
    // fade 65535, pair 65535 mod 7 = 3 (black to green).
    const QImage image = Render(12, 0, 2, 3840);
    EXPECT_EQ(At(image, 0, 3585), 0x00FE00U);
    ExpectPixels(
        image, [&](int, int y) { return WalkRow(0, y); }, "tall walk");
}

TEST(TestPatternPixels, PumpFlashesTheCentre) {
    for (const int t : {0, 1, 2, 7}) {
        const int w = 150;
        const int h = 120;
        ExpectPixels(
            Render(5, t, w, h),
            [&](int x, int y) -> VtrColour {
                const int m = std::min({x, y, w - 1 - x, h - 1 - y});
                if (m < 8) {
                    return 0xFFFFFF;
                }
                if (m < 40) {
                    return 0;
                }
                return t % 2 == 1 || m < 48 ? 0xFFFFFF : 0;
            },
            "pump");
    }
}

// The index of the square column holding offset x on a side of the given size: 32-pixel columns,
// with a centre column of size mod 64 pixels starting where the column holding the centre would.
int SquareIndex(int size, int x) {
    const int start = size / 2 / 32 * 32;
    const int centre = size % 64;
    if (x < start) {
        return x / 32;
    }
    if (x < start + centre) {
        return start / 32;
    }
    return start / 32 + 1 + (x - start - centre) / 32;
}

TEST(TestPatternPixels, SquaresAreMirrorSymmetric) {
    for (const auto& size : std::vector<std::pair<int, int>>{{1024, 768}, {1000, 600}, {70, 20}}) {
        const int w = size.first;
        const int h = size.second;
        const QImage image = Render(2, 0, w, h);
        ExpectPixels(
            image,
            [&](int x, int y) -> VtrColour {
                return (SquareIndex(w, x) + SquareIndex(h, y)) % 2 == 0 ? 0xFFFFFF : 0;
            },
            "squares");
        for (int x = 0; x < w; x += 7) {
            EXPECT_EQ(At(image, x, 0), At(image, w - 1 - x, 0)) << w << " column " << x;
        }
    }
    // 1024: the empty centre column (index 16) makes the columns at 480 and 512 (15 and 17)
    // alike.
    const QImage even = Render(2, 0, 1024, 1);
    EXPECT_EQ(At(even, 479, 0), 0xFFFFFFU);
    EXPECT_EQ(At(even, 480, 0), 0U);
    EXPECT_EQ(At(even, 543, 0), 0U);
    EXPECT_EQ(At(even, 544, 0), 0xFFFFFFU);
    // 1000: the centre column spans 480 to 520, fifteen columns each side.
    const QImage odd = Render(2, 0, 1000, 1);
    EXPECT_EQ(At(odd, 479, 0), 0xFFFFFFU);
    EXPECT_EQ(At(odd, 480, 0), 0U);
    EXPECT_EQ(At(odd, 519, 0), 0U);
    EXPECT_EQ(At(odd, 520, 0), 0xFFFFFFU);
    EXPECT_EQ(SquareIndex(1000, 999), 15 + 1 + 14);
}

TEST(TestPatternPixels, AlignmentDashes) {
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{300, 200}, {256, 256}}) {
        ExpectPixels(
            Render(3, 0, w, h),
            [&](int x, int y) -> VtrColour {
                const bool horizontal = (x / 128 + y / 128) % 2 == 1;
                const int line = horizontal ? y : x;
                const int along = (horizontal ? x : y) % 128;
                const int k = 2 * (line % 4) + (line / 4) % 2;
                return along >= 16 * k && along < 16 * k + 16 ? 0xFFFFFF : 0;
            },
            "alignment");
    }
}

// The mixed pattern on 1024 x 768 has its inner box at 204..819 x 153..614.
class MixedBox : public testing::Test {
protected:
    static constexpr int kLeft = 204;
    static constexpr int kRight = 819;
    static const QImage& Image() {
        static const QImage image = Render(0, 0, 1024, 768);
        return image;
    }
    static int Band(int i) { return 153 + 461 * i / 10; }
    static int Eighth(int k) { return kLeft + (kRight - kLeft) * k / 8; }
    // The stripe of n across the box holding x: the largest k with lerp(k) <= x.
    static int StripeAt(int n, int x) {
        int k = 0;
        while (k + 1 < n && kLeft + (kRight - kLeft) * (k + 1) / n <= x) {
            ++k;
        }
        return k;
    }
};

TEST_F(MixedBox, ColourBarsAndRamps) {
    ExpectPixels(
        Image(), kLeft, Band(0), kRight, Band(2),
        [](int x, int) { return kTestPatternBarColours[StripeAt(8, x)]; }, "bars");
    for (const auto& ramp : std::vector<std::pair<int, int>>{{2, 5}, {3, 16}, {4, 256}}) {
        const int band = ramp.first;
        const int steps = ramp.second;
        ExpectPixels(
            Image(), kLeft, Band(band), kRight, Band(band + 1),
            [&](int x, int) {
                const auto grey = static_cast<VtrColour>(255 * StripeAt(steps, x) / (steps - 1));
                return grey * 0x010101U;
            },
            "ramp");
    }
}

TEST_F(MixedBox, SharpnessBlocks) {
    const auto block = [](int top, int bottom, const std::function<VtrColour(int)>& stripe,
                          VtrColour solid, VtrColour other, const char* what) {
        ExpectPixels(
            Image(), kLeft, top, kRight, bottom,
            [&](int x, int y) {
                if (x < Eighth(2)) {
                    return stripe(x);
                }
                if (x < Eighth(3)) {
                    return solid;
                }
                if (x < Eighth(5)) {
                    return stripe(x + y);
                }
                if (x < Eighth(6)) {
                    return other;
                }
                return stripe(y);
            },
            what);
    };
    const int from = Band(5);
    const int to = Band(9);
    for (int j = 0; j < 4; ++j) {
        const VtrColour c = kTestPatternBlockColours[j];
        block(
            from + (to - from) * j / 4, from + (to - from) * (j + 1) / 4,
            [&](int n) { return n % 2 == 0 ? c : c ^ 0xFFFFFF; }, c, c ^ 0xFFFFFF, "block");
    }
    const std::array<VtrColour, 3> rgb = {0xFF0000, 0x00FF00, 0x0000FF};
    block(
        Band(9), Band(10), [&](int n) { return rgb[n % 3]; }, 0x808080, 0x7F7F7F, "rgb block");
    // Sample pixels: the white block's first column is white, the next black.
    EXPECT_EQ(At(Image(), 204, 400), 0xFFFFFFU);
    EXPECT_EQ(At(Image(), 205, 400), 0U);
}

// Distance from pixel (x, y) to the segment a-b.
double Distance(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

TEST(TestPatternPixels, OverscanFramesAwayFromTheZigZag) {
    const QImage image = Render(1, 0, 1024, 768);
    const int d = 159;
    const std::vector<std::pair<int, int>> points = {
        {0, 0},     {d, 255},       {0, 383},    {d, 511},        {0, 767},    {341, 767 - d},
        {511, 767}, {682, 767 - d}, {1023, 767}, {1023 - d, 511}, {1023, 383}, {1023 - d, 255},
        {1023, 0},  {682, d},       {511, 0},    {341, d}};
    int checked = 0;
    // Along a column and a row through the frames on each side, every pixel clear of the lines.
    for (int s = 0; s < 168; ++s) {
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{
                 {426, s}, {s, 192}, {1023 - s, 600}, {600, 767 - s}}) {
            bool nearLine = false;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const auto& a = points[i];
                const auto& b = points[(i + 1) % points.size()];
                nearLine = nearLine || Distance(x, y, a.first, a.second, b.first, b.second) < 2;
            }
            if (nearLine) {
                continue;
            }
            const VtrColour expected = s < 160 ? kTestPatternBarColours[(s / 8) % 7] : 0;
            EXPECT_EQ(At(image, x, y), expected) << x << "," << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 600);
}

} // namespace
