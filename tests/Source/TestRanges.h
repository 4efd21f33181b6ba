// Ranges the resolution-entry tests compute against.
#pragma once

#include "ZylEdidRange.h"

// An analogue monitor: 30 to 70 kHz, 50 to 85 Hz, 160 MHz, refresh 60 Hz for new entries, 4:3.
inline const ZylEdidRange kRange{._hMin = 30'000,
                                 ._hMax = 70'000,
                                 ._vMin = 50,
                                 ._vMax = 85,
                                 ._pMaxConnection = 160'000'000.0F,
                                 ._extra = {}};

// A range whose refresh window is narrower than 0.4 Hz for every size.
inline const ZylEdidRange kNarrowRange{._hMin = 30'000,
                                       ._hMax = 70'000,
                                       ._vMin = 60,
                                       ._vMax = 60.3F,
                                       ._pMaxConnection = 160'000'000.0F,
                                       ._extra = {}};
