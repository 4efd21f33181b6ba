// The resolution detail editor through a fake panel, on displays of the model's display sets: an
// analogue CRT with a range descriptor and a digital 1600x1200 monitor. The fake panel plays the
// user: it types into fields, clicks, and ends the panel with "Done" or "Cancel".

#include "FreqInspectFixture.h"
#include "ZylBundle.h"
#include "ZylLocalizedString.h"
#include "ZylPref.h"
#include "ZylStringsTable.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace freq_inspect_tests; // NOLINT(google-build-using-namespace)

namespace {

// awakeFromNib runs in SetUp, so the panel already holds what it sets up: localized titles for the
// controls, an empty range comment, one popup item per type code in code order, and time fields
// the user cannot type into.
TEST_F(FreqInspectTest, AwakeFromNibTitlesTheControlsAndListsTheTypesInCodeOrder) {
    EXPECT_EQ(panel.text(Outlet::_nsDone), ZylLocalizedString("Done"));
    EXPECT_EQ(panel.text(Outlet::_nsCancel), ZylLocalizedString("Cancel"));
    EXPECT_EQ(panel.text(Outlet::_nsInterlaced), ZylLocalizedString("VtrResInterlaced"));
    EXPECT_EQ(panel.text(Outlet::_nsHUnitTimeText), ZylLocalizedString("MicroSecs"));
    EXPECT_EQ(panel.text(Outlet::_nsVUnitText), ZylLocalizedString("lines"));
    EXPECT_EQ(panel.text(Outlet::_nsBpText), ZylLocalizedString("ResDetailBackPorch"));
    EXPECT_EQ(panel.text(Outlet::_nsBandwidthText), ZylLocalizedString("FrequencyPixel"));
    EXPECT_EQ(panel.text(Outlet::_nsRefreshText), ZylLocalizedString("FrequencyVertical"));
    EXPECT_EQ(panel.text(Outlet::_nsRangeComment), "");
    // ASSERT rather than EXPECT, so that when the item count differs the loop below never indexes
    // past the popup's items.
    ASSERT_EQ(panel.typeItems.size(), static_cast<std::size_t>(kVtrFreqTypeCount));
    for (std::int32_t code = 0; code < kVtrFreqTypeCount; ++code) {
        EXPECT_EQ(panel.typeItems[static_cast<std::size_t>(code)],
                  ZylLocalizedString(VtrFreqTypeKey(code)));
    }
    // Every time field is only ever written by the editor, never typed, so none of them may be
    // editable.
    for (const Outlet field : kTimeFields) {
        EXPECT_FALSE(panel.isEditable(field)) << FreqInspectOutletName(field);
    }
}

// Reads the English strings table straight from the file at VANTORIX_ENGLISH_STRINGS, without the
// fixture, and checks that each key the panel's titles and units use has an entry.
TEST(FreqInspectStringsTest, EveryTextOfThePanelHasAnEnglishText) {
    const ZylStringsTable english = ZylStringsTable::ReadFile(VANTORIX_ENGLISH_STRINGS);
    for (const std::string_view key : {"VtrWindowResDetails",
                                       "VtrWindowResAdd",
                                       "Cancel",
                                       "Done",
                                       "VtrResInterlaced",
                                       "VtrResEnabled",
                                       "VtrOutOfRange",
                                       "pixel",
                                       "MicroSecs",
                                       "lines",
                                       "MilliSecs",
                                       "ResDetailHorizontal",
                                       "ResDetailVertical",
                                       "ResDetailActive",
                                       "ResDetailFrontPorch",
                                       "ResDetailSync",
                                       "ResDetailBackPorch",
                                       "ResDetailTotal",
                                       "FrequencyVertical",
                                       "FrequencyHorizontal",
                                       "FrequencyPixel",
                                       "Hz",
                                       "KHz",
                                       "MHz"}) {
        EXPECT_NE(english.Find(key), nullptr) << key;
    }
    // The popup's item names come from VtrFreqTypeKey, so each code from 0 to kVtrFreqTypeCount -
    // 1 needs its own key as well.
    for (std::int32_t code = 0; code < kVtrFreqTypeCount; ++code) {
        EXPECT_NE(english.Find(VtrFreqTypeKey(code)), nullptr) << code;
    }
}

// The size check ties kFreqInspectOutletNames to the enum: it passes only when the table has one
// name for each outlet value from 0 through _nsCancel.
TEST_F(FreqInspectTest, OutletNamesAreTheControlsObjectNames) {
    EXPECT_EQ(FreqInspectOutletName(Outlet::_nsFreqTypeButton), "_nsFreqTypeButton");
    EXPECT_EQ(FreqInspectOutletName(Outlet::_nsVTotalTime), "_nsVTotalTime");
    EXPECT_EQ(FreqInspectOutletName(Outlet::_nsCancel), "_nsCancel");
    EXPECT_EQ(kFreqInspectOutletNames.size(), static_cast<std::size_t>(Outlet::_nsCancel) + 1);
}

// The fixture's editor answers availability from `available`; this one gets no callback, so Done's
// enabled state and the width field's editability must match InstallAllowed(), which SetUp asserts
// is true here.
TEST_F(FreqInspectTest, ByDefaultFollowsTheStartupChecks) {
    FakePanel other;
    FreqInspect following(other);
    following.awakeFromNib();
    // Set before ShowAdd because the fake panel runs `user` during the modal run; cancelling ends
    // that run so ShowAdd returns.
    other.user = [&following] { following.nsCancel(); };
    following.ShowAdd(crt._config.get(), true);
    EXPECT_EQ(other.isEnabled(Outlet::_nsDone), InstallAllowed());
    EXPECT_EQ(other.isEditable(Outlet::_nsHAct), InstallAllowed());
}

// --- Entry points ---

enum class Mode { For, ForCard, Clone };

// Parameterised over the three entry points that take an existing entry, so one test checks their
// shared handling of null arguments.
class FreqInspectNullTest : public FreqInspectTest, public ::testing::WithParamInterface<Mode> {
protected:
    DisplayResolution* show(DisplayResolution* entry, Vantorix* display) {
        switch (GetParam()) {
        case Mode::For:
            return editor.ShowFor(entry, display);
        case Mode::ForCard:
            return editor.ShowForCard(entry, display);
        case Mode::Clone:
            return editor.ShowClone(entry, display);
        }
        // Gives a value to the path after the switch, which none of the three Mode values reaches.
        return nullptr;
    }
};

// A null entry answers null and a null display answers the entry unchanged; in both cases the
// panel log stays empty, so no modal run begins.
TEST_P(FreqInspectNullTest, WithoutEntryOrDisplayAnswersTheEntryAndShowsNothing) {
    DisplayResolution* entry = crt->resolutionAt(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(show(nullptr, crt._config.get()), nullptr);
    EXPECT_EQ(show(entry, nullptr), entry);
    EXPECT_TRUE(panel.log.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, FreqInspectNullTest,
                         ::testing::Values(Mode::For, Mode::ForCard, Mode::Clone));

// ShowAdd has no entry to hand back, so a missing display answers null whether or not a timing
// entry was asked for.
TEST_F(FreqInspectTest, ShowAddWithoutDisplayAnswersNullAndShowsNothing) {
    EXPECT_EQ(editor.ShowAdd(nullptr, true), nullptr);
    EXPECT_EQ(editor.ShowAdd(nullptr, false), nullptr);
    EXPECT_TRUE(panel.log.empty());
}

struct AddCase {
    bool digital;
    bool asTiming;
    std::int32_t type;
};

class FreqInspectAddTest : public FreqInspectTest, public ::testing::WithParamInterface<AddCase> {};

// The remembered width of 800 fills the width field, and the starting type follows the display
// kind and asTiming: an analogue CRT starts at AUTO, a digital monitor at SCALED, and a timing add
// at TIMING on both.
TEST_P(FreqInspectAddTest, StartsFromTheRememberedWidthWithTheTypeForTheDisplay) {
    const AddCase& c = GetParam();
    ZylPrefSetInt(kVtrBundleIdentifier, FreqInspect::kPrefResAddX, 800);
    Vantorix* display = c.digital ? lcd._config.get() : crt._config.get();
    const std::vector<Listed> before = ListOf(*display);
    panel.user = [this] { editor.nsCancel(); };

    EXPECT_EQ(editor.ShowAdd(display, c.asTiming), nullptr);
    EXPECT_EQ(panel.title, ZylLocalizedString("VtrWindowResAdd"));
    EXPECT_EQ(panel.typeSelection, c.type);
    EXPECT_EQ(panel.text(Outlet::_nsHAct), "800");
    EXPECT_EQ(ListOf(*display), before);
    // The log records the panel's whole life in order: the modal run starts, Cancel stops it, then
    // the panel closes.
    EXPECT_EQ(panel.log, (std::vector<std::string>{"runModal", "stopModal", "close"}));
}

INSTANTIATE_TEST_SUITE_P(Displays, FreqInspectAddTest,
                         ::testing::Values(AddCase{false, false, VtrFreqTypeAUTO},
                                           AddCase{false, true, VtrFreqTypeTIMING},
                                           AddCase{true, false, VtrFreqTypeSCALED},
                                           AddCase{true, true, VtrFreqTypeTIMING}));

// pendingEdit stands for a field still being edited; the test relies on nsDone running it, which
// commits 1152, before the entry is read. Only a width is typed, so the expected height is the CRT
// range's HeightForWidth(1152), and both remembered values take the added size.
TEST_F(FreqInspectTest, DoneOnAnAddPutsTheEntryIntoTheListAndRemembersItsSize) {
    const std::size_t count = crt->resolutionCount();
    // The width is still being typed when "Done" is pressed: ending the editing commits it.
    panel.user = [this] {
        type(Outlet::_nsHAct, "1152");
        panel.pendingEdit = [this] { editor.nsResChanged(); };
        editor.nsDone();
    };
    // A non-timing add on the analogue CRT starts at the AUTO type, as the add test above shows.
    DisplayResolution* added = editor.ShowAdd(crt._config.get(), false);

    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(IsListed(*crt, added));
    EXPECT_EQ(crt->resolutionCount(), count + 1);
    EXPECT_EQ(added->_width, 1152U);
    EXPECT_EQ(added->_height, crt->_range.HeightForWidth(1152));
    EXPECT_EQ(ZylPrefGetInt(kVtrBundleIdentifier, FreqInspect::kPrefResAddX, 0), 1152);
    EXPECT_EQ(ZylPrefGetInt(kVtrBundleIdentifier, FreqInspect::kPrefResAddY, 0),
              static_cast<std::int32_t>(added->_height));

    // The next add starts from it.
    panel.user = [this] { editor.nsCancel(); };
    editor.ShowAdd(crt._config.get(), false);
    // The typed 1152 has replaced the 0 that SetUp's cleared preference would otherwise leave the
    // next add to start from.
    EXPECT_EQ(panel.text(Outlet::_nsHAct), "1152");
}

// Two cancelled sessions, an add with 1280x1024 typed and an edit of the first entry to width
// 2048; after each the list still equals the snapshot, so neither typed values nor a new entry
// reach it.
TEST_F(FreqInspectTest, CancelAnswersNullAndLeavesTheListUnchanged) {
    const std::vector<Listed> before = ListOf(*crt);
    EXPECT_EQ(addOnCrt(
                  VtrFreqTypeRESOLUTION,
                  [this] {
                      type(Outlet::_nsHAct, "1280");
                      type(Outlet::_nsVAct, "1024");
                      editor.nsResChanged();
                  },
                  false),
              nullptr);
    EXPECT_EQ(ListOf(*crt), before);

    DisplayResolution* entry = crt->resolutionAt(0);
    userThen(
        [this] {
            type(Outlet::_nsHAct, "2048");
            editor.nsResChanged();
        },
        false);
    EXPECT_EQ(editor.ShowFor(entry, crt._config.get()), nullptr);
    // An edit through ShowFor titles the panel with the details title, where ShowAdd uses the add
    // title.
    EXPECT_EQ(panel.title, ZylLocalizedString("VtrWindowResDetails"));
    EXPECT_TRUE(IsListed(*crt, entry));
    EXPECT_EQ(ListOf(*crt), before);
}

// Calling close() while the modal run is live ends it like Cancel: a null answer, an unchanged
// list and the same three log entries.
TEST_F(FreqInspectTest, ClosingThePanelOtherwiseIsACancel) {
    const std::vector<Listed> before = ListOf(*crt);
    panel.user = [this] {
        type(Outlet::_nsHAct, "1280");
        editor.nsResChanged();
        editor.close();
    };
    EXPECT_EQ(editor.ShowClone(crt->resolutionAt(0), crt._config.get()), nullptr);
    EXPECT_EQ(ListOf(*crt), before);
    EXPECT_EQ(panel.log, (std::vector<std::string>{"runModal", "stopModal", "close"}));
}

TEST_F(FreqInspectTest, DoneOnAnEditReplacesTheEditedEntry) {
    // Set before the edit so the last check can show that Done on an edit leaves the remembered
    // width at 640.
    ZylPrefSetInt(kVtrBundleIdentifier, FreqInspect::kPrefResAddX, 640);
    const std::vector<Listed> before = ListOf(*crt);
    ASSERT_FALSE(before.empty());
    const Listed edited = before.front();
    // The count of entries equal to the original can only drop if the new width differs from the
    // old one.
    ASSERT_NE(edited._width, 1400U);
    userThen([this] {
        type(Outlet::_nsHAct, "1400");
        editor.nsResChanged();
    });

    DisplayResolution* replaced = editor.ShowFor(crt->resolutionAt(0), crt._config.get());

    ASSERT_NE(replaced, nullptr);
    EXPECT_TRUE(IsListed(*crt, replaced));
    EXPECT_EQ(replaced->_width, 1400U);
    EXPECT_EQ(replaced->type(), edited._type);
    const std::vector<Listed> after = ListOf(*crt);
    EXPECT_EQ(after.size(), before.size());
    // Counting rather than checking a position allows the list to hold several entries equal to
    // the original and the replacement to sit anywhere: the size is unchanged and exactly one such
    // entry has gone.
    EXPECT_EQ(std::count(after.begin(), after.end(), edited),
              std::count(before.begin(), before.end(), edited) - 1);
    // An edit does not change the width the next add starts from.
    EXPECT_EQ(ZylPrefGetInt(kVtrBundleIdentifier, FreqInspect::kPrefResAddX, 0), 640);
}

TEST_F(FreqInspectTest, AnEditTheListRefusesKeepsTheEditedEntry) {
    // A digital panel shows no scaled size as large as its native one; the entry the user edited
    // into one must not take the listed entry with it.
    DisplayResolution* scaled = nullptr;
    // Takes the first SCALED entry on the digital monitor; the loop stops as soon as `scaled` is
    // set.
    for (std::size_t i = 0; i < lcd->resolutionCount() && scaled == nullptr; ++i) {
        if (lcd->resolutionAt(i)->type() == VtrFreqTypeSCALED) {
            scaled = lcd->resolutionAt(i);
        }
    }
    ASSERT_NE(scaled, nullptr);
    const std::vector<Listed> before = ListOf(*lcd);
    userThen([this] {
        type(Outlet::_nsHAct, "1600");
        type(Outlet::_nsVAct, "1200");
        editor.nsResChanged();
    });

    // 1600x1200 is the monitor's native size, which the list refuses as a scaled entry, so Done
    // answers null and the listed entry stays where it was.
    EXPECT_EQ(editor.ShowFor(scaled, lcd._config.get()), nullptr);
    EXPECT_TRUE(IsListed(*lcd, scaled));
    EXPECT_EQ(ListOf(*lcd), before);
}

TEST_F(FreqInspectTest, ShowForCardAddsACopyOfTheCardTiming) {
    // The card timing is a local object, never in the list; the added entry must be a separate
    // copy with the card's lines and clock.
    DisplayResolution card = VgaTiming(crt->_range, 25'200'000, false);
    const std::size_t count = crt->resolutionCount();
    userThen([] {});

    DisplayResolution* added = editor.ShowForCard(&card, crt._config.get());

    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, &card);
    EXPECT_EQ(panel.title, ZylLocalizedString("VtrWindowResDetails"));
    EXPECT_EQ(crt->resolutionCount(), count + 1);
    EXPECT_EQ(added->_desc._h, card._desc._h);
    EXPECT_EQ(added->_desc._v, card._desc._v);
    EXPECT_EQ(added->_desc._pClock, 25'200'000U);
}

TEST_F(FreqInspectTest, ShowCloneEditsAnEnabledCopyAndKeepsTheOriginal) {
    DisplayResolution* original = crt->resolutionAt(0);
    // Disabling the original first shows that the clone comes out enabled whatever the original's
    // flag, while the original keeps it.
    original->setDisabled(true);
    const std::size_t count = crt->resolutionCount();
    userThen([] {});

    DisplayResolution* clone = editor.ShowClone(original, crt._config.get());

    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, original);
    EXPECT_TRUE(IsListed(*crt, original));
    EXPECT_EQ(crt->resolutionCount(), count + 1);
    EXPECT_FALSE(clone->_disabled);
    EXPECT_TRUE(original->_disabled);
    EXPECT_EQ(clone->_width, original->_width);
}

// --- Field refresh ---

TEST_F(FreqInspectTest, FieldsShowCountsTimesAndFrequencies) {
    // 640+16+96+48 gives 800 pixels per line and 480+10+2+33 gives 525 lines; at 25.2 MHz a line
    // takes 800/25.2 = 31.746 µs (31.5 kHz), the picture 640/25.2 = 25.397 µs, and a frame 525 ×
    // 31.746 µs = 16.667 ms (60 Hz). The two sync lines take 0.063 ms.
    DisplayResolution entry = VgaTiming(crt->_range, 25'200'000, false);
    // The expectations run inside `user`, that is while the panel is modal and its fields are
    // filled, before Cancel clears the session.
    panel.user = [this] {
        // Computed in single precision, as the entry keeps its refresh.
        EXPECT_EQ(panel.text(Outlet::_nsPFreq), "25.200001");
        EXPECT_EQ(panel.text(Outlet::_nsHFreq), "31.500000");
        EXPECT_EQ(panel.text(Outlet::_nsVFreq), "60.000000");
        EXPECT_EQ(panel.text(Outlet::_nsHAct), "640");
        EXPECT_EQ(panel.text(Outlet::_nsHSync), "96");
        EXPECT_EQ(panel.text(Outlet::_nsHTotal), "800");
        EXPECT_EQ(panel.text(Outlet::_nsVBp), "33");
        EXPECT_EQ(panel.text(Outlet::_nsVTotal), "525");
        EXPECT_EQ(panel.text(Outlet::_nsHActTime), "25.397");   // microseconds
        EXPECT_EQ(panel.text(Outlet::_nsHTotalTime), "31.746"); // a line
        EXPECT_EQ(panel.text(Outlet::_nsVSyncTime), "0.063");   // milliseconds
        EXPECT_EQ(panel.text(Outlet::_nsVTotalTime), "16.667"); // a frame
        EXPECT_EQ(panel.text(Outlet::_nsVComment), ZylLocalizedString("Hz"));
        EXPECT_EQ(panel.text(Outlet::_nsHComment), ZylLocalizedString("KHz"));
        EXPECT_EQ(panel.text(Outlet::_nsPComment), ZylLocalizedString("MHz"));
        editor.nsCancel();
    };
    editor.ShowFor(&entry, crt._config.get());

    // An interlaced frame refreshes once per field.
    DisplayResolution interlaced = VgaTiming(crt->_range, 25'200'000, true);
    panel.user = [this] {
        EXPECT_EQ(panel.text(Outlet::_nsVFreq), "120.000000");
        editor.nsCancel();
    };
    editor.ShowFor(&interlaced, crt._config.get());
}

// With a clock of 0 the counts still show (800 pixels a line) and the pixel frequency reads zero,
// but every time field stays blank.
TEST_F(FreqInspectTest, ATimingWithoutClockShowsNoTimes) {
    DisplayResolution entry = VgaTiming(crt->_range, 0, false);
    panel.user = [this] {
        EXPECT_EQ(panel.text(Outlet::_nsPFreq), "0.000000");
        EXPECT_EQ(panel.text(Outlet::_nsHTotal), "800");
        for (const Outlet field : kTimeFields) {
            EXPECT_EQ(panel.text(field), "") << FreqInspectOutletName(field);
        }
        editor.nsCancel();
    };
    editor.ShowFor(&entry, crt._config.get());
}

TEST_F(FreqInspectTest, AScaledEntryShowsOnlyItsWidthAndHeight) {
    panel.user = [this] {
        EXPECT_EQ(panel.text(Outlet::_nsHAct), "1024");
        EXPECT_EQ(panel.text(Outlet::_nsVAct), "768");
        for (const Outlet field : kCountFields) {
            if (field != Outlet::_nsHAct && field != Outlet::_nsVAct) {
                EXPECT_EQ(panel.text(field), "") << FreqInspectOutletName(field);
            }
        }
        for (const Outlet field : kTimeFields) {
            EXPECT_EQ(panel.text(field), "") << FreqInspectOutletName(field);
        }
        for (const Outlet field : kFrequencyFields) {
            EXPECT_EQ(panel.text(field), "") << FreqInspectOutletName(field);
        }
        editor.nsCancel();
    };
    // The digital monitor starts a non-timing add at SCALED, and the remembered 1024 becomes its
    // width.
    ZylPrefSetInt(kVtrBundleIdentifier, FreqInspect::kPrefResAddX, 1024);
    editor.ShowAdd(lcd._config.get(), false);
    // After the run the popup still holds the type the editor chose, SCALED.
    EXPECT_EQ(panel.typeSelection, VtrFreqTypeSCALED);
}

class FreqInspectPopupTest : public FreqInspectTest, public ::testing::WithParamInterface<bool> {};

// The parameter says which display is shown. AUTO, RESOLUTION and MANUAL are offered only on the
// analogue CRT, SCALED only on the digital monitor, and every other code from TIMING upward on
// both.
TEST_P(FreqInspectPopupTest, OffersTheTypesTheDisplayKindCanTake) {
    const bool digital = GetParam();
    panel.user = [this] { editor.nsCancel(); };
    editor.ShowAdd(digital ? lcd._config.get() : crt._config.get(), true);
    // ASSERT so that indexing typeItemEnabled by code below never reads past its end.
    ASSERT_EQ(panel.typeItemEnabled.size(), static_cast<std::size_t>(kVtrFreqTypeCount));
    for (const std::int32_t code : {VtrFreqTypeAUTO, VtrFreqTypeRESOLUTION, VtrFreqTypeMANUAL}) {
        EXPECT_EQ(panel.typeItemEnabled[code], !digital) << code;
    }
    EXPECT_EQ(panel.typeItemEnabled[VtrFreqTypeSCALED], digital);
    for (std::int32_t code = VtrFreqTypeTIMING; code < kVtrFreqTypeCount; ++code) {
        if (code != VtrFreqTypeSCALED) {
            EXPECT_TRUE(panel.typeItemEnabled[code]) << code;
        }
    }
}

// Names the two instances Analogue and Digital rather than by parameter index.
INSTANTIATE_TEST_SUITE_P(DisplayKinds, FreqInspectPopupTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Digital" : "Analogue";
                         });

} // namespace
