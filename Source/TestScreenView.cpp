/*
 * Paints the chosen pattern through TestPatternPaint and keeps the surface timer at the rate that
 * pattern answers. Each tick advances the frame counter and redraws, unless the panel takes a
 * fired preview tick to forward. Clicks and keys go to the panel.
 */
#include "TestScreenView.h"

#include "CheckThisOut.h"

TestScreenView::TestScreenView(TestScreenSurface& surface, CheckThisOut& panel, bool secondary)
    : _surface(surface), _panel(panel), _secondary(secondary) {}

TestScreenView::~TestScreenView() {
    if (_timerRunning) {
        _surface.stopTimer();
    }
}

void TestScreenView::testScreenTypeChange(int type, bool drawNow) {
    _typeCode = type;
    _timerCnt = 0;
    if (drawNow) {
        _surface.redrawNow();
    }
}

void TestScreenView::drawRect(VtrCanvas& canvas, const TestPatternRect& bounds) {
    const int rate = TestPatternPaint(canvas, _typeCode, _timerCnt, bounds);
    if (rate != _timerSpeed) {
        changeTimer(rate);
    }
}

void TestScreenView::changeTimer(int rate) {
    if (rate == _timerSpeed) {
        return;
    }
    testScreenStop();
    if (rate > 0 && !_secondary) {
        // For example, the walk pattern's rate of 20 gives a tick every 0.05 s.
        _surface.startTimer(1.0 / rate);
        _timerRunning = true;
    }
    // This is recorded on full-screen views too, which never start a timer, so later paints at the
    // same rate return early.
    _timerSpeed = rate;
}

void TestScreenView::testScreenTimer(bool fired) {
    ++_timerCnt;
    // While the patterns are on the full screens, the preview stands still.
    if (!_secondary && fired && _panel.testScreenTimerForward()) {
        return;
    }
    _surface.redrawNow();
}

void TestScreenView::testScreenStop() {
    if (_timerRunning) {
        _surface.stopTimer();
        _timerRunning = false;
    }
    _timerCnt = 0;
    // With the speed back at 0, the next paint of an animated pattern starts the timer again.
    _timerSpeed = 0;
}

void TestScreenView::testScreenCloseWindow() {
    testScreenStop();
    _surface.closeWindow();
}

void TestScreenView::mouseDown() {
    _panel.testScreenShow();
}

bool TestScreenView::keyDown() {
    if (!_secondary) {
        return false;
    }
    _panel.testScreenShow();
    return true;
}
