#include "QtMainWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>

namespace {

// The window opens at a size measured in the desktop's font, so that it scales with it: wide
// enough for the hints on one or two lines, high enough for the ranges without crowding.
constexpr int kInitialWidthChars = 90;
constexpr int kInitialHeightLines = 30;

} // namespace

QtMainWindow::QtMainWindow() {
    ui.setupUi(this);
    // Commands and live figures read best in a fixed-width font: their digits line up.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QLabel* figure :
         {ui._nsFilePath, ui._currentRes, ui._currentFreqV, ui._currentFreqH, ui._currentFreqP}) {
        figure->setFont(fixed);
    }
    const QFontMetrics metrics(font());
    resize(QSize(metrics.averageCharWidth() * kInitialWidthChars,
                 metrics.height() * kInitialHeightLines)
               .expandedTo(minimumSizeHint()));
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    if (_closeHandler) {
        event->ignore();
        _closeHandler();
        return;
    }
    QMainWindow::closeEvent(event);
}
