// The install tab's line on the EDID that Linux will read, through the fake window: what it says,
// and that every change of the list, a range or the mode restriction says it again.

#include "CheckThisOut.h"

#include "DisplayResolutionType.h"
#include "OverrideBase.h"
#include "Vantorix.h"
#include "WindowFixture.h"
#include "ZylText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace window_fixture;

namespace {

constexpr int kLaptopPanel = 1; // its ranges may be typed
constexpr const char* kStale = "<stale>";

struct Selected : Window {
    explicit Selected(int display) : Window(Start{}) {
        awake();
        select(display);
    }
    [[nodiscard]] Vantorix& display() const { return *controller->display(); }
    [[nodiscard]] std::string line() const { return text(VtrOutlet::_nsLinuxEdid); }
    // The passing line for this many blocks and every taken timing.
    [[nodiscard]] std::string passed(std::size_t blocks) const {
        return ZylTextFill(
            L("VtrLinuxEdidPassed"),
            {std::to_string(blocks), std::to_string(takenTimings(display()).size())});
    }
};

TEST(LinuxEdidLine, TellsBlocksTimingsAndThePassedCheckBeforeInstall) {
    inFreshStart([] {
        Selected window(kLaptopPanel);
        // The panel's own EDID has no extension: the base block and one CTA-861 block.
        EXPECT_EQ(window.line(), window.passed(2));
        EXPECT_EQ(window.view.colors[VtrOutlet::_nsLinuxEdid], CheckThisOutView::TextColor::Normal);
    });
}

TEST(LinuxEdidLine, EveryChangeOfListRangeOrRestrictionTellsItAgain) {
    inFreshStart([] {
        Selected window(kLaptopPanel);
        CheckThisOut& controller = *window.controller;
        struct Change {
            const char* what;
            std::function<void()> make;
        };
        const std::vector<Change> changes = {
            {"typed vertical maximum",
             [&] {
                 window.view.numbers[VtrOutlet::_nsFreqVMax] = 70;
                 controller.dcNotifySetVMax();
             }},
            {"typed ratio",
             [&] {
                 window.view.numbers[VtrOutlet::_nsResRatio4] = 1680;
                 window.view.numbers[VtrOutlet::_nsResRatio3] = 1050;
                 controller.dcNotifyRatio();
             }},
            {"added timing",
             [&] {
                 window.view.rows = {};
                 controller.dcNotifySelAddTime();
             }},
            {"enable box",
             [&] {
                 int scaled = 0;
                 while (window.display().resolutionAt(scaled)->type() != VtrFreqTypeSCALED) {
                     ++scaled;
                 }
                 controller.setObjectValue("enable", scaled, false);
             }},
            {"deleted row",
             [&] {
                 window.view.rows = {1};
                 controller.dcNotifySelDelete();
             }},
            {"restriction",
             [&] {
                 window.view.radioSelection[VtrOutlet::_nsKeepSystemRadio] = 2;
                 controller.dcNotifyKeepRadio();
             }},
            {"restored defaults", [&] { controller.dcNotifySelDefaultAll(); }},
        };
        for (const Change& change : changes) {
            window.view.texts[VtrOutlet::_nsLinuxEdid] = kStale;
            change.make();
            // A few timings at most: the base block and one CTA-861 block, or nothing.
            EXPECT_EQ(window.line(), takenTimings(window.display()).empty()
                                         ? L("VtrLinuxEdidNothing")
                                         : window.passed(2))
                << change.what;
        }
    });
}

TEST(LinuxEdidLine, SaysWhenNothingIsCarried) {
    inFreshStart([] {
        Selected window(kLaptopPanel);
        Vantorix& display = window.display();
        for (std::size_t i = 0; i < display.resolutionCount(); ++i) {
            display.resolutionAt(i)->setDisabled(true);
        }
        window.controller->dcNotifyResSetup();
        EXPECT_EQ(window.line(), L("VtrLinuxEdidNothing"));

        // An interlaced timing whose vertical sync is one line of the frame leaves a field no
        // sync at all, which the kernel refuses: it is left out rather than written broken.
        DisplayResolution& native = *display.findNativeTiming();
        native.setDisabled(false);
        native._desc._extra._timingFlags |= ZylEdidDescExtra::kFlagInterlaced;
        native._desc._v._sync = 1;
        window.controller->dcNotifyResSetup();
        EXPECT_EQ(window.line(), L("VtrLinuxEdidNothing"));
        EXPECT_EQ(window.view.colors[VtrOutlet::_nsLinuxEdid], CheckThisOutView::TextColor::Normal);
    });
}

} // namespace
