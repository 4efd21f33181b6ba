// How the detail editor takes what the user typed: every clamp, the step snap, the frequency the
// user chose, interlaced frames, the television fitting, and which fields can be typed into.

#include "FreqInspectFixture.h"
#include "ZylLocalizedString.h"

#include <gtest/gtest.h>

#include <string>

using namespace freq_inspect_tests; // NOLINT(google-build-using-namespace)

namespace {

// The entry's value that a count field shows.
std::uint32_t CountOf(const DisplayResolution& entry, Outlet field) {
    // Maps a count field to the entry member it edits. The active width and height sit on the
    // entry itself, and the porches and syncs sit in its horizontal and vertical descriptors. Any
    // other outlet fails the test and gives 0.
    switch (field) {
    case Outlet::_nsHAct:
        return entry._width;
    case Outlet::_nsHFp:
        return entry._desc._h._fp;
    case Outlet::_nsHSync:
        return entry._desc._h._sync;
    case Outlet::_nsHBp:
        return entry._desc._h._bp;
    case Outlet::_nsVAct:
        return entry._height;
    case Outlet::_nsVFp:
        return entry._desc._v._fp;
    case Outlet::_nsVSync:
        return entry._desc._v._sync;
    case Outlet::_nsVBp:
        return entry._desc._v._bp;
    default:
        ADD_FAILURE() << "not a count field: " << FreqInspectOutletName(field);
        return 0;
    }
}

// One typed value for one count field of a new entry of `type`, with the value the field must both
// show and store.
struct CountCase {
    std::int32_t type;
    Outlet field;
    const char* typed;
    std::uint32_t expected;
};

// Lets gtest name a failing parameter by type, field and typed text instead of printing raw bytes.
std::ostream& operator<<(std::ostream& out, const CountCase& c) {
    return out << "type " << c.type << " " << FreqInspectOutletName(c.field) << " \"" << c.typed
               << "\"";
}

class FreqInspectCountTest : public FreqInspectTest,
                             public ::testing::WithParamInterface<CountCase> {};

// Adds an entry of the case's type on the CRT. Inside the shown panel it types, runs the
// timing-change action, and checks the field already shows the result. After the panel ends, the
// stored entry must hold that same value.
TEST_P(FreqInspectCountTest, TypedCountIsClampedSnappedShownAndStored) {
    const CountCase& c = GetParam();
    DisplayResolution* added = addOnCrt(c.type, [this, &c] {
        type(c.field, c.typed);
        editor.nsResTimingChanged();
        EXPECT_EQ(panel.text(c.field), std::to_string(c.expected));
    });
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(CountOf(*added, c.field), c.expected);
}

// The text is read as `strtof` reads it, so "800 pixels" gives 800 and "wide" gives 0, which
// clamps to the minimum of 8. Widths snap: 1027/8 = 128.375 rounds to 128, giving 1024, and 1028/8
// = 128.5 rounds up to 129, giving 1032. Horizontal porches snap too: 101 becomes 104. Vertical
// parts do not snap (back porch 37 stays), but have their own bounds, such as front porch at least
// 2 and sync at most 1008.
INSTANTIATE_TEST_SUITE_P(Fields, FreqInspectCountTest,
                         ::testing::Values(
                             // The width snaps to the range's step of 8, halves going up.
                             CountCase{VtrFreqTypeAUTO, Outlet::_nsHAct, "1027", 1024},
                             CountCase{VtrFreqTypeAUTO, Outlet::_nsHAct, "1028", 1032},
                             CountCase{VtrFreqTypeAUTO, Outlet::_nsHAct, "5", 8},
                             CountCase{VtrFreqTypeAUTO, Outlet::_nsHAct, "5000", 4080},
                             CountCase{VtrFreqTypeAUTO, Outlet::_nsHAct, "800 pixels", 800},
                             CountCase{VtrFreqTypeAUTO, Outlet::_nsHAct, "wide", 8},
                             // An automatic entry's height follows its width, whatever was typed.
                             CountCase{VtrFreqTypeAUTO, Outlet::_nsVAct, "500", 768},
                             CountCase{VtrFreqTypeRESOLUTION, Outlet::_nsVAct, "0", 1},
                             CountCase{VtrFreqTypeRESOLUTION, Outlet::_nsVAct, "5000", 4080},
                             CountCase{VtrFreqTypeRESOLUTION, Outlet::_nsVAct, "767.5", 768},
                             CountCase{VtrFreqTypeTIMING, Outlet::_nsHFp, "3", 8},
                             CountCase{VtrFreqTypeTIMING, Outlet::_nsHSync, "101", 104},
                             CountCase{VtrFreqTypeTIMING, Outlet::_nsHBp, "9999", 4080},
                             CountCase{VtrFreqTypeTIMING, Outlet::_nsVFp, "0", 2},
                             CountCase{VtrFreqTypeTIMING, Outlet::_nsVSync, "2000", 1008},
                             CountCase{VtrFreqTypeTIMING, Outlet::_nsVBp, "3000", 2032},
                             CountCase{VtrFreqTypeTIMING, Outlet::_nsVBp, "37", 37}));

struct FrequencyCase {
    int row; // of the speed-edit group: pixel clock, line rate, refresh
    Outlet field;
    const char* typed;
    std::uint32_t clock; // Hz
};

class FreqInspectFrequencyTest : public FreqInspectTest,
                                 public ::testing::WithParamInterface<FrequencyCase> {};

TEST_P(FreqInspectFrequencyTest, TypedFrequencyIsClampedAndSetsTheClock) {
    const FrequencyCase& c = GetParam();
    // 800 x 525: a refresh of 10000 Hz still has a clock below 2^32.
    DisplayResolution card = VgaTiming(crt->_range, 25'200'000, false);
    userThen([this, &c] {
        panel.radioRow = c.row;
        editor.nsResTimingSpeedEditChanged();
        EXPECT_TRUE(panel.isEditable(c.field));
        type(c.field, c.typed);
        editor.nsResSpeedChanged();
    });
    DisplayResolution* added = editor.ShowForCard(&card, crt._config.get());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->_desc._pClock, c.clock);
    // Typing a frequency changes only the clock; both totals stay as they were.
    EXPECT_EQ(added->_desc._h.Total(), 800U);
    EXPECT_EQ(added->_desc._v.Total(), 525U);
}

// Worked: 60 Hz × 420000 = 25.2 MHz. A refresh of 0 clamps to 1 Hz (420000), and 20000 clamps to
// 10000 Hz (4.2 GHz, still under 2^32). A line rate of 31.5 kHz × 800 = 25.2 MHz, and 0 clamps to
// 1 kHz (800000). A pixel clock of 0 clamps to 1 MHz. 65.004 MHz is stored as exactly 65 MHz.
INSTANTIATE_TEST_SUITE_P(
    Fields, FreqInspectFrequencyTest,
    ::testing::Values(FrequencyCase{2, Outlet::_nsVFreq, "60", 25'200'000},
                      FrequencyCase{2, Outlet::_nsVFreq, "0", 420'000},           // 1 Hz
                      FrequencyCase{2, Outlet::_nsVFreq, "20000", 4'200'000'000}, // 10000 Hz
                      FrequencyCase{1, Outlet::_nsHFreq, "31.5", 25'200'000},
                      FrequencyCase{1, Outlet::_nsHFreq, "0", 800'000},   // 1 kHz
                      FrequencyCase{0, Outlet::_nsPFreq, "0", 1'000'000}, // 1 MHz
                      FrequencyCase{0, Outlet::_nsPFreq, "65.004", 65'000'000}));

// Each clamp is written back to the field with six decimals. The last value taken, 10000 Hz, is
// the one stored.
TEST_F(FreqInspectTest, RefreshOfOneAndTenThousandHertzAreTheBounds) {
    DisplayResolution card = VgaTiming(crt->_range, 25'200'000, false);
    userThen([this] {
        type(Outlet::_nsVFreq, "0");
        editor.nsResSpeedChanged();
        EXPECT_EQ(panel.text(Outlet::_nsVFreq), "1.000000");
        type(Outlet::_nsVFreq, "20000");
        editor.nsResSpeedChanged();
        EXPECT_EQ(panel.text(Outlet::_nsVFreq), "10000.000000");
    });
    DisplayResolution* added = editor.ShowForCard(&card, crt._config.get());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->freqV(), 10000.0F);
}

// Ticking the interlaced box before typing makes the vertical parts follow the frame rules. The
// front porch goes from 3 to 4 and the active lines from 1 to 2, both even. The back porch goes
// from 30 to 31, odd.
TEST_F(FreqInspectTest, AnInterlacedFrameKeepsEvenPartsAndAnOddBackPorch) {
    userThen([this] {
        EXPECT_TRUE(panel.isEnabled(Outlet::_nsInterlaced));
        panel.states[Outlet::_nsInterlaced] = true;
        editor.nsResTimingInterlacedChanged();
        type(Outlet::_nsVFp, "3");
        type(Outlet::_nsVAct, "1");
        type(Outlet::_nsVBp, "30");
        editor.nsResTimingChanged();
        EXPECT_EQ(panel.text(Outlet::_nsVFp), "4");
        // A frame of one line would have no field; it keeps a line of each.
        EXPECT_EQ(panel.text(Outlet::_nsVAct), "2");
        EXPECT_EQ(panel.text(Outlet::_nsVBp), "31");
    });
    DisplayResolution* added = editor.ShowAdd(crt._config.get(), true);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->_desc.IsInterlaced());
    EXPECT_EQ(added->_desc._v._fp, 4U);
    EXPECT_EQ(added->_desc._v._active, 2U);
}

struct FrontPorchCase {
    std::uint32_t systemVersion;
    bool interlaced;
    const char* typed;
    const char* shown;
};

class FreqInspectFrontPorchTest : public FreqInspectTest,
                                  public ::testing::WithParamInterface<FrontPorchCase> {};

// The front porch's upper bound depends on the system version. Before 10.4 (0x1039) it is 15
// progressive and 30 interlaced. From 10.4 it is 63 and 126, so interlaced doubles the progressive
// bound. An interlaced 0 rises to 2.
TEST_P(FreqInspectFrontPorchTest, VerticalFrontPorchLimitFollowsTheSystemVersion) {
    const FrontPorchCase& c = GetParam();
    setSystemVersionForTesting(c.systemVersion);
    DisplayResolution card = VgaTiming(crt->_range, 25'200'000, c.interlaced);
    userThen([this, &c] {
        type(Outlet::_nsVFp, c.typed);
        editor.nsResTimingChanged();
        EXPECT_EQ(panel.text(Outlet::_nsVFp), c.shown);
    });
    ASSERT_NE(editor.ShowForCard(&card, crt._config.get()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Versions, FreqInspectFrontPorchTest,
                         ::testing::Values(FrontPorchCase{0x1039, false, "40", "15"},
                                           FrontPorchCase{0x1040, false, "40", "40"},
                                           FrontPorchCase{0x1040, false, "100", "63"},
                                           FrontPorchCase{0x1039, true, "40", "30"},
                                           FrontPorchCase{0x1040, true, "40", "40"},
                                           FrontPorchCase{0x1040, true, "200", "126"},
                                           FrontPorchCase{0x1040, true, "0", "2"}));

struct TelevisionCase {
    std::int32_t type;
    Outlet field;
    const char* typed;
    bool horizontal; // which line `expected` is
    std::array<std::uint32_t, 4> expected;
    std::uint32_t vTotal; // the standard's
};

class FreqInspectTelevisionTest : public FreqInspectTest,
                                  public ::testing::WithParamInterface<TelevisionCase> {};

// For television types, typing one vertical part refits the others so the standard's total stays.
// For 480P, back porch 40 gives 472+10+3+40 = 525, and active 400 gives 400+63+3+59 = 525. 720P
// gives 700+23+5+22 = 750, and PAL gives 562+12+10+41 = 625. The horizontal case shows
// 720+24+48+200 with the vertical total untouched.
TEST_P(FreqInspectTelevisionTest, FittingKeepsTheStandardTotal) {
    const TelevisionCase& c = GetParam();
    const auto& parts =
        c.horizontal
            ? std::array{Outlet::_nsHAct, Outlet::_nsHFp, Outlet::_nsHSync, Outlet::_nsHBp}
            : std::array{Outlet::_nsVAct, Outlet::_nsVFp, Outlet::_nsVSync, Outlet::_nsVBp};
    DisplayResolution* added = addOnCrt(c.type, [this, &c, &parts] {
        EXPECT_EQ(panel.text(Outlet::_nsVTotal), std::to_string(c.vTotal));
        const float lineRate = panel.floatValue(Outlet::_nsHFreq);
        type(c.field, c.typed);
        editor.nsResTimingChanged();
        // The clock follows the standard's line rate, to its steps of 10 kHz: within 10 Hz of it
        // for a line of 500 pixels or more.
        EXPECT_NEAR(panel.floatValue(Outlet::_nsHFreq), lineRate, 0.01F);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(panel.text(parts[i]), std::to_string(c.expected[i]))
                << FreqInspectOutletName(parts[i]);
        }
        EXPECT_EQ(panel.text(Outlet::_nsVTotal), std::to_string(c.vTotal));
    });
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->type(), c.type);
    EXPECT_EQ(added->_desc._v.Total(), c.vTotal);
}

INSTANTIATE_TEST_SUITE_P(
    Standards, FreqInspectTelevisionTest,
    ::testing::Values(
        TelevisionCase{VtrFreqType480P, Outlet::_nsVBp, "40", false, {472, 10, 3, 40}, 525},
        TelevisionCase{VtrFreqType480P, Outlet::_nsVAct, "400", false, {400, 63, 3, 59}, 525},
        TelevisionCase{VtrFreqType720P, Outlet::_nsVAct, "700", false, {700, 23, 5, 22}, 750},
        TelevisionCase{VtrFreqTypePAL, Outlet::_nsVBp, "41", false, {562, 12, 10, 41}, 625},
        TelevisionCase{VtrFreqType480P, Outlet::_nsHBp, "200", true, {720, 24, 48, 200}, 525}));

struct StatesCase {
    std::int32_t type;
    bool vAct;    // the height can be typed
    bool timing;  // porches and syncs can be typed
    bool tvFixed; // horizontal sync, vertical front porch and sync stay the standard's
    bool speed;   // a frequency can be chosen and typed
};

class FreqInspectStatesTest : public FreqInspectTest,
                              public ::testing::WithParamInterface<StatesCase> {};

// The type alone decides what can be typed. The width is always editable. Totals, line rate and
// pixel clock are not editable before a frequency row is chosen. Only the TIMING type may be
// interlaced. Done stays enabled whatever the type.
TEST_P(FreqInspectStatesTest, TypeDecidesWhatCanBeTyped) {
    const StatesCase& c = GetParam();
    addOnCrt(
        c.type,
        [this, &c] {
            EXPECT_TRUE(panel.isEditable(Outlet::_nsHAct));
            EXPECT_EQ(panel.isEditable(Outlet::_nsVAct), c.vAct);
            for (const Outlet field : {Outlet::_nsHFp, Outlet::_nsHBp, Outlet::_nsVBp}) {
                EXPECT_EQ(panel.isEditable(field), c.timing) << FreqInspectOutletName(field);
            }
            for (const Outlet field : {Outlet::_nsHSync, Outlet::_nsVFp, Outlet::_nsVSync}) {
                EXPECT_EQ(panel.isEditable(field), c.timing && !c.tvFixed)
                    << FreqInspectOutletName(field);
            }
            EXPECT_FALSE(panel.isEditable(Outlet::_nsHTotal));
            EXPECT_FALSE(panel.isEditable(Outlet::_nsVTotal));
            EXPECT_EQ(panel.isEnabled(Outlet::_nsSpeedEditRadio), c.speed);
            EXPECT_EQ(panel.isEditable(Outlet::_nsVFreq), c.speed);
            EXPECT_FALSE(panel.isEditable(Outlet::_nsHFreq));
            EXPECT_FALSE(panel.isEditable(Outlet::_nsPFreq));
            EXPECT_EQ(panel.isEnabled(Outlet::_nsInterlaced), c.type == VtrFreqTypeTIMING);
            EXPECT_TRUE(panel.isEnabled(Outlet::_nsDone));
        },
        false);
}

INSTANTIATE_TEST_SUITE_P(Types, FreqInspectStatesTest,
                         ::testing::Values(StatesCase{VtrFreqTypeAUTO, false, false, false, false},
                                           StatesCase{VtrFreqTypeRESOLUTION, true, false, false,
                                                      false},
                                           StatesCase{VtrFreqTypeMANUAL, true, false, false, true},
                                           StatesCase{VtrFreqTypeTIMING, true, true, false, true},
                                           StatesCase{VtrFreqType480P, true, true, true, false},
                                           StatesCase{VtrFreqType1080I, true, true, true, false}));

struct SpeedCase {
    int row;
    std::int32_t speedEdit;
    Outlet field;
};

class FreqInspectSpeedTest : public FreqInspectTest,
                             public ::testing::WithParamInterface<SpeedCase> {};

// Rows and stored values run in opposite orders. Row 0 (pixel clock) stores `_speedEdit` 2, and
// row 2 (refresh) stores 0. Only the chosen row's field becomes editable.
TEST_P(FreqInspectSpeedTest, TheChosenCellDecidesWhichFrequencyIsTyped) {
    const SpeedCase& c = GetParam();
    DisplayResolution card = VgaTiming(crt->_range, 25'200'000, false);
    ASSERT_EQ(card._speedEdit, DisplayResolution::kSpeedEditInitial);
    userThen([this, &c] {
        // The initial choice is the refresh, in the last row.
        EXPECT_EQ(panel.radioRow, 2);
        panel.radioRow = c.row;
        editor.nsResTimingSpeedEditChanged();
        EXPECT_EQ(panel.radioRow, c.row);
        for (const Outlet field : kFrequencyFields) {
            EXPECT_EQ(panel.isEditable(field), field == c.field) << FreqInspectOutletName(field);
        }
    });
    DisplayResolution* added = editor.ShowForCard(&card, crt._config.get());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->_speedEdit, c.speedEdit);
}

INSTANTIATE_TEST_SUITE_P(Cells, FreqInspectSpeedTest,
                         ::testing::Values(SpeedCase{0, 2, Outlet::_nsPFreq},
                                           SpeedCase{1, 1, Outlet::_nsHFreq},
                                           SpeedCase{2, 0, Outlet::_nsVFreq}));

// With `available` false, no field can be typed and Done, the enabled box, the interlaced box and
// the frequency rows are all disabled.
TEST_F(FreqInspectTest, WithoutInstallingEverythingIsReadOnlyAndDoneIsDisabled) {
    available = false;
    DisplayResolution card = VgaTiming(crt->_range, 25'200'000, false);
    const std::vector<Listed> before = ListOf(*crt);
    userThen([this] {
        for (const auto& fields : {kCountFields, kTimeFields}) {
            for (const Outlet field : fields) {
                EXPECT_FALSE(panel.isEditable(field)) << FreqInspectOutletName(field);
            }
        }
        for (const Outlet field : kFrequencyFields) {
            EXPECT_FALSE(panel.isEditable(field)) << FreqInspectOutletName(field);
        }
        for (const Outlet control : {Outlet::_nsDone, Outlet::_nsEnabled, Outlet::_nsInterlaced,
                                     Outlet::_nsSpeedEditRadio}) {
            EXPECT_FALSE(panel.isEnabled(control)) << FreqInspectOutletName(control);
        }
    });
    // "Done" reached anyway stores nothing.
    EXPECT_EQ(editor.ShowForCard(&card, crt._config.get()), nullptr);
    EXPECT_EQ(ListOf(*crt), before);
}

// Typing a refresh of 1 Hz takes the entry outside the CRT's range. The range comment then shows
// the out-of-range text, and the enabled box is unticked and greyed. The entry is still stored,
// marked `_invalid`.
TEST_F(FreqInspectTest, AnEntryOutsideTheRangeCannotBeSwitchedOnButIsStored) {
    DisplayResolution card = VgaTiming(crt->_range, 25'200'000, false);
    userThen([this] {
        EXPECT_EQ(panel.text(Outlet::_nsRangeComment), "");
        EXPECT_TRUE(panel.states[Outlet::_nsEnabled]);
        EXPECT_TRUE(panel.isEnabled(Outlet::_nsEnabled));
        type(Outlet::_nsVFreq, "1");
        editor.nsResSpeedChanged();
        EXPECT_EQ(panel.text(Outlet::_nsRangeComment), ZylLocalizedString("VtrOutOfRange"));
        EXPECT_FALSE(panel.states[Outlet::_nsEnabled]);
        EXPECT_FALSE(panel.isEnabled(Outlet::_nsEnabled));
    });
    DisplayResolution* added = editor.ShowForCard(&card, crt._config.get());
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->_invalid);
}

// Switching the entry off by hand leaves the box usable and stores `_disabled` without `_invalid`.
// That keeps a user's choice apart from an out-of-range entry.
TEST_F(FreqInspectTest, TheEnabledBoxSwitchesTheEntryOff) {
    DisplayResolution card = VgaTiming(crt->_range, 25'200'000, false);
    userThen([this] {
        panel.states[Outlet::_nsEnabled] = false;
        editor.nsEnabledChanged();
        EXPECT_FALSE(panel.states[Outlet::_nsEnabled]);
        EXPECT_TRUE(panel.isEnabled(Outlet::_nsEnabled));
    });
    DisplayResolution* added = editor.ShowForCard(&card, crt._config.get());
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->_disabled);
    EXPECT_FALSE(added->_invalid);
}

// After Cancel has closed the panel, every action leaves the texts and the log as they were. A
// typed 643 would otherwise snap to 640, since 643/8 = 80.375 rounds to 80.
TEST_F(FreqInspectTest, ActionsAfterClosingChangeNothing) {
    panel.user = [this] { editor.nsCancel(); };
    editor.ShowAdd(crt._config.get(), true);
    const std::vector<std::string> log = panel.log;
    // A held entry would take the width, snapped to 640, and show it.
    type(Outlet::_nsHAct, "643");
    editor.nsResChanged();
    editor.nsResTimingChanged();
    editor.nsResSpeedChanged();
    panel.typeSelection = VtrFreqTypeTIMING;
    editor.nsResTypeChanged();
    editor.nsResTimingSpeedEditChanged();
    editor.nsResTimingInterlacedChanged();
    editor.nsResTimingSyncPolChanged();
    editor.nsEnabledChanged();
    EXPECT_EQ(panel.text(Outlet::_nsHAct), "643");
    EXPECT_EQ(panel.log, log);
}

} // namespace
