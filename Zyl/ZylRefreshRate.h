// The vertical refresh of a video timing from its integers, in one place for the whole program:
// the card's timing records, the kernel's modes and the current mode all count it the same way.
#pragma once

#include <cstdint>

// Vertical refresh in Hz of a timing with the pixel clock (Hz) and the horizontal (pixels) and
// vertical (lines) totals, vertical lines counted as in the kernel's modes: an interlaced timing
// gives its field rate, twice the frame rate; a double-scanned one sends every line twice and so
// refreshes at half the rate. 0 when the clock or a total is 0.
double ZylRefreshRate(std::uint64_t pixelClockHz, std::uint64_t hTotal, std::uint64_t vTotal,
                      bool interlaced, bool doubleScan);
