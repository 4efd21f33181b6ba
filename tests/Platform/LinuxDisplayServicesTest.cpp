// The Linux display services on a fake sysfs tree and fake cards: which connectors are listed and
// in which order, each display's identity from its EDID, the card's timings and current mode, the
// accelerator, the installed override, broken EDIDs, missing access to a card, and the kernel's
// vertical blanks.
#include "LinuxDisplayServices.h"
#include "CardTiming.h"
#include "FakeDrmCard.h"
#include "FakeSysfs.h"
#include "ScratchDirectory.h"
#include "StoredDisplayServices.h"
#include "SysfsDrm.h"
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFData.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The string is built from a pointer and a length, so the zero bytes in the binary file are kept.
std::string CorpusFile(const char* name) {
    const ZylCFData data = ZylCFData::ReadFile(std::string(VANTORIX_EDID_CORPUS_DIR) + "/" + name);
    return {reinterpret_cast<const char*>(data.Bytes().data()), data.Length()};
}

// These namespace-scope strings are read once before any test runs; the fixture and the
// broken-EDID cases copy and cut them.
const std::string kAnalogueCrt = CorpusFile("sony-cpd-g220-crt.bin");            // range descriptor
const std::string kLaptopPanel = CorpusFile("auo-b133hab-laptop-1080p.bin");     // no name
const std::string kDigitalMonitor = CorpusFile("boe-18.5-monitor-hdmi-cta.bin"); // two blocks

// Sync polarity flags: both positive, and both negative.
constexpr std::uint32_t kPHV = DrmMode::kFlagPHSync | DrmMode::kFlagPVSync;
constexpr std::uint32_t kNHV = DrmMode::kFlagNHSync | DrmMode::kFlagNVSync;

// CEA-861 and VESA DMT modes as the kernel lists them, and a double-scanned 320 x 200.
const DrmMode kCea1080p60{148500, 1920, 2008, 2052, 2200, 1080, 1084, 1089, 1125, kPHV};
// The fields are the pixel clock in kHz, then horizontal active, sync start, sync end and total,
// then the same four vertically, then flags; 74250 shows up as 74,250,000 Hz in the card timings.
const DrmMode kCea720p60{74250, 1280, 1390, 1430, 1650, 720, 725, 730, 750, kPHV};
const DrmMode kCea1080i60{74250, 1920, 2008, 2052, 2200,
                          1080,  1084, 1094, 1125, kPHV | DrmMode::kFlagInterlace};
const DrmMode kDmt1280x1024At75{135000, 1280, 1296, 1440, 1688, 1024, 1025, 1028, 1066, kPHV};
const DrmMode kDmt1024x768At60{65000, 1024, 1048, 1184, 1344, 768, 771, 777, 806, kNHV};
// Each of the 200 lines is sent twice, and the timing and refresh checks below expect the doubling
// to show.
const DrmMode kDoubleScan320x200{
    12588, 320, 336, 384, 400,
    200,   206, 207, 224, DrmMode::kFlagNHSync | DrmMode::kFlagPVSync | DrmMode::kFlagDoubleScan};

// 8 << 30 = 8,589,934,592 bytes, published as card 1's video memory.
constexpr std::uint64_t kEightGiB = std::uint64_t{8} << 30U;

// The displays in the order they are listed.
constexpr DisplayId kPanel = 1;   // card0-eDP-1, connector 40
constexpr DisplayId kCrt = 2;     // card0-VGA-1, connector 95
constexpr DisplayId kNoEdid = 3;  // card1-HDMI-A-1, connector 70
constexpr DisplayId kMonitor = 4; // card1-DP-2, connector 75 known to the card only

// Only the fake cards know these CRTCs; no CRTC drives the monitor on DP-2, so it has no current
// mode.
constexpr std::uint32_t kPanelCrtc = 31;
constexpr std::uint32_t kCrtCrtc = 32;
constexpr std::uint32_t kNoEdidCrtc = 51;

// Looks up a key by its text and nests for inner dictionaries, as in At(At(info, ...), ...).
ZylCFRef At(const ZylCFDictionary& dictionary, const char* key) {
    return dictionary.Get(ZylCFString(key));
}

// Two cards: an Intel one with the laptop panel, the CRT and a disconnected monitor, and an AMD
// one with a display that gave no EDID and a monitor that is switched off.
class LinuxDisplayServicesTest : public testing::Test {
protected:
    // The displays are listed from the sysfs tree, and the fake cards add connector ids, modes,
    // CRTCs and versions. DP-2 has no connector_id file, so only card 1 knows its id 75. DP-1 is
    // disconnected, so it is never listed.
    void SetUp() override {
        _sysfs.AddCard(0, "i915", std::nullopt);
        _sysfs.AddConnector(0, "eDP-1", "connected", kLaptopPanel, 40);
        _sysfs.AddConnector(0, "VGA-1", "connected", kAnalogueCrt, 95);
        _sysfs.AddConnector(0, "DP-1", "disconnected", kDigitalMonitor, 41);
        _sysfs.AddCard(1, "amdgpu", kEightGiB);
        _sysfs.AddConnector(1, "HDMI-A-1", "connected", "", 70);
        _sysfs.AddConnector(1, "DP-2", "connected", kDigitalMonitor, std::nullopt);

        _card0->SetVersion({"i915", 1, 6, 0});
        _card0->AddConnector({40, "eDP-1", {kCea1080p60, kCea720p60}, kPanelCrtc});
        _card0->AddConnector(
            {95, "VGA-1", {kDmt1280x1024At75, kDmt1024x768At60, kCea1080i60}, kCrtCrtc});
        _card0->AddConnector({41, "DP-1", {}, 0});
        // The CRT's CRTC scans out the interlaced mode, so the current-mode test sees its field
        // rate and the interlace key.
        _card0->SetCrtc(kPanelCrtc, kCea1080p60);
        _card0->SetCrtc(kCrtCrtc, kCea1080i60);
        _card1->SetVersion({"amdgpu", 3, 54, 0});
        _card1->AddConnector({70, "HDMI-A-1", {kDmt1024x768At60, kDoubleScan320x200}, kNoEdidCrtc});
        _card1->AddConnector({75, "DP-2", {kCea1080p60}, 0});
        _card1->SetCrtc(kNoEdidCrtc, kDoubleScan320x200);
    }

    // Each call builds fresh services over the same tree and overrides folder; tests pick the
    // opener to leave a card out.
    [[nodiscard]] std::unique_ptr<LinuxDisplayServices>
    Services(const DrmDeviceOpener& opener) const {
        return std::make_unique<LinuxDisplayServices>(_sysfs.Root(), _overrides.Path().string(),
                                                      opener);
    }
    [[nodiscard]] std::unique_ptr<LinuxDisplayServices> Services() const {
        // The map's keys match card0 and card1 in the tree.
        return Services(FakeDrmOpener({{0, _card0}, {1, _card1}}));
    }

    // The info dictionary or the framebuffer's properties of display, through its framebuffer
    // entry, which is released again.
    static ZylCFDictionary Info(DisplayServices& services, DisplayId display) {
        // Releasing here is what lets tests end by checking that no entry is outstanding.
        const RegistryEntry framebuffer = services.DisplayIOServicePort(display);
        ZylCFDictionary info = services.CreateInfoDictionary(framebuffer);
        services.ObjectRelease(framebuffer);
        return info;
    }
    static ZylCFDictionary Framebuffer(DisplayServices& services, DisplayId display) {
        const RegistryEntry framebuffer = services.DisplayIOServicePort(display);
        ZylCFDictionary properties = services.RegistryEntryCreateProperties(framebuffer);
        services.ObjectRelease(framebuffer);
        return properties;
    }
    static std::vector<CardTiming> CardTimings(DisplayServices& services, DisplayId display) {
        // Each element must be one record of exactly kRecordSize bytes; any other size fails the
        // check.
        const ZylCFArray records = At(Framebuffer(services, display), "IOFBDetailedTimings");
        std::vector<CardTiming> timings;
        for (std::size_t i = 0; i < records.Count(); ++i) {
            const ZylCFData record = records.ValueAt(i);
            EXPECT_EQ(record.Length(), CardTiming::kRecordSize);
            timings.push_back(CardTiming::fromBytes(record.Bytes()));
        }
        return timings;
    }

    // Members initialise in declaration order, so _scratch must stay above _sysfs, which takes its
    // path.
    ScratchDirectory _scratch;
    ScratchDirectory _overrides;
    FakeSysfs _sysfs{_scratch.Path()};
    std::shared_ptr<FakeDrmCard> _card0 = std::make_shared<FakeDrmCard>();
    std::shared_ptr<FakeDrmCard> _card1 = std::make_shared<FakeDrmCard>();
};

// Expected order is card 0's eDP-1 (40) and VGA-1 (95), then card 1's HDMI-A-1 (70) and DP-2,
// whose id 75 comes from the card; asking for 2 cuts the list after the first two.
TEST_F(LinuxDisplayServicesTest, ListsConnectedDisplaysByCardThenConnectorId) {
    const auto services = Services();
    ASSERT_EQ(services->OnlineDisplayList(DisplayServices::kMaxDisplays),
              (std::vector<DisplayId>{kPanel, kCrt, kNoEdid, kMonitor}));
    EXPECT_EQ(services->OnlineDisplayList(2), (std::vector<DisplayId>{kPanel, kCrt}));
    // Where each one sits tells the connector; the disconnected DP-1 is not among them.
    const std::vector<std::filesystem::path> expected = {
        _sysfs.ConnectorPath(0, "eDP-1"), _sysfs.ConnectorPath(0, "VGA-1"),
        _sysfs.ConnectorPath(1, "HDMI-A-1"), _sysfs.ConnectorPath(1, "DP-2")};
    for (DisplayId display = kPanel; display <= kMonitor; ++display) {
        SCOPED_TRACE(display);
        // canonical resolves the class/drm links, so the location compares against the connector's
        // folder in the device tree.
        const std::filesystem::path location =
            ZylCFString(At(Info(*services, display), "IODisplayLocation")).Text();
        EXPECT_EQ(std::filesystem::canonical(location), expected[display - 1]);
    }
    // A full run leaves no access problem, no entry held and no stray release.
    EXPECT_TRUE(services->DeviceAccessProblem().empty());
    EXPECT_EQ(services->OutstandingEntries(), 0U);
    EXPECT_EQ(services->StrayReleases(), 0U);
}

TEST_F(LinuxDisplayServicesTest, IdentifiesEachDisplayByItsEdid) {
    const auto services = Services();
    struct Expected {
        DisplayId display;
        std::uint32_t vendor, product;
        const char* name;
        std::optional<bool> digital; // none: the key is missing
        const std::string* edid;     // null: no EDID keys
    };
    // The panel's EDID has no name, so the connector's name is used. The display without an EDID
    // gets fallback vendor and product numbers, its connector name and no IODisplayIsDigital key.
    const std::vector<Expected> table = {
        {kPanel, 0x06AF, 0x102D, "eDP-1", true, &kLaptopPanel},   // AUO, no name descriptor
        {kCrt, 0x4DD9, 0x0571, "CPD-G220", false, &kAnalogueCrt}, // SNY
        {kNoEdid, 0x756E6B6E, 0x000B0000, "HDMI-A-1", std::nullopt, nullptr},
        {kMonitor, 0x09E5, 0x0000, "18.5JL3", true, &kDigitalMonitor}, // BOE
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.display);
        const ZylCFDictionary info = Info(*services, e.display);
        EXPECT_EQ(ZylCFNumber::GetUInt(At(info, "DisplayVendorID")), e.vendor);
        EXPECT_EQ(ZylCFNumber::GetUInt(At(info, "DisplayProductID")), e.product);
        const ZylCFDictionary names = At(info, "DisplayProductName");
        EXPECT_EQ(names.Count(), 1U);
        EXPECT_EQ(ZylCFString(At(names, "en_US")).Text(), e.name);
        EXPECT_EQ(info.Contains(ZylCFString("IODisplayIsDigital")), e.digital.has_value());
        if (e.digital) {
            EXPECT_EQ(ZylCFBoolean::GetBool(At(info, "IODisplayIsDigital")), *e.digital);
        }
        if (e.edid == nullptr) {
            EXPECT_FALSE(info.Contains(ZylCFString("IODisplayEDID")));
            EXPECT_FALSE(info.Contains(ZylCFString("VtrEDIDBlocks")));
            continue;
        }
        // IODisplayEDID carries only the first 128-byte block, while VtrEDIDBlocks carries the
        // whole file, both blocks for the monitor.
        EXPECT_TRUE(ZylCFData(At(info, "IODisplayEDID")).Equals(ZylCFData(e.edid->data(), 128)));
        EXPECT_TRUE(
            ZylCFData(At(info, "VtrEDIDBlocks")).Equals(ZylCFData(e.edid->data(), e.edid->size())));
    }
}

TEST_F(LinuxDisplayServicesTest, PublishesTheConnectorsModesAsCardTimings) {
    const auto services = Services();
    // Clock (Hz); active, blanking, sync offset and width per direction; signal and sync bits.
    const auto record = [](std::uint32_t signal, std::uint64_t clock, std::uint32_t hActive,
                           std::uint32_t hBlanking, std::uint32_t hOffset, std::uint32_t hWidth,
                           std::uint32_t vActive, std::uint32_t vBlanking, std::uint32_t vOffset,
                           std::uint32_t vWidth, std::uint32_t hSync, std::uint32_t vSync) {
        CardTiming t;
        t._signalConfig = signal;
        t._pixelClock = clock;
        t._hActive = hActive;
        t._hBlanking = hBlanking;
        t._hSyncOffset = hOffset;
        t._hSyncWidth = hWidth;
        t._vActive = vActive;
        t._vBlanking = vBlanking;
        t._vSyncOffset = vOffset;
        t._vSyncWidth = vWidth;
        t._hSyncConfig = hSync;
        t._vSyncConfig = vSync;
        return t;
    };
    // First record worked through: 1280 active with sync from 1296 to 1440 and a total of 1688
    // gives blanking 408, offset 16 and width 144. Vertically, 1024, 1025, 1028 and 1066 give 42,
    // 1 and 3, and positive sync gives bits 1 and 1.
    const std::vector<CardTiming> crt = {
        record(0, 135'000'000, 1280, 408, 16, 144, 1024, 42, 1, 3, 1, 1),
        record(0, 65'000'000, 1024, 320, 24, 136, 768, 38, 3, 6, 0, 0),
        record(CardTiming::kSignalInterlaced, 74'250'000, 1920, 280, 88, 44, 1080, 45, 4, 10, 1, 1),
    };
    // The interlaced record keeps whole-frame vertical numbers: 1125 - 1080 = 45, then 4 and 10.
    // Records follow the connector's mode order.
    EXPECT_EQ(CardTimings(*services, kCrt), crt);
    // A double-scanned mode's record counts the lines the display receives.
    const std::vector<CardTiming> noEdid = {
        record(0, 65'000'000, 1024, 320, 24, 136, 768, 38, 3, 6, 0, 0),
        record(0, 12'588'000, 320, 80, 16, 48, 400, 48, 12, 2, 0, 1),
    };
    // For 320 x 200 the vertical numbers double: 200, 206, 207 and 224 become 400 active, blanking
    // 48, offset 12 and width 2. Negative horizontal and positive vertical sync give 0 and 1.
    EXPECT_EQ(CardTimings(*services, kNoEdid), noEdid);
    // Only the count of the panel's two modes is checked.
    EXPECT_EQ(CardTimings(*services, kPanel).size(), 2U);
}

TEST_F(LinuxDisplayServicesTest, CurrentModeComesFromTheConnectorsCrtc) {
    const auto services = Services();
    struct Expected {
        DisplayId display;
        std::size_t width, height;
        std::optional<double> refresh; // none: the mode dictionary is empty
        bool interlaced;
    };
    // Refresh is the clock over the pixels per frame: 148,500,000 / (2200 x 1125) = 60. The
    // interlaced 74,250,000 / (2200 x 1125) = 30 frames, given as 60 fields. Double scan halves
    // 12,588,000 / (400 x 224) = 140.49 to 70.245536.
    const std::vector<Expected> table = {
        {kPanel, 1920, 1080, 60.0, false},
        {kCrt, 1920, 1080, 60.0, true}, // the field rate
        {kNoEdid, 320, 200, 70.245536, false},
        {kMonitor, 0, 0, std::nullopt, false}, // no CRTC drives it
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.display);
        EXPECT_EQ(services->DisplayPixelsWide(e.display), e.width);
        EXPECT_EQ(services->DisplayPixelsHigh(e.display), e.height);
        EXPECT_EQ(services->DisplayBitsPerPixel(e.display), 32U);
        // Bits per pixel and beam position are the same fixed values for all four displays.
        EXPECT_EQ(services->DisplayBeamPosition(e.display), 0U);
        const ZylCFDictionary mode = services->DisplayCurrentMode(e.display);
        EXPECT_EQ(mode.Contains(ZylCFString("kCGDisplayModeIsInterlaced")), e.interlaced);
        EXPECT_FALSE(mode.Contains(ZylCFString("kCGDisplayModeIsStretched")));
        if (e.refresh) {
            EXPECT_NEAR(ZylCFNumber::GetDouble(At(mode, "RefreshRate")), *e.refresh, 1e-6);
        } else {
            EXPECT_EQ(mode.Count(), 0U);
        }
    }
    // A mode change shows at once.
    _card0->SetCrtc(kPanelCrtc, kCea720p60);
    EXPECT_EQ(services->DisplayPixelsWide(kPanel), 1280U);
    EXPECT_EQ(services->DisplayPixelsHigh(kPanel), 720U);
}

TEST_F(LinuxDisplayServicesTest, UnknownDisplaysHaveNothing) {
    const auto services = Services();
    // 0, one past the four displays, and the largest id all count as unknown.
    for (const DisplayId unknown : {DisplayId{0}, DisplayId{5}, DisplayId{0xFFFFFFFF}}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(services->DisplayIOServicePort(unknown), 0U);
        EXPECT_TRUE(services->DisplayCurrentMode(unknown).IsEmpty());
        EXPECT_EQ(services->DisplayPixelsWide(unknown), 0U);
        EXPECT_EQ(services->DisplayBitsPerPixel(unknown), 0U);
        EXPECT_FALSE(services->LatestVerticalBlank(unknown));
    }
    // 12345 was never handed out as an entry, so it has no info.
    EXPECT_TRUE(services->CreateInfoDictionary(12345).IsEmpty());
    EXPECT_EQ(services->RegistryEntryFromPath("/sys/devices/nothing"), 0U);
}

TEST_F(LinuxDisplayServicesTest, NamesEachCardsDriverVersionAndMemory) {
    const auto services = Services();
    struct Expected {
        DisplayId display;
        unsigned card;
        const char* driver;
        const char* version;
        std::uint64_t memory;
    };
    // Card 0 has no mem_info_vram_total file, so its memory reads 0, while card 1 publishes 8 GiB.
    // The version text joins the card's three numbers with dots.
    for (const Expected& e : {Expected{kPanel, 0, "i915", "1.6.0", 0},
                              Expected{kMonitor, 1, "amdgpu", "3.54.0", kEightGiB}}) {
        SCOPED_TRACE(e.display);
        const ZylCFDictionary framebuffer = Framebuffer(*services, e.display);
        EXPECT_EQ(ZylCFNumber::GetUInt64(At(framebuffer, "IOFBMemorySize")), e.memory);
        // IOAccelTypes holds the card's device-tree path, which RegistryEntryFromPath turns back
        // into an entry that must be released.
        const std::string path = ZylCFString(At(framebuffer, "IOAccelTypes")).Text();
        EXPECT_EQ(path, _sysfs.CardDevicePath(e.card).string());
        const RegistryEntry card = services->RegistryEntryFromPath(path);
        ASSERT_NE(card, 0U);
        const ZylCFDictionary accelerator = services->RegistryEntryCreateProperties(card);
        EXPECT_EQ(ZylCFString(At(accelerator, "IOClass")).Text(), e.driver);
        EXPECT_EQ(ZylCFString(At(accelerator, "IOSourceVersion")).Text(), e.version);
        // A card is no framebuffer: it has no display.
        EXPECT_TRUE(services->CreateInfoDictionary(card).IsEmpty());
        services->ObjectRelease(card);
    }
    // Each card entry was released inside the loop.
    EXPECT_EQ(services->OutstandingEntries(), 0U);
}

TEST_F(LinuxDisplayServicesTest, MergesTheInstalledOverride) {
    // The CRT is vendor 0x4dd9, product 0x571.
    _overrides.Write("DisplayVendorID-4dd9/DisplayProductID-571",
                     R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                     R"(<key>DisplayProductName</key><string>Vantorix  -  CPD-G220</string>)"
                     R"(<key>UiAppData</key><dict><key>UiFileVers</key><integer>20</integer>)"
                     R"(</dict></dict></plist>)");
    // The override is written before the services are built. It is found under the vendor and
    // product in lower-case hex without leading zeros.
    const auto services = Services();

    const ZylCFDictionary crt = Info(*services, kCrt);
    // The override's name, a plain string, replaces the per-language dictionary and its extra keys
    // are added, while the EDID-derived keys stay.
    EXPECT_EQ(ZylCFString(At(crt, "DisplayProductName")).Text(), "Vantorix  -  CPD-G220");
    EXPECT_EQ(ZylCFNumber::GetInt(At(At(crt, "UiAppData"), "UiFileVers")), 20);
    EXPECT_EQ(ZylCFNumber::GetUInt(At(crt, "DisplayVendorID")), 0x4DD9U);
    EXPECT_TRUE(At(crt, "IODisplayEDID").Kind() == ZylCFKind::Data);
    // Only the matching display gets the override.
    EXPECT_FALSE(Info(*services, kPanel).Contains(ZylCFString("UiAppData")));
}

TEST_F(LinuxDisplayServicesTest, ABrokenEdidGivesTheUnknownDisplay) {
    std::string badChecksum = kAnalogueCrt;
    // Byte 127 is the first block's checksum, so adding one to it breaks the sum.
    badChecksum[127] = static_cast<char>(badChecksum[127] + 1);
    std::string oversized;
    // Whole copies are appended until the length passes kMaxEdidBytes, so the data is whole blocks
    // yet too long.
    while (oversized.size() <= kMaxEdidBytes) {
        oversized += kDigitalMonitor;
    }
    struct Case {
        const char* name;
        std::string edid;
    };
    // 100 bytes is less than one block, 200 is not a multiple of 128, and 128 zero bytes has no
    // valid header.
    const std::vector<Case> cases = {
        {"truncated", kAnalogueCrt.substr(0, 100)},
        {"not whole blocks", kDigitalMonitor.substr(0, 200)},
        {"oversized", oversized},
        {"bad checksum", badChecksum},
        {"no header", std::string(128, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDirectory scratch;
        FakeSysfs sysfs(scratch.Path());
        sysfs.AddCard(0, "i915", std::nullopt);
        sysfs.AddConnector(0, "DVI-I-1", "connected", c.edid, 7);
        // Each case gets its own tree; with a default-constructed opener and a missing overrides
        // folder, only sysfs is left to identify the display.
        LinuxDisplayServices services(sysfs.Root(), "/nonexistent", DrmDeviceOpener());
        ASSERT_EQ(services.OnlineDisplayList(DisplayServices::kMaxDisplays).size(), 1U);
        const ZylCFDictionary info = Info(services, 1);
        // All five cases fall back to the same identity as a display without an EDID, named after
        // its connector.
        EXPECT_EQ(ZylCFNumber::GetUInt(At(info, "DisplayVendorID")), 0x756E6B6EU);
        EXPECT_EQ(ZylCFNumber::GetUInt(At(info, "DisplayProductID")), 0x000B0000U);
        EXPECT_EQ(ZylCFString(At(At(info, "DisplayProductName"), "en_US")).Text(), "DVI-I-1");
        EXPECT_FALSE(info.Contains(ZylCFString("IODisplayEDID")));
    }
}

TEST_F(LinuxDisplayServicesTest, ListsAtMostThirtyTwoDisplays) {
    const ScratchDirectory scratch;
    FakeSysfs sysfs(scratch.Path());
    sysfs.AddCard(0, "i915", std::nullopt);
    constexpr std::uint32_t kConnectors = 40;
    // Connectors are created from id 40 down to 1, so id order differs from creation order.
    for (std::uint32_t id = kConnectors; id > 0; --id) {
        sysfs.AddConnector(0, "DP-" + std::to_string(id), "connected", "", id);
    }
    const auto services = LinuxDisplayServices::ForThisSystem(sysfs.Root().c_str(), "/nonexistent");
    // Asking for 40 still gives at most kMaxDisplays, which is 32.
    const std::vector<DisplayId> displays = services->OnlineDisplayList(kConnectors);
    ASSERT_EQ(displays.size(), DisplayServices::kMaxDisplays);
    // The lowest connector ids, in order.
    EXPECT_EQ(ZylCFString(At(At(Info(*services, 1), "DisplayProductName"), "en_US")).Text(),
              "DP-1");
    EXPECT_EQ(ZylCFString(At(At(Info(*services, 32), "DisplayProductName"), "en_US")).Text(),
              "DP-32");
}

TEST_F(LinuxDisplayServicesTest, FromSysfsAloneServesEverythingButTheCardsAnswers) {
    // As the application runs with the sysfs tree given: no card is opened, none is missed.
    const auto services =
        LinuxDisplayServices::ForThisSystem(_sysfs.Root().c_str(), _overrides.Path().string());
    // An empty problem shows that no card was reported as unopened.
    EXPECT_TRUE(services->DeviceAccessProblem().empty());
    // Without the card's connector ids, DP-2 has none and comes first on its card.
    ASSERT_EQ(services->OnlineDisplayList(DisplayServices::kMaxDisplays).size(), 4U);
    // Display 3 is therefore DP-2, named from its EDID, rather than HDMI-A-1.
    EXPECT_EQ(ZylCFString(At(At(Info(*services, 3), "DisplayProductName"), "en_US")).Text(),
              "18.5JL3");
    EXPECT_EQ(ZylCFNumber::GetUInt(At(Info(*services, kCrt), "DisplayVendorID")), 0x4DD9U);
    // Timings need the card, but the memory, the driver name from the driver link and the card
    // path come from sysfs alone; the version needs the card.
    const ZylCFDictionary framebuffer = Framebuffer(*services, 3);
    EXPECT_FALSE(framebuffer.Contains(ZylCFString("IOFBDetailedTimings")));
    EXPECT_EQ(ZylCFNumber::GetUInt64(At(framebuffer, "IOFBMemorySize")), kEightGiB);
    const RegistryEntry card =
        services->RegistryEntryFromPath(ZylCFString(At(framebuffer, "IOAccelTypes")).Text());
    const ZylCFDictionary accelerator = services->RegistryEntryCreateProperties(card);
    services->ObjectRelease(card);
    EXPECT_EQ(ZylCFString(At(accelerator, "IOClass")).Text(), "amdgpu");
    EXPECT_FALSE(accelerator.Contains(ZylCFString("IOSourceVersion")));
    // Without a card there is no CRTC, so the mode is empty, the width is 0 and there is no blank.
    EXPECT_EQ(services->DisplayCurrentMode(kCrt).Count(), 0U);
    EXPECT_EQ(services->DisplayPixelsWide(kCrt), 0U);
    EXPECT_FALSE(services->LatestVerticalBlank(kCrt));
}

TEST_F(LinuxDisplayServicesTest, ACardWithoutAccessIsNamedOnceWithTheUsualFix) {
    // Card 1 is left out of the opener, so opening it fails.
    const auto services = Services(FakeDrmOpener({{0, _card0}}));
    const std::string& problem = services->DeviceAccessProblem();
    // The problem names card1 with the opener's text and advice that mentions the video group, but
    // never card0.
    EXPECT_NE(problem.find("/dev/dri/card1: Permission denied"), std::string::npos) << problem;
    EXPECT_NE(problem.find("video group"), std::string::npos) << problem;
    EXPECT_EQ(problem.find("card0"), std::string::npos) << problem;
    // The other card's displays still have everything; this card's what sysfs tells.
    ASSERT_EQ(services->OnlineDisplayList(DisplayServices::kMaxDisplays).size(), 4U);
    EXPECT_EQ(services->DisplayPixelsWide(kPanel), 1920U);
    // HDMI-A-1 is on card 1, so its current mode is unknown and its width is 0.
    EXPECT_EQ(services->DisplayPixelsWide(kNoEdid), 0U);
    // Without the card's connector ids, DP-2 has none and comes first on its card.
    EXPECT_EQ(ZylCFString(At(At(Info(*services, 3), "DisplayProductName"), "en_US")).Text(),
              "18.5JL3");
}

TEST_F(LinuxDisplayServicesTest, TellsTheLatestVerticalBlankOfTheCrtc) {
    // This must follow the fixture's SetCrtc, which would reset the rate to the mode's 60 Hz; only
    // card 0's time moves, since card 1's CRTC has no blanks.
    constexpr double kTrueRate = 59.94;
    _card0->SetTrueRate(kPanelCrtc, kTrueRate);
    _card1->SetNoVerticalBlanks(kNoEdidCrtc);
    const auto services = Services();
    // Expected blanks: 0 s gives 0, 1 s gives floor(59.94) = 59, 10 s gives floor(599.4) = 599,
    // and 10.01 s gives floor(599.9994) = 599 again, the same blank 10 ms later.
    for (const double seconds : {0.0, 1.0, 10.0, 10.01}) {
        SCOPED_TRACE(seconds);
        _card0->SetTime(static_cast<std::uint64_t>(seconds * 1e9));
        const std::optional<VerticalBlank> blank = services->LatestVerticalBlank(kPanel);
        ASSERT_TRUE(blank);
        const auto sequence = static_cast<std::uint64_t>(std::floor(seconds * kTrueRate));
        EXPECT_EQ(blank->_sequence, sequence);
        const double trueTimeNs = static_cast<double>(sequence) / kTrueRate * 1e9;
        // One nanosecond beyond the jitter allows for the rounding of the stamp.
        EXPECT_LE(std::abs(static_cast<double>(blank->_timestampNs) - trueTimeNs),
                  static_cast<double>(FakeDrmCard::kTimestampJitterNs) + 1.0);
        // Asked again, the same blank has the same stamp.
        EXPECT_EQ(services->LatestVerticalBlank(kPanel), blank);
    }
    EXPECT_FALSE(services->LatestVerticalBlank(kNoEdid));  // no vertical-blank interrupts
    EXPECT_FALSE(services->LatestVerticalBlank(kMonitor)); // no CRTC
}

TEST_F(LinuxDisplayServicesTest, MeasurementThreadsMayAskWhileTheModeChanges) {
    const auto services = Services();
    std::atomic<bool> stop{false};
    std::vector<std::thread> measurers;
    for (const DisplayId display : {kPanel, kCrt}) {
        // The threads hold services by reference, and they are joined before the services go out
        // of scope.
        measurers.emplace_back([&services, &stop, display] {
            std::uint64_t lastSequence = 0;
            while (!stop) {
                if (const std::optional<VerticalBlank> blank =
                        services->LatestVerticalBlank(display)) {
                    // Virtual time only moves on, and so do the frame counters.
                    EXPECT_GE(blank->_sequence, lastSequence);
                    lastSequence = blank->_sequence;
                }
                EXPECT_NE(services->DisplayPixelsHigh(display), 0U);
            }
        });
    }
    // Each step moves virtual time on by 1 ms, to 2 s in all, and flips the panel between two
    // modes. Both modes are 60 Hz (74,250,000 / (1650 x 750) = 60), so resetting the rate keeps
    // the blank count rising.
    for (std::uint64_t step = 1; step <= 2000; ++step) {
        _card0->SetTime(step * 1'000'000);
        _card0->SetCrtc(kPanelCrtc, step % 2 == 0 ? kCea1080p60 : kCea720p60);
        // The main thread reads info while the measurers ask, so the services are shared across
        // threads.
        EXPECT_FALSE(Info(*services, kCrt).IsEmpty());
    }
    stop = true;
    for (std::thread& measurer : measurers) {
        measurer.join();
    }
    // No entry is left held once the threads have ended.
    EXPECT_EQ(services->OutstandingEntries(), 0U);
}

TEST(DisplayServicesVerticalBlank, IsNotOfferedByTheStoredDisplays) {
    std::string error;
    const auto services = StoredDisplayServices::Open(
        PLATFORM_TEST_FIXTURES "/crtAndPanelSharingACard.plist", "/nonexistent", error);
    ASSERT_TRUE(services) << error;
    for (const DisplayId display : services->OnlineDisplayList(DisplayServices::kMaxDisplays)) {
        EXPECT_FALSE(services->LatestVerticalBlank(display));
    }
}

} // namespace
