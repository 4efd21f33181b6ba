#include "SampleDisplaySet.h"

#include "CardTiming.h"
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFDictionary.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylEdid.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace {

// A display that reports nothing gets this identity from the system: vendor "unkn".
constexpr std::uint32_t kUnknownVendorId = 0x756E6B6E;
constexpr std::uint32_t kUnknownProductId = 0x000B0000;

constexpr std::uint32_t kDepthBits = 32;
constexpr std::uint64_t kMegabyte = std::uint64_t{1024} * 1024;

// A graphics card: its registry path (the sysfs device of its DRM card) and the card's name at
// its end, driver and version as the kernel reports them, and its memory.
struct Card {
    const char* _path;
    const char* _name;
    const char* _driver;
    const char* _version;
    std::uint64_t _memoryBytes;
};

const Card kIntelCard = {"/sys/devices/pci0000:00/0000:00:02.0/drm/card0", "card0", "i915", "1.6.0",
                         256 * kMegabyte};
const Card kRadeonCard = {"/sys/devices/pci0000:00/0000:00:01.0/0000:01:00.0/drm/card1", "card1",
                          "radeon", "2.50.0", 512 * kMegabyte};

// One mode the card can drive: a timing and, for a mode the panel scales, the size shown.
struct Mode {
    ZylEdidDesc _timing;
    std::uint32_t _hScaled = 0;
    std::uint32_t _vScaled = 0;
};

// A timing of the VESA Display Monitor Timing standard: pixel clock in kHz; active, front porch,
// sync and back porch per direction; positive syncs.
Mode Dmt(std::uint32_t pixelClockKHz, const ZylEdidTimingLine& h, const ZylEdidTimingLine& v,
         bool syncsPositive) {
    Mode mode;
    mode._timing._pClock = pixelClockKHz * 1000;
    mode._timing._h = h;
    mode._timing._v = v;
    if (syncsPositive) {
        mode._timing._extra._timingFlags =
            ZylEdidDescExtra::kFlagHSyncPositive | ZylEdidDescExtra::kFlagVSyncPositive;
    }
    mode._timing._valid = true;
    return mode;
}

// DMT 0x04, 0x09, 0x0C, 0x10, 0x12, 0x21, 0x23, 0x24.
const Mode kDmt640x480At60 = Dmt(25175, {640, 16, 96, 48}, {480, 10, 2, 33}, false);
const Mode kDmt800x600At60 = Dmt(40000, {800, 40, 128, 88}, {600, 1, 4, 23}, true);
const Mode kDmt800x600At85 = Dmt(56250, {800, 32, 64, 152}, {600, 1, 3, 27}, true);
const Mode kDmt1024x768At60 = Dmt(65000, {1024, 24, 136, 160}, {768, 3, 6, 29}, false);
const Mode kDmt1024x768At75 = Dmt(78750, {1024, 16, 96, 176}, {768, 1, 3, 28}, true);
const Mode kDmt1280x960At85 = Dmt(148500, {1280, 64, 160, 224}, {960, 1, 3, 47}, true);
const Mode kDmt1280x1024At60 = Dmt(108000, {1280, 48, 112, 248}, {1024, 1, 3, 38}, true);
const Mode kDmt1280x1024At75 = Dmt(135000, {1280, 16, 144, 248}, {1024, 1, 3, 38}, true);

// A mode taken from the display's own EDID: its detailed timing in slot `slot`, shown at the
// scaled size when one is given.
struct EdidMode {
    std::size_t _slot;
    std::uint32_t _hScaled = 0;
    std::uint32_t _vScaled = 0;
};

struct SampleDisplay {
    const char* _edidFile; // in the corpus; null for a display that reports no EDID
    const char* _source;   // where the corpus took the block from
    const char* _name;     // the product name in en_US
    const char* _connector;
    const Card& _card;
    std::vector<Mode> _modes;         // modes of standard timings
    std::vector<EdidMode> _edidModes; // modes from the EDID, after _modes
    std::size_t _current;             // index of the current mode in _modes then _edidModes
    double _nominalRefresh;           // Hz, as the current mode names it
};

std::vector<SampleDisplay> SampleDisplays() {
    return {
        {"sony-cpd-g220-crt.bin",
         "linuxhw/EDID Analog/Sony/SNY0571/CF384E9579A9",
         "CPD-G220",
         "VGA-1",
         kIntelCard,
         {kDmt800x600At85, kDmt1024x768At75, kDmt1280x960At85, kDmt1280x1024At75},
         {{0}},
         4,
         85.0},
        {"auo-b133hab-laptop-1080p.bin",
         "linuxhw/EDID Digital/AU Optronics/AUO102D/0918037108B0",
         "Built-in Display",
         "eDP-1",
         kIntelCard,
         {},
         {{0}, {1}, {0, 1600, 900}, {0, 1280, 720}},
         0,
         60.0},
        {"eizo-s2100-dvi.bin",
         "linuxhw/EDID Digital/Eizo/ENC1803/B06679C13F0B",
         "S2100",
         "DVI-D-1",
         kRadeonCard,
         {kDmt1024x768At60, kDmt1280x1024At60},
         {{0}},
         2,
         60.0},
        {nullptr,
         nullptr,
         "Display",
         "VGA-2",
         kRadeonCard,
         {kDmt640x480At60, kDmt800x600At60, kDmt1024x768At60},
         {},
         2,
         60.0},
    };
}

CardTiming CardTimingOf(const Mode& mode) {
    const ZylEdidDesc& t = mode._timing;
    CardTiming record;
    record._hScaled = mode._hScaled;
    record._vScaled = mode._vScaled;
    record._pixelClock = t._pClock;
    record._hActive = t._h._active;
    record._hBlanking = t._h._fp + t._h._sync + t._h._bp;
    record._hSyncOffset = t._h._fp;
    record._hSyncWidth = t._h._sync;
    record._vActive = t._v._active;
    record._vBlanking = t._v._fp + t._v._sync + t._v._bp;
    record._vSyncOffset = t._v._fp;
    record._vSyncWidth = t._v._sync;
    const std::uint8_t flags = t._extra._timingFlags;
    record._hSyncConfig =
        (flags & ZylEdidDescExtra::kFlagHSyncPositive) != 0 ? CardTiming::kSyncPositive : 0;
    record._vSyncConfig =
        (flags & ZylEdidDescExtra::kFlagVSyncPositive) != 0 ? CardTiming::kSyncPositive : 0;
    return record;
}

ZylCFNumber Integer(std::uint64_t value) {
    return ZylCFNumber(static_cast<std::int64_t>(value));
}

void Put(ZylCFDictionary& dictionary, const char* key, const ZylCFRef& value) {
    dictionary.Set(ZylCFString(key), value);
}

// The display's entry of the set; none, with error set, when its EDID cannot be used.
std::optional<ZylCFDictionary> DisplayEntry(const SampleDisplay& sample,
                                            const std::string& edidDirectory, std::string& error) {
    ZylCFDictionary info = ZylCFDictionary::Create();
    ZylCFDictionary names = ZylCFDictionary::Create();
    Put(names, "en_US", ZylCFString(sample._name));
    Put(info, "DisplayProductName", names);
    std::vector<Mode> modes = sample._modes;
    std::string comment = "No EDID: the identity the system gives a display that reports nothing";
    if (sample._edidFile == nullptr) {
        Put(info, "DisplayVendorID", Integer(kUnknownVendorId));
        Put(info, "DisplayProductID", Integer(kUnknownProductId));
    } else {
        const std::string path = edidDirectory + "/" + sample._edidFile;
        const ZylCFData file = ZylCFData::ReadFile(path);
        ZylEdid edid;
        if (file.Length() != ZylEdid::kBlockSize || !edid.Parse(file.Bytes()) || !edid.IsValid()) {
            error = path + " is no valid 128-byte EDID block";
            return std::nullopt;
        }
        Put(info, "DisplayVendorID", Integer(edid._vendorId));
        Put(info, "DisplayProductID", Integer(edid._modelId));
        if (edid._isDigital) {
            Put(info, "IODisplayIsDigital", ZylCFBoolean::True());
        }
        Put(info, "IODisplayEDID", file);
        // Every block the display gives, as the Linux provider reads them from sysfs.
        Put(info, "VtrEDIDBlocks", file);
        const std::vector<ZylEdidDesc> timings =
            ZylEdid::DetailedTimings(file.Bytes().first<ZylEdid::kBlockSize>());
        for (const EdidMode& edidMode : sample._edidModes) {
            modes.push_back({timings.at(edidMode._slot), edidMode._hScaled, edidMode._vScaled});
        }
        comment = std::string("EDID from ") + sample._source + " (CC-BY-4.0)";
    }
    // Where the kernel lists the connector: card0-VGA-1 below card0.
    Put(info, "IODisplayLocation",
        ZylCFString(std::string(sample._card._path) + "/" + sample._card._name + "-" +
                    sample._connector));

    ZylCFArray records = ZylCFArray::Create();
    for (const Mode& mode : modes) {
        const CardTiming::Record record = CardTimingOf(mode).toBytes();
        records.Append(ZylCFData(record.data(), record.size()));
    }
    ZylCFDictionary framebuffer = ZylCFDictionary::Create();
    Put(framebuffer, "IOFBDetailedTimings", records);
    Put(framebuffer, "IOFBMemorySize", Integer(sample._card._memoryBytes));
    Put(framebuffer, "IOAccelTypes", ZylCFString(sample._card._path));

    const ZylEdidDesc& current = modes.at(sample._current)._timing;
    ZylCFDictionary mode = ZylCFDictionary::Create();
    Put(mode, "RefreshRate", ZylCFNumber(sample._nominalRefresh));
    ZylCFDictionary beam = ZylCFDictionary::Create();
    const std::uint64_t totalLines = current._v.Total();
    Put(beam, "TotalLines", Integer(totalLines));
    Put(beam, "Refresh",
        ZylCFNumber(static_cast<double>(current._pClock) / static_cast<double>(current._h.Total()) /
                    static_cast<double>(totalLines)));

    ZylCFDictionary entry = ZylCFDictionary::Create();
    Put(entry, "Comment", ZylCFString(comment));
    Put(entry, "Info", info);
    Put(entry, "Framebuffer", framebuffer);
    Put(entry, "Mode", mode);
    Put(entry, "Width", Integer(current._h._active));
    Put(entry, "Height", Integer(current._v._active));
    Put(entry, "Depth", Integer(kDepthBits));
    Put(entry, "Beam", beam);
    return entry;
}

ZylCFDictionary RegistryEntryOf(const Card& card) {
    ZylCFDictionary entry = ZylCFDictionary::Create();
    Put(entry, "IOClass", ZylCFString(card._driver));
    Put(entry, "IOSourceVersion", ZylCFString(card._version));
    return entry;
}

} // namespace

ZylCFData SampleDisplaySetXml(const std::string& edidDirectory, std::string& error) {
    ZylCFArray displays = ZylCFArray::Create();
    for (const SampleDisplay& sample : SampleDisplays()) {
        const std::optional<ZylCFDictionary> entry = DisplayEntry(sample, edidDirectory, error);
        if (!entry) {
            return {};
        }
        displays.Append(*entry);
    }
    ZylCFDictionary registry = ZylCFDictionary::Create();
    for (const Card* card : {&kIntelCard, &kRadeonCard}) {
        Put(registry, card->_path, RegistryEntryOf(*card));
    }
    ZylCFDictionary root = ZylCFDictionary::Create();
    Put(root, "Comment",
        ZylCFString(
            "Made by tests/Platform/MakeSampleDisplays; see README.md. EDID blocks from the "
            "linuxhw/EDID collection, CC-BY-4.0."));
    Put(root, "Displays", displays);
    Put(root, "Registry", registry);
    return root.ToXml();
}
