// The QPainter canvas. The font and its metrics are built on first use and kept for the life of
// the process, since the animated patterns repaint many times a second.

#include "VtrQtCanvas.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QString>

#include <cmath>

namespace {

QColor DeviceColour(VtrColour colour) {
    return QColor::fromRgb(static_cast<int>((colour >> 16) & 0xFF),
                           static_cast<int>((colour >> 8) & 0xFF), static_cast<int>(colour & 0xFF));
}

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text attributes: the bold system font of size 16 (pixels, as the desktop's points are),
// drawn without smoothing like the shapes.
struct TextStyle {
    QFont font;
    QFontMetricsF metrics;
    int lineHeight;

    static const TextStyle& Shared() {
        static const TextStyle style = Make();
        return style;
    }

private:
    static TextStyle Make() {
        constexpr int kPixelSize = 16;
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPixelSize(kPixelSize);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        const QFontMetricsF metrics(font);
        const double height = metrics.size(Qt::TextSingleLine, QStringLiteral("fZ9g")).height();
        const int lineHeight = static_cast<int>(std::floor(height + 0.5));
        return {font, metrics, lineHeight};
    }
};

} // namespace

bool VtrQtCanvas::Antialiasing() const {
    return _painter.testRenderHint(QPainter::Antialiasing);
}

void VtrQtCanvas::SetAntialiasing(bool on) {
    _painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, on);
}

void VtrQtCanvas::Fill(int x0, int y0, int x1, int y1, VtrColour colour) {
    _painter.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), DeviceColour(colour));
}

void VtrQtCanvas::Line(int xa, int ya, int xb, int yb, VtrColour colour) {
    // Aliased, a pen of width 1 at integer points covers the pixel whose top left is the point;
    // the square cap keeps the last pixel.
    _painter.setPen(QPen(DeviceColour(colour), 1, Qt::SolidLine, Qt::SquareCap));
    _painter.drawLine(QPoint(xa, ya), QPoint(xb, yb));
}

void VtrQtCanvas::Oval(double x, double y, double w, double h, VtrColour colour, double width) {
    _painter.setPen(QPen(DeviceColour(colour), width, Qt::SolidLine, Qt::SquareCap));
    _painter.setBrush(Qt::NoBrush);
    _painter.drawEllipse(QRectF(x, y, w, h));
}

double VtrQtCanvas::MeasureText(std::string_view text) {
    return TextStyle::Shared().metrics.horizontalAdvance(ToQString(text));
}

int VtrQtCanvas::LineHeight() {
    return TextStyle::Shared().lineHeight;
}

void VtrQtCanvas::DrawText(double x, double y, std::string_view text, VtrColour foreground,
                           VtrColour background) {
    const TextStyle& style = TextStyle::Shared();
    const QString string = ToQString(text);
    if (background != kVtrNoColour) {
        _painter.fillRect(
            QRectF(x, y, style.metrics.horizontalAdvance(string), style.metrics.height()),
            DeviceColour(background));
    }
    _painter.setFont(style.font);
    _painter.setPen(DeviceColour(foreground));
    _painter.drawText(QPointF(x, y + style.metrics.ascent()), string);
}
