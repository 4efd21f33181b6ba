// The test pattern painter. Every coordinate and colour is integer arithmetic done here; the
// canvas only fills, strokes and draws text, with antialiasing off.

#include "TestPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr VtrColour kWhite = 0xFFFFFF;
constexpr VtrColour kBlack = 0x000000;
constexpr VtrColour kRed = 0xFF0000;
constexpr VtrColour kGreen = 0x00FF00;
constexpr VtrColour kBlue = 0x0000FF;
constexpr VtrColour kMidGrey = 0x808080;   // the RGB block's stand-in for c
constexpr VtrColour kMidGreyLo = 0x7F7F7F; // and for its complement
constexpr std::array<VtrColour, 3> kRgb = {kRed, kGreen, kBlue};

enum Code : int {
    kMixed = 0,
    kOverscan = 1,
    kSquares = 2,
    kAlignment = 3,
    kConvergence = 4,
    kPump = 5,
    kFirstSolid = 6,
    kLastSolid = 10,
    kCycle = 11,
    kWalk = 12,
};
constexpr std::array<VtrColour, 5> kSolidColours = {kWhite, kBlack, kRed, kGreen, kBlue};

constexpr int kGridSpacing = 64;
constexpr int kSquareSize = 32;
constexpr int kAlignmentCell = 128;
constexpr int kAlignmentDash = 16;
constexpr int kOverscanStep = 8; // width and spacing of the overscan frames
constexpr int kOverscanDivisor = 40;
constexpr int kCycleSteps = 256; // steps of one fade
constexpr int kCycleSpeed = 7;   // fade steps per frame of the cycle pattern
constexpr int kWalkSpeed = 3;    // fade steps per frame of the walk pattern
constexpr int kWalkOffset = 3584;

// A remainder in 0 ... n - 1 also for negative a; patterns keyed to parity or thirds stay regular
// on rectangles that start left of or above the origin.
int Mod(int a, int n) {
    return ((a % n) + n) % n;
}

// The painter's fill: an inverted or empty rectangle (a frame inset beyond a small screen)
// paints nothing.
void Fill(VtrCanvas& canvas, int x0, int y0, int x1, int y1, VtrColour colour) {
    if (x0 < x1 && y0 < y1) {
        canvas.Fill(x0, y0, x1, y1, colour);
    }
}

void Fill(VtrCanvas& canvas, const TestPatternRect& r, VtrColour colour) {
    Fill(canvas, r.x0, r.y0, r.x1, r.y1, colour);
}

TestPatternRect Inset(const TestPatternRect& r, int by) {
    return {r.x0 + by, r.y0 + by, r.x1 - by, r.y1 - by};
}

void Frame(VtrCanvas& canvas, const TestPatternRect& r, int w, VtrColour colour) {
    if (w <= 0) {
        return;
    }
    Fill(canvas, r.x0, r.y0, r.x1, r.y0 + w, colour);
    Fill(canvas, r.x0, r.y0 + w, r.x0 + w, r.y1 - w, colour);
    Fill(canvas, r.x1 - w, r.y0 + w, r.x1, r.y1 - w, colour);
    Fill(canvas, r.x0, r.y1 - w, r.x1, r.y1, colour);
}

void Oval(VtrCanvas& canvas, const TestPatternRect& r, VtrColour colour, int width) {
    // The inset keeps the whole stroke inside the box; the 0.05 steers the rasteriser's rounding
    // away from pixel edges.
    const double f = width - 1 + 0.05;
    canvas.Oval(r.x0 + f, r.y0 + f, r.x1 - r.x0 - 2 * f, r.y1 - r.y0 - 2 * f, colour, width);
}

// An oval in the largest square centred in the box.
void Circle(VtrCanvas& canvas, TestPatternRect r, VtrColour colour) {
    const int d = (r.y1 - r.y0) - (r.x1 - r.x0);
    if (d > 0) {
        r.y0 += d / 2;
        r.y1 -= (d + 1) / 2;
    } else {
        r.x0 += (-d) / 2;
        r.x1 -= (-d + 1) / 2;
    }
    Oval(canvas, r, colour, 1);
}

// Draws the string anchored at (x, y): ax and ay are fractions of its width and of the line
// height. Answers the width.
double Text(VtrCanvas& canvas, double x, double y, std::string_view text, double ax, double ay,
            VtrColour foreground, VtrColour background) {
    const double w = canvas.MeasureText(text);
    canvas.DrawText(x - ax * w, y - ay * canvas.LineHeight(), text, foreground, background);
    return w;
}

// Grid lines at offsets from 0 below size, every spacing pixels, one falling exactly on the
// centre and the last on the last pixel; calls line(offset) for each.
template <typename LineAt> void GridOffsets(int size, int spacing, LineAt line) {
    const int half = size / 2;
    for (int p = 0; p < size;) {
        line(p);
        int step = spacing;
        if (p < half && p + 2 * spacing > half) {
            step = half - p;
        } else if (p == half) {
            // Leave a whole number of spacings to the last pixel, skipping the narrow gap next
            // to the centre when there is room for one spacing or more.
            const int rest = size - p - 1;
            step = rest % spacing + (rest >= spacing ? spacing : 0);
        }
        step = std::min(step, size - p);
        p += std::max(step, 1);
    }
}

void Grid(VtrCanvas& canvas, const TestPatternRect& r, int spacing, VtrColour colour) {
    spacing = std::max(spacing, 1);
    GridOffsets(r.x1 - r.x0, spacing,
                [&](int p) { Fill(canvas, r.x0 + p, r.y0, r.x0 + p + 1, r.y1, colour); });
    GridOffsets(r.y1 - r.y0, spacing,
                [&](int p) { Fill(canvas, r.x0, r.y0 + p, r.x1, r.y0 + p + 1, colour); });
}

// One-pixel anti-diagonals covering the rectangle, each in the colour that stripe(x + y) gives.
template <typename Stripe>
void Diagonals(VtrCanvas& canvas, const TestPatternRect& r, Stripe stripe) {
    const int w = r.x1 - r.x0;
    const int h = r.y1 - r.y0;
    if (w <= 0 || h <= 0) {
        return; // the middle lines below would reach outside an empty band
    }
    const auto line = [&](int xa, int ya, int xb, int yb) {
        canvas.Line(xa, ya, xb, yb, stripe(xa + ya));
    };
    const int m = std::min(w, h);
    for (int i = 0; i < m; ++i) {
        line(r.x0 + i, r.y0, r.x0, r.y0 + i);
        line(r.x1 - 1 - i, r.y1 - 1, r.x1 - 1, r.y1 - 1 - i);
    }
    for (int j = 0; j < std::max(w, h) - m; ++j) {
        if (w >= h) {
            line(r.x0 + m + j, r.y0, r.x0 + j + 1, r.y0 + m - 1);
        } else {
            line(r.x0, r.y0 + m + j, r.x0 + m - 1, r.y0 + j + 1);
        }
    }
}

// A sharpness block: the band cut into eighths holding vertical stripes, a solid, diagonal
// stripes, the other solid and horizontal stripes. stripe(n) picks the colour of stripe number n.
template <typename Stripe>
void SharpnessBlock(VtrCanvas& canvas, const TestPatternRect& r, Stripe stripe, VtrColour solid,
                    VtrColour solidOther) {
    const auto eighth = [&](int k) { return TestPatternLerp(r.x0, r.x1, 8, k); };
    for (int x = eighth(0); x < eighth(2); ++x) {
        Fill(canvas, x, r.y0, x + 1, r.y1, stripe(x));
    }
    Fill(canvas, eighth(2), r.y0, eighth(3), r.y1, solid);
    Diagonals(canvas, {eighth(3), r.y0, eighth(5), r.y1}, stripe);
    Fill(canvas, eighth(5), r.y0, eighth(6), r.y1, solidOther);
    for (int y = r.y0; y < r.y1; ++y) {
        Fill(canvas, eighth(6), y, eighth(8), y + 1, stripe(y));
    }
}

void ColourBlock(VtrCanvas& canvas, const TestPatternRect& r, VtrColour c) {
    const VtrColour other = c ^ 0xFFFFFF;
    SharpnessBlock(
        canvas, r, [&](int n) { return Mod(n, 2) == 0 ? c : other; }, c, other);
}

void RgbBlock(VtrCanvas& canvas, const TestPatternRect& r) {
    SharpnessBlock(
        canvas, r, [](int n) { return kRgb[Mod(n, 3)]; }, kMidGrey, kMidGreyLo);
}

// n vertical stripes across the rectangle, stripe k in colour(k).
template <typename ColourOf>
void Stripes(VtrCanvas& canvas, const TestPatternRect& r, int n, ColourOf colour) {
    for (int k = 0; k < n; ++k) {
        Fill(canvas, TestPatternLerp(r.x0, r.x1, n, k), r.y0, TestPatternLerp(r.x0, r.x1, n, k + 1),
             r.y1, colour(k));
    }
}

void Ramp(VtrCanvas& canvas, const TestPatternRect& r, int steps) {
    Stripes(canvas, r, steps,
            [&](int k) { return TestPatternLerpColour(kBlack, kWhite, steps - 1, k); });
}

int CornerCircleSize(int e) {
    constexpr std::array<std::array<int, 2>, 4> kSizes = {
        {{576, 192}, {384, 128}, {128, 64}, {64, 32}}};
    for (const auto& [above, size] : kSizes) {
        if (e > above) {
            return size;
        }
    }
    return 0;
}

void Mixed(VtrCanvas& canvas, const TestPatternRect& r) {
    Fill(canvas, r, kBlack);
    Grid(canvas, r, kGridSpacing, kWhite);
    Circle(canvas, r, kWhite);
    const int s = CornerCircleSize(std::min(r.x1 - r.x0, r.y1 - r.y0));
    if (s > 0) {
        const int g = s + 1;
        Circle(canvas, {r.x0, r.y0, r.x0 + g, r.y0 + g}, kWhite);
        Circle(canvas, {r.x1 - g, r.y0, r.x1, r.y0 + g}, kWhite);
        Circle(canvas, {r.x1 - g, r.y1 - g, r.x1, r.y1}, kWhite);
        Circle(canvas, {r.x0, r.y1 - g, r.x0 + g, r.y1}, kWhite);
    }
    const int left = TestPatternLerp(r.x0, r.x1, 10, 2);
    const int top = TestPatternLerp(r.y0, r.y1, 10, 2);
    const int right = TestPatternLerp(r.x0, r.x1, 10, 8);
    const int bottom = TestPatternLerp(r.y0, r.y1, 10, 8);
    const auto band = [&](int i) { return TestPatternLerp(top, bottom, 10, i); };
    Stripes(canvas, {left, band(0), right, band(2)}, 8,
            [](int k) { return kTestPatternBarColours[k]; });
    constexpr std::array<int, 3> kRampSteps = {5, 16, 256};
    for (int i = 0; i < 3; ++i) {
        Ramp(canvas, {left, band(2 + i), right, band(3 + i)}, kRampSteps[i]);
    }
    for (int j = 0; j < 4; ++j) {
        ColourBlock(canvas,
                    {left, TestPatternLerp(band(5), band(9), 4, j), right,
                     TestPatternLerp(band(5), band(9), 4, j + 1)},
                    kTestPatternBlockColours[j]);
    }
    RgbBlock(canvas, {left, band(9), right, band(10)});
}

void Overscan(VtrCanvas& canvas, const TestPatternRect& r) {
    const int w = r.x1 - r.x0;
    const int h = r.y1 - r.y0;
    Fill(canvas, r, kBlack);
    const int n = (std::min(w, h) / kOverscanDivisor) | 1;
    for (int i = 0; i <= n; ++i) {
        Frame(canvas, Inset(r, kOverscanStep * i), kOverscanStep, kTestPatternBarColours[i % 7]);
    }
    // The zig-zag reaches from the outer edge to just inside the innermost frame on every side.
    const int w1 = w - 1;
    const int h1 = h - 1;
    const int d = kOverscanStep * n + kOverscanStep - 1;
    const std::array<std::array<int, 2>, 16> points = {{
        {0, 0},
        {d, h1 / 3},
        {0, h1 / 2},
        {d, 2 * h1 / 3},
        {0, h1},
        {w1 / 3, h1 - d},
        {w1 / 2, h1},
        {2 * w1 / 3, h1 - d},
        {w1, h1},
        {w1 - d, 2 * h1 / 3},
        {w1, h1 / 2},
        {w1 - d, h1 / 3},
        {w1, 0},
        {2 * w1 / 3, d},
        {w1 / 2, 0},
        {w1 / 3, d},
    }};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        canvas.Line(r.x0 + a[0], r.y0 + a[1], r.x0 + b[0], r.y0 + b[1], kBlack);
    }

    const int lineHeight = canvas.LineHeight();
    const int cx = (r.x0 + r.x1) / 2;
    int y = r.y0 + kOverscanStep * n + 4 + 2 * lineHeight;
    std::array<char, 64> label{};
    std::snprintf(label.data(), label.size(), " %d * %d ", w, h);
    Text(canvas, cx, y, label.data(), 0.5, 0.5, kWhite, kBlack);
    y += 2 * lineHeight;
    // The insets two by two: even ones left of the centre line, odd ones right of it.
    for (int i = 0; i <= n; ++i) {
        std::snprintf(label.data(), label.size(), " +%d ", kOverscanStep * i);
        Text(canvas, cx, y, label.data(), i % 2 == 0 ? 1.0 : 0.0, 0.5, kBlack,
             kTestPatternBarColours[i % 7]);
        if (i % 2 == 1) {
            y += lineHeight;
        }
    }
}

// Calls cell(index, start, end) for the square columns (or rows) across size: 32 pixels each,
// except one centre column of size mod 64 pixels (possibly empty) that keeps the whole pattern
// mirror-symmetric.
template <typename Cell> void SquareSpans(int size, Cell cell) {
    bool centrePending = true;
    const int half = size / 2;
    int index = 0;
    for (int p = 0; p < size; ++index) {
        int span = kSquareSize;
        if (centrePending && p <= half && half < p + kSquareSize) {
            span = size % (2 * kSquareSize);
            centrePending = false;
        }
        const int end = std::min(p + span, size);
        cell(index, p, end);
        p = end;
    }
}

void Squares(VtrCanvas& canvas, const TestPatternRect& r) {
    SquareSpans(r.x1 - r.x0, [&](int i, int left, int right) {
        SquareSpans(r.y1 - r.y0, [&](int j, int top, int bottom) {
            Fill(canvas, r.x0 + left, r.y0 + top, r.x0 + right, r.y0 + bottom,
                 (i + j) % 2 == 0 ? kWhite : kBlack);
        });
    });
}

// The dash number of line n: 0, 2, 4, 6, 1, 3, 5, 7 on consecutive lines.
int DashIndex(int n) {
    const int m = Mod(n, 8);
    return 2 * (m % 4) + m / 4;
}

void Alignment(VtrCanvas& canvas, const TestPatternRect& r) {
    Fill(canvas, r, kBlack);
    for (int i = 0; i <= (r.x1 - r.x0) / kAlignmentCell; ++i) {
        for (int j = 0; j <= (r.y1 - r.y0) / kAlignmentCell; ++j) {
            const int left = r.x0 + kAlignmentCell * i;
            const int top = r.y0 + kAlignmentCell * j;
            const int right = std::min(left + kAlignmentCell, r.x1);
            const int bottom = std::min(top + kAlignmentCell, r.y1);
            const bool horizontal = (i + j) % 2 == 1;
            const int lineStart = horizontal ? top : left;
            const int lineEnd = horizontal ? bottom : right;
            const int dashFrom = horizontal ? left : top;
            const int dashTo = horizontal ? right : bottom;
            for (int n = lineStart; n < lineEnd; ++n) {
                const int k = DashIndex(n);
                const int a = dashFrom + kAlignmentDash * k;
                if (a >= dashTo) {
                    continue;
                }
                const int b = std::min(dashTo, a + kAlignmentDash) - 1;
                if (horizontal) {
                    canvas.Line(a, n, b, n, kWhite);
                } else {
                    canvas.Line(n, a, n, b, kWhite);
                }
            }
        }
    }
}

void Convergence(VtrCanvas& canvas, const TestPatternRect& r) {
    constexpr std::string_view kRow = "HHHHHHHHHHHHHHHH";
    Fill(canvas, r, kWhite);
    // A font without height or width would never leave the loops.
    const int lineHeight = std::max(canvas.LineHeight(), 1);
    for (int cy = r.y0 + lineHeight / 2; cy < r.y1; cy += lineHeight) {
        for (double x = r.x0; x < r.x1;) {
            const double w = Text(canvas, static_cast<int>(std::floor(x + 0.5)), cy, kRow, 0.0, 0.5,
                                  kBlack, kVtrNoColour);
            if (w <= 0) {
                break;
            }
            x += w;
        }
    }
}

void Pump(VtrCanvas& canvas, const TestPatternRect& r, int frame) {
    Frame(canvas, r, 8, kWhite);
    Frame(canvas, Inset(r, 8), 32, kBlack);
    if (frame % 2 != 0) {
        Fill(canvas, Inset(r, 40), kWhite);
    } else {
        Frame(canvas, Inset(r, 40), 8, kWhite);
        Fill(canvas, Inset(r, 48), kBlack);
    }
}

// The colour at position v of the fade through the cycle table; the fade number wraps at wrap
// before it picks a pair.
VtrColour FadeColour(unsigned v, unsigned wrap) {
    const auto& pair = kTestPatternCycle[(v / kCycleSteps) % wrap % kTestPatternCycle.size()];
    return TestPatternLerpColour(pair[0], pair[1], kCycleSteps, static_cast<int>(v % kCycleSteps));
}

void Cycle(VtrCanvas& canvas, const TestPatternRect& r, int frame) {
    const unsigned c = static_cast<unsigned>(frame) * kCycleSpeed;
    Fill(canvas, r, FadeColour(c, kTestPatternCycle.size()));
}

void Walk(VtrCanvas& canvas, const TestPatternRect& r, int frame) {
    // Unsigned arithmetic wraps at a multiple of 65536, so rows far below the offset (tall
    // screens at the first frames) continue the fade instead of indexing before the table.
    const unsigned c = static_cast<unsigned>(frame) * kWalkSpeed;
    for (int i = 0; i < r.y1 - r.y0; ++i) {
        const unsigned v = c - static_cast<unsigned>(i) + kWalkOffset;
        Fill(canvas, r.x0, r.y0 + i, r.x1, r.y0 + i + 1, FadeColour(v, kCycleSteps));
    }
}

// Switches antialiasing off for the painting and restores it afterwards.
class NoAntialiasing {
public:
    explicit NoAntialiasing(VtrCanvas& canvas) : _canvas(canvas), _was(canvas.Antialiasing()) {
        _canvas.SetAntialiasing(false);
    }
    NoAntialiasing(const NoAntialiasing&) = delete;
    NoAntialiasing& operator=(const NoAntialiasing&) = delete;
    NoAntialiasing(NoAntialiasing&&) = delete;
    NoAntialiasing& operator=(NoAntialiasing&&) = delete;
    ~NoAntialiasing() { _canvas.SetAntialiasing(_was); }

private:
    VtrCanvas& _canvas;
    bool _was;
};

} // namespace

VtrColour TestPatternLerpColour(VtrColour a, VtrColour b, int n, int i) {
    VtrColour result = 0;
    for (const int shift : {16, 8, 0}) {
        const int from = static_cast<int>((a >> shift) & 0xFF);
        const int to = static_cast<int>((b >> shift) & 0xFF);
        result |= static_cast<VtrColour>(TestPatternLerp(from, to, n, i)) << shift;
    }
    return result;
}

int TestPatternPaint(VtrCanvas& canvas, int type, int frame, const TestPatternRect& rect) {
    const NoAntialiasing guard(canvas);
    switch (type) {
    case kOverscan:
        Overscan(canvas, rect);
        break;
    case kSquares:
        Squares(canvas, rect);
        break;
    case kAlignment:
        Alignment(canvas, rect);
        break;
    case kConvergence:
        Convergence(canvas, rect);
        break;
    case kPump:
        Pump(canvas, rect, frame);
        break;
    case kCycle:
        Cycle(canvas, rect, frame);
        break;
    case kWalk:
        Walk(canvas, rect, frame);
        break;
    default:
        if (type >= kFirstSolid && type <= kLastSolid) {
            Fill(canvas, rect, kSolidColours[type - kFirstSolid]);
            break;
        }
        Mixed(canvas, rect);
        return kTestPatternTypes[kMixed].rate;
    }
    return kTestPatternTypes[type].rate;
}
