/*
 * Checks the two orderings of DisplayResolution entries. sameMode matches entries on size and on
 * refresh rounded to whole hertz. isLarger orders entries by width, then height, then refresh.
 * Entries are built by writing their fields directly, so each case controls the exact stored
 * refresh. Every sameMode case is checked in both argument orders. A simple exchange sort then
 * shows that isLarger alone yields an ascending list.
 */
#include "DisplayResolution.h"

#include "TestRanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// A manual entry with the given size and refresh as stored, without recomputation.
DisplayResolution Mode(std::uint32_t width, std::uint32_t height, float freqV) {
    // Nothing is recomputed after the fields are set, so a refresh that no real timing would give,
    // such as 0.2, NaN or a negative value, reaches the comparisons unchanged.
    DisplayResolution entry(kRange);
    entry._type = VtrFreqTypeMANUAL;
    entry._width = width;
    entry._height = height;
    entry._freqV = freqV;
    return entry;
}

// Prints freqV() rather than _freqV, so a failure message shows the refresh the comparison used.
// For a timing entry, that is its timing's rate.
std::string Show(const DisplayResolution& entry) {
    return std::to_string(entry._width) + "x" + std::to_string(entry._height) + "@" +
           std::to_string(entry.freqV());
}

TEST(DisplayResolutionOrder, SameModeComparesSizesAndRefreshToTheNearestHertz) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        DisplayResolution a, b;
        bool same;
    };
    // Each pair sits on one side of a rounding boundary. For example, 74.5 and 75.49 both round to
    // 75 and match, but 74.49 and 74.5 round to 74 and 75 and differ. Both 0.2 and -0.4 round to
    // 0, while NaN never equals itself.
    const std::vector<Case> cases = {
        {Mode(1024, 768, 74.6F), Mode(1024, 768, 75.4F), true},
        {Mode(1024, 768, 75.4F), Mode(1024, 768, 75.6F), false},
        {Mode(1024, 768, 74.5F), Mode(1024, 768, 75.49F), true},
        {Mode(1024, 768, 74.49F), Mode(1024, 768, 74.5F), false},
        {Mode(1024, 768, 75), Mode(1280, 768, 75), false},
        {Mode(1024, 768, 75), Mode(1024, 769, 75), false},
        {Mode(1024, 768, 0.2F), Mode(1024, 768, -0.4F), true},
        {Mode(1024, 768, kNaN), Mode(1024, 768, kNaN), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayResolution::sameMode(c.a, c.b), c.same) << Show(c.a) << " " << Show(c.b);
        EXPECT_EQ(DisplayResolution::sameMode(c.b, c.a), c.same) << Show(c.b) << " " << Show(c.a);
    }
}

TEST(DisplayResolutionOrder, SameModeUsesTheRefreshOfEachType) {
    // A scaled entry has no refresh; a timing entry's refresh is its timing's.
    DisplayResolution scaled = Mode(1024, 768, 75);
    // A scaled entry compares as having no refresh: its stored 75 is ignored, so it matches 0.4,
    // which rounds to 0, but not 75.
    scaled._type = VtrFreqTypeSCALED;
    EXPECT_TRUE(DisplayResolution::sameMode(scaled, Mode(1024, 768, 0.4F)));
    EXPECT_FALSE(DisplayResolution::sameMode(scaled, Mode(1024, 768, 75)));

    DisplayResolution timing(kRange, 1024, 768);
    timing.setType(VtrFreqTypeMANUAL);
    timing.setFreqV(75);
    // recompute(true) derives a full timing for 75 Hz. After the switch to TIMING, _freqV is
    // zeroed to show that sameMode reads the timing's 74.996 Hz, which rounds to 75, and not the
    // stored field.
    timing.recompute(true);
    timing.setType(VtrFreqTypeTIMING); // 74.996 Hz
    timing._freqV = 0;
    EXPECT_TRUE(DisplayResolution::sameMode(timing, Mode(1024, 768, 75)));
}

TEST(DisplayResolutionOrder, IsLargerComparesWidthThenHeightThenRefresh) {
    struct Case {
        DisplayResolution a, b;
        bool larger;
    };
    const std::vector<Case> cases = {
        {Mode(1280, 1024, 60), Mode(1280, 960, 60), true},
        {Mode(1280, 960, 85), Mode(1280, 1024, 60), false},
        {Mode(1024, 768, 75), Mode(1024, 768, 60), true},
        {Mode(1024, 768, 60), Mode(1024, 768, 60), false},
        {Mode(1600, 600, 50), Mode(1280, 1024, 85), true},
        // Sizes compare unsigned.
        {Mode(0x80000000U, 1, 60), Mode(1, 1, 60), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayResolution::isLarger(c.a, c.b), c.larger) << Show(c.a) << " " << Show(c.b);
        // Only a true case is checked backwards, because a false one may be an equal pair, where
        // both directions are false.
        if (c.larger) {
            EXPECT_FALSE(DisplayResolution::isLarger(c.b, c.a)) << Show(c.b) << " " << Show(c.a);
        }
    }
}

TEST(DisplayResolutionOrder, ListSortedByIsLargerRunsFromTheSmallestModeToTheLargest) {
    std::vector<DisplayResolution> list = {
        Mode(1280, 1024, 60), Mode(1024, 768, 75), Mode(1280, 960, 60),
        Mode(640, 480, 60),   Mode(1024, 768, 60), Mode(1280, 960, 85),
    };
    // Neighbours for which isLarger holds are swapped until none is left.
    bool swapped = true;
    // The loop stops once a full pass makes no swap. Each swap moves a larger entry rightwards, so
    // the list ends in ascending order, and 1024x768@60 lands before 1024x768@75.
    while (swapped) {
        swapped = false;
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (DisplayResolution::isLarger(list[i], list[i + 1])) {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
        }
    }
    std::vector<std::string> order;
    std::transform(list.begin(), list.end(), std::back_inserter(order), Show);
    const std::vector<std::string> expected = {
        Show(Mode(640, 480, 60)),  Show(Mode(1024, 768, 60)), Show(Mode(1024, 768, 75)),
        Show(Mode(1280, 960, 60)), Show(Mode(1280, 960, 85)), Show(Mode(1280, 1024, 60)),
    };
    EXPECT_EQ(order, expected);
}

} // namespace
