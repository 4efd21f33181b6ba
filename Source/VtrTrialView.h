// The trial's countdown panel as its logic sees it: a question, a line that counts the seconds
// down, Keep and Revert. The panel also runs the two things the logic waits for: the tool's report
// on a descriptor and the one-second tick.
#pragma once

#include <string>

class VtrTrialView {
public:
    virtual ~VtrTrialView() = default;

    virtual void setTitles(const std::string& question, const std::string& keepTitle,
                           const std::string& revertTitle) = 0;
    // The line below the question: what happens now, or the seconds left.
    virtual void setMessage(const std::string& text) = 0;
    virtual void setButtonsEnabled(bool keep, bool revert) = 0;
    // Calls the logic's toolReported() whenever descriptor fd is readable, until close().
    virtual void watch(int fd) = 0;
    // Calls the logic's tick() every second from now on, until close().
    virtual void startCountdown() = 0;
    // Shows the panel and returns when close() ended it.
    virtual void runModal() = 0;
    // Ends runModal, the watch and the ticks; nothing happens when the panel is not shown.
    virtual void close() = 0;
};
