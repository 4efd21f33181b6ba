// The preferences panel on Qt Widgets, from its description (PrefPanel.ui): a modal dialog whose
// buttons send the panel's OK and Cancel.
#pragma once

#include "PrefPanel.h"
#include "PrefPanelView.h"
#include "ui_PrefPanel.h"

#include <QDialog>

class QtPrefPanel final : public PrefPanelView {
public:
    explicit QtPrefPanel(QWidget* parent);

    // The logic the buttons reach; set once, before the panel is first shown.
    void setLogic(PrefPanel& logic);

    void setTitle(Control control, const std::string& text) override;
    void setChecked(Control box, bool checked) override;
    bool isChecked(Control box) override;
    void runModal() override;
    void close() override;

    QDialog dialog;
    Ui::PrefPanel ui;
};
