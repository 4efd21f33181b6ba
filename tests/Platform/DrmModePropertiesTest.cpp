// The kernel's modes as card timing records and current-mode dictionaries, including modes whose
// positions are out of order, as a broken driver or EDID may give them.
#include "DrmModeProperties.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

namespace {

TEST(DrmModeProperties, AModeOutOfOrderGivesEmptySpansNotHugeOnes) {
    // Sync before the active end, total before the sync: every span that would be negative is 0.
    const DrmMode broken{25175, 640, 600, 590, 500, 480, 470, 460, 400, 0};
    const CardTiming timing = CardTimingOfMode(broken);
    EXPECT_EQ(timing._hActive, 640U);
    EXPECT_EQ(timing._hBlanking, 0U);
    EXPECT_EQ(timing._hSyncOffset, 0U);
    EXPECT_EQ(timing._hSyncWidth, 0U);
    EXPECT_EQ(timing._vActive, 480U);
    EXPECT_EQ(timing._vBlanking, 0U);
    EXPECT_EQ(timing._vSyncOffset, 0U);
    EXPECT_EQ(timing._vSyncWidth, 0U);
    EXPECT_EQ(timing._pixelClock, 25'175'000U);
}

TEST(DrmModeProperties, AModeWithoutClockHasNoRefresh) {
    const DrmMode noClock{0, 640, 656, 752, 800, 480, 490, 492, 525, 0};
    EXPECT_EQ(noClock.RefreshHz(), 0.0);
    const ZylCFDictionary mode = CurrentModeDictionary(noClock);
    EXPECT_EQ(ZylCFNumber::GetDouble(mode.Get(ZylCFString("RefreshRate"))), 0.0);
    EXPECT_FALSE(mode.Contains(ZylCFString("kCGDisplayModeIsInterlaced")));
}

} // namespace
