// How the detail editor reads typed numbers and fits an edited television line to its standard.

#include "FreqInspectArithmetic.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>

namespace {

struct CountCase {
    float typed;
    std::uint32_t lo;
    std::uint32_t hi;
    std::uint32_t expected;
};

class ReadCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(ReadCountTest, RoundsHalfUpThenKeepsWithinBounds) {
    const CountCase& c = GetParam();
    EXPECT_EQ(VtrReadCount(c.typed, c.lo, c.hi), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, ReadCountTest,
    ::testing::Values(CountCase{1027.0F, 8, 4080, 1027}, CountCase{1026.5F, 8, 4080, 1027},
                      CountCase{1026.4F, 8, 4080, 1026}, CountCase{5.0F, 8, 4080, 8},
                      CountCase{5000.0F, 8, 4080, 4080}, CountCase{-3.0F, 1, 4080, 1},
                      CountCase{0.0F, 2, 63, 2}, CountCase{1e30F, 1, 2032, 2032},
                      CountCase{std::numeric_limits<float>::quiet_NaN(), 1, 1008, 1},
                      CountCase{std::numeric_limits<float>::infinity(), 8, 4080, 4080}));

struct SnapCase {
    std::uint32_t count;
    std::uint32_t step;
    std::uint32_t expected;
};

class SnapToStepTest : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapToStepTest, GivesTheNearestMultipleHalvesGoingUp) {
    const SnapCase& c = GetParam();
    EXPECT_EQ(VtrSnapToStep(c.count, c.step), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, SnapToStepTest,
                         ::testing::Values(SnapCase{1027, 8, 1024}, SnapCase{1028, 8, 1032},
                                           SnapCase{1024, 8, 1024}, SnapCase{12, 8, 16},
                                           SnapCase{11, 8, 8}, SnapCase{1027, 1, 1027},
                                           SnapCase{1027, 0, 1027}, SnapCase{1031, 16, 1024},
                                           SnapCase{1032, 16, 1040}, SnapCase{8, 9, 9}));

TEST(ClampFrequencyTest, KeepsTypedFrequenciesBetweenOneAndTenThousand) {
    EXPECT_EQ(VtrClampFrequency(0.0F), 1.0F);
    EXPECT_EQ(VtrClampFrequency(-5.0F), 1.0F);
    EXPECT_EQ(VtrClampFrequency(std::numeric_limits<float>::quiet_NaN()), 1.0F);
    EXPECT_EQ(VtrClampFrequency(59.94F), 59.94F);
    EXPECT_EQ(VtrClampFrequency(20000.0F), 10000.0F);
    EXPECT_EQ(VtrClampFrequency(std::numeric_limits<float>::infinity()), 10000.0F);
}

TEST(VerticalFrontPorchMaxTest, WidensFrom104OnAndDoublesForInterlacedFrames) {
    EXPECT_EQ(VtrVerticalFrontPorchMax(false, false), 15U);
    EXPECT_EQ(VtrVerticalFrontPorchMax(true, false), 30U);
    EXPECT_EQ(VtrVerticalFrontPorchMax(false, true), 63U);
    EXPECT_EQ(VtrVerticalFrontPorchMax(true, true), 126U);
}

ZylEdidTimingLine Line(std::uint32_t active, std::uint32_t fp, std::uint32_t sync,
                       std::uint32_t bp) {
    ZylEdidTimingLine line;
    line.Set(active, fp, sync, bp);
    return line;
}

// The standard lines of 480p and PAL, as the television presets hold them.
const ZylEdidTimingLine k480pV = Line(480, 10, 3, 32);
const ZylEdidTimingLine k480pH = Line(720, 24, 40, 96);
const ZylEdidTimingLine kPalV = Line(576, 12, 10, 27);

struct VerticalCase {
    const char* what;
    ZylEdidTimingLine standard;
    ZylEdidTimingLine typed;
    std::uint32_t fpMax;
    ZylEdidTimingLine expected;
};

class FitTelevisionVerticalTest : public ::testing::TestWithParam<VerticalCase> {};

TEST_P(FitTelevisionVerticalTest, KeepsTheStandardTotalAndSync) {
    const VerticalCase& c = GetParam();
    const ZylEdidTimingLine fitted =
        VtrFitTelevisionVertical(c.typed, c.standard, c.standard, c.fpMax);
    EXPECT_EQ(fitted, c.expected) << fitted._active << " " << fitted._fp << " " << fitted._sync
                                  << " " << fitted._bp;
    EXPECT_EQ(fitted.Total(), c.standard.Total());
    EXPECT_EQ(fitted._sync, c.standard._sync);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, FitTelevisionVerticalTest,
    ::testing::Values(
        // A longer back porch takes its lines from the picture.
        VerticalCase{"480p back porch 40", k480pV, Line(480, 10, 3, 40), 63, Line(472, 10, 3, 40)},
        // A shorter picture leaves its lines to the front porch up to its limit, the rest to the
        // back porch.
        VerticalCase{"480p active 400", k480pV, Line(400, 10, 3, 32), 63, Line(400, 63, 3, 59)},
        VerticalCase{"480p active 400 before 10.4", k480pV, Line(400, 10, 3, 32), 15,
                     Line(400, 15, 3, 107)},
        // A taller picture than the standard's is cut back to what its porches leave.
        VerticalCase{"480p active 600", k480pV, Line(600, 10, 3, 32), 63, Line(480, 10, 3, 32)},
        // A typed sync or front porch never survives: the standard's sync stays, and the front
        // porch follows from what the other parts leave.
        VerticalCase{"480p sync 9", k480pV, Line(480, 10, 9, 32), 63, Line(480, 10, 3, 32)},
        VerticalCase{"PAL back porch 41", kPalV, Line(576, 12, 10, 41), 126, Line(562, 12, 10, 41)},
        // However long a typed back porch, it takes half of what the front porch leaves at most.
        VerticalCase{"480p back porch 2000", k480pV, Line(480, 10, 3, 2000), 63,
                     Line(256, 10, 3, 256)}),
    [](const ::testing::TestParamInfo<VerticalCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name) {
            if (std::isalnum(static_cast<unsigned char>(ch)) == 0) {
                ch = '_';
            }
        }
        return name;
    });

TEST(FitTelevisionHorizontalTest, ScalesTheStandardSyncWithTheLine) {
    // 720 + 24 + 200 + the standard's 40 = 984 pixels; the sync keeps 40 / 880 of it, 44.7
    // pixels or 5.6 steps of 8, which rounds up from 0.2 of a step to 6 steps: 48.
    EXPECT_EQ(VtrFitTelevisionHorizontal(Line(720, 24, 40, 200), k480pH, 8),
              Line(720, 24, 48, 200));
    // The standard line gives itself back.
    EXPECT_EQ(VtrFitTelevisionHorizontal(k480pH, k480pH, 8), k480pH);
    // Porches never shorter than the standard's.
    EXPECT_EQ(VtrFitTelevisionHorizontal(Line(640, 8, 40, 8), k480pH, 8), Line(640, 24, 40, 96));
    // A step of 0 counts as 1.
    EXPECT_EQ(VtrFitTelevisionHorizontal(Line(720, 24, 40, 200), k480pH, 0),
              Line(720, 24, 45, 200));
}

} // namespace
