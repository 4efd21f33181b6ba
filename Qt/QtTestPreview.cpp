#include "QtTestPreview.h"

#include "TestPattern.h"
#include "VtrQtCanvas.h"

#include <QPainter>

namespace {

// The preview keeps a display's 4:3 shape at a size the font decides, so that it grows with the
// desktop's scale rather than with fixed pixels.
constexpr int kPreviewLinesHigh = 15;

} // namespace

QtTestPreview::QtTestPreview(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtTestPreview::setPatternType(int type) {
    _type = type;
    update();
}

QSize QtTestPreview::sizeHint() const {
    const int height = fontMetrics().height() * kPreviewLinesHigh;
    return {height * 4 / 3, height};
}

QSize QtTestPreview::minimumSizeHint() const {
    return sizeHint() / 2;
}

void QtTestPreview::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    VtrQtCanvas canvas(painter);
    TestPatternPaint(canvas, _type, 0, TestPatternRect{0, 0, width(), height()});
}
