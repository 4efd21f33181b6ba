// The update check's progress panel on Qt Widgets: a busy bar and Cancel (also Escape and
// Ctrl+period), modal while the published version list downloads.
#pragma once

#include "VtrCheckUpdate.h"
#include "VtrCheckUpdateView.h"

#include <QDialog>
#include <QProgressBar>
#include <QPushButton>

class QtCheckUpdatePanel final : public VtrCheckUpdateView {
public:
    explicit QtCheckUpdatePanel(QWidget* parent);

    // The check that Cancel ends; set once, before the panel is first shown.
    void setLogic(VtrCheckUpdate& logic);

    void setTitles(const std::string& panelTitle, const std::string& cancelTitle) override;
    void startBusy() override;
    void stopBusy() override;
    void runModal() override;
    void close() override;

    QDialog dialog;
    QProgressBar* progress;
    QPushButton* cancel;
};
