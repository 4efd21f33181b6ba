// The update check's progress panel as its logic sees it: a title, a busy bar and Cancel.
#pragma once

#include <string>

class VtrCheckUpdateView {
public:
    virtual ~VtrCheckUpdateView() = default;

    virtual void setTitles(const std::string& panelTitle, const std::string& cancelTitle) = 0;
    // The bar shows activity without a measure of progress.
    virtual void startBusy() = 0;
    // The bar stops and shows nothing done.
    virtual void stopBusy() = 0;
    // Shows the panel and returns when close() ended it.
    virtual void runModal() = 0;
    // Ends runModal; nothing happens when the panel is not shown.
    virtual void close() = 0;
};
