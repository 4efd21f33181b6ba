// The test screen tab's preview: the selected test pattern painted into the widget, scaled to its
// size as the full-screen pattern is to a display.
#pragma once

#include <QWidget>

class QtTestPreview final : public QWidget {
    Q_OBJECT

public:
    explicit QtTestPreview(QWidget* parent = nullptr);

    void setPatternType(int type);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _type = 0;
};
