#include "QtTestPreview.h"

#include "VtrQtCanvas.h"

#include <QPainter>

#include <cmath>

namespace {

// The preview keeps a display's 4:3 shape at a size the font decides, so that it grows with the
// desktop's scale rather than with fixed pixels.
constexpr int kPreviewLinesHigh = 15;

} // namespace

QtTestPreview::QtTestPreview(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    _timer.setTimerType(Qt::PreciseTimer);
    // A QTimer fires in every event loop, the modal panels' too: the animation goes on there.
    connect(&_timer, &QTimer::timeout, this, [this] {
        if (_view) {
            _view->testScreenTimer(true);
        }
    });
}

QtTestPreview::~QtTestPreview() = default;

TestScreenView& QtTestPreview::view(CheckThisOut& controller) {
    if (!_view) {
        _view = std::make_unique<TestScreenView>(*this, controller, false);
    }
    return *_view;
}

QSize QtTestPreview::sizeHint() const {
    const int height = fontMetrics().height() * kPreviewLinesHigh;
    return {height * 4 / 3, height};
}

QSize QtTestPreview::minimumSizeHint() const {
    return sizeHint() / 2;
}

void QtTestPreview::redrawNow() {
    repaint();
}

void QtTestPreview::startTimer(double seconds) {
    _timer.start(static_cast<int>(std::lround(seconds * 1000.0)));
}

void QtTestPreview::stopTimer() {
    _timer.stop();
}

void QtTestPreview::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    VtrQtCanvas canvas(painter);
    const TestPatternRect bounds{0, 0, width(), height()};
    if (_view) {
        _view->drawRect(canvas, bounds);
    } else {
        TestPatternPaint(canvas, 0, 0, bounds);
    }
}

void QtTestPreview::mousePressEvent(QMouseEvent* /*event*/) {
    if (_view) {
        _view->mouseDown();
    }
}
