// Where a test screen view paints: the preview in the window, or one full-screen window.
#pragma once

class TestScreenSurface {
public:
    virtual ~TestScreenSurface() = default;

    // Paints the whole surface now: its paint handler calls TestScreenView::drawRect.
    virtual void redrawNow() = 0;
    // Calls TestScreenView::testScreenTimer(true) every `seconds` from now on, also while a modal
    // panel is open.
    virtual void startTimer(double seconds) = 0;
    virtual void stopTimer() = 0;
    // Closes the full-screen window the surface fills; nothing for the preview.
    virtual void closeWindow() = 0;
};
