/*
 * Carries one screen's full-screen test pattern. The constructor shows a frameless window over the
 * screen's whole geometry. Paints go to the TestScreenView, and so do key presses and clicks. Only
 * closeWindow() lets the window really close; any other close is turned into the view's
 * mouseDown().
 */
#include "QtFullScreenWindow.h"

#include "VtrQtCanvas.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

QtFullScreenWindow::QtFullScreenWindow(QScreen& screen, CheckThisOut& controller)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      _view(*this, controller, true) {
    // Qt deletes the window once it has closed, so nothing may keep a pointer to it after
    // closeWindow().
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::BlankCursor);
    setScreen(&screen);
    setGeometry(screen.geometry());
    showFullScreen();
    raise();
    activateWindow();
}

void QtFullScreenWindow::redrawNow() {
    repaint();
}

void QtFullScreenWindow::closeWindow() {
    _closing = true;
    close();
}

void QtFullScreenWindow::closeEvent(QCloseEvent* event) {
    if (!_closing) {
        event->ignore();
        _view.mouseDown();
    }
}

void QtFullScreenWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    VtrQtCanvas canvas(painter);
    _view.drawRect(canvas, TestPatternRect{0, 0, width(), height()});
}

void QtFullScreenWindow::keyPressEvent(QKeyEvent* event) {
    // A held key sends repeats, and only its first press reaches the view.
    if (!event->isAutoRepeat()) {
        _view.keyDown();
    }
}

void QtFullScreenWindow::mousePressEvent(QMouseEvent* /*event*/) {
    _view.mouseDown();
}
