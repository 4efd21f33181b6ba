// TelevisionPreset: the fixed timing of one television standard that a resolution entry of a
// television type takes over (480p, 720p, PAL, NTSC, 960i, 1080i).
#pragma once

#include "ZylEdidTimingLine.h"

#include <cstdint>

struct TelevisionPreset {
    std::int32_t _type = 0;      // the entry type (VtrFreqType480P ... VtrFreqType1080I)
    ZylEdidTimingLine _h;        // pixels; the active part is the width
    ZylEdidTimingLine _v;        // lines; interlaced presets count the lines of both fields
    bool _interlaced = false;    // two fields per frame
    std::uint32_t _lineRate = 0; // line rate, Hz; with the horizontal total it gives the clock

    // The preset of a television type, or null for any other code.
    [[nodiscard]] static const TelevisionPreset* find(std::int32_t type);
};
