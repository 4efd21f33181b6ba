// The stored display services: every operation served from a small set, the merge of installed
// override files, the accounting of registry entries, and capture, cursor and shield.
#include "StoredDisplayServices.h"
#include "ScratchDirectory.h"
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// These fixtures are sets on disk. The first holds a CRT and a panel on one card. In the second,
// the first display's framebuffer has no display info.
const std::string kTwoDisplays = PLATFORM_TEST_FIXTURES "/crtAndPanelSharingACard.plist";
const std::string kNoDisplayOnTheFramebuffer =
    PLATFORM_TEST_FIXTURES "/framebufferWithoutDisplay.plist";

// Ids in the two-display fixture. The CRT, 7, comes before the panel, 2, so the listing order
// tested below is the set's order, not numeric order.
constexpr DisplayId kCrt = 7;
constexpr DisplayId kPanel = 2;

ZylCFRef At(const ZylCFDictionary& dictionary, const char* key) {
    return dictionary.Get(ZylCFString(key));
}

// The display dictionary at index of a set file, read directly as the expected values.
ZylCFDictionary StoredDisplay(const std::string& path, std::size_t index) {
    // Reads the set file directly, without the services, so the expected values do not depend on
    // the code under test.
    const ZylCFDictionary root = ZylCFDictionary::FromXml(ZylCFData::ReadFile(path));
    return ZylCFArray(At(root, "Displays")).ValueAt(index);
}

class StoredDisplayServicesTest : public testing::Test {
protected:
    // Every test starts on the two-display set. Tests that need another set replace `_services`
    // through `Open`.
    void SetUp() override { _services = Open(kTwoDisplays); }

    std::unique_ptr<StoredDisplayServices> Open(const std::string& path) {
        std::string error;
        // Besides succeeding, `Open` must leave `error` empty when it succeeds.
        auto services = StoredDisplayServices::Open(path, _overrides.Path().string(), error);
        EXPECT_TRUE(services) << error;
        EXPECT_TRUE(services == nullptr || error.empty());
        return services;
    }

    // The info dictionary of display, through its framebuffer entry, which is released again.
    ZylCFDictionary Info(DisplayId display) {
        const RegistryEntry framebuffer = _services->DisplayIOServicePort(display);
        ZylCFDictionary info = _services->CreateInfoDictionary(framebuffer);
        _services->ObjectRelease(framebuffer);
        return info;
    }

    // Override files are written into this folder during a test. The services look for them on
    // each read, so a file written after `Open` still takes effect.
    ScratchDirectory _overrides;
    std::unique_ptr<StoredDisplayServices> _services;
};

} // namespace

// The capacity caps the list: 1 gives only the first display in set order, and 0 gives none.
TEST_F(StoredDisplayServicesTest, ListsTheDisplaysInTheSetsOrderUpToTheCapacity) {
    ASSERT_TRUE(_services);
    EXPECT_EQ(_services->OnlineDisplayList(DisplayServices::kMaxDisplays),
              (std::vector<DisplayId>{kCrt, kPanel}));
    EXPECT_EQ(_services->OnlineDisplayList(1), std::vector<DisplayId>{kCrt});
    EXPECT_TRUE(_services->OnlineDisplayList(0).empty());
}

// `index` is the display's position in the set's `Displays` array. The panel's depth of 16 shows
// the depth is read per display, not fixed at 32.
TEST_F(StoredDisplayServicesTest, ServesEachDisplaysStoredDictionariesAndSizes) {
    ASSERT_TRUE(_services);
    struct Expected {
        DisplayId id;
        std::size_t index;
        std::size_t width, height, depth;
    };
    for (const Expected& e :
         {Expected{kCrt, 0, 1024, 768, 32}, Expected{kPanel, 1, 1280, 800, 16}}) {
        SCOPED_TRACE(e.id);
        const ZylCFDictionary stored = StoredDisplay(kTwoDisplays, e.index);
        const RegistryEntry framebuffer = _services->DisplayIOServicePort(e.id);
        ASSERT_NE(framebuffer, 0U);
        EXPECT_TRUE(_services->CreateInfoDictionary(framebuffer).Equals(At(stored, "Info")));
        const ZylCFDictionary properties = _services->RegistryEntryCreateProperties(framebuffer);
        EXPECT_TRUE(properties.Equals(At(stored, "Framebuffer")));
        EXPECT_TRUE(_services->DisplayCurrentMode(e.id).Equals(At(stored, "Mode")));
        EXPECT_EQ(_services->DisplayPixelsWide(e.id), e.width);
        EXPECT_EQ(_services->DisplayPixelsHigh(e.id), e.height);
        EXPECT_EQ(_services->DisplayBitsPerPixel(e.id), e.depth);

        // Both framebuffers name the one graphics card of the set.
        const std::string path = ZylCFString(At(properties, "IOAccelTypes")).Text();
        const RegistryEntry card = _services->RegistryEntryFromPath(path);
        ASSERT_NE(card, 0U);
        const ZylCFDictionary cardProperties = _services->RegistryEntryCreateProperties(card);
        EXPECT_EQ(ZylCFString(At(cardProperties, "IOClass")).Text(), "testfb");
        EXPECT_EQ(ZylCFString(At(cardProperties, "IOSourceVersion")).Text(), "2.1.0");
        // A card is no framebuffer: it has no display.
        EXPECT_TRUE(_services->CreateInfoDictionary(card).IsEmpty());
        _services->ObjectRelease(card);
        _services->ObjectRelease(framebuffer);
    }
}

// The ids 1 and 3 lie next to real ids, and 0xFFFFFFFF is the largest. Each query answers 0 or
// empty. No entry is handed out, so none is outstanding.
TEST_F(StoredDisplayServicesTest, AnUnknownDisplayHasNothing) {
    ASSERT_TRUE(_services);
    for (const DisplayId unknown :
         {DisplayId{0}, DisplayId{1}, DisplayId{3}, DisplayId{0xFFFFFFFF}}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(_services->DisplayIOServicePort(unknown), 0U);
        EXPECT_TRUE(_services->DisplayCurrentMode(unknown).IsEmpty());
        EXPECT_EQ(_services->DisplayPixelsWide(unknown), 0U);
        EXPECT_EQ(_services->DisplayPixelsHigh(unknown), 0U);
        EXPECT_EQ(_services->DisplayBitsPerPixel(unknown), 0U);
        EXPECT_EQ(_services->DisplayBeamPosition(unknown), 0U);
    }
    EXPECT_EQ(_services->OutstandingEntries(), 0U);
}

// Covers a well-formed card path missing from the registry, an empty path, the null entry 0 and an
// entry that was never handed out.
TEST_F(StoredDisplayServicesTest, UnknownEntriesAndPathsGiveNothing) {
    ASSERT_TRUE(_services);
    EXPECT_EQ(_services->RegistryEntryFromPath("/sys/devices/test/drm/card1"), 0U);
    EXPECT_EQ(_services->RegistryEntryFromPath(""), 0U);
    for (const RegistryEntry entry : {RegistryEntry{0}, RegistryEntry{12345}}) {
        EXPECT_TRUE(_services->CreateInfoDictionary(entry).IsEmpty());
        EXPECT_TRUE(_services->RegistryEntryCreateProperties(entry).IsEmpty());
    }
}

// In this fixture, display 1's framebuffer holds no info, and its `IOAccelTypes` names a card the
// registry lacks. Both are answered with 0 or empty rather than an error.
TEST_F(StoredDisplayServicesTest, AFramebufferWithoutADisplayHasAnEmptyInfoDictionary) {
    _services = Open(kNoDisplayOnTheFramebuffer);
    ASSERT_TRUE(_services);
    EXPECT_EQ(_services->OnlineDisplayList(DisplayServices::kMaxDisplays),
              (std::vector<DisplayId>{1, 2}));
    const RegistryEntry framebuffer = _services->DisplayIOServicePort(1);
    ASSERT_NE(framebuffer, 0U);
    EXPECT_TRUE(_services->CreateInfoDictionary(framebuffer).IsEmpty());
    const std::string card =
        ZylCFString(At(_services->RegistryEntryCreateProperties(framebuffer), "IOAccelTypes"))
            .Text();
    EXPECT_EQ(_services->RegistryEntryFromPath(card), 0U);
    _services->ObjectRelease(framebuffer);
    // The second display has no framebuffer entry at all, though it has a size.
    EXPECT_EQ(_services->DisplayIOServicePort(2), 0U);
    EXPECT_EQ(_services->DisplayPixelsWide(2), 640U);
    EXPECT_EQ(_services->OutstandingEntries(), 0U);
}

// Each call must hand out an independent deep copy. The changes reach into the nested product-name
// dictionary and the timing array, so a shallow copy would fail the comparisons below.
TEST_F(StoredDisplayServicesTest, ChangingAHandedOutDictionaryDoesNotChangeTheNextOne) {
    ASSERT_TRUE(_services);
    const RegistryEntry framebuffer = _services->DisplayIOServicePort(kCrt);
    ZylCFDictionary info = _services->CreateInfoDictionary(framebuffer);
    info.Set(ZylCFString("DisplayVendorID"), ZylCFNumber(1));
    ZylCFDictionary(At(info, "DisplayProductName")).Remove(ZylCFString("en_US"));
    ZylCFArray(At(_services->RegistryEntryCreateProperties(framebuffer), "IOFBDetailedTimings"))
        .Append(ZylCFData("\x08", 1));
    ZylCFDictionary(_services->DisplayCurrentMode(kCrt)).Remove(ZylCFString("RefreshRate"));

    const ZylCFDictionary stored = StoredDisplay(kTwoDisplays, 0);
    EXPECT_TRUE(_services->CreateInfoDictionary(framebuffer).Equals(At(stored, "Info")));
    EXPECT_TRUE(
        _services->RegistryEntryCreateProperties(framebuffer).Equals(At(stored, "Framebuffer")));
    EXPECT_TRUE(_services->DisplayCurrentMode(kCrt).Equals(At(stored, "Mode")));
    _services->ObjectRelease(framebuffer);
}

// An override file sits at `DisplayVendorID-<vendor>/DisplayProductID-<product>`, named in
// lowercase hex. The file holds three keys, but the count grows by only two. One of its keys is
// already in the stored info and is replaced rather than added.
TEST_F(StoredDisplayServicesTest, MergesTheInstalledOverrideFileIntoTheInfoDictionary) {
    ASSERT_TRUE(_services);
    // The CRT is vendor 0x10ac, product 0xa0c5; the panel 0x610, 0xa010.
    _overrides.Write("DisplayVendorID-10ac/DisplayProductID-a0c5",
                     R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                     R"(<key>DisplayProductName</key><string>Vantorix  -  Test CRT</string>)"
                     R"(<key>SREDID</key><data>AAECAw==</data>)"
                     R"(<key>UiAppData</key><dict><key>UiFileVers</key><integer>20</integer>)"
                     R"(</dict></dict></plist>)");
    const ZylCFDictionary stored(At(StoredDisplay(kTwoDisplays, 0), "Info"));
    const ZylCFDictionary info = Info(kCrt);

    EXPECT_EQ(ZylCFString(At(info, "DisplayProductName")).Text(), "Vantorix  -  Test CRT");
    EXPECT_EQ(ZylCFData(At(info, "SREDID")).Length(), 4U);
    EXPECT_EQ(ZylCFNumber::GetInt(At(ZylCFDictionary(At(info, "UiAppData")), "UiFileVers")), 20);
    // The keys the file does not hold stay as stored.
    for (const char* key : {"DisplayVendorID", "DisplayProductID", "IODisplayEDID"}) {
        EXPECT_TRUE(At(info, key).Equals(At(stored, key))) << key;
    }
    EXPECT_EQ(info.Count(), stored.Count() + 2);
    // The file belongs to the CRT only.
    EXPECT_TRUE(Info(kPanel).Equals(At(StoredDisplay(kTwoDisplays, 1), "Info")));
}

// Covers an empty file, plain text, a property list whose root is an array, and a truncated
// dictionary. Each write replaces the file before the next read, and every one leaves the info
// exactly as stored.
TEST_F(StoredDisplayServicesTest, AnOverrideFileThatIsNoDictionaryIsIgnored) {
    ASSERT_TRUE(_services);
    const std::string name = "DisplayVendorID-610/DisplayProductID-a010";
    const ZylCFDictionary stored(At(StoredDisplay(kTwoDisplays, 1), "Info"));
    for (const std::string& contents :
         {std::string(), std::string("not a property list"),
          std::string(R"(<?xml version="1.0"?><plist version="1.0"><array><integer>1</integer>)"
                      R"(</array></plist>)"),
          std::string(R"(<?xml version="1.0"?><plist version="1.0"><dict><key>UiAppData)")}) {
        SCOPED_TRACE(contents);
        _overrides.Write(name, contents);
        EXPECT_TRUE(Info(kPanel).Equals(stored));
    }
    // A folder in place of the file.
    std::filesystem::remove(_overrides.Path() / name);
    std::filesystem::create_directory(_overrides.Path() / name);
    EXPECT_TRUE(Info(kPanel).Equals(stored));
}

// In this set the vendor is stored as the string "10ac", while the product is the number 41157 =
// 0xa0c5. No `UiAppData` is merged, so the string vendor is not taken as 0 to find the file
// written below.
TEST_F(StoredDisplayServicesTest, OnlyNumbersNameAnOverrideFile) {
    ScratchDirectory sets;
    const std::string path = sets.Write(
        "set.plist",
        R"(<?xml version="1.0"?><plist version="1.0"><dict><key>Displays</key><array><dict>)"
        R"(<key>Info</key><dict><key>DisplayVendorID</key><string>10ac</string>)"
        R"(<key>DisplayProductID</key><integer>41157</integer></dict>)"
        R"(<key>Framebuffer</key><dict/></dict></array></dict></plist>)");
    _services = Open(path);
    ASSERT_TRUE(_services);
    _overrides.Write("DisplayVendorID-0/DisplayProductID-a0c5",
                     R"(<?xml version="1.0"?><plist version="1.0"><dict><key>UiAppData</key>)"
                     R"(<dict/></dict></plist>)");
    EXPECT_FALSE(Info(1).Contains(ZylCFString("UiAppData")));
}

// Two entries come from the same display, yet each call gives a distinct, nonzero handle. The
// outstanding count falls by one per release. A released handle then serves nothing.
TEST_F(StoredDisplayServicesTest, EveryEntryHandedOutIsCountedUntilReleased) {
    ASSERT_TRUE(_services);
    std::vector<RegistryEntry> entries = {
        _services->DisplayIOServicePort(kCrt), _services->DisplayIOServicePort(kCrt),
        _services->DisplayIOServicePort(kPanel),
        _services->RegistryEntryFromPath("/sys/devices/test/drm/card0")};
    // Each call hands out an entry of its own, never 0.
    EXPECT_EQ(std::set<RegistryEntry>(entries.begin(), entries.end()).size(), entries.size());
    EXPECT_EQ(std::count(entries.begin(), entries.end(), RegistryEntry{0}), 0);
    EXPECT_EQ(_services->OutstandingEntries(), entries.size());

    for (std::size_t i = 0; i < entries.size(); ++i) {
        _services->ObjectRelease(entries[i]);
        EXPECT_EQ(_services->OutstandingEntries(), entries.size() - i - 1);
    }
    EXPECT_EQ(_services->StrayReleases(), 0U);
    // A released entry serves nothing any more.
    EXPECT_TRUE(_services->RegistryEntryCreateProperties(entries[0]).IsEmpty());
    EXPECT_TRUE(_services->CreateInfoDictionary(entries[0]).IsEmpty());
}

// Releasing `framebuffer` a second time and releasing an unknown handle count as two stray
// releases. Releasing 0 is not counted. Only `kept` stays outstanding. The new handle differs from
// the released one, so released handles are not reused.
TEST_F(StoredDisplayServicesTest, ReleasingTwiceOrAnUnknownEntryIsHarmlessButNoticed) {
    ASSERT_TRUE(_services);
    const RegistryEntry framebuffer = _services->DisplayIOServicePort(kCrt);
    const RegistryEntry kept = _services->DisplayIOServicePort(kPanel);
    _services->ObjectRelease(framebuffer);
    _services->ObjectRelease(framebuffer);
    _services->ObjectRelease(framebuffer + 1000);
    // Holding no entry and releasing it is no mistake.
    _services->ObjectRelease(0);
    EXPECT_EQ(_services->StrayReleases(), 2U);
    EXPECT_EQ(_services->OutstandingEntries(), 1U);
    // The other entry still works, and the next one handed out is new.
    EXPECT_FALSE(_services->CreateInfoDictionary(kept).IsEmpty());
    const RegistryEntry next = _services->DisplayIOServicePort(kCrt);
    EXPECT_NE(next, framebuffer);
    _services->ObjectRelease(next);
    _services->ObjectRelease(kept);
    EXPECT_EQ(_services->OutstandingEntries(), 0U);
}

// Capture, cursor and shield only record calls here. Hides and shows are counted separately rather
// than balanced against each other.
TEST_F(StoredDisplayServicesTest, CaptureCursorAndShieldAreRecorded) {
    ASSERT_TRUE(_services);
    EXPECT_FALSE(_services->IsCaptured());
    EXPECT_EQ(_services->CaptureAllDisplays(), 0);
    EXPECT_TRUE(_services->IsCaptured());
    _services->DisplayHideCursor(0);
    _services->DisplayHideCursor(0);
    _services->DisplayShowCursor(0);
    EXPECT_EQ(_services->CursorHides(), 2U);
    EXPECT_EQ(_services->CursorShows(), 1U);
    EXPECT_EQ(_services->ShieldingWindowLevel(), StoredDisplayServices::kShieldingWindowLevel);
    _services->ReleaseAllDisplays();
    EXPECT_FALSE(_services->IsCaptured());
}

// `"<plist>"` is not a complete property list, so `Open` answers null. The error quotes the path
// and says what the root must be.
TEST(StoredDisplayServicesOpenTest, AFileThatIsNoDisplaySetGivesNoServicesAndSaysWhy) {
    ScratchDirectory scratch;
    const std::string path = scratch.Write("broken.plist", "<plist>");
    std::string error;
    EXPECT_EQ(StoredDisplayServices::Open(path, scratch.Path().string(), error), nullptr);
    EXPECT_EQ(error, "\"" + path + "\" is not an XML property list with a dictionary at its root");
}
