// The trial's countdown panel on Qt Widgets: the question as its headline, the seconds left below,
// Keep and Revert (also Escape and the window's close button), modal while the tool tries the
// installed settings. The tool's report arrives through a socket notifier on its descriptor, the
// countdown's seconds from a timer.
#pragma once

#include "VtrTrial.h"
#include "VtrTrialView.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>

class QtTrialPanel final : public VtrTrialView {
public:
    explicit QtTrialPanel(QWidget* parent);

    // The trial that the buttons, the notifier and the timer call; set once, before the panel is
    // first shown.
    void setLogic(VtrTrial& logic);

    void setTitles(const std::string& question, const std::string& keepTitle,
                   const std::string& revertTitle) override;
    void setMessage(const std::string& text) override;
    void setButtonsEnabled(bool keep, bool revert) override;
    void watch(int fd) override;
    void startCountdown() override;
    void runModal() override;
    void close() override;

    // Escape and the window's close button ask for the revert instead of closing the panel: it
    // stays until the tool has put the settings back.
    class Dialog final : public QDialog {
    public:
        using QDialog::QDialog;
        std::function<void()> onReject;
        void reject() override;
    };

    Dialog dialog;
    QLabel* question;
    QLabel* message;
    QPushButton* keep;
    QPushButton* revert;

private:
    VtrTrial* _logic = nullptr;
    QSocketNotifier* _notifier = nullptr;
    QTimer _countdown;
};
