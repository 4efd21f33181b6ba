// The resolutions tab through the fake window: the table's rows, the list commands with the
// detail editor standing in, the range and ratio fields, and when install is possible.

#include "CheckThisOut.h"

#include "DisplayResolutionType.h"
#include "ListPasses.h"
#include "Vantorix.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace window_fixture;

namespace {

// These are display indices for select. The CRT's range follows its EDID's range descriptor, while
// the laptop panel's range fields take typed values.
constexpr int kCrt = 0;
constexpr int kLaptopPanel = 1;

// The application started with the given display selected.
struct Selected : Window {
    explicit Selected(int display) : Window(Start{}) {
        awake();
        select(display);
    }
    [[nodiscard]] Vantorix& display() const { return *controller->display(); }
    // sizes renders each entry as width x height followed by its type number, in list order, so
    // two lists can be compared entry by entry, type included.
    [[nodiscard]] std::vector<std::string> sizes() const {
        std::vector<std::string> list;
        for (std::size_t i = 0; i < display().resolutionCount(); ++i) {
            const DisplayResolution& entry = *display().resolutionAt(i);
            list.push_back(std::to_string(entry._width) + "x" + std::to_string(entry._height) +
                           " " + std::to_string(entry.type()));
        }
        return list;
    }
};

// A text counts only when it begins, after any spaces, with a decimal number, optionally signed,
// with a leading dot or an exponent allowed. Hex, inf, nan, a bare sign or dot, a leading word and
// the overflowing 1e999 all give 0.
TEST(VtrLeadingNumberTest, ReadsTheNumberATextBeginsWith) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"75", 75},   {" 60.5 Hz", 60.5}, {"0.5", 0.5}, {".5", 0.5},
        {"-3", -3},   {"1e3", 1000},      {"+7x", 7},   {"", 0},
        {"Hz 60", 0}, {"abc", 0},         {"0x10", 0},  {"inf", 0},
        {"nan", 0},   {"-", 0},           {".", 0},     {"1e999", 0},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(VtrLeadingNumber(text), number) << '"' << text << '"';
    }
}

// Each typed value is clamped and stored in the range's units. A typed 600 for the vertical
// maximum is stored as 511, 0 for the minimum as 1, and 0.5 for the horizontal minimum as 1000.
// The horizontal maximum is multiplied by 1000 (90 becomes 90000), and the pixel clock is clamped
// to 511 and stored as 511e6.
TEST(ResolutionRange, TypedValuesAreClampedConvertedAndApplied) {
    inFreshStart([] {
        Selected window(kLaptopPanel);
        struct Case {
            VtrOutlet field;
            void (CheckThisOut::*setter)();
            double typed;
            float ZylEdidRange::*value;
            float stored;
        };
        const std::vector<Case> cases = {
            {VtrOutlet::_nsFreqVMax, &CheckThisOut::dcNotifySetVMax, 600, &ZylEdidRange::_vMax,
             511.0F},
            {VtrOutlet::_nsFreqVMin, &CheckThisOut::dcNotifySetVMin, 0, &ZylEdidRange::_vMin, 1.0F},
            {VtrOutlet::_nsFreqHMin, &CheckThisOut::dcNotifySetHMin, 0.5, &ZylEdidRange::_hMin,
             1000.0F},
            {VtrOutlet::_nsFreqHMax, &CheckThisOut::dcNotifySetHMax, 90, &ZylEdidRange::_hMax,
             90'000.0F},
            {VtrOutlet::_nsFreqPMax, &CheckThisOut::dcNotifySetPMax, 1000,
             &ZylEdidRange::_pMaxConnection, 511e6F},
            {VtrOutlet::_nsFreqVDefault, &CheckThisOut::dcNotifySetVDefault, 75,
             &ZylEdidRange::_defaultFreqV, 75.0F},
        };
        // The cases run in order on one window, and the last refresh shows the vertical maximum
        // with two decimals, 511.00.
        for (const Case& c : cases) {
            window.view.numbers[c.field] = c.typed;
            (window.controller.get()->*c.setter)();
            EXPECT_EQ(window.display()._range.*(c.value), c.stored) << VtrOutletName(c.field);
        }
        // The refresh shows what was stored.
        EXPECT_EQ(window.text(VtrOutlet::_nsFreqVMax), "511.00");
    });
}

// On the CRT the setter leaves _vMax as it was, whatever value is typed.
TEST(ResolutionRange, NothingChangesWhereTheRangeFollowsTheEdid) {
    inFreshStart([] {
        Selected window(kCrt); // its EDID's range descriptor rules
        const float before = window.display()._range._vMax;
        window.view.numbers[VtrOutlet::_nsFreqVMax] = 100;
        window.controller->dcNotifySetVMax();
        EXPECT_EQ(window.display()._range._vMax, before);
    });
}

// Both sides are rounded to whole numbers. The previous ratio stays when either side rounds to
// zero or lies beyond the largest ratio allowed. Because the cases run in order, the two ignored
// cases must leave the 1920 by 1200 set by the first.
TEST(ResolutionRatio, IsTakenOnlyForWholeSidesOfASensibleShape) {
    inFreshStart([] {
        Selected window(kLaptopPanel);
        struct Case {
            double width;
            double height;
            std::uint32_t x;
            std::uint32_t y;
        };
        const std::vector<Case> cases = {
            {1920.4, 1199.5, 1920, 1200}, // rounded to the nearest whole number
            {1, 600, 1920, 1200},         // 600 is beyond the largest ratio: ignored
            {0.4, 3, 1920, 1200},         // 0.4 rounds to 0: ignored
            {1680, 1050, 1680, 1050},
        };
        for (const Case& c : cases) {
            window.view.numbers[VtrOutlet::_nsResRatio4] = c.width;
            window.view.numbers[VtrOutlet::_nsResRatio3] = c.height;
            window.controller->dcNotifyRatio();
            EXPECT_EQ(window.display()._range._ratioX, c.x) << c.width << " by " << c.height;
            EXPECT_EQ(window.display()._range._ratioY, c.y) << c.width << " by " << c.height;
        }
    });
}

// Only the first character of the column identifier counts: x-width and x both mean width, and
// yHeight means height. An asterisk column shows an asterisk, an unknown column shows nothing, and
// rows outside 0 to count minus 1 are empty.
TEST(ResolutionTable, CellsFollowTheColumnsFirstCharacter) {
    inFreshStart([] {
        Selected window(kLaptopPanel);
        CheckThisOut& controller = *window.controller;
        const int rows = controller.numberOfRows();
        ASSERT_EQ(rows, static_cast<int>(window.display().resolutionCount()));
        // scaled and timing end as the last row of each type, and the assertions below require the
        // laptop panel's list to hold at least one of each.
        int scaled = -1;
        int timing = -1;
        for (int row = 0; row < rows; ++row) {
            const std::int32_t type = window.display().resolutionAt(row)->type();
            scaled = type == VtrFreqTypeSCALED ? row : scaled;
            timing = type == VtrFreqTypeTIMING ? row : timing;
        }
        ASSERT_GE(scaled, 0);
        ASSERT_GE(timing, 0);
        const DisplayResolution& native = *window.display().resolutionAt(timing);
        EXPECT_EQ(controller.objectValue("x-width", timing).text, std::to_string(native._width));
        EXPECT_EQ(controller.objectValue("yHeight", timing).text, std::to_string(native._height));
        // A timing's refresh is shown with one decimal.
        EXPECT_EQ(controller.objectValue("refresh", timing).text, "60.0");
        EXPECT_EQ(controller.objectValue("type", timing).text, L("VtrFreqTypeTIMING"));
        EXPECT_EQ(controller.objectValue("*", timing).text, "*");
        EXPECT_EQ(controller.objectValue("other", timing).text, "");
        EXPECT_TRUE(controller.objectValue("enable", timing).checkBox);
        EXPECT_TRUE(controller.objectValue("enable", timing).checked);
        // A scaled size has no refresh of its own; an interlaced timing says it is one.
        EXPECT_EQ(controller.objectValue("refresh", scaled).text, "");
        EXPECT_EQ(controller.objectValue("type", scaled).text, L("VtrFreqTypeSCALED"));
        // Once the timing is marked interlaced, the type column shows the interlaced label instead
        // of the timing label.
        window.display().resolutionAt(timing)->setInterlaced(true);
        EXPECT_EQ(controller.objectValue("type", timing).text, L("VtrResInterlaced"));
        // Rows beyond the list are empty.
        EXPECT_EQ(controller.objectValue("x", rows).text, "");
        EXPECT_EQ(controller.objectValue("x", -1).text, "");
    });
}

// The enable box sets and clears _disabled. With _hMax at 1, no line rate fits, so switching the
// entry on checks it again and marks it _invalid; the box then reads unchecked even though
// _disabled is false.
TEST(ResolutionTable, TheEnableBoxDisablesAndAnInvalidEntryStaysOff) {
    inFreshStart([] {
        Selected window(kCrt);
        CheckThisOut& controller = *window.controller;
        DisplayResolution& entry = *window.display().resolutionAt(0);
        controller.setObjectValue("enable", 0, false);
        EXPECT_TRUE(entry._disabled);
        EXPECT_FALSE(controller.objectValue("enable", 0).checked);
        controller.setObjectValue("enable", 0, true);
        EXPECT_FALSE(entry._disabled);
        EXPECT_TRUE(controller.objectValue("enable", 0).checked);
        // Other columns take nothing.
        controller.setObjectValue("x", 0, false);
        EXPECT_FALSE(entry._disabled);

        // No line rate fits the range any more: switched on, the entry is checked again and
        // found invalid.
        window.display()._range._hMax = 1.0F;
        controller.setObjectValue("enable", 0, true);
        EXPECT_FALSE(entry._disabled);
        EXPECT_TRUE(entry._invalid);
        EXPECT_FALSE(controller.objectValue("enable", 0).checked);
    });
}

// With two rows selected, edit is off, delete is on and getSelectedIndex gives -1. Add then opens
// the editor in add mode, not as a clone, and the entry it returns (1024 wide here) becomes the
// only selection.
TEST(ResolutionCommands, WithTwoRowsSelectedEditIsOffAndAddMakesANewEntry) {
    inFreshStart([] {
        Selected window(kCrt);
        window.view.rows = {0, 2};
        window.controller->selectionChanged();
        EXPECT_FALSE(window.isEnabled(VtrOutlet::_nsResEdit));
        EXPECT_TRUE(window.isEnabled(VtrOutlet::_nsResDel));
        EXPECT_EQ(window.controller->getSelectedIndex(), -1);

        window.controller->dcNotifySelAddReso();
        EXPECT_EQ(window.editor.calls, std::vector<std::string>{"ShowAdd"});
        // The new entry ends selected, the only selection.
        ASSERT_EQ(window.view.rows.size(), 1U);
        EXPECT_EQ(window.display().resolutionAt(window.view.rows[0])->_width, 1024U);

        // One row selected: add copies it.
        const DisplayResolution& first = *window.display().resolutionAt(0);
        const std::string firstSize =
            std::to_string(first._width) + "x" + std::to_string(first._height);
        // With exactly one row selected, add-timing opens the editor as a clone of that row,
        // logged with its size.
        window.view.rows = {0};
        window.controller->dcNotifySelAddTime();
        EXPECT_EQ(window.editor.calls.back(), "ShowClone " + firstSize);
    });
}

// The list is trimmed from the end down to five entries. Erasing index 3 before index 1 keeps the
// second index pointing at the intended entry, so expected drops the second and fourth entries.
// The selection is empty after the delete.
TEST(ResolutionCommands, DeletingRowsOneAndThreeOfFiveRemovesExactlyThose) {
    inFreshStart([] {
        Selected window(kCrt);
        Vantorix& display = window.display();
        while (display.resolutionCount() > 5) {
            display.removeResolution(display.resolutionAt(display.resolutionCount() - 1));
        }
        std::vector<std::string> expected = window.sizes();
        ASSERT_EQ(expected.size(), 5U);
        expected.erase(expected.begin() + 3);
        expected.erase(expected.begin() + 1);
        window.view.rows = {1, 3};
        window.controller->dcNotifySelDelete();
        EXPECT_EQ(window.sizes(), expected);
        EXPECT_TRUE(window.view.rows.empty());
    });
}

// Each command passes over the whole list at most once, however many rows it acts on: the range
// and ratio setters and a delete check every entry again, restoring the defaults builds the list
// anew, and adding or switching an entry touches that entry alone.
TEST(ResolutionCommands, EachCommandPassesOverTheListAtMostOnce) {
    // Counts are differences of CountedListPasses taken around each command, so passes made while
    // setting up are not counted. The cases share one window and run in order, each acting on the
    // list the previous one left; the expected pair is revalidations, then rebuilds.
    inFreshStart([] {
        Selected window(kLaptopPanel); // its ranges may be typed
        CheckThisOut& controller = *window.controller;
        struct Case {
            const char* command;
            std::function<void()> run;
            ListPasses passes;
        };
        const std::vector<Case> cases = {
            {"typed vertical maximum",
             [&] {
                 window.view.numbers[VtrOutlet::_nsFreqVMax] = 72;
                 controller.dcNotifySetVMax();
             },
             {1, 0}},
            {"typed ratio",
             [&] {
                 window.view.numbers[VtrOutlet::_nsResRatio4] = 1680;
                 window.view.numbers[VtrOutlet::_nsResRatio3] = 1050;
                 controller.dcNotifyRatio();
             },
             {1, 0}},
            {"add resolution",
             [&] {
                 window.view.rows = {};
                 controller.dcNotifySelAddReso();
             },
             {0, 0}},
            {"delete three rows",
             [&] {
                 window.view.rows = {0, 2, 4};
                 controller.dcNotifySelDelete();
             },
             {1, 0}},
            {"enable toggle", [&] { controller.setObjectValue("enable", 1, false); }, {0, 0}},
            {"restore defaults", [&] { controller.dcNotifySelDefaultAll(); }, {0, 1}},
        };
        for (const Case& c : cases) {
            const ListPasses before = CountedListPasses();
            c.run();
            const ListPasses made = CountedListPasses() - before;
            EXPECT_EQ(made.revalidations, c.passes.revalidations) << c.command;
            EXPECT_EQ(made.rebuilds, c.passes.rebuilds) << c.command;
        }
    });
}

// With cancel set, add leaves both the list and the empty selection as they were. With the editor
// accepting, details on row 2 puts the returned entry in row 2's place, so the sizes still match
// and one row stays selected.
TEST(ResolutionCommands, CancelledEditorChangesNothingAndEditReplacesTheEntry) {
    inFreshStart([] {
        Selected window(kCrt);
        const std::vector<std::string> before = window.sizes();
        window.editor.cancel = true;
        window.view.rows = {};
        window.controller->dcNotifySelAddReso();
        EXPECT_EQ(window.sizes(), before);
        EXPECT_TRUE(window.view.rows.empty());

        window.editor.cancel = false;
        window.view.rows = {2};
        window.controller->dcNotifySelDetails();
        EXPECT_EQ(window.sizes(), before); // the edited entry took the old one's place
        ASSERT_EQ(window.view.rows.size(), 1U);
    });
}

// Disable keeps the selection. Restoring the defaults after a delete brings back the original
// list, with row 0 enabled again.
TEST(ResolutionCommands, DisableAndRestoreDefaults) {
    inFreshStart([] {
        Selected window(kCrt);
        const std::vector<std::string> defaults = window.sizes();
        window.view.rows = {0, 1};
        window.controller->dcNotifySelDisable();
        EXPECT_TRUE(window.display().resolutionAt(0)->_disabled);
        EXPECT_TRUE(window.display().resolutionAt(1)->_disabled);
        EXPECT_EQ(window.view.rows, (std::vector<int>{0, 1})); // the selection stays

        window.view.rows = {0};
        window.controller->dcNotifySelDelete();
        window.controller->dcNotifySelDefaultAll();
        EXPECT_EQ(window.sizes(), defaults);
        EXPECT_FALSE(window.display().resolutionAt(0)->_disabled);
    });
}

// The selected radio cell is stored as _modeRestrict, and no selection (-1) is stored as 0.
TEST(ResolutionCommands, TheKeepSystemRadioStoresTheModeRestriction) {
    inFreshStart([] {
        Selected window(kCrt);
        for (const int cell : {1, 2, 0, -1}) {
            window.view.radioSelection[VtrOutlet::_nsKeepSystemRadio] = cell;
            window.controller->dcNotifyKeepRadio();
            EXPECT_EQ(window.display()._modeRestrict, cell < 0 ? 0 : cell);
        }
    });
}

// Install is allowed for the panel at first. With only scaled sizes left enabled it is refused,
// and adding a plain resolution entry still leaves the install button off after dcNotifyResSetup
// refreshes it.
TEST(ResolutionCommands, InstallNeedsATimingOnADigitalDisplay) {
    inFreshStart([] {
        Selected window(kLaptopPanel);
        EXPECT_TRUE(window.controller->validateMenuItem(VtrOutlet::_nsInstall));
        Vantorix& display = window.display();
        for (std::size_t i = 0; i < display.resolutionCount(); ++i) {
            DisplayResolution& entry = *display.resolutionAt(i);
            if (entry.type() != VtrFreqTypeSCALED) {
                entry.setDisabled(true);
            }
        }
        // Scaled sizes alone, then plain resolution entries: nothing a panel can be given.
        EXPECT_FALSE(window.controller->validateMenuItem(VtrOutlet::_nsInstall));
        // The entry is built against the display's range, and addResolution takes it over through
        // the unique_ptr.
        auto plain = std::make_unique<DisplayResolution>(display._range, 1024, 768);
        plain->setType(VtrFreqTypeRESOLUTION);
        display.addResolution(std::move(plain));
        window.controller->dcNotifyResSetup();
        EXPECT_FALSE(window.isEnabled(VtrOutlet::_nsResInstall));
    });
}

// The card timing is polled for: timerPing is called every 100 ms, up to 300 times (about 30
// seconds), until card edit is enabled. Adding it switches to the resolutions tab and selects a
// 1024 by 768 entry.
TEST(ResolutionCommands, TheCardTimingIsAddedOnceAndThenSelected) {
    inFreshStart([] {
        Selected window(kCrt);
        for (int wait = 0; wait < 300 && !window.isEnabled(VtrOutlet::_nsCardResEdit); ++wait) {
            ::usleep(100000);
            window.controller->timerPing();
        }
        ASSERT_TRUE(window.isEnabled(VtrOutlet::_nsCardResEdit));
        const std::size_t count = window.display().resolutionCount();
        window.view.tab = VtrOutlet::_nsCardTab;
        window.controller->dcNotifySelAddCardTime();
        EXPECT_EQ(window.view.tab, VtrOutlet::_nsResolutionsTab);
        const std::size_t added = window.display().resolutionCount();
        ASSERT_EQ(window.view.rows.size(), 1U);
        const DisplayResolution* selected = window.display().resolutionAt(window.view.rows[0]);
        EXPECT_EQ(selected->_width, 1024U);
        EXPECT_EQ(selected->_height, 768U);
        // At most one entry is added, because the timing may already be in the list.
        EXPECT_LE(added, count + 1);

        // The same timing again: no editor, no second entry, the one in the list selected.
        const std::size_t calls = window.editor.calls.size();
        window.view.rows.clear();
        window.controller->dcNotifySelAddCardTime();
        EXPECT_EQ(window.editor.calls.size(), calls);
        EXPECT_EQ(window.display().resolutionCount(), added);
        ASSERT_EQ(window.view.rows.size(), 1U);
        EXPECT_EQ(window.display().resolutionAt(window.view.rows[0]), selected);
    });
}

} // namespace
