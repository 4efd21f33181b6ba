// Loading a configuration over an override that was installed earlier: every file here goes
// through the bundle's copy of the privileged tool, is merged into the display's info by the
// stored display services as the system does at start, and is read back through the install
// client.

#include "Vantorix.h"

#include "InstallClient.h"
#include "StartupChecks.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "fixtures/ModelBundle.h"
#include "fixtures/ModelFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using model_fixtures::LoadedDisplay;

namespace {

const std::string kOverrides = model_fixtures::ModelOverrides();

// The displays of the fixtures, by vendor and product number.
struct Product {
    const char* _scenario;
    std::uint32_t _vendor;
    std::uint32_t _product;
};
constexpr Product kVgaDisplay = {"crt-without-edid", 0x5A63, 0x1202};
constexpr Product kSonyCrt = {"crt-with-range", 0x4DD9, 0x0571};
constexpr Product kProjector = {"projector-1080p", 0x3E8D, 0x0027};

constexpr std::size_t kDefaultSizeCount = 31; // the default list of an analogue 4:3 display

// The range the saved entries were made against: an analogue display without EDID.
const ZylEdidRange& SavingRange() {
    static const ZylEdidRange range = [] {
        ZylEdidRange r;
        r._hMin = 12'000;
        r._hMax = 85'000;
        r._vMin = 49;
        r._vMax = 105;
        r._pMaxConnection = 350e6F;
        return r;
    }();
    return range;
}

ZylCFData RecordOf(const DisplayResolution& entry) {
    DisplayResolution::Record record{};
    entry.toRecord(record);
    return {record.data(), record.size()};
}

ZylCFData ManualRecord(std::uint32_t width, std::uint32_t height, float refresh) {
    DisplayResolution entry(SavingRange(), width, height);
    entry.setType(VtrFreqTypeMANUAL);
    entry.setFreqV(refresh);
    return RecordOf(entry);
}

ZylCFData SizeRecord(std::uint32_t width, std::uint32_t height, bool disabled = false) {
    DisplayResolution entry(SavingRange(), width, height);
    entry.setDisabled(disabled);
    return RecordOf(entry);
}

ZylCFData PresetRecord(std::int32_t type) {
    DisplayResolution entry(SavingRange());
    entry.setType(type);
    return RecordOf(entry);
}

// A record of a kind no version ever wrote.
ZylCFData UnknownKindRecord() {
    DisplayResolution::Record record{};
    record[12] = 0x7F;
    return {record.data(), record.size()};
}

ZylCFArray ArrayOf(const std::vector<ZylCFData>& values) {
    ZylCFArray array = ZylCFArray::Create();
    for (const ZylCFData& value : values) {
        array.Append(value);
    }
    return array;
}

// Our editing state of a file version, with the saved entries when there are any.
ZylCFDictionary AppData(std::int32_t version, const std::vector<ZylCFData>& records = {}) {
    ZylCFDictionary appData = ZylCFDictionary::Create();
    appData.Set("UiFileVers", ZylCFNumber(version));
    if (!records.empty()) {
        appData.Set("UiResolutionData", ArrayOf(records));
    }
    return appData;
}

// An override file for the display, carrying the editing state.
ZylCFDictionary OverrideFor(const Product& display, const ZylCFDictionary& appData) {
    ZylCFDictionary root = ZylCFDictionary::Create();
    root.Set("DisplayVendorID", ZylCFNumber(std::int64_t{display._vendor}));
    root.Set("DisplayProductID", ZylCFNumber(std::int64_t{display._product}));
    root.Set("UiAppData", appData);
    return root;
}

std::string XmlOf(const ZylCFDictionary& root) {
    const ZylCFData xml = root.ToXml();
    return {reinterpret_cast<const char*>(xml.Bytes().data()), xml.Length()};
}

// EDID blocks of the fixtures: the Sony CRT's own, the ViewSonic block that replaced it in
// another program's override, and the projector's.
ZylCFData SonyEdid() {
    return LoadedDisplay(kSonyCrt._scenario)->_edidData;
}
ZylCFData ViewSonicEdid() {
    return LoadedDisplay("crt-edid-replaced-by-foreign-override")->_info.Get("IODisplayEDID");
}
ZylCFData ProjectorEdid() {
    return LoadedDisplay(kProjector._scenario)->_edidData;
}

struct Size {
    std::uint32_t _width;
    std::uint32_t _height;
    bool operator==(const Size&) const = default;
};

std::vector<Size> SizesOf(const Vantorix& config) {
    std::vector<Size> sizes;
    for (std::size_t i = 0; i < config.resolutionCount(); ++i) {
        sizes.push_back({config.resolutionAt(i)->_width, config.resolutionAt(i)->_height});
    }
    return sizes;
}

const DisplayResolution* FindSize(const Vantorix& config, std::uint32_t w, std::uint32_t h) {
    for (std::size_t i = 0; i < config.resolutionCount(); ++i) {
        const DisplayResolution* entry = config.resolutionAt(i);
        if (entry->_width == w && entry->_height == h) {
            return entry;
        }
    }
    return nullptr;
}

class VantorixInstalledTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_fixtures::PrepareModelBundle(); }
    void SetUp() override {
        if (!model_fixtures::InModelBundle()) {
            GTEST_SKIP() << model_fixtures::kNotInModelBundle;
        }
        if (!model_fixtures::RunsAsRoot()) {
            GTEST_SKIP() << "installing needs the tool to run as root, and the bundle's copy "
                            "cannot ask for a password: run the tests as root (CI does)";
        }
        ASSERT_TRUE(InstallAllowed());
        model_fixtures::SetModelPreferences(false, false);
        fs::remove_all(kOverrides);
    }

    static void Install(const Product& display, const std::string& payload) {
        ASSERT_TRUE(InstallWrite(display._vendor, display._product, payload));
    }
    static void Install(const Product& display, const ZylCFDictionary& appData) {
        Install(display, XmlOf(OverrideFor(display, appData)));
    }
    // The configuration as the next start makes it.
    static LoadedDisplay Load(const char* scenario, int index = 0) {
        return LoadedDisplay(scenario, index, kOverrides);
    }
};

TEST_F(VantorixInstalledTest, SavedSettingsAndCarriedKeysComeBack) {
    ZylCFDictionary appData =
        AppData(20, {ManualRecord(1024, 768, 72), SizeRecord(1280, 800, true)});
    appData.Set("UiRangeVMin", ZylCFNumber(55.0));
    appData.Set("UiRangeVMax", ZylCFNumber(90.0));
    appData.Set("UiRangeHMin", ZylCFNumber(31'000.0));
    appData.Set("UiRangeHMax", ZylCFNumber(80'000.0));
    appData.Set("UiRangePMax", ZylCFNumber(200e6));
    appData.Set("UiRangeRatio4", ZylCFNumber(16.4)); // rounded to the nearest integer
    appData.Set("UiRangeRatio3", ZylCFNumber(9.6));
    appData.Set("UiRangeDefaultVertical", ZylCFNumber(75.0));
    appData.Set("UiModeRestrict", ZylCFNumber(1));
    ZylCFDictionary names = ZylCFDictionary::Create();
    names.Set("en_US", ZylCFString("My VGA"));
    appData.Set("DisplayProductName", names);
    ZylCFDictionary file = OverrideFor(kVgaDisplay, appData);
    file.Set("DisplayGammaTable", ZylCFData("gamma ramp"));
    file.Set("dmdg", ZylCFData("maker's data"));
    file.Set("DisplayRedGamma", ZylCFNumber(2.2));
    file.Set("IOGFlags", ZylCFNumber(7)); // ours to write anew, not to carry
    Install(kVgaDisplay, XmlOf(file));

    const LoadedDisplay vga = Load(kVgaDisplay._scenario);
    ASSERT_TRUE(vga->isValid());
    EXPECT_TRUE(vga->isInstalled());
    EXPECT_TRUE(vga->_appDataFromFile);
    EXPECT_FLOAT_EQ(vga->_range._vMin, 55);
    EXPECT_FLOAT_EQ(vga->_range._vMax, 90);
    EXPECT_FLOAT_EQ(vga->_range._hMin, 31'000);
    EXPECT_FLOAT_EQ(vga->_range._hMax, 80'000);
    EXPECT_FLOAT_EQ(vga->_range._pMaxConnection, 200e6F);
    EXPECT_EQ(vga->_range._ratioX, 16U);
    EXPECT_EQ(vga->_range._ratioY, 10U);
    EXPECT_FLOAT_EQ(vga->_range._defaultFreqV, 75);
    EXPECT_EQ(vga->_modeRestrict, VtrRestrictKeepDefault);
    EXPECT_EQ(ZylCFString(vga->_productName.Get("en_US")).Text(), "My VGA");

    EXPECT_EQ(SizesOf(*vga), (std::vector<Size>{{1024, 768}, {1280, 800}}));
    EXPECT_EQ(vga->resolutionAt(0)->type(), VtrFreqTypeMANUAL);
    EXPECT_FLOAT_EQ(vga->resolutionAt(0)->freqV(), 72);
    EXPECT_TRUE(vga->resolutionAt(1)->_disabled);

    EXPECT_EQ(vga->_keep.Count(), 3U);
    EXPECT_EQ(ZylCFData(vga->_keep.Get("DisplayGammaTable")).Length(), 10U);
    EXPECT_TRUE(vga->_keep.Contains("dmdg"));
    EXPECT_TRUE(vga->_keep.Contains("DisplayRedGamma"));
    EXPECT_FALSE(vga->_keep.Contains("IOGFlags"));
}

TEST_F(VantorixInstalledTest, SavedListReplacesTheDefaultsFromVersion20On) {
    struct Case {
        const char* _name;
        std::int32_t _version;
        std::vector<ZylCFData> _records;
        std::size_t _count;
    };
    const std::vector<ZylCFData> saved = {ManualRecord(1024, 768, 72), SizeRecord(1000, 700)};
    const std::vector<Case> cases = {
        {"complete list of version 20", 20, saved, 2},
        {"complete list of a later version", 21, saved, 2},
        // The defaults join the user's additions, but 1024x768 is there already.
        {"additions of version 19", 19, saved, kDefaultSizeCount + 1},
        {"no entry that decodes", 20, {UnknownKindRecord()}, kDefaultSizeCount},
        {"no entries", 20, {}, kDefaultSizeCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c._name);
        Install(kVgaDisplay, AppData(c._version, c._records));
        const LoadedDisplay vga = Load(kVgaDisplay._scenario);
        EXPECT_TRUE(vga->isInstalled());
        EXPECT_EQ(vga->resolutionCount(), c._count);
        if (c._records.size() == saved.size()) {
            const DisplayResolution* kept = FindSize(*vga, 1024, 768);
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->type(), VtrFreqTypeMANUAL);
            EXPECT_NE(FindSize(*vga, 1000, 700), nullptr);
        }
    }
}

TEST_F(VantorixInstalledTest, AbsurdSavedNumbersStayWithinBounds) {
    ZylCFDictionary appData = AppData(20);
    appData.Set("UiRangeHMax", ZylCFNumber(1e300)); // beyond any float
    appData.Set("UiRangeHMin", ZylCFNumber(-1e300));
    appData.Set("UiRangeRatio4", ZylCFNumber(1e12)); // beyond any size
    appData.Set("UiRangeRatio3", ZylCFNumber(3.0));
    appData.Set("UiRangeDefaultVertical", ZylCFString("75")); // not a number
    Install(kVgaDisplay, appData);
    const LoadedDisplay vga = Load(kVgaDisplay._scenario);
    ASSERT_TRUE(vga->isInstalled());
    EXPECT_EQ(vga->_range._hMax, std::numeric_limits<float>::max());
    EXPECT_EQ(vga->_range._hMin, -std::numeric_limits<float>::max());
    EXPECT_EQ(vga->_range._ratioX, 4U);
    EXPECT_EQ(vga->_range._ratioY, 3U);
    EXPECT_FLOAT_EQ(vga->_range._defaultFreqV, 100);
}

TEST_F(VantorixInstalledTest, ModeRestrictionIsClampedToItsThreeValues) {
    const std::array<std::pair<std::int32_t, std::int32_t>, 5> cases = {{
        {7, VtrRestrictUnlimited},
        {-1, VtrRestrictClip},
        {0, VtrRestrictClip},
        {1, VtrRestrictKeepDefault},
        {2, VtrRestrictUnlimited},
    }};
    for (const auto& [saved, loaded] : cases) {
        SCOPED_TRACE(saved);
        ZylCFDictionary appData = AppData(20);
        appData.Set("UiModeRestrict", ZylCFNumber(saved));
        Install(kVgaDisplay, appData);
        EXPECT_EQ(Load(kVgaDisplay._scenario)->_modeRestrict, loaded);
    }
}

TEST_F(VantorixInstalledTest, SavedDistrustKeepsTheEdidFromDrivingTheRanges) {
    // The EDID is the CRT's own and names its product; only "UiEdidTrusted" 1 keeps it trusted,
    // and a trusted EDID with a range descriptor overrules the saved ranges.
    struct Case {
        std::int32_t _saved;
        bool _trusted;
        float _hMax;
        float _vMin;
    };
    const auto cases = std::to_array<Case>({
        {1, true, 96'000, 48},
        {2, false, 80'000, 55},
        {3, false, 80'000, 55},
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c._saved);
        ZylCFDictionary appData = AppData(20);
        appData.Set("UiEdidTrusted", ZylCFNumber(c._saved));
        appData.Set("IODisplayEDID", SonyEdid());
        appData.Set("UiRangeHMax", ZylCFNumber(80'000.0));
        appData.Set("UiRangeVMin", ZylCFNumber(55.0));
        Install(kSonyCrt, appData);
        const LoadedDisplay crt = Load(kSonyCrt._scenario);
        ASSERT_TRUE(crt->hasUsableEdid());
        EXPECT_EQ(crt->_edid._modelId, kSonyCrt._product);
        EXPECT_EQ(crt->_edidTrusted, c._trusted);
        EXPECT_EQ(crt->isAutoConfigured(), c._trusted);
        EXPECT_FLOAT_EQ(crt->_range._hMax, c._hMax);
        EXPECT_FLOAT_EQ(crt->_range._vMin, c._vMin);
    }
}

TEST_F(VantorixInstalledTest, OldFilesTakeTheDisplaysOwnEdidFromTheBackup) {
    // Versions 2 to 15 could replace the EDID without keeping the display's own. The file they
    // replaced, here the system's own override of the CRT with the CRT's block under "SREDID",
    // became the backup of the first install.
    struct Case {
        std::int32_t _version;
        std::uint32_t _model; // of the EDID in use
    };
    const auto cases = std::to_array<Case>({
        {1, 0x1202},
        {2, kSonyCrt._product},
        {10, kSonyCrt._product},
        {15, kSonyCrt._product},
        {16, 0x1202},
        {20, 0x1202},
    });
    const fs::path systemFile =
        fs::path(kOverrides) / "DisplayVendorID-4dd9" / "DisplayProductID-571";
    for (const Case& c : cases) {
        SCOPED_TRACE(c._version);
        fs::remove_all(kOverrides);
        fs::create_directories(systemFile.parent_path());
        ZylCFDictionary systemOverride = ZylCFDictionary::Create();
        systemOverride.Set("SREDID", SonyEdid());
        systemOverride.Set("SWto", ZylCFDictionary::Create());
        std::ofstream(systemFile, std::ios::binary) << XmlOf(systemOverride);

        ZylCFDictionary appData = AppData(c._version);
        appData.Set("IODisplayEDID", ViewSonicEdid());
        appData.Set("UiEdidTrusted", ZylCFNumber(1));
        Install(kSonyCrt, appData);
        const LoadedDisplay crt = Load(kSonyCrt._scenario);
        ASSERT_TRUE(crt->hasUsableEdid());
        EXPECT_EQ(crt->_edid._modelId, c._model);
        // Believed neither way: the backup's timing keys, or a block of another product.
        EXPECT_FALSE(crt->_edidTrusted);
    }
}

TEST_F(VantorixInstalledTest, DisplayWithoutIdentityNeverReadsItsFile) {
    const Product unknown = {"mixed-displays", Vantorix::kUnknownVendor, Vantorix::kUnknownProduct};
    Install(unknown, AppData(20, {SizeRecord(1024, 768)}));
    const LoadedDisplay display = Load(unknown._scenario, 4);
    ASSERT_TRUE(display->isValid());
    EXPECT_FALSE(display->isInstalled());
    EXPECT_FALSE(display->_appDataFromFile);
    EXPECT_EQ(display->resolutionCount(), 0U);
}

TEST_F(VantorixInstalledTest, FileThatIsNoPropertyListIsIgnored) {
    // It begins as one, which is all the tool looks at, and then breaks off.
    Install(kVgaDisplay, std::string("<plist version=\"1.0\"><dict><key>UiAppData</key><dat"));
    const LoadedDisplay vga = Load(kVgaDisplay._scenario);
    ASSERT_TRUE(vga->isValid());
    EXPECT_FALSE(vga->isInstalled());
    EXPECT_FALSE(vga->_appDataFromFile);
    EXPECT_EQ(vga->_keep.Count(), 0U);
    EXPECT_EQ(vga->resolutionCount(), kDefaultSizeCount);
}

TEST_F(VantorixInstalledTest, PanelWithASavedTimingGetsTheBuiltInNativeTiming) {
    // With a timing among the saved entries of a list that is not complete, the native timing
    // added is the built-in panel timing, not the EDID's preferred one.
    struct Case {
        const char* _name;
        ZylCFData _saved;
        std::uint32_t _nativeClock;
        std::uint32_t _nativeWidth;
    };
    const std::vector<Case> cases = {
        {"saved television timing", PresetRecord(VtrFreqType720P), 79'810'000, 1280},
        {"saved plain size", SizeRecord(800, 600), 148'500'000, 1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c._name);
        ZylCFDictionary appData = AppData(19, {c._saved});
        appData.Set("IODisplayEDID", ProjectorEdid()); // as the writer keeps a usable EDID
        Install(kProjector, appData);
        const LoadedDisplay projector = Load(kProjector._scenario);
        ASSERT_TRUE(projector->isInstalled());
        const DisplayResolution* native = projector->findNativeTiming();
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->_desc._pClock, c._nativeClock);
        EXPECT_EQ(native->_width, c._nativeWidth);
        // The loaded list is in order already.
        const std::vector<Size> loaded = SizesOf(*projector);
        projector->sortResolutions();
        EXPECT_EQ(SizesOf(*projector), loaded);
    }
}

} // namespace
