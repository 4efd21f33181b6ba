/*
 * Checks ZylRefreshRate against known display timings and degenerate ones. The rate is the pixel
 * clock over horizontal total times vertical total, doubled for interlaced modes because fields
 * are counted, and halved for double scan. A zero clock or total gives 0 instead of dividing by
 * zero.
 */
#include "ZylRefreshRate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct RefreshCase {
    const char* name;
    std::uint64_t pixelClockHz;
    std::uint64_t hTotal;
    std::uint64_t vTotal;
    bool interlaced;
    bool doubleScan;
    double refreshHz;
};

// Rates of well-known timings (VESA DMT, CEA-861) and the degenerate ones.
const std::vector<RefreshCase> kCases = {
    {"DMT 1024x768 at 60 Hz", 65'000'000, 1344, 806, false, false, 60.003840},
    {"DMT 1280x1024 at 75 Hz", 135'000'000, 1688, 1066, false, false, 75.024675},
    {"CEA 1920x1080 at 59.94 Hz", 148'351'648, 2200, 1125, false, false, 59.940060},
    {"CEA 1080i counts fields", 74'250'000, 2200, 1125, true, false, 60.0},
    {"double scan halves the rate", 12'587'500, 400, 449, false, true, 35.043151},
    {"interlaced and double scan cancel", 74'250'000, 2200, 1125, true, true, 30.0},
    {"no clock", 0, 1344, 806, false, false, 0.0},
    {"no horizontal total", 65'000'000, 0, 806, false, false, 0.0},
    {"no vertical total", 65'000'000, 1344, 0, true, false, 0.0},
};

TEST(ZylRefreshRate, CountsClockTotalsInterlaceAndDoubleScan) {
    // Worked: 65,000,000 / (1344 × 806 = 1,083,264) ≈ 60.0038. For 1080i, 74,250,000 / (2200 ×
    // 1125) = 30, doubled to 60. Double scan turns 12,587,500 / 179,600 ≈ 70.086 into 35.043.
    for (const RefreshCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ZylRefreshRate(c.pixelClockHz, c.hTotal, c.vTotal, c.interlaced, c.doubleScan),
                    c.refreshHz, 1e-3);
    }
}

// Inputs at the 64-bit limit still give a large or positive rate rather than a wrapped one.
TEST(ZylRefreshRate, HugeValuesDoNotWrap) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    EXPECT_GT(ZylRefreshRate(kMax, 1, 1, true, false), 1e19);
    EXPECT_GT(ZylRefreshRate(1, kMax, kMax, false, true), 0.0);
}

} // namespace
