// DisplaySetDisplay: one display of a display set, as the stored display services serve it. The
// dictionaries are the set's own copies; whoever hands them out copies them again.
#pragma once

#include "DisplayServices.h"
#include "ZylCFDictionary.h"

#include <cstdint>

struct DisplaySetDisplay {
    DisplayId _id = 0;
    ZylCFDictionary _info;             // the info dictionary; empty: the framebuffer has no display
    ZylCFDictionary _framebuffer;      // the framebuffer's properties; empty: no framebuffer entry
    ZylCFDictionary _mode;             // the current mode; empty when the set gives none
    std::uint32_t _width = 0;          // pixels
    std::uint32_t _height = 0;         // visible lines
    std::uint32_t _depth = 0;          // bits per pixel
    std::uint32_t _beamTotalLines = 0; // visible and blanking lines of a frame; 0: no beam
    double _beamRefresh = 0.0;         // frames per second of the simulated scan-out
};
