/*
 * Turns a listed mode, given by width, height and whole-hertz refresh, into a full timing taken
 * from the VESA DMT table. The lookup matches on size and rounded refresh. From the chosen entry's
 * clock, line rate and refresh it derives total pixels per line and total lines per frame. The
 * result stores each active size with the blanking as total minus active, and leaves the sync
 * fields at zero.
 */
#include "ZylDmtModes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// One VESA DMT mode: size (an interlaced mode's height counts both fields), refresh, line rate,
// clock, and whether it uses reduced blanking.
struct DmtMode {
    // The first three fields, together with the refresh rounded to whole hertz, are what a listed
    // mode is matched on.
    std::uint16_t width;
    std::uint16_t height;
    bool interlaced;
    // Refresh in thousandths of a hertz, so 59940 is 59.94 Hz; for an interlaced entry this is the
    // field rate.
    std::uint32_t refreshMilliHz;
    std::uint32_t lineHz;
    std::uint32_t clockKHz;
    bool reducedBlanking;
};

// Made by scripts/make-dmt-modes from edid-decode's table.
constexpr std::array kDmtModes = std::to_array<DmtMode>({
    {640, 350, false, 85080, 37861, 31500, false},
    {640, 400, false, 85080, 37861, 31500, false},
    {720, 400, false, 85039, 37927, 35500, false},
    {640, 480, false, 59940, 31469, 25175, false},
    {640, 480, false, 72809, 37861, 31500, false},
    {640, 480, false, 75000, 37500, 31500, false},
    {640, 480, false, 85008, 43269, 36000, false},
    {800, 600, false, 56250, 35156, 36000, false},
    {800, 600, false, 60317, 37879, 40000, false},
    {800, 600, false, 72188, 48077, 50000, false},
    {800, 600, false, 75000, 46875, 49500, false},
    {800, 600, false, 85061, 53674, 56250, false},
    {800, 600, false, 119972, 76302, 73250, true},
    {848, 480, false, 60000, 31020, 33750, false},
    {1024, 768, true, 86958, 35522, 44900, false},
    {1024, 768, false, 60004, 48363, 65000, false},
    {1024, 768, false, 70069, 56476, 75000, false},
    {1024, 768, false, 75029, 60023, 78750, false},
    {1024, 768, false, 84997, 68677, 94500, false},
    {1024, 768, false, 119989, 97551, 115500, true},
    {1152, 864, false, 75000, 67500, 108000, false},
    {1280, 768, false, 59995, 47396, 68250, true},
    {1280, 768, false, 59870, 47776, 79500, false},
    {1280, 768, false, 74893, 60289, 102250, false},
    {1280, 768, false, 84837, 68633, 117500, false},
    {1280, 768, false, 119798, 97396, 140250, false},
    {1280, 800, false, 59910, 49306, 71000, true},
    {1280, 800, false, 59810, 49702, 83500, false},
    {1280, 800, false, 74934, 62795, 106500, false},
    {1280, 800, false, 84880, 71554, 122500, false},
    {1280, 800, false, 119909, 101562, 146250, true},
    {1280, 960, false, 60000, 60000, 108000, false},
    {1280, 960, false, 85002, 85938, 148500, false},
    {1280, 960, false, 119838, 121875, 175500, true},
    {1280, 1024, false, 60020, 63981, 108000, false},
    {1280, 1024, false, 75025, 79976, 135000, false},
    {1280, 1024, false, 85024, 91146, 157500, false},
    {1280, 1024, false, 119958, 130035, 187250, true},
    {1360, 768, false, 60015, 47712, 85500, false},
    {1360, 768, false, 119967, 97533, 148250, true},
    {1400, 1050, false, 59948, 64744, 101000, true},
    {1400, 1050, false, 59978, 65317, 121750, false},
    {1400, 1050, false, 74867, 82278, 156000, false},
    {1400, 1050, false, 84960, 93881, 179500, false},
    {1400, 1050, false, 119904, 133333, 208000, true},
    {1440, 900, false, 59901, 55469, 88750, true},
    {1440, 900, false, 59887, 55935, 106500, false},
    {1440, 900, false, 74984, 70635, 136750, false},
    {1440, 900, false, 84842, 80430, 157000, false},
    {1440, 900, false, 119852, 114219, 182750, true},
    {1600, 1200, false, 60000, 75000, 162000, false},
    {1600, 1200, false, 65000, 81250, 175500, false},
    {1600, 1200, false, 70000, 87500, 189000, false},
    {1600, 1200, false, 75000, 93750, 202500, false},
    {1600, 1200, false, 85000, 106250, 229500, false},
    {1600, 1200, false, 119917, 152415, 268250, true},
    {1680, 1050, false, 59883, 64674, 119000, true},
    {1680, 1050, false, 59954, 65290, 146250, false},
    {1680, 1050, false, 74892, 82306, 187000, false},
    {1680, 1050, false, 84941, 93859, 214750, false},
    {1680, 1050, false, 119986, 133424, 245500, true},
    {1792, 1344, false, 60000, 83640, 204750, false},
    {1792, 1344, false, 74997, 106270, 261000, false},
    {1792, 1344, false, 119974, 170722, 333250, true},
    {1856, 1392, false, 59995, 86333, 218250, false},
    {1856, 1392, false, 75000, 112500, 288000, false},
    {1856, 1392, false, 120051, 176835, 356500, true},
    {1920, 1200, false, 59950, 74038, 154000, true},
    {1920, 1200, false, 59885, 74556, 193250, false},
    {1920, 1200, false, 74930, 94038, 245250, false},
    {1920, 1200, false, 84932, 107184, 281250, false},
    {1920, 1200, false, 119909, 152404, 317000, true},
    {1920, 1440, false, 60000, 90000, 234000, false},
    {1920, 1440, false, 75000, 112500, 297000, false},
    {1920, 1440, false, 120113, 182933, 380500, true},
    {2560, 1600, false, 59972, 98713, 268500, true},
    {2560, 1600, false, 59987, 99458, 348500, false},
    {2560, 1600, false, 74972, 125354, 443250, false},
    {2560, 1600, false, 84951, 142887, 505250, false},
    {2560, 1600, false, 119963, 203217, 552750, true},
    {1366, 768, false, 59790, 47712, 85500, false},
    {1920, 1080, false, 60000, 67500, 148500, false},
    {1600, 900, false, 60000, 60000, 108000, true},
    {2048, 1152, false, 60000, 72000, 162000, true},
    {1280, 720, false, 60000, 45000, 74250, false},
    {1366, 768, false, 60000, 48000, 72000, true},
    {4096, 2160, false, 60000, 133320, 556744, true},
    {4096, 2160, false, 59940, 133187, 556188, true},
});

// Converts between the table's milli and kilo units and whole units.
constexpr double kMilli = 1000.0;

} // namespace

// Returns nothing when no table entry has the mode's width, height and rounded refresh.
std::optional<ZylEdidDesc> ZylDmtTiming(const ZylEdidListedMode& mode) {
    const DmtMode* found = nullptr;
    for (const DmtMode& dmt : kDmtModes) {
        // Rounding lets 59.94 Hz and 60 Hz entries both match a listed refresh of 60.
        const auto nominal = static_cast<std::uint32_t>(
            std::lround(static_cast<double>(dmt.refreshMilliHz) / kMilli));
        // A later match replaces the held one only while the held one uses reduced blanking. The
        // result is the first standard-blanking match, or the last match when all use reduced
        // blanking: 1280x768 at 60 picks the 59870 entry over the reduced 59995 one.
        if (dmt.width == mode._width && dmt.height == mode._height && nominal == mode._freqV &&
            (found == nullptr || found->reducedBlanking)) {
            found = &dmt;
        }
    }
    if (found == nullptr) {
        return std::nullopt;
    }
    const double clockHz = found->clockKHz * kMilli;
    // Pixels per line are the pixel clock over the line rate: 640x480 at 59.94 gives 25175000 /
    // 31469, about 799.99, rounded to 800.
    const auto hTotal = static_cast<std::uint32_t>(std::lround(clockHz / found->lineHz));
    // Lines per frame; an interlaced mode's refresh is its field rate.
    const double fields = found->interlaced ? 2.0 : 1.0;
    // Lines per frame are the line rate over the refresh, doubled for interlaced entries because
    // their refresh counts fields. For 640x480 that is 31469000 / 59940, about 525.01, giving 525;
    // interlaced 1024x768 gives 2 * 35522000 / 86958, about 816.99, giving 817.
    const auto vTotal = static_cast<std::uint32_t>(
        std::lround(fields * found->lineHz * kMilli / found->refreshMilliHz));
    ZylEdidDesc desc;
    // Taking the larger of total and active before subtracting keeps the unsigned blanking from
    // wrapping if rounding gives a total below the active size. For 640x480 this leaves 160 blank
    // pixels per line and 45 blank lines per frame.
    desc._h.Set(found->width, 0, 0, std::max(hTotal, std::uint32_t{found->width}) - found->width);
    desc._v.Set(found->height, 0, 0,
                std::max(vTotal, std::uint32_t{found->height}) - found->height);
    // Only the interlace flag is set, so no other timing flag comes from a DMT entry.
    desc._extra._timingFlags = found->interlaced ? ZylEdidDescExtra::kFlagInterlaced : 0;
    // The table clock is in kHz, so 25175 becomes 25175000 Hz.
    desc._pClock = found->clockKHz * 1000U;
    desc._valid = true;
    return desc;
}
