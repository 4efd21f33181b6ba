// A canvas without a graphics library that records the painter's calls, for checking the
// painter's geometry exactly. Text has a fixed width per character and a fixed line height.
#pragma once

#include "VtrCanvas.h"

#include <string>
#include <vector>

struct RecordedCall {
    enum Kind { kFill, kLine, kOval, kText };
    Kind kind = kFill;
    double a = 0; // the rectangle, the end points, or the text origin in a and b
    double b = 0;
    double c = 0;
    double d = 0;
    VtrColour colour = 0;
    double width = 0;         // an oval's line width
    std::string text;         // the text drawn
    VtrColour background = 0; // the text background
};

class RecordingCanvas final : public VtrCanvas {
public:
    static constexpr double kCharWidth = 10.25;
    static constexpr int kLineHeight = 20;

    std::vector<RecordedCall> calls;
    bool antialiasing = true;
    bool antialiasingWhileDrawing = false; // set when a call arrives with antialiasing on

    [[nodiscard]] bool Antialiasing() const override { return antialiasing; }
    void SetAntialiasing(bool on) override { antialiasing = on; }
    void Fill(int x0, int y0, int x1, int y1, VtrColour colour) override {
        Add(RecordedCall::kFill, x0, y0, x1, y1, colour);
    }
    void Line(int xa, int ya, int xb, int yb, VtrColour colour) override {
        Add(RecordedCall::kLine, xa, ya, xb, yb, colour);
    }
    void Oval(double x, double y, double w, double h, VtrColour colour, double width) override {
        Add(RecordedCall::kOval, x, y, w, h, colour).width = width;
    }
    double MeasureText(std::string_view text) override {
        return kCharWidth * static_cast<double>(text.size());
    }
    int LineHeight() override { return kLineHeight; }
    void DrawText(double x, double y, std::string_view text, VtrColour foreground,
                  VtrColour background) override {
        RecordedCall& call = Add(RecordedCall::kText, x, y, 0, 0, foreground);
        call.text = text;
        call.background = background;
    }

    [[nodiscard]] std::vector<RecordedCall> Of(RecordedCall::Kind kind) const {
        std::vector<RecordedCall> result;
        for (const RecordedCall& call : calls) {
            if (call.kind == kind) {
                result.push_back(call);
            }
        }
        return result;
    }

private:
    RecordedCall& Add(RecordedCall::Kind kind, double a, double b, double c, double d,
                      VtrColour colour) {
        antialiasingWhileDrawing = antialiasingWhileDrawing || antialiasing;
        RecordedCall& call = calls.emplace_back();
        call.kind = kind;
        call.a = a;
        call.b = b;
        call.c = c;
        call.d = d;
        call.colour = colour;
        return call;
    }
};
