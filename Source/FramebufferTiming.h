// The graphics card's detailed timing of the mode a display runs in now, found among the timings
// its framebuffer publishes, so that the main window can show the live line rate and pixel clock
// and offer the card's own timing as a list entry.
#pragma once

#include "CardTiming.h"
#include "Vantorix.h"

#include <cstdint>

// Looks for the card timing record of the current mode of the configuration's display and copies
// it into recordOut (when given), which is cleared first. The hints are the size and refresh rate
// (Hz) that the refresh measurement last reported; the rate stands in for the mode's own when
// the mode has none and the measured size is the current one. Answers whether a record was found.
bool findCurrentTiming(const Vantorix& configuration, CardTiming::Record* recordOut,
                       std::uint32_t widthHint, std::uint32_t heightHint, double refreshHint);
