// The painter's geometry through a recording canvas: rates, grid offsets, circles, the overscan
// zig-zag and legend, the convergence rows and the alignment dashes.

#include "RecordingCanvas.h"
#include "TestPattern.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <tuple>

namespace {

// Runs TestPatternPaint on a fresh RecordingCanvas and returns that canvas by value. The value
// TestPatternPaint returns is stored through rate only when a pointer is given, so callers that
// only need the calls can leave it out.
RecordingCanvas Paint(int type, int frame, const TestPatternRect& rect, int* rate = nullptr) {
    RecordingCanvas canvas;
    const int answered = TestPatternPaint(canvas, type, frame, rect);
    if (rate != nullptr) {
        *rate = answered;
    }
    return canvas;
}

// Compares two call lists on kind, the four coordinates, colour, width, text and background. The
// four-iterator std::equal also fails when the two lists differ in length, so an extra or missing
// call counts as a difference.
bool SameCalls(const std::vector<RecordedCall>& a, const std::vector<RecordedCall>& b) {
    const auto key = [](const RecordedCall& c) {
        return std::tie(c.kind, c.a, c.b, c.c, c.d, c.colour, c.width, c.text, c.background);
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](const auto& x, const auto& y) { return key(x) == key(y); });
}

// Each type is painted at frame 1 on 320 x 240. Types 5, 11 and 12 must return 3, 12 and 20 and
// every other type 0. Every type must record at least one call, draw with antialiasing off, and
// leave antialiasing on once it is done.
TEST(TestPatternCalls, RatesAndAntialiasingPerType) {
    const std::vector<std::pair<int, int>> cases = {{0, 0},  {1, 0},   {2, 0},  {3, 0}, {4, 0},
                                                    {5, 3},  {6, 0},   {7, 0},  {8, 0}, {9, 0},
                                                    {10, 0}, {11, 12}, {12, 20}};
    for (const auto& [type, expected] : cases) {
        int rate = -1;
        const RecordingCanvas canvas = Paint(type, 1, {0, 0, 320, 240}, &rate);
        EXPECT_EQ(rate, expected) << "type " << type;
        EXPECT_FALSE(canvas.calls.empty()) << "type " << type;
        EXPECT_FALSE(canvas.antialiasingWhileDrawing) << "type " << type;
        EXPECT_TRUE(canvas.antialiasing) << "the previous setting comes back, type " << type;
    }
}

// Codes 13, 14, 99 and -1, painted at frame 5, must return 0 and record exactly the calls of type
// 0 painted at frame 0.
TEST(TestPatternCalls, UnknownCodesPaintTheMixedPatternAtRateZero) {
    const RecordingCanvas mixed = Paint(0, 0, {0, 0, 640, 480});
    for (const int type : {13, 14, 99, -1}) {
        int rate = -1;
        const RecordingCanvas canvas = Paint(type, 5, {0, 0, 640, 480}, &rate);
        EXPECT_EQ(rate, 0) << "type " << type;
        EXPECT_TRUE(SameCalls(canvas.calls, mixed.calls)) << "type " << type;
    }
}

// The offsets of the one-pixel grid fills spanning the whole rectangle in one direction.
std::vector<int> GridLines(const RecordingCanvas& canvas, const TestPatternRect& r, bool vertical) {
    std::vector<int> offsets;
    // Only white fills count as grid lines; fills in other colours are skipped.
    for (const RecordedCall& f : canvas.Of(RecordedCall::kFill)) {
        if (f.colour != 0xFFFFFF) {
            continue;
        }
        // A vertical grid line is a fill one pixel wide that runs from r.y0 to r.y1. Its offset is
        // measured from r.x0, so the result does not depend on where the rectangle sits.
        if (vertical && f.c - f.a == 1 && f.b == r.y0 && f.d == r.y1) {
            offsets.push_back(static_cast<int>(f.a) - r.x0);
        } else if (!vertical && f.d - f.b == 1 && f.a == r.x0 && f.c == r.x1) {
            offsets.push_back(static_cast<int>(f.b) - r.y0);
        }
    }
    return offsets;
}

// Returns from, from + step and so on, up to and including to. Steps(0, 512, 64) gives nine
// values, 0 to 512; when from is greater than to the list is empty.
std::vector<int> Steps(int from, int to, int step) {
    std::vector<int> v;
    for (int p = from; p <= to; p += step) {
        v.push_back(p);
    }
    return v;
}

// The rectangle is 1024 x 768, placed at (10, 20). The columns run 0 to 512 in steps of 64, ending
// on the centre. They then run 639 to 1023 in steps of 64, which is 1023 - 64 x 6 up to the last
// pixel, so there is no column at 575. The rows follow the same shape: 0 to 384, then 511 (767 -
// 64 x 4) up to 767.
TEST(TestPatternCalls, GridLinesFallOnTheCentreAndTheLastPixel) {
    const TestPatternRect rect = {10, 20, 1034, 788};
    const RecordingCanvas canvas = Paint(0, 0, rect);
    std::vector<int> columns = Steps(0, 512, 64);
    const std::vector<int> right = Steps(639, 1023, 64);
    columns.insert(columns.end(), right.begin(), right.end());
    EXPECT_EQ(GridLines(canvas, rect, true), columns);
    std::vector<int> rows = Steps(0, 384, 64);
    const std::vector<int> bottom = Steps(511, 767, 64);
    rows.insert(rows.end(), bottom.begin(), bottom.end());
    EXPECT_EQ(GridLines(canvas, rect, false), rows);
}

TEST(TestPatternCalls, GridOnNarrowRectanglesStillCoversEdges) {
    // Less than a spacing right of the centre: the last line still falls on the last pixel.
    const TestPatternRect rect = {0, 0, 100, 1};
    // A rectangle 100 wide has its centre at 50 and its last pixel at 99, so it gets three lines.
    EXPECT_EQ(GridLines(Paint(0, 0, rect), rect, true), (std::vector<int>{0, 50, 99}));
    // On a rectangle one pixel wide, the start, the centre and the last pixel are all offset 0,
    // and only one line may be recorded for them.
    const TestPatternRect single = {0, 0, 1, 5};
    EXPECT_EQ(GridLines(Paint(0, 0, single), single, true), (std::vector<int>{0}));
}

// The size field is the expected corner-circle diameter minus one. When it is 0, only the whole
// circle is drawn.
TEST(TestPatternCalls, MixedCirclesAndCornerCircleSizes) {
    struct Case {
        int w, h, size;
    };
    for (const Case& c : {Case{1024, 768, 192}, Case{640, 480, 128}, Case{200, 129, 64},
                          Case{385, 385, 128}, Case{100, 65, 32}, Case{64, 100, 0}}) {
        const RecordingCanvas canvas = Paint(0, 0, {0, 0, c.w, c.h});
        const std::vector<RecordedCall> ovals = canvas.Of(RecordedCall::kOval);
        // Five ovals means the whole circle plus four corner circles. A rectangle of 64 x 100 must
        // give just the whole circle.
        ASSERT_EQ(ovals.size(), c.size > 0 ? 5U : 1U) << c.w << "x" << c.h;
        // The whole circle: the square centred in the rectangle, inset 0.05.
        const int e = std::min(c.w, c.h);
        const int ex = (c.w - e) / 2;
        const int ey = (c.h - e) / 2;
        EXPECT_DOUBLE_EQ(ovals[0].a, ex + 0.05);
        EXPECT_DOUBLE_EQ(ovals[0].b, ey + 0.05);
        EXPECT_DOUBLE_EQ(ovals[0].c, e - 0.1);
        EXPECT_DOUBLE_EQ(ovals[0].d, e - 0.1);
        EXPECT_EQ(ovals[0].width, 1);
        if (c.size == 0) {
            continue;
        }
        // The corner circles are g = size + 1 across: 193 on 1024 x 768. They are placed top-left,
        // top-right, bottom-right, then bottom-left, with the same 0.05 inset and all in white.
        const int g = c.size + 1;
        const std::vector<std::pair<int, int>> corners = {
            {0, 0}, {c.w - g, 0}, {c.w - g, c.h - g}, {0, c.h - g}};
        for (std::size_t k = 0; k < corners.size(); ++k) {
            EXPECT_DOUBLE_EQ(ovals[k + 1].a, corners[k].first + 0.05);
            EXPECT_DOUBLE_EQ(ovals[k + 1].b, corners[k].second + 0.05);
            EXPECT_DOUBLE_EQ(ovals[k + 1].c, g - 0.1);
            EXPECT_DOUBLE_EQ(ovals[k + 1].d, g - 0.1);
            EXPECT_EQ(ovals[k + 1].colour, 0xFFFFFFU);
        }
    }
}

// The offset (size difference) / 2 is rounded down, so any odd pixel left over goes to the right
// or bottom side.
TEST(TestPatternCalls, CircleTrimsTheOddPixelFromTheFarSide) {
    // d = 101 - 100: nothing off the top, one row off the bottom.
    const std::vector<RecordedCall> tall = Paint(0, 0, {0, 0, 100, 101}).Of(RecordedCall::kOval);
    EXPECT_DOUBLE_EQ(tall[0].b, 0.05);
    EXPECT_DOUBLE_EQ(tall[0].d, 99.9);
    // d = 100 - 103: one column off the left, two off the right.
    const std::vector<RecordedCall> wide = Paint(0, 0, {0, 0, 103, 100}).Of(RecordedCall::kOval);
    EXPECT_DOUBLE_EQ(wide[0].a, 1.05);
    EXPECT_DOUBLE_EQ(wide[0].c, 99.9);
}

// With n = 19 there are twenty frames, each 8 pixels thick. The bar colours cycle every seven
// frames. Only the top fill of each group of four is checked here.
TEST(TestPatternCalls, OverscanFramesZigZagAndLegendOn1024x768) {
    const RecordingCanvas canvas = Paint(1, 0, {0, 0, 1024, 768});
    const int n = 19;
    const int d = 159;
    // Black background, then twenty frames of four fills, inset by 8 each.
    const std::vector<RecordedCall> fills = canvas.Of(RecordedCall::kFill);
    // One background fill plus four fills per frame: 1 + 4 x 20 = 81.
    ASSERT_EQ(fills.size(), 1U + 4U * (n + 1));
    for (int i = 0; i <= n; ++i) {
        const RecordedCall& top = fills[1 + 4 * i];
        EXPECT_EQ(top.a, 8 * i);
        EXPECT_EQ(top.b, 8 * i);
        EXPECT_EQ(top.c, 1024 - 8 * i);
        EXPECT_EQ(top.d, 8 * i + 8);
        EXPECT_EQ(top.colour, kTestPatternBarColours[i % 7]);
    }
    const std::vector<RecordedCall> lines = canvas.Of(RecordedCall::kLine);
    // Sixteen points in a closed loop, with d = 159. The line heads inward to d at rows 255 and
    // 511 and at columns 341 and 682, and touches the edge at the corners, at the middle of each
    // side (383 and 511) and between them.
    const std::vector<std::pair<int, int>> points = {
        {0, 0},     {d, 255},       {0, 383},    {d, 511},        {0, 767},    {341, 767 - d},
        {511, 767}, {682, 767 - d}, {1023, 767}, {1023 - d, 511}, {1023, 383}, {1023 - d, 255},
        {1023, 0},  {682, d},       {511, 0},    {341, d}};
    ASSERT_EQ(lines.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The modulo joins the last point back to the first, so there are sixteen lines for
        // sixteen points.
        const auto& b = points[(i + 1) % points.size()];
        EXPECT_EQ(lines[i].a, points[i].first);
        EXPECT_EQ(lines[i].b, points[i].second);
        EXPECT_EQ(lines[i].c, b.first);
        EXPECT_EQ(lines[i].d, b.second);
        EXPECT_EQ(lines[i].colour, 0U);
    }
    const std::vector<RecordedCall> texts = canvas.Of(RecordedCall::kText);
    ASSERT_EQ(texts.size(), 1U + (n + 1));
    const double lh = RecordingCanvas::kLineHeight;
    const double cw = RecordingCanvas::kCharWidth;
    // The first text row is at 8 x 19 + 4 + 40 = 196, and every text is drawn half a line height
    // above the row it belongs to.
    int y = 8 * n + 4 + 2 * 20;
    EXPECT_EQ(texts[0].text, " 1024 * 768 ");
    // The legend is 12 characters long and is centred on x = 512.
    EXPECT_DOUBLE_EQ(texts[0].a, 512 - 0.5 * cw * 12);
    EXPECT_DOUBLE_EQ(texts[0].b, y - 0.5 * lh);
    EXPECT_EQ(texts[0].colour, 0xFFFFFFU);
    EXPECT_EQ(texts[0].background, 0U);
    y += 40;
    for (int i = 0; i <= n; ++i) {
        const RecordedCall& label = texts[1 + i];
        std::array<char, 16> expected{};
        std::snprintf(expected.data(), expected.size(), " +%d ", 8 * i);
        EXPECT_EQ(label.text, expected.data());
        const double w = cw * static_cast<double>(label.text.size());
        // An even label ends at the centre and the odd label after it starts there, so each pair
        // sits on either side of x = 512.
        EXPECT_DOUBLE_EQ(label.a, i % 2 == 0 ? 512 - w : 512) << "label " << i;
        EXPECT_DOUBLE_EQ(label.b, y - 0.5 * lh) << "label " << i;
        EXPECT_EQ(label.colour, 0U);
        EXPECT_EQ(label.background, kTestPatternBarColours[i % 7]);
        // The row moves down by 20 only after an odd label, so labels 0 and 1 share row 236,
        // labels 2 and 3 share row 256, and so on.
        y += i % 2 == 1 ? 20 : 0;
    }
}

TEST(TestPatternCalls, OverscanFrameCountIsAlwaysOdd) {
    // n = (min / 40) | 1: 1 for tiny screens, 19 for 768, 27 for 1080.
    for (const auto& [w, h, n] : std::vector<std::tuple<int, int, int>>{
             {30, 30, 1}, {80, 200, 3}, {1920, 1080, 27}, {1024, 768, 19}}) {
        // The legend is one text and there is one label per frame, so counting texts gives back n
        // + 1.
        const RecordingCanvas canvas = Paint(1, 0, {0, 0, w, h});
        EXPECT_EQ(canvas.Of(RecordedCall::kText).size(), 1U + n + 1) << w << "x" << h;
    }
}

// On 500 x 70, the rows are 20 pixels apart and the copies are 16 character widths apart.
TEST(TestPatternCalls, ConvergenceRowsAndCopies) {
    const RecordingCanvas canvas = Paint(4, 0, {0, 0, 500, 70});
    const double w = 16 * RecordingCanvas::kCharWidth; // 164
    // Copies at the nearest integer of 0, 164, 328, 492; rows centred at 10, 30, 50.
    std::vector<std::pair<double, double>> expected;
    for (const int cy : {10, 30, 50}) {
        // Copies start until the next one would begin at or past x = 500. The copy at 492 still
        // starts inside, so each row gets four copies and there are twelve texts in all.
        for (int k = 0; k * w < 500; ++k) {
            // The painter truncates x + 0.5, as the pattern's arithmetic asks.
            expected.emplace_back(
                static_cast<int>(k * w + 0.5), // NOLINT(bugprone-incorrect-roundings)
                cy - 10.0);
        }
    }
    std::vector<std::pair<double, double>> origins;
    for (const RecordedCall& t : canvas.Of(RecordedCall::kText)) {
        EXPECT_EQ(t.text, "HHHHHHHHHHHHHHHH");
        EXPECT_EQ(t.colour, 0U);
        EXPECT_EQ(t.background, kVtrNoColour);
        origins.emplace_back(t.a, t.b);
    }
    EXPECT_EQ(origins, expected);
    // The background is the only fill; the rows are made of text alone.
    EXPECT_EQ(canvas.Of(RecordedCall::kFill).size(), 1U);
}

TEST(TestPatternCalls, AlignmentDashOffsetsRunThroughEightPositions) {
    const RecordingCanvas canvas = Paint(3, 0, {0, 0, 256, 128});
    const std::vector<RecordedCall> lines = canvas.Of(RecordedCall::kLine);
    // On 256 x 128 there are two 128-pixel cells: 128 vertical dashes followed by 128 horizontal
    // ones.
    ASSERT_EQ(lines.size(), 256U);
    const std::array<int, 8> offsets = {0, 2, 4, 6, 1, 3, 5, 7};
    // Cell (0, 0): vertical dashes in every column; cell (1, 0): horizontal ones in every row.
    for (int n = 0; n < 128; ++n) {
        const int k = offsets[n % 8];
        const RecordedCall& v = lines[n];
        EXPECT_EQ(std::tie(v.a, v.b, v.c, v.d), std::make_tuple(n, 16.0 * k, n, 16.0 * k + 15));
        const RecordedCall& h = lines[128 + n];
        EXPECT_EQ(std::tie(h.a, h.b, h.c, h.d),
                  std::make_tuple(128 + 16.0 * k, n, 128 + 16.0 * k + 15, n));
    }
}

// Each type is painted at frame 2 on a rectangle that does not start at the origin. Fills may
// reach x1 and y1, which are exclusive ends, but lines, whose end pixels are drawn, must stay at
// or below x1 - 1 and y1 - 1. Ovals and text are not checked.
TEST(TestPatternCalls, PaintsNothingOutsideItsRectangle) {
    const TestPatternRect r = {7, 9, 7 + 301, 9 + 203};
    for (int type = 0; type < 13; ++type) {
        for (const RecordedCall& c : Paint(type, 2, r).calls) {
            if (c.kind == RecordedCall::kFill || c.kind == RecordedCall::kLine) {
                const double x0 = std::min(c.a, c.c);
                const double y0 = std::min(c.b, c.d);
                EXPECT_GE(x0, r.x0) << "type " << type;
                EXPECT_GE(y0, r.y0) << "type " << type;
                EXPECT_LE(std::max(c.a, c.c), c.kind == RecordedCall::kFill ? r.x1 : r.x1 - 1);
                EXPECT_LE(std::max(c.b, c.d), c.kind == RecordedCall::kFill ? r.y1 : r.y1 - 1);
            }
        }
    }
}

} // namespace
