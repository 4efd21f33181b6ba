// The test screen tab's preview: the selected test pattern painted into the widget, scaled to its
// size as the full-screen pattern is to a display, animated by its own timer. A click puts the
// pattern on every screen.
#pragma once

#include "TestScreenSurface.h"
#include "TestScreenView.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class CheckThisOut;

class QtTestPreview final : public QWidget, public TestScreenSurface {
    Q_OBJECT

public:
    explicit QtTestPreview(QWidget* parent = nullptr);
    ~QtTestPreview() override;

    // The view that decides what is painted, made once the window's controller exists.
    TestScreenView& view(CheckThisOut& controller);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    void redrawNow() override;
    void startTimer(double seconds) override;
    void stopTimer() override;
    void closeWindow() override {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The view stops the timer when it goes, so the timer outlives it.
    QTimer _timer;
    std::unique_ptr<TestScreenView> _view;
};
