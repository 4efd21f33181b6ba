// The configuration of one display loaded from display sets on the stored display services:
// identity, EDID and ranges, the default lists, and the list operations. Nothing is installed
// here: there is no tool beside this test executable, so no installed override is ever read.

#include "Vantorix.h"

#include "StartupChecks.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylHex.h"
#include "fixtures/ModelFixtures.h"

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using model_fixtures::LoadedDisplay;

namespace {

class VantorixTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No start-up check runs in this executable, so installing counts as allowed.
        ASSERT_TRUE(InstallAllowed());
        model_fixtures::SetModelPreferences(false, false);
    }
    void TearDown() override { model_fixtures::SetModelPreferences(false, false); }
};

struct Size {
    std::uint32_t _width;
    std::uint32_t _height;
    std::int32_t _type;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Size& size) {
    return out << size._width << "x" << size._height << " type " << size._type;
}

std::vector<Size> ListOf(const Vantorix& config) {
    std::vector<Size> sizes;
    for (std::size_t i = 0; i < config.resolutionCount(); ++i) {
        const DisplayResolution* entry = config.resolutionAt(i);
        sizes.push_back({entry->_width, entry->_height, entry->type()});
    }
    return sizes;
}

// An entry of type timing with the given timing.
std::unique_ptr<DisplayResolution> TimingEntry(const Vantorix& config, const ZylEdidDesc& desc) {
    auto entry = std::make_unique<DisplayResolution>(config._range);
    entry->setType(VtrFreqTypeTIMING);
    entry->setTiming(desc);
    entry->recompute(true);
    return entry;
}

ZylEdidDesc GtfTiming(std::uint32_t width, std::uint32_t height, float refresh) {
    ZylEdidDesc desc;
    desc.SetGtf(width, height, refresh);
    return desc;
}

TEST_F(VantorixTest, CrtWithRangeLoadsIdentityRegistryAndAccelerator) {
    const LoadedDisplay crt("crt-with-range");
    ASSERT_TRUE(crt->isValid());
    EXPECT_TRUE(crt->isEditable());
    EXPECT_EQ(crt->_index, 0);
    EXPECT_NE(crt->_service, 0U);
    EXPECT_NE(crt->_display, 0U);
    EXPECT_EQ(crt->_vendorId, 0x4DD9U);
    EXPECT_EQ(crt->_productId, 0x0571U);
    EXPECT_FALSE(crt->_isDigital);
    EXPECT_FALSE(crt->_isUnknown);
    EXPECT_FALSE(crt->isInstalled());
    EXPECT_FALSE(crt->_appDataFromFile);
    EXPECT_EQ(crt->_modeRestrict, VtrRestrictClip);
    EXPECT_EQ(ZylCFNumber::GetInt64(crt->_registry.Get("IOFBMemorySize")), 16777216);
    EXPECT_NE(crt->_accelerator, 0U);
    EXPECT_EQ(ZylCFString(crt->_accelRegistry.Get("IOClass")).Text(), "ATIRage128");
    EXPECT_EQ(ZylCFString(crt->_accelRegistry.Get("IOSourceVersion")).Text(), "1.4.2");
    EXPECT_EQ(ZylCFString(crt->_productName.Get("en_US")).Text(), "CPD-G220");
    EXPECT_EQ(crt->_edidData.Length(), 128U);
    EXPECT_TRUE(crt->_keep.Count() == 0 && !crt->_keep.IsEmpty());
}

TEST_F(VantorixTest, IdentityDecidesValidityAndEditability) {
    struct Case {
        int _index;
        bool _valid;
        bool _editable;
        bool _unknown;
    };
    // The displays of the set, in order: see the comments in the file.
    const auto cases = std::to_array<Case>({
        {0, true, true, false},
        {1, false, false, false},
        {2, false, false, false},
        {3, false, false, false},
        {4, true, false, true},
        {5, true, true, false},
        {6, true, true, false},
    });
    const auto services = model_fixtures::OpenDisplaySet("mixed-displays");
    ASSERT_NE(services, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE("display " + std::to_string(c._index));
        const auto config = model_fixtures::MakeConfiguration(*services, c._index);
        EXPECT_EQ(config->isValid(), c._valid);
        EXPECT_EQ(config->isEditable(), c._editable);
        EXPECT_EQ(config->_isUnknown, c._unknown);
        if (!c._valid) {
            EXPECT_EQ(config->resolutionCount(), 0U);
            EXPECT_TRUE(config->_registry.IsEmpty());
            EXPECT_EQ(config->_accelerator, 0U);
        }
    }
    // Every registry entry that the configurations held went back exactly once.
    EXPECT_EQ(services->OutstandingEntries(), 0U);
    EXPECT_EQ(services->StrayReleases(), 0U);
}

TEST_F(VantorixTest, UnknownDisplayIsValidButNeverEditable) {
    const LoadedDisplay unknown("mixed-displays", 4);
    ASSERT_TRUE(unknown->isValid());
    EXPECT_FALSE(unknown->isEditable());
    EXPECT_EQ(unknown->resolutionCount(), 0U);
    auto entry = std::make_unique<DisplayResolution>(unknown->_range, 1024, 768);
    EXPECT_EQ(unknown->addResolution(std::move(entry)), nullptr);
    unknown->addDefaultSize(1024, 768);
    unknown->buildDefaultList();
    EXPECT_EQ(unknown->resolutionCount(), 0U);
}

TEST_F(VantorixTest, RangeComesFromTheEdidInUseOrFromTheDefaults) {
    struct Case {
        const char* _scenario;
        bool _usableEdid;
        bool _trusted;
        bool _digital;
        float _hMin, _hMax, _vMin, _vMax, _pMax, _defaultFreqV;
        std::uint32_t _ratioX, _ratioY;
    };
    const auto cases = std::to_array<Case>({
        // The EDID's range descriptor: 30-96 kHz, 48-170 Hz, 220 MHz; tubes start at 100 Hz.
        {"crt-with-range", true, true, false, 30'000, 96'000, 48, 170, 220e6F, 100, 4, 3},
        {"crt-without-edid", false, false, false, 12'000, 85'000, 49, 105, 350e6F, 100, 4, 3},
        // 58 Hz lowered to 45 Hz for a digital input without a range descriptor.
        {"laptop-panel-without-edid", false, false, true, 10'000, 120'000, 45, 61, 350e6F, 60, 1024,
         768},
        // A digital range descriptor is not widened; the ratio is the native pixel size.
        {"lcd-monitor-with-range", true, true, true, 31'000, 76'000, 59, 61, 170e6F, 60, 1600,
         1200},
        // The display's own block under "SREDID" is used, but not trusted.
        {"crt-edid-replaced-by-foreign-override", true, false, false, 30'000, 96'000, 48, 170,
         220e6F, 100, 4, 3},
        // Timing keys of a foreign override without "SREDID": no EDID is believed.
        {"crt-with-timing-override-keys", false, false, false, 12'000, 85'000, 49, 105, 350e6F, 100,
         4, 3},
        // Our own editing state leads: its EDID is the CRT's own, and it says it is trusted.
        {"crt-with-merged-app-data", true, true, false, 30'000, 96'000, 48, 170, 220e6F, 100, 4, 3},
        // 256 bytes are not an EDID base block.
        {"crt-edid-with-extension", false, false, false, 12'000, 85'000, 49, 105, 350e6F, 100, 4,
         3},
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c._scenario);
        const LoadedDisplay display(c._scenario);
        ASSERT_TRUE(display->isValid());
        EXPECT_EQ(display->hasUsableEdid(), c._usableEdid);
        EXPECT_EQ(display->_edidTrusted, c._trusted);
        EXPECT_EQ(display->isAutoConfigured(), c._trusted && display->_edid._hasRange);
        EXPECT_EQ(display->_isDigital, c._digital);
        EXPECT_EQ(display->_range._isDigital, c._digital);
        EXPECT_FLOAT_EQ(display->_range._hMin, c._hMin);
        EXPECT_FLOAT_EQ(display->_range._hMax, c._hMax);
        EXPECT_FLOAT_EQ(display->_range._vMin, c._vMin);
        EXPECT_FLOAT_EQ(display->_range._vMax, c._vMax);
        EXPECT_FLOAT_EQ(display->_range._pMaxConnection, c._pMax);
        EXPECT_FLOAT_EQ(display->_range._defaultFreqV, c._defaultFreqV);
        EXPECT_EQ(display->_range._ratioX, c._ratioX);
        EXPECT_EQ(display->_range._ratioY, c._ratioY);
        // Timings made from the range start with negative syncs.
        EXPECT_EQ(display->_range._extra._timingFlags & 0x06, 0);
    }
}

TEST_F(VantorixTest, DigitalEdidWithoutRangeIsWidenedAndMakesTheDisplayDigital) {
    const LoadedDisplay projector("projector-1080p");
    ASSERT_TRUE(projector->hasUsableEdid());
    const ZylEdid& edid = projector->_edid;
    ASSERT_FALSE(edid._hasRange);
    EXPECT_TRUE(projector->_isDigital); // the info dictionary does not say so; the EDID does
    EXPECT_TRUE(projector->_edidTrusted);
    EXPECT_FALSE(projector->isAutoConfigured());
    EXPECT_FLOAT_EQ(projector->_range._hMin, std::min(edid._hMin, 20'000.0F));
    EXPECT_FLOAT_EQ(projector->_range._hMax, std::max(edid._hMax, 60'000.0F));
    EXPECT_FLOAT_EQ(projector->_range._pMaxConnection, std::max(edid._pMaxConnection, 250e6F));
    EXPECT_FLOAT_EQ(projector->_range._vMin, std::min(edid._vMin, 45.0F));
    EXPECT_FLOAT_EQ(projector->_range._vMax, std::max(edid._vMax, 60.0F));
    EXPECT_EQ(projector->_range._ratioX, 1920U);
    EXPECT_EQ(projector->_range._ratioY, 1080U);
    EXPECT_FLOAT_EQ(projector->_range._defaultFreqV,
                    std::min(projector->_range._vMax, std::max(projector->_range._vMin, 60.0F)));
}

TEST_F(VantorixTest, MergedAppDataSuppliesEdidDescriptorsAndName) {
    const LoadedDisplay merged("crt-with-merged-app-data");
    ASSERT_FALSE(merged->_appData.IsEmpty());
    EXPECT_FALSE(merged->_appDataFromFile); // nothing installed was read
    EXPECT_FALSE(merged->isInstalled());
    EXPECT_EQ(merged->_edid._modelId, 0x0571U); // the CRT's own block, not the top-level one
    EXPECT_EQ(ZylCFString(merged->_productName.Get("en_US")).Text(), "Saved name");
    ASSERT_EQ(merged->_dspc.Count(), 1U);
    EXPECT_EQ(ZylCFData(merged->_dspc.ValueAt(0)).Text(), "2d1f000051560c301070130041d610000018");
}

TEST_F(VantorixTest, OverrideDescriptorsWidenOnlyAnUntrustedEdid) {
    // Both carry the 1280x854 descriptor under "dspc"; only where the EDID is not trusted does it
    // join the decoded EDID and, as its widest timing, become the preferred one.
    struct Case {
        const char* _scenario;
        bool _trusted;
        std::uint32_t _preferredWidth;
    };
    const auto cases = std::to_array<Case>({
        {"crt-with-merged-app-data", true, 1024},
        {"crt-edid-replaced-by-foreign-override", false, 1280},
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c._scenario);
        const LoadedDisplay display(c._scenario);
        ASSERT_EQ(display->_dspc.Count(), 1U);
        EXPECT_EQ(display->_edidTrusted, c._trusted);
        EXPECT_EQ(display->_edid._preferred._h._active, c._preferredWidth);
    }
}

TEST_F(VantorixTest, DigitalDisplayWithoutEdidGetsTheBuiltInPanelTiming) {
    const LoadedDisplay panel("laptop-panel-without-edid");
    // Native 1024x768 (no EDID names another): the panel's shapes below it, scaled, the common
    // sizes up to it, and the built-in timing.
    const std::vector<Size> expected = {
        {640, 480, VtrFreqTypeSCALED},  {800, 600, VtrFreqTypeSCALED},
        {1024, 576, VtrFreqTypeSCALED}, {1024, 640, VtrFreqTypeSCALED},
        {1280, 854, VtrFreqTypeTIMING},
    };
    EXPECT_EQ(ListOf(*panel), expected);
    EXPECT_TRUE(panel->_hasTiming);

    const DisplayResolution* native = panel->findNativeTiming();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native, panel->resolutionAt(4));
    const ZylEdidDesc& desc = native->_desc;
    EXPECT_EQ(desc._pClock, 79'810'000U);
    EXPECT_EQ(desc._h, (ZylEdidTimingLine{1280, 16, 112, 128}));
    EXPECT_EQ(desc._v, (ZylEdidTimingLine{854, 1, 3, 8}));
    EXPECT_EQ(desc._extra._hSize, 321);
    EXPECT_EQ(desc._extra._vSize, 214);
    EXPECT_EQ(desc._extra._hBorder, 0);
    EXPECT_EQ(desc._extra._vBorder, 0);
    EXPECT_EQ(desc._extra._timingFlags, 0x18);
    EXPECT_NEAR(desc.FreqV(), 60.0F, 0.01F);
    EXPECT_NEAR(desc.FreqH(), 51'960.0F, 1.0F);
    EXPECT_FALSE(native->_invalid);
}

TEST_F(VantorixTest, DigitalDisplayWithEdidGetsItsPreferredTimingAndShapes) {
    const LoadedDisplay projector("projector-1080p");
    // At 1080 lines the 4:3 and 16:10 widths, rounded down to 8 pixels; sizes taller than the
    // panel are left out, the width-only ones are for tubes.
    const std::vector<Size> expected = {
        {640, 480, VtrFreqTypeSCALED},   {800, 600, VtrFreqTypeSCALED},
        {1024, 768, VtrFreqTypeSCALED},  {1280, 960, VtrFreqTypeSCALED},
        {1280, 1024, VtrFreqTypeSCALED}, {1440, 1080, VtrFreqTypeSCALED},
        {1728, 1080, VtrFreqTypeSCALED}, {1920, 1080, VtrFreqTypeTIMING},
    };
    EXPECT_EQ(ListOf(*projector), expected);
    const DisplayResolution* native = projector->findNativeTiming();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->_desc._pClock, 148'500'000U);
    EXPECT_EQ(native->_desc._h._active, projector->_edid._preferred._h._active);
}

TEST_F(VantorixTest, AnalogDefaultListKeepsTheFirstEntryOfEachSize) {
    const LoadedDisplay crt("crt-with-range");
    const std::int32_t a = VtrFreqTypeAUTO;
    const std::int32_t r = VtrFreqTypeRESOLUTION;
    // On 4:3 the width-only 1024, 1280 and 1600 come first and make the later 1024x768,
    // 1280x960 and 1600x1200 duplicates; 1280x1024 is a size of its own.
    const std::vector<Size> expected = {
        {640, 480, r},   {800, 600, r},   {832, 624, a},   {896, 672, a},   {960, 720, a},
        {1024, 768, a},  {1040, 780, a},  {1056, 792, a},  {1088, 816, a},  {1120, 840, a},
        {1152, 864, a},  {1184, 888, a},  {1216, 912, a},  {1248, 936, a},  {1280, 960, a},
        {1280, 1024, r}, {1312, 984, a},  {1344, 1008, a}, {1376, 1032, a}, {1408, 1056, a},
        {1440, 1080, a}, {1472, 1104, a}, {1536, 1152, a}, {1600, 1200, a}, {1664, 1248, a},
        {1728, 1296, a}, {1792, 1344, a}, {1856, 1392, a}, {1920, 1440, a}, {1984, 1488, a},
        {2048, 1536, a},
    };
    EXPECT_EQ(ListOf(*crt), expected);
    EXPECT_FALSE(crt->_hasTiming);
    EXPECT_EQ(crt->findNativeTiming(), nullptr);
}

TEST_F(VantorixTest, DefaultSizesAreNotDuplicatedButAddedEntriesAre) {
    const LoadedDisplay crt("crt-without-edid");
    crt->clearResolutions();
    crt->addDefaultSize(1024, 768);
    crt->addDefaultSize(1024, 768);
    crt->addDefaultWidth(1024); // 1024x768 on 4:3
    EXPECT_EQ(crt->resolutionCount(), 1U);

    DisplayResolution* first =
        crt->addResolution(std::make_unique<DisplayResolution>(crt->_range, 1024, 768));
    DisplayResolution* second =
        crt->addResolution(std::make_unique<DisplayResolution>(crt->_range, 1024, 768));
    EXPECT_EQ(crt->resolutionCount(), 3U);
    // A new entry goes ahead of those of its size.
    EXPECT_EQ(crt->resolutionAt(0), second);
    EXPECT_EQ(crt->resolutionAt(1), first);
    EXPECT_EQ(crt->resolutionAt(3), nullptr);
    EXPECT_EQ(crt->addResolution(nullptr), nullptr);
    crt->addDefaultSize(0, 768);
    crt->addDefaultWidth(0);
    EXPECT_EQ(crt->resolutionCount(), 3U);
}

TEST_F(VantorixTest, AddingKeepsTheListSortedBySize) {
    const LoadedDisplay crt("crt-without-edid");
    crt->clearResolutions();
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes = {
        {1280, 1024}, {640, 480}, {1280, 960}, {800, 600}, {1280, 1024}, {1600, 1200}};
    for (const auto& [w, h] : sizes) {
        crt->addResolution(std::make_unique<DisplayResolution>(crt->_range, w, h));
    }
    const std::int32_t r = VtrFreqTypeRESOLUTION;
    const std::vector<Size> expected = {{640, 480, r},   {800, 600, r},   {1280, 960, r},
                                        {1280, 1024, r}, {1280, 1024, r}, {1600, 1200, r}};
    EXPECT_EQ(ListOf(*crt), expected);
}

TEST_F(VantorixTest, ScaledEntriesAPanelCannotShowAreRefused) {
    const LoadedDisplay panel("laptop-panel-without-edid");
    panel->setAspectRatio(1280, 854);
    const auto scaled = [&](std::uint32_t w, std::uint32_t h) {
        auto entry = std::make_unique<DisplayResolution>(panel->_range, w, h);
        entry->setType(VtrFreqTypeSCALED);
        return entry;
    };
    const std::size_t before = panel->resolutionCount();
    EXPECT_EQ(panel->addResolution(scaled(1280, 854)), nullptr); // the native size itself
    EXPECT_EQ(panel->addResolution(scaled(1440, 900)), nullptr);
    EXPECT_EQ(panel->addResolution(scaled(1024, 900)), nullptr); // taller
    EXPECT_EQ(panel->resolutionCount(), before);
    EXPECT_NE(panel->addResolution(scaled(1152, 768)), nullptr);
    // A timing of any size is the user's to choose.
    EXPECT_NE(panel->addResolution(TimingEntry(*panel, GtfTiming(1440, 900, 60))), nullptr);
    EXPECT_EQ(panel->resolutionCount(), before + 2);
    // Default sizes larger than the panel are left out rather than scaled.
    panel->addDefaultSize(1600, 1200);
    EXPECT_EQ(panel->resolutionCount(), before + 2);
}

TEST_F(VantorixTest, NewNativeSizeResizesTheNativeTimingAndDisablesScaledSizesBeyondIt) {
    const LoadedDisplay projector("projector-1080p");
    projector->setAspectRatio(1280, 720);
    EXPECT_EQ(projector->_range._ratioX, 1280U);
    EXPECT_EQ(projector->_range._ratioY, 720U);
    const DisplayResolution* native = projector->findNativeTiming();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->_width, 1280U);
    EXPECT_EQ(native->_height, 720U);
    for (std::size_t i = 0; i < projector->resolutionCount(); ++i) {
        const DisplayResolution* entry = projector->resolutionAt(i);
        if (entry->type() == VtrFreqTypeSCALED) {
            SCOPED_TRACE(std::to_string(entry->_width) + "x" + std::to_string(entry->_height));
            EXPECT_EQ(entry->_disabled, entry->_width > 1280 || entry->_height > 720);
        }
    }
}

TEST_F(VantorixTest, UnchangedRatioChangesNothingAndANewOneReappliesTheRange) {
    const LoadedDisplay lcd("lcd-monitor-with-range");
    ASSERT_TRUE(lcd->isAutoConfigured());
    lcd->_range._hMin = 1.0F; // an edit that only applyPreferences would undo
    lcd->setAspectRatio(1600, 1200);
    EXPECT_FLOAT_EQ(lcd->_range._hMin, 1.0F);
    lcd->setAspectRatio(1600, 1000);
    EXPECT_FLOAT_EQ(lcd->_range._hMin, 31'000.0F);
}

TEST_F(VantorixTest, NativeTimingIsTheOneOfNativeSizeElseTheLastTimingEntry) {
    const LoadedDisplay panel("laptop-panel-without-edid"); // native 1024x768
    panel->clearResolutions();
    EXPECT_EQ(panel->findNativeTiming(), nullptr);
    panel->addDefaultSize(800, 600); // scaled entries never count
    EXPECT_EQ(panel->findNativeTiming(), nullptr);

    DisplayResolution* small = panel->addResolution(TimingEntry(*panel, GtfTiming(800, 600, 60)));
    DisplayResolution* native = panel->addResolution(TimingEntry(*panel, GtfTiming(1024, 768, 60)));
    DisplayResolution* large = panel->addResolution(TimingEntry(*panel, GtfTiming(1280, 1024, 60)));
    EXPECT_EQ(panel->findNativeTiming(), native);
    panel->removeResolution(native);
    EXPECT_EQ(panel->findNativeTiming(), large);
    panel->removeResolution(large);
    EXPECT_EQ(panel->findNativeTiming(), small);

    // A television preset is a timing entry too.
    auto tv = std::make_unique<DisplayResolution>(panel->_range);
    tv->setType(VtrFreqType720P);
    DisplayResolution* preset = panel->addResolution(std::move(tv));
    EXPECT_EQ(panel->findNativeTiming(), preset);
}

TEST_F(VantorixTest, SortingOrdersByWidthHeightAndRefreshKeepingEqualEntriesInPlace) {
    const LoadedDisplay crt("crt-without-edid");
    crt->clearResolutions();
    const auto manual = [&](std::uint32_t w, std::uint32_t h, float refresh) {
        auto entry = std::make_unique<DisplayResolution>(crt->_range, w, h);
        entry->setType(VtrFreqTypeMANUAL);
        entry->setFreqV(refresh);
        entry->recompute(true);
        return crt->addResolution(std::move(entry));
    };
    DisplayResolution* at85 = manual(1024, 768, 85);
    DisplayResolution* at60 = manual(1024, 768, 60);
    DisplayResolution* at75 = manual(1024, 768, 75);
    DisplayResolution* tall = manual(1280, 1024, 60);
    DisplayResolution* wide = manual(1280, 960, 60);
    DisplayResolution* twin = manual(1024, 768, 60);
    // Shrinking an entry in place leaves the list out of order.
    tall->setSize(640, 480);
    crt->sortResolutions();
    const std::vector<const DisplayResolution*> expected = {tall, twin, at60, at75, at85, wide};
    std::vector<const DisplayResolution*> sorted;
    for (std::size_t i = 0; i < crt->resolutionCount(); ++i) {
        sorted.push_back(crt->resolutionAt(i));
    }
    EXPECT_EQ(sorted, expected);
}

TEST_F(VantorixTest, RemovingFreesOnlyListedEntriesAndRechecksTheList) {
    const LoadedDisplay crt("crt-without-edid");
    const std::size_t before = crt->resolutionCount();
    crt->removeResolution(crt->resolutionAt(0));
    EXPECT_EQ(crt->resolutionCount(), before - 1);

    // An entry the list does not own stays its owner's.
    const auto foreign = std::make_unique<DisplayResolution>(crt->_range, 640, 480);
    crt->_range._hMax = 20'000.0F; // nothing fits now: removing re-checks the rest
    crt->removeResolution(foreign.get());
    crt->removeResolution(nullptr);
    EXPECT_EQ(crt->resolutionCount(), before - 1);
    EXPECT_EQ(foreign->_width, 640U);
    for (std::size_t i = 0; i < crt->resolutionCount(); ++i) {
        EXPECT_TRUE(crt->resolutionAt(i)->_invalid) << i;
    }
}

TEST_F(VantorixTest, RestoringDefaultsGivesTheListOfAFreshStart) {
    for (const char* scenario :
         {"laptop-panel-without-edid", "projector-1080p", "crt-with-range"}) {
        SCOPED_TRACE(scenario);
        const LoadedDisplay display(scenario);
        const std::vector<Size> loaded = ListOf(*display);
        display->addDefaultSize(700, 500);
        display->removeResolution(display->resolutionAt(0));
        display->resetToDefaults();
        // A panel's native timing is part of its defaults: without it nothing could be installed.
        EXPECT_EQ(ListOf(*display), loaded);
    }
}

TEST_F(VantorixTest, PreferencesSwitchAutomaticRangesAndTheBandwidthLimit) {
    const LoadedDisplay crt("crt-with-range");
    ASSERT_TRUE(crt->isAutoConfigured());
    crt->_range._hMax = 50'000.0F;
    crt->applyPreferences(); // the EDID's ranges come back
    EXPECT_FLOAT_EQ(crt->_range._hMax, 96'000.0F);
    EXPECT_EQ(crt->_range._pMaxIgnore, 0);

    model_fixtures::SetModelPreferences(true, true);
    EXPECT_FALSE(crt->isAutoConfigured());
    crt->_range._hMax = 50'000.0F;
    crt->applyPreferences();
    EXPECT_FLOAT_EQ(crt->_range._hMax, 50'000.0F);
    EXPECT_EQ(crt->_range._pMaxIgnore, 1);
}

TEST_F(VantorixTest, RevalidationMarksEntriesOutsideTheRangeAndFindsTimings) {
    const LoadedDisplay crt("crt-without-edid");
    crt->addResolution(TimingEntry(*crt, GtfTiming(1024, 768, 75)));
    crt->revalidateResolutions();
    EXPECT_TRUE(crt->_hasTiming);
    const auto invalidCount = [&] {
        std::size_t count = 0;
        for (std::size_t i = 0; i < crt->resolutionCount(); ++i) {
            count += crt->resolutionAt(i)->_invalid ? 1 : 0;
        }
        return count;
    };
    const std::size_t wide = invalidCount();
    crt->_range._hMax = 40'000.0F; // large sizes no longer fit
    crt->revalidateResolutions();
    EXPECT_GT(invalidCount(), wide);
    crt->_range._hMax = 85'000.0F;
    crt->revalidateResolutions();
    EXPECT_EQ(invalidCount(), wide);
}

TEST_F(VantorixTest, RefreshMeasurementStartsWithTheConfiguration) {
    // The stored display's beam runs at 60 Hz over 806 lines; the measurement needs a few
    // frames, so give it time without making the duration part of the test.
    const LoadedDisplay tube("framebuffer-timings", 1);
    double freq = 0.0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!tube->_speed.result(&freq, &width, &height) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NEAR(freq, 60.0, 0.5);
    EXPECT_EQ(width, 1024U);
    EXPECT_EQ(height, 768U);
}

} // namespace
