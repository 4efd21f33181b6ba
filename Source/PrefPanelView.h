// The preferences panel as its logic sees it: two check boxes and two buttons, shown modally.
#pragma once

#include <string>

class PrefPanelView {
public:
    enum class Control { Panel, IgnoreBandwidth, DisableAutoConfig, Ok, Cancel };

    virtual ~PrefPanelView() = default;

    // The panel's title, a check box's or a button's text.
    virtual void setTitle(Control control, const std::string& text) = 0;
    virtual void setChecked(Control box, bool checked) = 0;
    [[nodiscard]] virtual bool isChecked(Control box) = 0;
    // Shows the panel and returns when close() ended it.
    virtual void runModal() = 0;
    virtual void close() = 0;
};
