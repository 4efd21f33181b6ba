#include "TelevisionPreset.h"

#include "DisplayResolutionType.h"

#include <algorithm>
#include <array>

namespace {

// Line rates of the television systems, Hz, to the whole hertz.
constexpr std::uint32_t kLineRate525Progressive = 31'500; // 525 lines at 60 frames, progressive
constexpr std::uint32_t kLineRate750Progressive = 45'000; // SMPTE 296M: 750 lines at 60 frames
constexpr std::uint32_t kLineRate625Interlaced = 15'625;  // ITU-R BT.470 625-line (PAL): 25 frames
constexpr std::uint32_t kLineRate525Interlaced = 15'734;  // ITU-R BT.470 525-line (NTSC): 15 734.26
constexpr std::uint32_t kLineRate1125Interlaced = 33'750; // SMPTE 274M: 1125 lines at 30 frames

// Horizontal and vertical lines are (active, front porch, sync, back porch). The PAL and NTSC
// widths are those of square pixels; 960i doubles the lines of 480p into two interlaced fields, at
// the same line rate. An interlaced frame's back porch holds the half line of each field, so that
// PAL has its 625 lines and NTSC its 525.
constexpr std::array<TelevisionPreset, 6> kPresets = {{
    {VtrFreqType480P, {720, 24, 40, 96}, {480, 10, 3, 32}, false, kLineRate525Progressive},
    {VtrFreqType720P, {1280, 72, 80, 216}, {720, 3, 5, 22}, false, kLineRate750Progressive},
    {VtrFreqTypePAL, {768, 16, 72, 88}, {576, 12, 10, 27}, true, kLineRate625Interlaced},
    {VtrFreqTypeNTSC, {640, 16, 88, 64}, {480, 10, 10, 25}, true, kLineRate525Interlaced},
    {VtrFreqType960I, {1440, 144, 104, 176}, {960, 30, 2, 59}, true, kLineRate525Progressive},
    {VtrFreqType1080I, {1920, 184, 144, 240}, {1080, 24, 2, 21}, true, kLineRate1125Interlaced},
}};

} // namespace

const TelevisionPreset* TelevisionPreset::find(std::int32_t type) {
    const auto found = std::find_if(kPresets.begin(), kPresets.end(),
                                    [type](const TelevisionPreset& p) { return p._type == type; });
    return found == kPresets.end() ? nullptr : &*found;
}
