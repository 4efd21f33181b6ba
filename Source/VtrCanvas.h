// The few drawing primitives the test pattern painter needs from a 2-D graphics library. The
// painter does all geometry and colour arithmetic itself, so any library that draws without
// antialiasing yields the same pixels.
#pragma once

#include <cstdint>
#include <string_view>

// A colour as 0xRRGGBB, set as a device RGB colour with alpha 1.
using VtrColour = std::uint32_t;

// Marks a text call without a background.
constexpr VtrColour kVtrNoColour = 0xFF000000;

class VtrCanvas {
public:
    virtual ~VtrCanvas() = default;

    // Whether shapes and text are drawn with antialiasing; the painter switches it off while it
    // paints and restores it afterwards.
    [[nodiscard]] virtual bool Antialiasing() const = 0;
    virtual void SetAntialiasing(bool on) = 0;

    // Fills the pixels x0 <= x < x1, y0 <= y < y1.
    virtual void Fill(int x0, int y0, int x1, int y1, VtrColour colour) = 0;
    // A line one pixel wide with square caps between the centres of the pixels (xa, ya) and
    // (xb, yb), so both end pixels are covered.
    virtual void Line(int xa, int ya, int xb, int yb, VtrColour colour) = 0;
    // Strokes the ellipse inscribed in the rectangle at (x, y) of the size w x h with a line of
    // the given width, centred on the ellipse.
    virtual void Oval(double x, double y, double w, double h, VtrColour colour, double width) = 0;

    // The text attributes are the bold system font of size 16; a canvas builds them once.
    // The width of a string in them.
    virtual double MeasureText(std::string_view text) = 0;
    // The height of "fZ9g" in them plus 0.5, truncated; measured once.
    virtual int LineHeight() = 0;
    // Draws a string with the top left of its line box at (x, y), on the background colour unless
    // that is kVtrNoColour.
    virtual void DrawText(double x, double y, std::string_view text, VtrColour foreground,
                          VtrColour background) = 0;

protected:
    VtrCanvas() = default;
    VtrCanvas(const VtrCanvas&) = default;
    VtrCanvas& operator=(const VtrCanvas&) = default;
    VtrCanvas(VtrCanvas&&) = default;
    VtrCanvas& operator=(VtrCanvas&&) = default;
};
