// The operating-system version questions: our platform answers as the newest system, and tests
// can set an older one to reach the older branches.

#include "SystemVersion.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(SystemVersion, AnswersTheNewestSystemUnlessSetAndOlderVersionsAnswerOlder) {
    const std::uint32_t platform = systemVersion();
    EXPECT_GE(platform, 0x1040U);
    EXPECT_TRUE(isSystem103OrLater());
    EXPECT_TRUE(isSystem104OrLater());

    struct Case {
        std::uint32_t _bcd;
        bool _from103;
        bool _from104;
    };
    const auto cases = std::to_array<Case>({
        {0, false, false},      // the query failed
        {0x1028, false, false}, // 10.2.8
        {0x102F, false, false}, // the last value below 10.3
        {0x1030, true, false},  // 10.3.0
        {0x1039, true, false},  // 10.3.9
        {0x1040, true, true},   // 10.4.0
        {0x1058, true, true},   // 10.5.8
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c._bcd);
        setSystemVersionForTesting(c._bcd);
        EXPECT_EQ(systemVersion(), c._bcd);
        EXPECT_EQ(isSystem103OrLater(), c._from103);
        EXPECT_EQ(isSystem104OrLater(), c._from104);
    }
    setSystemVersionForTesting(platform);
}

} // namespace
