// VtrTrial: "Try now" after an install. The privileged tool applies the display's installed
// override at once; a modal panel asks "Keep these settings?" and counts the seconds down. Keep
// confirms; Revert, Escape or the end of the countdown let the tool put the display's own
// settings back, and a panel says so. The tool puts them back by itself, too, when no
// confirmation comes.
#pragma once

#include "InstallTrial.h"
#include "VtrTrialView.h"

#include <cstdint>

class VtrTrial {
public:
    explicit VtrTrial(VtrTrialView& view);

    void awakeFromNib();
    // Runs the trial of the display's installed override and its panel; tells a revert or a
    // failure in a message panel afterwards. True when the settings were kept.
    bool tryNow(std::uint32_t vendor, std::uint32_t product);

    // The panel's buttons; Escape and the window's close button revert.
    void keep();
    void revert();
    // The countdown's second.
    void tick();
    // The tool's descriptor is readable.
    void toolReported();

private:
    void letGo();
    void showSecondsLeft();

    VtrTrialView& _view;
    InstallTrial* _trial = nullptr; // the trial running, while the panel shows
    int _secondsLeft = 0;
    bool _decided = false; // kept or let go: the panel only waits for the tool to end
};
