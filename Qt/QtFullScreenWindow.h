// One screen's full-screen test pattern: a frameless window covering the screen above every
// other window, painting the pattern at the screen's own size. Any key or click ends full screen.
#pragma once

#include "TestScreenSurface.h"
#include "TestScreenView.h"

#include <QWidget>

class CheckThisOut;
class QScreen;

class QtFullScreenWindow final : public QWidget, public TestScreenSurface {
public:
    // Shows itself on the screen; it deletes itself once closed.
    QtFullScreenWindow(QScreen& screen, CheckThisOut& controller);

    [[nodiscard]] TestScreenView& view() { return _view; }

    void redrawNow() override;
    void startTimer(double /*seconds*/) override {} // full-screen views follow the preview's ticks
    void stopTimer() override {}
    void closeWindow() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Closed from outside (by the window manager, say), the window ends full screen first, so
    // that the controller never keeps a view that is gone.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TestScreenView _view;
    bool _closing = false;
};
