// PrefPanel: the application's two settings, ignoring the bandwidth limit and disabling the
// automatic ranges, in a modal panel. OK stores and writes them and applies them to every display
// at once; Cancel changes nothing.
#pragma once

#include "PrefPanelView.h"

class CheckThisOut;
class DisplayTable;

class PrefPanel {
public:
    PrefPanel(PrefPanelView& view, DisplayTable& table);

    // Sets the titles, once the panel is loaded.
    void awakeFromNib();
    // Shows the stored settings and runs the panel; answers whether it was closed with OK.
    bool nsShow(CheckThisOut& checkThisOut);
    void nsNotifyOk();
    void nsNotifyCancel();

private:
    PrefPanelView& _view;
    DisplayTable& _table;
    CheckThisOut* _checkThisOut = nullptr;
    bool _ok = false;
};
