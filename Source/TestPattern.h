// The monitor test patterns: stateless routines that paint one of thirteen patterns into an
// integer pixel rectangle through a VtrCanvas, for the preview and for full-screen test screens.
#pragma once

#include "VtrCanvas.h"

#include <array>
#include <string_view>

// A pattern rectangle; x1 and y1 are exclusive. y grows downward.
struct TestPatternRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// One entry of the test types: the popup title key and the animation rate in ticks per second
// (0 for a static pattern). The index is the type code.
struct TestPatternType {
    std::string_view key;
    int rate;
};

constexpr std::array<TestPatternType, 13> kTestPatternTypes = {{
    {"VtrTestTypeMixed", 0},
    {"VtrTestTypeOverscanSize", 0},
    {"VtrTestTypeSquares", 0},
    {"VtrTestTypeAlignment", 0},
    {"VtrTestTypeConvergence", 0},
    {"VtrTestTypePump", 3},
    {"White", 0},
    {"Black", 0},
    {"Red", 0},
    {"Green", 0},
    {"Blue", 0},
    {"VtrTestTypeCycle", 12},
    {"VtrTestTypeWalk", 20},
}};

// The colour bars, in the order they appear; also the overscan frames' colours.
constexpr std::array<VtrColour, 8> kTestPatternBarColours = {
    0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000};
// The colours of the four sharpness blocks.
constexpr std::array<VtrColour, 4> kTestPatternBlockColours = {0xFFFFFF, 0x00FF00, 0xFF0000,
                                                               0x0000FF};
// The colour pairs (from, to) the cycle and walk patterns fade through.
constexpr std::array<std::array<VtrColour, 2>, 7> kTestPatternCycle = {{
    {0x000000, 0xFFFFFF},
    {0xFFFFFF, 0xFF0000},
    {0xFF0000, 0x000000},
    {0x000000, 0x00FF00},
    {0x00FF00, 0xFFFFFF},
    {0xFFFFFF, 0x0000FF},
    {0x0000FF, 0x000000},
}};

// a + (b - a) x i / n, the division truncating.
constexpr int TestPatternLerp(int a, int b, int n, int i) {
    return a + (b - a) * i / n;
}
// The same per red, green and blue component.
VtrColour TestPatternLerpColour(VtrColour a, VtrColour b, int n, int i);

// Paints the pattern of the type code (any unknown code paints the mixed pattern) for the frame
// counter into the rectangle; answers the rate the caller's animation timer must run at.
int TestPatternPaint(VtrCanvas& canvas, int type, int frame, const TestPatternRect& rect);
