// The resolution detail editor's panel as its controller sees it, on Qt Widgets: a modal dialog
// built from its description (FreqInspect.ui) whose controls carry the outlet names, each found
// once when the view is made. The controls call the controller's actions once setLogic() joined
// them.
#pragma once

#include "FreqInspectView.h"

#include <QDialog>

#include <array>
#include <memory>

class FreqInspect;

class QtFreqInspectView final : public FreqInspectView {
public:
    // Ends the process with a message when the panel's description lacks an outlet.
    explicit QtFreqInspectView(QWidget* parent = nullptr);
    ~QtFreqInspectView() override;
    QtFreqInspectView(const QtFreqInspectView&) = delete;
    QtFreqInspectView& operator=(const QtFreqInspectView&) = delete;

    // Makes the controls call the controller's actions; Escape and the window's close button
    // cancel.
    void setLogic(FreqInspect& logic);

    [[nodiscard]] QDialog& dialog() const { return *_dialog; }
    [[nodiscard]] QWidget* outlet(FreqInspectOutlet outlet) const;

    void setTitle(const std::string& title) override;
    void setText(FreqInspectOutlet outlet, const std::string& text) override;
    void setEditable(FreqInspectOutlet field, bool editable) override;
    void setEnabled(FreqInspectOutlet control, bool enabled) override;
    float floatValue(FreqInspectOutlet field) override;
    void setState(FreqInspectOutlet checkBox, bool on) override;
    [[nodiscard]] bool state(FreqInspectOutlet checkBox) override;
    void addPopupItem(FreqInspectOutlet popup, const std::string& title) override;
    void removeAllPopupItems(FreqInspectOutlet popup) override;
    void setPopupItemEnabled(FreqInspectOutlet popup, int index, bool enabled) override;
    void selectPopupItem(FreqInspectOutlet popup, int index) override;
    [[nodiscard]] int selectedPopupItem(FreqInspectOutlet popup) override;
    void clearRadioSelection(FreqInspectOutlet group) override;
    void selectRadioCell(FreqInspectOutlet group, int row) override;
    [[nodiscard]] int selectedRadioCell(FreqInspectOutlet group) override;
    void runModal() override;
    void stopModal() override;
    void close() override;
    void endEditing() override;

private:
    template <class Kind> Kind* as(FreqInspectOutlet outlet) const;
    // Fields and radio cells have no text of their own: they are named after their labels.
    void nameControls();

    std::unique_ptr<QDialog> _dialog;
    std::array<QWidget*, kFreqInspectOutletNames.size()> _outlets{};
};
