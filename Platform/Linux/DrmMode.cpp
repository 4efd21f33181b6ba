/*
 * Widens the kernel's kHz clock to Hz in 64 bits and leaves the rate arithmetic to ZylRefreshRate.
 */
#include "DrmDevice.h"

#include "ZylRefreshRate.h"

namespace {

constexpr std::uint64_t kHzPerKHz = 1000;

} // namespace

double DrmMode::RefreshHz() const {
    return ZylRefreshRate(std::uint64_t{_clockKHz} * kHzPerKHz, _hTotal, _vTotal, IsInterlaced(),
                          IsDoubleScan());
}
