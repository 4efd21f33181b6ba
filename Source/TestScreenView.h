// TestScreenView: paints the chosen test pattern on a surface and drives its animation. The
// preview owns the only timer; full-screen views advance when the preview forwards its ticks, so
// that every screen shows the same frame.
#pragma once

#include "TestPattern.h"
#include "TestScreenSurface.h"

class CheckThisOut;

class TestScreenView {
public:
    // `secondary`: a full-screen view rather than the preview.
    TestScreenView(TestScreenSurface& surface, CheckThisOut& panel, bool secondary);
    ~TestScreenView();
    TestScreenView(const TestScreenView&) = delete;
    TestScreenView& operator=(const TestScreenView&) = delete;

    void testScreenTypeChange(int type, bool drawNow);
    // Paints the pattern into the bounds and follows the rate the pattern asks for.
    void drawRect(VtrCanvas& canvas, const TestPatternRect& bounds);
    // One tick: `fired` from the preview's own timer, false when forwarded to a full-screen view.
    void testScreenTimer(bool fired);
    void testScreenStop();
    void testScreenCloseWindow();
    // A click: full screen on from the preview, off from a full-screen view.
    void mouseDown();
    // A key: ends full screen on a full-screen view; answers whether the key was taken.
    bool keyDown();

    [[nodiscard]] int typeCode() const { return _typeCode; }
    [[nodiscard]] int timerCount() const { return _timerCnt; }
    [[nodiscard]] int timerSpeed() const { return _timerSpeed; }
    [[nodiscard]] bool isSecondary() const { return _secondary; }

private:
    void changeTimer(int rate);

    TestScreenSurface& _surface;
    CheckThisOut& _panel;
    int _typeCode = 0;
    int _timerCnt = 0;
    int _timerSpeed = 0;
    bool _timerRunning = false;
    bool _secondary = false;
};
