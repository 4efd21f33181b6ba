// The test screens through the fake window: the preview's animation timer, full screen on every
// screen and its end, the ticks the preview forwards.

#include "CheckThisOut.h"

#include "TestScreenView.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace window_fixture;

namespace {

constexpr int kMixed = 0;
constexpr int kPump = 5;  // animated, 3 ticks a second
constexpr int kWhite = 6; // static
constexpr int kWalk = 12; // animated, 20 ticks a second

// Draws without looking at what is drawn.
class NullCanvas final : public VtrCanvas {
public:
    [[nodiscard]] bool Antialiasing() const override { return false; }
    void SetAntialiasing(bool /*on*/) override {}
    void Fill(int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/, VtrColour /*colour*/) override {}
    void Line(int /*xa*/, int /*ya*/, int /*xb*/, int /*yb*/, VtrColour /*colour*/) override {}
    void Oval(double /*x*/, double /*y*/, double /*w*/, double /*h*/, VtrColour /*colour*/,
              double /*width*/) override {}
    double MeasureText(std::string_view text) override { return static_cast<double>(text.size()); }
    int LineHeight() override { return 10; }
    void DrawText(double /*x*/, double /*y*/, std::string_view /*text*/, VtrColour /*foreground*/,
                  VtrColour /*background*/) override {}
};

void Paint(TestScreenView& view) {
    NullCanvas canvas;
    view.drawRect(canvas, {0, 0, 320, 240});
}

void ChooseType(Window& window, int type) {
    window.view.selectPopupItem(VtrOutlet::_nsTestDisplaySelect, type);
    window.controller->testScreenTypeChange();
}

TEST(TestScreenPreview, AnimatedPatternsRunTheTimerAndStaticOnesStopIt) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        TestScreenView& preview = window.view.testPreview();
        const FakeSurface& surface = window.view.previewSurface;
        ChooseType(window, kPump);
        EXPECT_EQ(preview.typeCode(), kPump);
        EXPECT_EQ(ZylPrefGetInt(kVtrBundleIdentifier, "VtrTestScreenType", -1), kPump);
        Paint(preview);
        EXPECT_DOUBLE_EQ(surface.timerSeconds, 1.0 / 3);
        EXPECT_EQ(preview.timerSpeed(), 3);
        preview.testScreenTimer(true);
        preview.testScreenTimer(true);
        EXPECT_EQ(preview.timerCount(), 2);

        ChooseType(window, kWalk);
        EXPECT_EQ(preview.timerCount(), 0); // a new type starts from its first frame
        Paint(preview);
        EXPECT_DOUBLE_EQ(surface.timerSeconds, 1.0 / 20);

        ChooseType(window, kWhite);
        preview.testScreenTimer(true);
        Paint(preview);
        EXPECT_EQ(surface.timerSeconds, 0);
        EXPECT_EQ(preview.timerSpeed(), 0);
        EXPECT_EQ(preview.timerCount(), 0);
        // A key in the preview is not the test screens'.
        EXPECT_FALSE(preview.keyDown());
    });
}

TEST(TestScreenFull, CoversEveryScreenAndAKeyEndsIt) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        ChooseType(window, kPump);
        TestScreenView& preview = window.view.testPreview();
        Paint(preview);

        preview.mouseDown(); // a click into the preview
        EXPECT_TRUE(window.controller->isTestFullscreen());
        EXPECT_TRUE(window.view.captured);
        ASSERT_EQ(window.view.fullScreenViews.size(), 2U);
        for (const auto& screen : window.view.fullScreenViews) {
            EXPECT_TRUE(screen->isSecondary());
            EXPECT_EQ(screen->typeCode(), kPump);
            Paint(*screen);
            EXPECT_EQ(screen->timerSpeed(), 3); // its rate, but no timer of its own
        }
        EXPECT_EQ(window.view.fullScreenSurfaces[0]->timerSeconds, 0);

        // The preview's tick moves the full screens and leaves the preview as it was.
        const int previewRedraws = window.view.previewSurface.redraws;
        preview.testScreenTimer(true);
        EXPECT_EQ(window.view.previewSurface.redraws, previewRedraws);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(window.view.fullScreenViews[i]->timerCount(), 1);
            EXPECT_EQ(window.view.fullScreenSurfaces[i]->redraws, 1);
        }

        EXPECT_TRUE(window.view.fullScreenViews[1]->keyDown());
        EXPECT_FALSE(window.controller->isTestFullscreen());
        EXPECT_FALSE(window.view.captured);
        EXPECT_TRUE(window.view.fullScreenSurfaces[0]->closed);
        EXPECT_TRUE(window.view.fullScreenSurfaces[1]->closed);
        EXPECT_GT(window.view.previewSurface.redraws, previewRedraws); // the preview repaints
        EXPECT_FALSE(window.controller->testScreenTimerForward());

        // On again: the popup's type, on fresh windows.
        ChooseType(window, kMixed);
        window.controller->testScreenShow();
        ASSERT_EQ(window.view.fullScreenViews.size(), 4U);
        EXPECT_EQ(window.view.fullScreenViews[3]->typeCode(), kMixed);
    });
}

TEST(TestScreenFull, AFailedCaptureOrNoScreenChangesNothing) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        window.view.capturable = false;
        window.controller->testScreenShow();
        EXPECT_FALSE(window.controller->isTestFullscreen());
        EXPECT_TRUE(window.view.fullScreenViews.empty());

        window.view.capturable = true;
        window.view.screens = 0;
        window.controller->testScreenShow();
        EXPECT_FALSE(window.controller->isTestFullscreen());
        EXPECT_FALSE(window.view.captured);
        EXPECT_TRUE(window.view.fullScreenViews.empty());
    });
}

} // namespace
