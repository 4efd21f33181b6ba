// The display override file: the dictionary built from configurations of the model's display sets
// (key by key and byte by byte), its XML as other readers parse it, its EDID as edid-decode
// checks it, and the round trip through the bundle's copy of the privileged tool.

#include "OverrideFile.h"

#include "DisplayResolutionBytes.h"
#include "InstallClient.h"
#include "InstallNames.h"
#include "LinuxEdid.h"
#include "OverrideFilePath.h"
#include "StartupChecks.h"
#include "ToolProcess.h"
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylResourcePath.h"
#include "fixtures/ModelBundle.h"
#include "fixtures/ModelFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using model_fixtures::LoadedDisplay;

namespace {

// Each test loads a display configuration from a named scenario through LoadedDisplay, optionally
// replaces its list with SetList, and passes it to buildOverride or buildOverrideXml to check the
// keys present and the big-endian fields of their byte records. BytesOf and TextOf turn CF values
// into byte vectors and strings, and RunOn pipes those bytes into an external program such as
// python3 or edid-decode. The fixture's SetUp deletes the model's overrides folder before every
// test, so nothing installed by one test is read back into another's displays. Only the install
// tests write files, and they skip unless run as root.
constexpr const char* kAnalogNoEdid = "crt-without-edid";  // vendor 0x5A63, product 0x1202
constexpr const char* kAnalogEdid = "crt-with-range";      // its own, trusted EDID
constexpr const char* kDigital = "lcd-monitor-with-range"; // digital 1600x1200 monitor
constexpr const char* kForeignEdid = "crt-edid-replaced-by-foreign-override";

// One list entry as SetList builds it: its type, its size, and a refresh rate and disabled flag
// that default to off.
struct Entry {
    std::int32_t _type;
    std::uint32_t _width;
    std::uint32_t _height;
    float _freqV = 0.0F; // manual entries only
    bool _disabled = false;
};

// Replaces the configuration's list.
void SetList(Vantorix& config, const std::vector<Entry>& entries) {
    // Clearing first makes the configuration hold exactly the entries given, in their order, so
    // the tests can address records by index.
    config.clearResolutions();
    for (const Entry& e : entries) {
        // Each entry is built against the configuration's own range, so validity and computed
        // timings depend on that range as it stands when SetList runs.
        auto entry = std::make_unique<DisplayResolution>(config._range, e._width, e._height);
        entry->setType(e._type);
        if (e._type == VtrFreqTypeMANUAL) {
            entry->setFreqV(e._freqV);
        }
        // The timing is computed before the disabled flag is set, so a disabled entry still
        // carries a full timing in its record.
        entry->recompute(true);
        entry->setDisabled(e._disabled);
        // addResolution returning null would mean the entry was refused; ASSERT inside a void
        // helper only ends this helper, not the calling test.
        ASSERT_NE(config.addResolution(std::move(entry)), nullptr);
    }
}

// Converts the CF value to data and copies its bytes, so the result outlives the dictionary it
// came from.
std::vector<std::uint8_t> BytesOf(const ZylCFRef& value) {
    const ZylCFData data = value;
    return {data.Bytes().begin(), data.Bytes().end()};
}

// Builds the string from pointer and length rather than relying on a terminating NUL, so embedded
// zero bytes such as those in an EDID are kept.
std::string TextOf(const ZylCFData& data) {
    return {reinterpret_cast<const char*>(data.Bytes().data()), data.Length()};
}

// Runs a program with the bytes on its standard input; its exit status and everything it printed.
std::pair<std::optional<int>, std::string>
RunOn(const std::string& program, std::vector<std::string> arguments, const ZylCFData& bytes) {
    // The bytes become the tool's standard input, and stdout is followed by stderr in the returned
    // text so that failure messages show both.
    ToolRun run;
    run.executable = program;
    run.arguments = std::move(arguments);
    run.input = TextOf(bytes);
    const ToolOutcome outcome = runTool(run);
    return {outcome.exitStatus, outcome.out + outcome.err};
}

// Every test below uses this fixture, so each one is skipped outside the model bundle.
class OverrideFileTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before any SetUp, so the bundle is prepared before
    // InModelBundle is asked.
    static void SetUpTestSuite() { model_fixtures::PrepareModelBundle(); }
    void SetUp() override {
        if (!model_fixtures::InModelBundle()) {
            GTEST_SKIP() << model_fixtures::kNotInModelBundle;
        }
        // Asserted rather than skipped: with installing not allowed, the tests fail instead of
        // passing silently.
        ASSERT_TRUE(InstallAllowed());
        model_fixtures::SetModelPreferences(false, false);
        // What other tests installed would be read back into the displays.
        std::filesystem::remove_all(model_fixtures::ModelOverrides());
    }
};

// Only 640, 800 and 1024 are at most 1056 pixels wide, so 1024x768 is the default that the tests
// built on this list expect.
const std::vector<Entry> kFiveSizes = {
    {VtrFreqTypeRESOLUTION, 640, 480},   {VtrFreqTypeRESOLUTION, 800, 600},
    {VtrFreqTypeRESOLUTION, 1024, 768},  {VtrFreqTypeRESOLUTION, 1152, 870},
    {VtrFreqTypeRESOLUTION, 1280, 1024},
};

// For each scenario and restriction, the cases fix which of trng, tovr and IOGFlags appear, and
// the IOGFlags value when it is present.
TEST_F(OverrideFileTest, ModeRestrictionDecidesRangeOverridesAndFlags) {
    struct Case {
        const char* _scenario;
        std::int32_t _restrict;
        bool _digital;
        bool _trng;
        bool _tovr;
        std::optional<std::int64_t> _flags;
    };
    // The digital display never gets trng or tovr, while the analogue one loses trng only under
    // the unlimited restriction and keeps tovr only under clip.
    const std::array<Case, 6> cases = {{
        {kDigital, VtrRestrictClip, true, false, false, 4},
        {kDigital, VtrRestrictKeepDefault, true, false, false, std::nullopt},
        {kDigital, VtrRestrictUnlimited, true, false, false, std::nullopt},
        {kAnalogEdid, VtrRestrictClip, false, true, true, 7},
        {kAnalogEdid, VtrRestrictKeepDefault, false, true, false, std::nullopt},
        {kAnalogEdid, VtrRestrictUnlimited, false, false, false, std::nullopt},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c._scenario) + " restriction " + std::to_string(c._restrict));
        LoadedDisplay display(c._scenario);
        ASSERT_EQ(display->_isDigital, c._digital);
        // A non-empty result also requires the scenario's own list to contain at least one taken
        // timing.
        const ZylCFDictionary file = buildOverride(*display, c._restrict);
        ASSERT_FALSE(file.IsEmpty());
        EXPECT_EQ(ZylCFBoolean::GetBool(file.Get("IODisplayIsDigital")), c._digital);
        EXPECT_EQ(file.Contains("trng"), c._trng);
        EXPECT_EQ(file.Contains("tovr"), c._tovr);
        // When _flags is nullopt the key must be absent altogether, not merely zero.
        EXPECT_EQ(file.Contains("IOGFlags"), c._flags.has_value());
        if (c._flags) {
            EXPECT_EQ(ZylCFNumber::GetInt64(file.Get("IOGFlags")), *c._flags);
        }
        const ZylCFDictionary app = file.Get("UiAppData");
        EXPECT_EQ(ZylCFNumber::GetInt(app.Get("UiModeRestrict")), c._restrict);
        // The file version is fixed at 20 for every case, whichever restriction is used.
        EXPECT_EQ(ZylCFNumber::GetInt(app.Get("UiFileVers")), 20);
        EXPECT_EQ(ZylCFNumber::GetUInt(file.Get("DisplayVendorID")), display->_vendorId);
        EXPECT_EQ(ZylCFNumber::GetUInt(file.Get("DisplayProductID")), display->_productId);
        // Every entry of the list gets a record in UiResolutionData, whether or not it is taken
        // for the EDID.
        EXPECT_EQ(ZylCFArray(app.Get("UiResolutionData")).Count(), display->resolutionCount());
    }
}

TEST_F(OverrideFileTest, DefaultResolutionIsTheWidestUpTo1056Pixels) {
    LoadedDisplay display(kAnalogNoEdid);
    SetList(*display, kFiveSizes);
    const ZylCFDictionary file = buildOverride(*display, VtrRestrictClip);
    // The record holds width, height and refresh as three big-endian 32-bit words, so the 12-byte
    // size and offsets 0 and 4 read 1024 and 768.
    const std::vector<std::uint8_t> record = BytesOf(file.Get("default-resolution"));
    ASSERT_EQ(record.size(), 12U);
    EXPECT_EQ(ReadBigEndian32(record, 0), 1024U);
    EXPECT_EQ(ReadBigEndian32(record, 4), 768U);
    EXPECT_EQ(ZylCFArray(file.Get("dspc")).Count(), 5U);
    // The built EDID's first descriptor is the default resolution's timing.
    const std::vector<std::uint8_t> edid = BytesOf(file.Get("IODisplayEDID"));
    ASSERT_EQ(edid.size(), 128U);
    // The dspc values follow list order, so index 2 holds the 1024x768 descriptor, the third of
    // 640, 800, 1024, 1152 and 1280.
    const std::vector<std::uint8_t> first = BytesOf(ZylCFArray(file.Get("dspc")).ValueAt(2));
    // Offset 54 is where the first 18-byte detailed timing descriptor starts in a 128-byte EDID
    // block.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), edid.begin() + 54));
}

TEST_F(OverrideFileTest, SixtyHertzIsFixedPoint003C0000) {
    LoadedDisplay display(kAnalogNoEdid);
    SetList(*display, {{VtrFreqTypeMANUAL, 1024, 768, 60.0F}});
    const std::vector<std::uint8_t> record =
        BytesOf(buildOverride(*display, VtrRestrictClip).Get("default-resolution"));
    ASSERT_EQ(record.size(), 12U);
    // The refresh word is 16.16 fixed point: 60 is 0x3C, and shifting it left by 16 gives
    // 0x003C0000.
    EXPECT_EQ(ReadBigEndian32(record, 8), 0x003C0000U);
}

TEST_F(OverrideFileTest, DisabledAndScaledEntries) {
    LoadedDisplay display(kAnalogNoEdid);
    SetList(*display, {{VtrFreqTypeRESOLUTION, 800, 600},
                       {VtrFreqTypeRESOLUTION, 1280, 1024, 0.0F, true},
                       {VtrFreqTypeSCALED, 1024, 640}});
    const ZylCFDictionary file = buildOverride(*display, VtrRestrictClip);
    const ZylCFArray records = ZylCFDictionary(file.Get("UiAppData")).Get("UiResolutionData");
    ASSERT_EQ(records.Count(), 3U);
    std::size_t disabledRecords = 0;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const std::vector<std::uint8_t> record = BytesOf(records.ValueAt(i));
        ASSERT_EQ(record.size(), 128U);
        // Bit 0x100 of the flags word at offset 12 marks a disabled record, and only the 1280x1024
        // entry was created disabled.
        const bool disabled = (ReadBigEndian32(record, 12) & 0x100U) != 0;
        EXPECT_EQ(disabled, ReadBigEndian32(record, 0) == 1280U);
        disabledRecords += disabled ? 1 : 0;
    }
    EXPECT_EQ(disabledRecords, 1U);
    // Only the 800x600 timing is taken: one descriptor, and a range that ends at its size.
    EXPECT_EQ(ZylCFArray(file.Get("dspc")).Count(), 1U);
    // Because only 800x600 is taken, both bounds of each size pair in the range record equal that
    // size: offsets 112 and 116 hold the width, 144 and 148 the height.
    const std::vector<std::uint8_t> range = BytesOf(file.Get("trng"));
    ASSERT_EQ(range.size(), 240U);
    EXPECT_EQ(ReadBigEndian32(range, 112), 800U);
    EXPECT_EQ(ReadBigEndian32(range, 116), 800U);
    EXPECT_EQ(ReadBigEndian32(range, 144), 600U);
    EXPECT_EQ(ReadBigEndian32(range, 148), 600U);
    const ZylCFArray scaled = file.Get("scale-resolutions");
    ASSERT_EQ(scaled.Count(), 1U);
    // Big-endian 1024 (0x400) and 640 (0x280) come first, followed by a third word.
    const std::vector<std::uint8_t> expected = {0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
                                                0x02, 0x80, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(BytesOf(scaled.ValueAt(0)), expected);
    EXPECT_EQ(ZylCFNumber::GetInt64(file.Get("IOGFlags")), 6);
}

TEST_F(OverrideFileTest, TimingRangeRecordOfOneTiming) {
    LoadedDisplay display(kAnalogNoEdid);
    SetList(*display, {{VtrFreqTypeRESOLUTION, 800, 600}});
    const ZylEdidDesc& desc = display->resolutionAt(0)->_desc;
    const ZylCFDictionary file = buildOverride(*display, VtrRestrictClip);
    const std::vector<std::uint8_t> range = BytesOf(file.Get("trng"));
    ASSERT_EQ(range.size(), 240U);
    // The expectations below recompute the frequencies from the entry's own descriptor in float,
    // as the builder does, so that the truncations match: vf is the horizontal frequency divided
    // by the vertical total.
    const auto clock = static_cast<float>(desc._pClock);
    const float hf = clock / static_cast<float>(desc._h.Total());
    const float vf = hf / static_cast<float>(desc._v.Total());
    // The 64-bit maximum pixel clock is the timing's clock plus 20000 and 1,000,000 more.
    EXPECT_EQ(ReadBigEndian64(range, 40), desc._pClock + 20000U + 1'000'000U);
    EXPECT_EQ(ReadBigEndian32(range, 48), 0xFFFFFFFFU);
    // The analogue input byte 0x18: separate syncs (bit 3), levels 0.7/0.3 V.
    EXPECT_EQ(ReadBigEndian32(range, 52), 1U);
    EXPECT_EQ(ReadBigEndian32(range, 56), 1U);
    EXPECT_EQ(ReadBigEndian32(range, 60), 0U);
    // Vertical bounds widen around the timing's rate and then by one more; for vf 60.3, the
    // minimum is uint(59.4) - 1 = 58 and the maximum is uint(61.301) + 1 = 62.
    EXPECT_EQ(ReadBigEndian32(range, 64), static_cast<std::uint32_t>(vf - 0.9F) - 1U);
    EXPECT_EQ(ReadBigEndian32(range, 68), static_cast<std::uint32_t>(vf + 1.001F) + 1U);
    // Horizontal bounds get a wider margin, 100 beyond truncating hf - 0.9 and hf + 200.001.
    EXPECT_EQ(ReadBigEndian32(range, 72), static_cast<std::uint32_t>(hf - 0.9F) - 100U);
    EXPECT_EQ(ReadBigEndian32(range, 76), static_cast<std::uint32_t>(hf + 200.001F) + 100U);
    // Bytes 96 up to 109 are each set to one.
    for (std::size_t i = 96; i < 110; ++i) {
        EXPECT_EQ(range[i], 1U) << "byte " << i;
    }
    // These words are all filled with 0xFFFFFFFF, while the first and last bytes of the record
    // stay zero.
    for (const std::size_t offset : {80, 84, 124, 132, 140, 156, 164, 172, 180, 188, 196, 204}) {
        EXPECT_EQ(ReadBigEndian32(range, offset), 0xFFFFFFFFU) << "offset " << offset;
    }
    EXPECT_EQ(range[0], 0U);
    EXPECT_EQ(range[239], 0U);
}

TEST_F(OverrideFileTest, ManualRecordCarriesItsRefreshAsFloat) {
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "disabled" : "enabled");
        LoadedDisplay display(kAnalogNoEdid);
        SetList(*display, {{VtrFreqTypeRESOLUTION, 800, 600},
                           {VtrFreqTypeMANUAL, 1024, 768, 75.0F, disabled}});
        const DisplayResolution& manual = *display->resolutionAt(1);
        const ZylCFArray records =
            ZylCFDictionary(buildOverride(*display, VtrRestrictClip).Get("UiAppData"))
                .Get("UiResolutionData");
        const std::vector<std::uint8_t> record = BytesOf(records.ValueAt(1));
        ASSERT_EQ(record.size(), 128U);
        // A manual record keeps its refresh as an IEEE float rather than fixed point: 75.0 is
        // 0x42960000.
        EXPECT_EQ(ReadBigEndian32(record, 8), 0x42960000U);
        // The expected flags combine a fixed manual bit, the entry's _speedEdit shifted to bit 13
        // and the disabled bit, so disabling changes only 0x100.
        const std::uint32_t flags = 0x04000000U |
                                    (static_cast<std::uint32_t>(manual._speedEdit) << 13U) |
                                    (disabled ? 0x100U : 0U);
        EXPECT_EQ(ReadBigEndian32(record, 12), flags);
    }
}

TEST_F(OverrideFileTest, TemplateEdidAndProductNameWithoutUsableEdid) {
    LoadedDisplay display(kAnalogNoEdid);
    display->setAspectRatio(4, 3);
    const ZylCFDictionary file = buildOverride(*display, VtrRestrictClip);
    const std::vector<std::uint8_t> edid = BytesOf(file.Get("IODisplayEDID"));
    ASSERT_EQ(edid.size(), 128U);
    // Without a usable EDID a template is built: byte 20 is the analogue input byte, and bytes 21
    // and 22 are the screen size in centimetres, 32 by 24 for the 4:3 ratio set above.
    EXPECT_EQ(edid[20], 0x18U);
    EXPECT_EQ(edid[21], 32U);
    EXPECT_EQ(edid[22], 24U);
    EXPECT_FALSE(file.Contains("SREDID"));
    EXPECT_FALSE(ZylCFDictionary(file.Get("UiAppData")).Contains("IODisplayEDID"));
    const float hMax = display->_range._hMax;
    // Kilohertz is rounded up unless the fraction is small: an hMax of 96000 gives 96.899 and thus
    // 96, while 96150 gives 97.
    const auto khz = static_cast<long>(hMax / 1000.0F + 0.899F);
    EXPECT_EQ(ZylCFString(file.Get("DisplayProductName")).Text(),
              "Vantorix  -  VGA " + std::to_string(khz) + " KHz");
}

TEST_F(OverrideFileTest, EdidTrustIsWrittenForTheNextLoad) {
    struct Case {
        const char* _scenario;
        std::int32_t _written;
        bool _srEdid;
    };
    // Each scenario writes its own UiEdidTrusted value, and only the one whose EDID was replaced
    // by a foreign override writes SREDID.
    for (const Case& c : {Case{kAnalogEdid, 1, false}, Case{kAnalogNoEdid, 2, false},
                          Case{kForeignEdid, 3, true}}) {
        SCOPED_TRACE(c._scenario);
        LoadedDisplay display(c._scenario);
        const ZylCFDictionary file = buildOverride(*display, VtrRestrictClip);
        const ZylCFDictionary app = file.Get("UiAppData");
        EXPECT_EQ(ZylCFNumber::GetInt(app.Get("UiEdidTrusted")), c._written);
        EXPECT_EQ(file.Contains("SREDID"), c._srEdid);
        // A usable EDID is copied byte for byte into UiAppData, so it can be restored on the next
        // load.
        if (display->hasUsableEdid()) {
            EXPECT_EQ(BytesOf(app.Get("IODisplayEDID")), BytesOf(display->_edidData));
        }
    }
}

TEST_F(OverrideFileTest, NothingToInstallWithoutATakenTiming) {
    // A disabled entry, a scaled entry and an empty list each leave no taken timing.
    const std::vector<std::vector<Entry>> lists = {
        {{VtrFreqTypeRESOLUTION, 800, 600, 0.0F, true}},
        {{VtrFreqTypeSCALED, 1024, 640}},
        {},
    };
    for (const auto& list : lists) {
        LoadedDisplay display(kAnalogNoEdid);
        SetList(*display, list);
        EXPECT_TRUE(buildOverride(*display, VtrRestrictClip).IsEmpty());
        EXPECT_TRUE(buildOverrideXml(*display, VtrRestrictClip).IsEmpty());
        // A failed install must leave the installed state exactly as it was, whatever that was.
        const bool before = display->_installed;
        EXPECT_FALSE(installOverride(*display, VtrRestrictClip));
        EXPECT_EQ(display->_installed, before);
    }
}

TEST_F(OverrideFileTest, StandardTimingTableKeysAreSizeAndRefresh) {
    const ZylCFDictionary ids =
        ZylCFDictionary::FromXml(ZylCFData::ReadFile(ZylResourcePathString("StdRes.plist")))
            .Get("timing-ids");
    // An empty dictionary here means the plist was not found or did not parse.
    ASSERT_GT(ids.Count(), 0U) << "StdRes.plist missing from the bundle's resources";
    struct Case {
        std::uint64_t _width;
        std::uint64_t _height;
        std::uint64_t _refresh;
        std::int64_t _dmtId;
    };
    // VESA DMT IDs; where a reduced-blanking mode rounds to the same key, the normal one holds it.
    for (const Case& c :
         {Case{640, 480, 60, 0x04}, Case{1024, 768, 75, 0x12}, Case{1280, 1024, 60, 0x23},
          Case{1280, 800, 60, 0x1C}, Case{1024, 768, 87, 0x0F}, Case{1920, 1080, 60, 0x52}}) {
        // The key packs width above bit 20, height from bit 8 and refresh in the low byte: 640x480
        // at 60 gives 671088640 + 122880 + 60 = 671211580.
        const std::uint64_t key = (c._width << 20U) + (c._height << 8U) + c._refresh;
        EXPECT_EQ(ZylCFNumber::GetInt64(ids.Get(ZylCFString(std::to_string(key)))), c._dmtId)
            << c._width << "x" << c._height << "@" << c._refresh;
    }
}

TEST_F(OverrideFileTest, TimingOverridesSkipWhatTheListCovers) {
    LoadedDisplay display(kAnalogNoEdid);
    SetList(*display,
            {{VtrFreqTypeMANUAL, 1024, 768, 75.0F}, {VtrFreqTypeMANUAL, 800, 600, 85.0F, true}});
    const ZylCFDictionary overrides = buildOverride(*display, VtrRestrictClip).Get("tovr");
    // Every identifier that remains maps to this same 16-byte value.
    const std::vector<std::uint8_t> value = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 9};
    // 1024x768 at 60, 70 and 75 Hz are covered by the 75 Hz entry; 85 Hz is not, nor anything
    // the disabled 800x600 entry would cover.
    for (const auto& [identifier, present] :
         std::vector<std::pair<const char*, bool>>{{"16", false},
                                                   {"17", false},
                                                   {"18", false},
                                                   {"19", true},
                                                   {"12", true},
                                                   {"4", true}}) {
        SCOPED_TRACE(identifier);
        // An identifier is dropped when an enabled entry covers it; the disabled 800x600 entry
        // covers nothing.
        EXPECT_EQ(overrides.Contains(ZylCFString(identifier)), present);
        if (present) {
            EXPECT_EQ(BytesOf(overrides.Get(ZylCFString(identifier))), value);
        }
    }
}

TEST_F(OverrideFileTest, XmlParsesBackHereAndInPython) {
    for (const char* scenario : {kAnalogNoEdid, kAnalogEdid, kDigital}) {
        SCOPED_TRACE(scenario);
        LoadedDisplay display(scenario);
        const ZylCFData xml = buildOverrideXml(*display, VtrRestrictClip);
        ASSERT_FALSE(xml.IsEmpty());
        const ZylCFDictionary back = ZylCFDictionary::FromXml(xml);
        ASSERT_FALSE(back.IsEmpty());
        // Serialising the parsed dictionary again must give exactly the same text, so the
        // builder's XML matches the library's own output.
        EXPECT_EQ(TextOf(back.ToXml()), TextOf(xml));
        // A second, unrelated parser has to accept it too; plistlib raises on malformed input,
        // which makes python exit nonzero.
        const auto [status, output] =
            RunOn("/usr/bin/python3",
                  {"-c", "import plistlib,sys; plistlib.loads(sys.stdin.buffer.read())"}, xml);
        EXPECT_EQ(status, 0) << output;
    }
}

TEST_F(OverrideFileTest, BuiltEdidPassesEdidDecodeChecksum) {
    // A missing tool is a failure, not a skip, so this check cannot be passed by leaving it out.
    if (!fs::exists("/usr/bin/edid-decode")) {
        FAIL() << "/usr/bin/edid-decode is missing: install the edid-decode package";
    }
    for (const char* scenario : {kAnalogNoEdid, kAnalogEdid, kDigital}) {
        SCOPED_TRACE(scenario);
        LoadedDisplay display(scenario);
        const ZylCFData edid = buildOverride(*display, VtrRestrictClip).Get("IODisplayEDID");
        ASSERT_EQ(edid.Length(), 128U);
        const auto [status, output] = RunOn("/usr/bin/edid-decode", {"-c"}, edid);
        // With -c edid-decode checks conformance; the test requires the checksum line and treats
        // any "should be" in the output as a failed check.
        EXPECT_NE(output.find("Checksum: 0x"), std::string::npos) << output;
        EXPECT_EQ(output.find("should be"), std::string::npos) << output;
    }
}

// The display's list as records, in list order.
std::vector<std::vector<std::uint8_t>> RecordsOf(const Vantorix& config) {
    std::vector<std::vector<std::uint8_t>> records;
    for (std::size_t i = 0; i < config.resolutionCount(); ++i) {
        // The record is value-initialised so that bytes toRecord does not write compare equal
        // between the edited and reloaded lists.
        DisplayResolution::Record record{};
        config.resolutionAt(i)->toRecord(record);
        records.emplace_back(record.begin(), record.end());
    }
    return records;
}

// An edited configuration: ranges, ratio and a list holding every type, a disabled and an invalid
// entry.
void Edit(Vantorix& config) {
    // Every value differs from the scenario's defaults, so the round trip can only match if each
    // one is stored and read back.
    config._range._hMin = 30'000;
    config._range._hMax = 96'000;
    config._range._vMin = 50;
    config._range._vMax = 120;
    // The 300 MHz connection limit is what the whole timing added below exceeds.
    config._range._pMaxConnection = 300e6F;
    config._range._defaultFreqV = 75;
    // 16:10 matches most of the list's sizes, such as 1280x800 and 1440x900.
    config.setAspectRatio(16, 10);
    SetList(config, {{VtrFreqTypeAUTO, 1280, 800},
                     {VtrFreqTypeRESOLUTION, 1024, 640},
                     {VtrFreqTypeMANUAL, 1440, 900, 72.0F},
                     {VtrFreqTypeRESOLUTION, 1680, 1050, 0.0F, true},
                     {VtrFreqTypeSCALED, 800, 500},
                     {VtrFreqType480P, 720, 480},
                     {VtrFreqType720P, 1280, 720},
                     {VtrFreqTypePAL, 720, 576},
                     {VtrFreqTypeNTSC, 720, 480},
                     {VtrFreqType960I, 1280, 960},
                     {VtrFreqType1080I, 1920, 1080}});
    // The entry's timing comes from GTF within the edited range, at 70 Hz.
    auto timing = std::make_unique<DisplayResolution>(config._range, 1152, 720);
    timing->setType(VtrFreqTypeTIMING);
    timing->setTiming(config._range.GtfInRange(1152, 720, 70));
    timing->recompute(true);
    ASSERT_NE(config.addResolution(std::move(timing)), nullptr);
    // A whole timing beyond the range's clock limit stays listed, but invalid.
    ZylEdidDesc tooFast;
    tooFast.Clear(config._range._extra);
    // The GTF descriptor is built outside the range, so its clock is not clipped to the range's
    // limit.
    ASSERT_EQ(tooFast.SetGtf(1600, 1000, 150), ZylEdidDesc::kGtfDone);
    auto invalid = std::make_unique<DisplayResolution>(config._range, 1600, 1000);
    invalid->setType(VtrFreqTypeTIMING);
    // setTiming accepts the timing; being beyond the range is only discovered by the revalidation
    // below.
    EXPECT_TRUE(invalid->setTiming(tooFast));
    ASSERT_NE(config.addResolution(std::move(invalid)), nullptr);
    // As the editor leaves it: every entry checked against the edited range.
    config.revalidateResolutions();
    // At least one entry must end up invalid, or the round trip would not show that invalid
    // entries survive.
    std::size_t invalidCount = 0;
    for (std::size_t i = 0; i < config.resolutionCount(); ++i) {
        invalidCount += config.resolutionAt(i)->_invalid ? 1 : 0;
    }
    ASSERT_GE(invalidCount, 1U);
}

TEST_F(OverrideFileTest, InstalledFileLoadsBackAsEditedAndRemovalRestores) {
    // Skipped rather than failed, since installing without root cannot succeed here.
    if (!model_fixtures::RunsAsRoot()) {
        GTEST_SKIP() << "installing needs the tool to run as root, and the bundle's copy cannot "
                        "ask for a password: run the tests as root (CI does)";
    }
    const std::string overrides = model_fixtures::ModelOverrides();
    constexpr std::uint32_t kVendor = 0x5A63;
    constexpr std::uint32_t kProduct = 0x1202;
    // The second pass checks that removal brings back a file that was there before the first
    // install.
    for (const bool earlierFile : {false, true}) {
        SCOPED_TRACE(earlierFile ? "over an earlier file" : "over none");
        fs::remove_all(overrides);
        // A minimal file with only a product ID, whose exact text must come back after removal.
        const std::string earlier =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "<key>DisplayProductID</key><integer>4610</integer>\n</dict>\n</plist>\n";
        // A file another program put there, before our first install.
        if (earlierFile) {
            const fs::path folder = fs::path(overrides) / "DisplayVendorID-5a63";
            fs::create_directories(folder);
            std::ofstream(folder / "DisplayProductID-1202") << earlier;
        }
        // Installing three times in a row also checks that each install replaces the previous
        // file.
        for (const std::int32_t restrict :
             {VtrRestrictClip, VtrRestrictKeepDefault, VtrRestrictUnlimited}) {
            SCOPED_TRACE("restriction " + std::to_string(restrict));
            // Loading with the overrides folder makes the display read any installed file back, as
            // on the next start.
            LoadedDisplay edited(kAnalogNoEdid, 0, overrides);
            Edit(*edited);
            ASSERT_TRUE(installOverride(*edited, restrict));
            EXPECT_TRUE(edited->_installed);

            LoadedDisplay reloaded(kAnalogNoEdid, 0, overrides);
            EXPECT_TRUE(reloaded->_installed);
            EXPECT_EQ(reloaded->_modeRestrict, restrict);
            const ZylEdidRange& a = edited->_range;
            const ZylEdidRange& b = reloaded->_range;
            EXPECT_EQ(b._hMin, a._hMin);
            EXPECT_EQ(b._hMax, a._hMax);
            EXPECT_EQ(b._vMin, a._vMin);
            EXPECT_EQ(b._vMax, a._vMax);
            EXPECT_EQ(b._pMaxConnection, a._pMaxConnection);
            EXPECT_EQ(b._defaultFreqV, a._defaultFreqV);
            EXPECT_EQ(b._ratioX, a._ratioX);
            EXPECT_EQ(b._ratioY, a._ratioY);
            // The full records, flags and timings included, must survive the round trip unchanged.
            EXPECT_EQ(RecordsOf(*reloaded), RecordsOf(*edited));
        }
        // A fresh load sees the installed state, which removeOverride then clears.
        LoadedDisplay installed(kAnalogNoEdid, 0, overrides);
        ASSERT_TRUE(removeOverride(*installed));
        EXPECT_FALSE(installed->_installed);
        // After removal only the earlier file's text remains, and with none an empty string is
        // read back.
        EXPECT_EQ(InstallRead(kVendor, kProduct, false), earlierFile ? earlier : std::string());
    }
    fs::remove_all(overrides);
}

// The firmware EDID goes with the override file, unless no timing of the list fits an EDID's
// detailed timing (at most 4095 pixels wide): then the override file is installed alone.
TEST_F(OverrideFileTest, FirmwareEdidIsInstalledBesideTheOverrideFileWhereTheListHasOne) {
    if (!model_fixtures::RunsAsRoot()) {
        GTEST_SKIP() << "installing needs the tool to run as root";
    }
    struct Case {
        const char* name;
        std::vector<Entry> list;
        bool withEdid;
    };
    // The second list holds one timing wider than the 4095 pixels an EDID detailed timing can
    // describe.
    const std::array<Case, 2> cases = {{
        {"sizes an EDID holds", kFiveSizes, true},
        {"only a timing too wide for an EDID", {{VtrFreqTypeMANUAL, 5120, 1440, 30.0F}}, false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are cleared so that a firmware file left by the first case cannot satisfy
        // the second.
        fs::remove_all(model_fixtures::ModelOverrides());
        fs::remove_all(VANTORIX_MODEL_FIRMWARE);
        LoadedDisplay display(kAnalogNoEdid, 0, model_fixtures::ModelOverrides());
        // A range that takes every timing, the wide one too.
        display->_range._hMin = 0.0F;
        display->_range._hMax = 1e9F;
        display->_range._vMin = 0.0F;
        display->_range._vMax = 1e3F;
        display->_range._pMaxConnection = 2e9F;
        SetList(*display, c.list);
        const LinuxEdid edid = buildLinuxEdid(*display, VtrRestrictUnlimited);
        // An empty byte vector is how buildLinuxEdid reports that no timing fits.
        ASSERT_EQ(edid.bytes.empty(), !c.withEdid);
        ASSERT_TRUE(installOverride(*display, VtrRestrictUnlimited));
        // The override file is written in both cases; only the firmware file depends on the list.
        EXPECT_TRUE(fs::is_regular_file(OverrideFilePath(model_fixtures::ModelOverrides(),
                                                         display->_vendorId, display->_productId)));
        const fs::path firmware = fs::path(VANTORIX_MODEL_FIRMWARE) /
                                  firmwareFileName(display->_vendorId, display->_productId);
        EXPECT_EQ(fs::exists(firmware), c.withEdid) << firmware;
        if (c.withEdid) {
            std::ifstream in(firmware, std::ios::binary);
            // Reads the whole file as raw bytes so the comparison with the built EDID is exact.
            const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(written, edid.bytes);
        }
    }
}

} // namespace
