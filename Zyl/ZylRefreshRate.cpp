#include "ZylRefreshRate.h"

double ZylRefreshRate(std::uint64_t pixelClockHz, std::uint64_t hTotal, std::uint64_t vTotal,
                      bool interlaced, bool doubleScan) {
    if (pixelClockHz == 0 || hTotal == 0 || vTotal == 0) {
        return 0.0;
    }
    // In floating point, where neither the product of the totals nor a doubled clock can wrap.
    const double fieldsPerFrame = interlaced ? 2.0 : 1.0;
    const double scansPerLine = doubleScan ? 2.0 : 1.0;
    return static_cast<double>(pixelClockHz) * fieldsPerFrame /
           (static_cast<double>(hTotal) * static_cast<double>(vTotal) * scansPerLine);
}
