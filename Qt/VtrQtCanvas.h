// The test pattern canvas on a QPainter: device RGB colours, aliased one-pixel lines that cover
// exactly the pixels between two pixel centres, and the bold system font of size 16. Works on any
// paint device the QPainter is open on (a widget during its paint event, a QImage).
#pragma once

#include "VtrCanvas.h"

class QPainter;

class VtrQtCanvas final : public VtrCanvas {
public:
    // The painter must stay open on its device while the canvas is used. Text needs a
    // QGuiApplication.
    explicit VtrQtCanvas(QPainter& painter) : _painter(painter) {}

    [[nodiscard]] bool Antialiasing() const override;
    void SetAntialiasing(bool on) override;
    void Fill(int x0, int y0, int x1, int y1, VtrColour colour) override;
    void Line(int xa, int ya, int xb, int yb, VtrColour colour) override;
    void Oval(double x, double y, double w, double h, VtrColour colour, double width) override;
    double MeasureText(std::string_view text) override;
    int LineHeight() override;
    void DrawText(double x, double y, std::string_view text, VtrColour foreground,
                  VtrColour background) override;

private:
    QPainter& _painter;
};
