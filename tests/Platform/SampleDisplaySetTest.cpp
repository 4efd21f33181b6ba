// The sample display set (resources/Displays/sample.plist), as `--displays sample` finds it in the
// Resources folder: its four displays and their EDID blocks, the beam of each matching its current
// card timing, the graphics cards, and that the checked-in file is what its maker writes.
#include "SampleDisplaySet.h"
#include "CardTiming.h"
#include "DisplayServicesChoice.h"
#include "ScratchDirectory.h"
#include "StoredDisplayServices.h"
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylEdid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

// Looks a key up by its C string. Each test reads the served and stored dictionaries through this,
// so a missing key comes back as whatever `Get` gives, and the typed getters below read that.
ZylCFRef At(const ZylCFDictionary& dictionary, const char* key) {
    return dictionary.Get(ZylCFString(key));
}

// The refresh of a card timing, frames per second.
double RefreshOf(const CardTiming& timing) {
    // Divides in doubles: the pixel clock over the total pixels per line, then over the total
    // lines. For the no-EDID display's current DMT 1024x768 timing, the horizontal blanking is 24
    // + 136 + 160 = 320 and the vertical blanking is 3 + 6 + 29 = 38. That gives 65,000,000 / 1344
    // / 806 ≈ 60.004 Hz.
    return static_cast<double>(timing._pixelClock) /
           (static_cast<double>(timing._hActive) + timing._hBlanking) /
           (static_cast<double>(timing._vActive) + timing._vBlanking);
}

// Each test gets the sample set twice: once as the services the program would use, and once as the
// parsed `DisplaySet`, whose stored beam values are compared with the card timings.
class SampleDisplaySetTest : public testing::Test {
protected:
    void SetUp() override {
        // The set is looked up the way `--displays sample` finds it beside the executable.
        // `ASSERT` in `SetUp` ends the test before any body runs on a missing path.
        const std::optional<std::string> path = ChooseDisplaySet(kSampleDisplaySet, nullptr);
        ASSERT_TRUE(path && !path->empty()) << "no Resources folder beside the test executable";
        _path = *path;
        std::string error;
        // The override folder is a fresh, empty scratch directory, so no override file is merged
        // into the info dictionaries checked below.
        _services = StoredDisplayServices::Open(_path, _overrides.Path().string(), error);
        ASSERT_TRUE(_services) << error;
        _set = DisplaySet::Read(_path, error);
        ASSERT_TRUE(_set) << error;
    }

    // Takes a framebuffer entry, reads its info dictionary and releases the entry again. This
    // keeps `OutstandingEntries` at zero for the check at the end of the registry test.
    ZylCFDictionary Info(DisplayId display) {
        const RegistryEntry framebuffer = _services->DisplayIOServicePort(display);
        ZylCFDictionary info = _services->CreateInfoDictionary(framebuffer);
        _services->ObjectRelease(framebuffer);
        return info;
    }

    // Same pattern as `Info`, but answers the framebuffer's own registry properties, such as its
    // timing records and memory size.
    ZylCFDictionary Framebuffer(DisplayId display) {
        const RegistryEntry framebuffer = _services->DisplayIOServicePort(display);
        ZylCFDictionary properties = _services->RegistryEntryCreateProperties(framebuffer);
        _services->ObjectRelease(framebuffer);
        return properties;
    }

    std::string _path;
    ScratchDirectory _overrides;
    std::unique_ptr<StoredDisplayServices> _services;
    std::optional<DisplaySet> _set;
};

// What resources/Displays/README.md says of each display.
struct SampleCase {
    DisplayId id;
    std::uint32_t vendor;
    std::uint32_t product;
    const char* name;
    bool hasEdid;
    bool digital;
    bool hasRange;
    bool listsModes;     // established or standard timings
    std::uint32_t width; // of the current mode, and of the EDID's first detailed timing
    std::uint32_t height;
    std::uint32_t totalLines;
    const char* driver;
};

// The ids 1 to 4 follow the order of the displays in the set. For display 1, the EDID display with
// `listsModes` set, the current mode is its EDID's first detailed timing. For display 4, which has
// no EDID, it is DMT 1024x768 at 60 Hz, whose 768 + 38 lines give 806.
const std::vector<SampleCase> kSampleCases = {
    {1, 0x4dd9, 0x0571, "CPD-G220", true, false, true, true, 1024, 768, 808, "i915"},
    {2, 0x06af, 0x102d, "Built-in Display", true, true, false, false, 1920, 1080, 1116, "i915"},
    {3, 0x15c3, 0x1803, "S2100", true, true, true, true, 1600, 1200, 1250, "radeon"},
    {4, 0x756E6B6E, 0x000B0000, "Display", false, false, false, false, 1024, 768, 806, "radeon"},
};

} // namespace

// The ids are numbered in the set's order, and all four fit within `kMaxDisplays`.
TEST_F(SampleDisplaySetTest, HasFourDisplaysNumberedInOrder) {
    EXPECT_EQ(_services->OnlineDisplayList(DisplayServices::kMaxDisplays),
              (std::vector<DisplayId>{1, 2, 3, 4}));
}

// The identity is checked twice: from the served info dictionary, and from the EDID block itself
// after parsing. The two must agree.
TEST_F(SampleDisplaySetTest, EachDisplayHasTheIdentityAndEdidItIsDescribedWith) {
    for (const SampleCase& c : kSampleCases) {
        SCOPED_TRACE(c.name);
        const ZylCFDictionary info = Info(c.id);
        EXPECT_EQ(ZylCFNumber::GetUInt(At(info, "DisplayVendorID")), c.vendor);
        EXPECT_EQ(ZylCFNumber::GetUInt(At(info, "DisplayProductID")), c.product);
        EXPECT_EQ(ZylCFString(At(ZylCFDictionary(At(info, "DisplayProductName")), "en_US")).Text(),
                  c.name);
        // The maker writes `IODisplayIsDigital` only for a digital EDID, so the analog CRT and the
        // EDID-less display are expected to read false here.
        EXPECT_EQ(ZylCFBoolean::GetBool(At(info, "IODisplayIsDigital")), c.digital);

        const ZylCFData block(At(info, "IODisplayEDID"));
        // The EDID-less display must give an empty block. Everything after this needs a block, so
        // that case stops here.
        ASSERT_EQ(!block.IsEmpty(), c.hasEdid);
        if (!c.hasEdid) {
            continue;
        }
        ASSERT_EQ(block.Length(), ZylEdid::kBlockSize);
        ZylEdid edid;
        ASSERT_TRUE(edid.Parse(block.Bytes()));
        ASSERT_TRUE(edid.IsValid());
        EXPECT_EQ(edid._vendorId, c.vendor);
        EXPECT_EQ(edid._modelId, c.product);
        EXPECT_EQ(edid._isDigital, c.digital);
        EXPECT_EQ(edid._hasRange, c.hasRange);
        EXPECT_EQ(edid._hasAnyResolution, c.listsModes);
        // The display's native mode is its first detailed timing. The decoder makes it the
        // preferred timing only when the block lists modes as well; a panel that lists none gets
        // its preferred timing from the formula.
        const std::vector<ZylEdidDesc> detailed =
            ZylEdid::DetailedTimings(block.Bytes().first<ZylEdid::kBlockSize>());
        ASSERT_FALSE(detailed.empty());
        EXPECT_EQ(detailed[0]._h._active, c.width);
        EXPECT_EQ(detailed[0]._v._active, c.height);
        if (c.listsModes) {
            EXPECT_EQ(edid._preferred._h, detailed[0]._h);
            EXPECT_EQ(edid._preferred._v, detailed[0]._v);
        }
    }
}

TEST_F(SampleDisplaySetTest, TheBeamRunsAtTheCurrentCardTimingsRefreshAndLines) {
    for (const SampleCase& c : kSampleCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(_services->DisplayPixelsWide(c.id), c.width);
        ASSERT_EQ(_services->DisplayPixelsHigh(c.id), c.height);
        EXPECT_EQ(_services->DisplayBitsPerPixel(c.id), 32U);
        const double nominal =
            ZylCFNumber::GetDouble(At(_services->DisplayCurrentMode(c.id), "RefreshRate"));

        // The card timing of the current mode: the current size, unscaled, within 1 Hz of the
        // mode's refresh; the closest one when there are several.
        const ZylCFArray records(At(Framebuffer(c.id), "IOFBDetailedTimings"));
        // Every display in the sample set has at least three records, so a set that lost a mode
        // fails here.
        EXPECT_GE(records.Count(), 3U) << "the current mode and at least two more";
        std::optional<CardTiming> current;
        for (std::size_t i = 0; i < records.Count(); ++i) {
            const ZylCFData bytes(records.ValueAt(i));
            ASSERT_EQ(bytes.Length(), CardTiming::kRecordSize);
            const CardTiming timing = CardTiming::fromBytes(bytes.Bytes());
            ASSERT_GT(timing._pixelClock, 0U);
            // The check `_hScaled == 0` matters for the laptop panel. Its scaled 1600x900 and
            // 1280x720 modes reuse the timing of EDID slot 0, so their active size equals the
            // current size. Only the scaled size tells them apart from the native mode.
            if (timing._hScaled == 0 && timing._hActive == c.width && timing._vActive == c.height &&
                std::abs(RefreshOf(timing) - nominal) <= 1.0 &&
                (!current ||
                 std::abs(RefreshOf(timing) - nominal) < std::abs(RefreshOf(*current) - nominal))) {
                current = timing;
            }
        }
        ASSERT_TRUE(current) << "no card timing for the current mode";

        // The stored beam is what the refresh measurement reads. It must describe the same
        // scan-out as the chosen card timing.
        const DisplaySetDisplay& stored = *_set->Find(c.id);
        EXPECT_EQ(stored._beamTotalLines, c.totalLines);
        // The total lines are the active lines plus the blanking, e.g. 768 + 38 = 806 for the
        // EDID-less display.
        EXPECT_EQ(current->_vActive + current->_vBlanking, stored._beamTotalLines);
        // The maker derives the refresh from the same clock and totals, so only rounding may
        // separate the two values.
        EXPECT_NEAR(stored._beamRefresh, RefreshOf(*current), 1e-9);
    }
}

// Each framebuffer's `IOAccelTypes` holds a card path. The path must open a registry entry whose
// class is the driver the case expects.
TEST_F(SampleDisplaySetTest, EveryFramebufferNamesItsCardInTheRegistry) {
    for (const SampleCase& c : kSampleCases) {
        SCOPED_TRACE(c.name);
        const ZylCFDictionary framebuffer = Framebuffer(c.id);
        // 256 MiB is the smaller of the two cards' memory sizes in the maker.
        EXPECT_GE(ZylCFNumber::GetInt64(At(framebuffer, "IOFBMemorySize")), 256 * 1024 * 1024);
        const RegistryEntry card =
            _services->RegistryEntryFromPath(ZylCFString(At(framebuffer, "IOAccelTypes")).Text());
        ASSERT_NE(card, 0U);
        const ZylCFDictionary properties = _services->RegistryEntryCreateProperties(card);
        EXPECT_EQ(ZylCFString(At(properties, "IOClass")).Text(), c.driver);
        EXPECT_FALSE(ZylCFString(At(properties, "IOSourceVersion")).IsEmpty());
        _services->ObjectRelease(card);
    }
    // Every entry handed out above, by `Framebuffer` and by `RegistryEntryFromPath`, has been
    // released exactly once.
    EXPECT_EQ(_services->OutstandingEntries(), 0U);
    EXPECT_EQ(_services->StrayReleases(), 0U);
}

TEST_F(SampleDisplaySetTest, IsTheCheckedInFile) {
    // Compares bytes: the file found in the Resources folder must be the checked-in source file.
    EXPECT_TRUE(ZylCFData::ReadFile(_path).Equals(ZylCFData::ReadFile(PLATFORM_TEST_SAMPLE_SET)));
}

// Rebuilds the set from the EDID corpus and compares it with the checked-in file. A difference
// means the file must be made again with the build target named in the message.
TEST(SampleDisplaySetMakerTest, TheCheckedInSampleSetIsWhatTheMakerWritesFromTheEdidCorpus) {
    ASSERT_TRUE(std::filesystem::is_directory(VANTORIX_EDID_CORPUS_DIR))
        << "the EDID corpus " VANTORIX_EDID_CORPUS_DIR " is missing; set VANTORIX_EDID_CORPUS_DIR";
    std::string error;
    const ZylCFData made = SampleDisplaySetXml(VANTORIX_EDID_CORPUS_DIR, error);
    ASSERT_FALSE(made.IsEmpty()) << error;
    EXPECT_TRUE(made.Equals(ZylCFData::ReadFile(PLATFORM_TEST_SAMPLE_SET)))
        << "resources/Displays/sample.plist is out of date: cmake --build <build dir> --target "
           "SampleDisplays";
}

// Writes 128 bytes of 0x01. The length is right, so the refusal comes from parsing or validation.
// Because the Sony CRT is the maker's first display, the error names its file.
TEST(SampleDisplaySetMakerTest, ABlockThatIsNoEdidIsRefused) {
    ScratchDirectory corpus;
    corpus.Write("sony-cpd-g220-crt.bin", std::string(ZylEdid::kBlockSize, '\x01'));
    std::string error;
    EXPECT_TRUE(SampleDisplaySetXml(corpus.Path().string(), error).IsEmpty());
    EXPECT_EQ(error, (corpus.Path() / "sony-cpd-g220-crt.bin").string() +
                         " is no valid 128-byte EDID block");
}
