// The kernel's display modes in the forms the display services publish them: the card's timing
// record of each mode the connector offers, and the current mode's dictionary.
#pragma once

#include "CardTiming.h"
#include "DrmDevice.h"
#include "ZylCFDictionary.h"

// The card timing record of the mode: clock, active and blanking parts, sync offsets and widths,
// interlace and sync polarities. A double-scanned mode sends every line twice; its record counts
// the lines the display receives.
CardTiming CardTimingOfMode(const DrmMode& mode);

// "RefreshRate" (Hz, from clock and totals) and "kCGDisplayModeIsInterlaced" when the mode is.
ZylCFDictionary CurrentModeDictionary(const DrmMode& mode);
