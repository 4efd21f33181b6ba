// The main window, built from the window's description (MainWindow.ui). Closing it is not merely
// performed: the controller decides what happens, and closing the main window quits.
#pragma once

#include "ui_MainWindow.h"

#include <QMainWindow>

#include <functional>

class QtMainWindow final : public QMainWindow {
    Q_OBJECT

public:
    QtMainWindow();

    // Runs instead of closing the window when the user closes it.
    void setCloseHandler(std::function<void()> handler) { _closeHandler = std::move(handler); }

    Ui::MainWindow ui;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> _closeHandler;
};
