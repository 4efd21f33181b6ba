/*
 * Serves the display services on Linux from a list of displays built once. The constructor reads
 * the connected connectors from sysfs, opens each of their cards through the given opener, and
 * learns each connector's DRM id by name. It then orders and caps the list and builds each
 * display's info from its EDID. Display ids are 1-based positions in that list. Modes, CRTCs and
 * vertical blanks are asked of the card's DrmDevice on every query. Registry handles from _entries
 * map to a display index (its framebuffer) or to a card's registry path (its accelerator).
 */
#include "LinuxDisplayServices.h"

#include "DisplaySet.h"
#include "DrmModeProperties.h"
#include "EdidDisplayInfo.h"
#include "InstalledOverride.h"
#include "LibDrmDevice.h"
#include "StandInCards.h"
#include "ZylCFArray.h"
#include "ZylCFData.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <algorithm>
#include <utility>

namespace {

// Every mode the kernel scans out is stored as 32-bit pixels.
constexpr std::size_t kDepthBits = 32;

void Put(ZylCFDictionary& dictionary, const char* key, const ZylCFRef& value) {
    dictionary.Set(ZylCFString(key), value);
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    // The separator goes only between parts, so {"a", "b"} with "; " gives "a; b".
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

} // namespace

std::unique_ptr<LinuxDisplayServices>
LinuxDisplayServices::ForThisSystem(const char* sysfsOverride, std::string overridesDirectory) {
    // An empty value is no folder; it is taken as not given, as for the other variables.
    if (sysfsOverride != nullptr && *sysfsOverride != '\0') {
        // A given folder replaces /sys as the root, and the cards are opened with the opener
        // StandInCardOpener makes for that folder instead of through libdrm.
        return std::make_unique<LinuxDisplayServices>(sysfsOverride, std::move(overridesDirectory),
                                                      StandInCardOpener(sysfsOverride));
    }
    return std::make_unique<LinuxDisplayServices>("/sys", std::move(overridesDirectory),
                                                  LibDrmDeviceOpener());
}

LinuxDisplayServices::LinuxDisplayServices(const std::filesystem::path& sysfsRoot,
                                           std::string overridesDirectory,
                                           const DrmDeviceOpener& openCard)
    : _overridesDirectory(std::move(overridesDirectory)) {
    std::vector<SysfsConnector> connectors = ConnectedConnectors(sysfsRoot);
    std::vector<std::string> problems;
    for (const SysfsConnector& connector : connectors) {
        // CardIndex gives _cards.size() for a card not yet opened. So each card is opened once, at
        // its first connector, and cards keep the order in which the connectors name them.
        if (CardIndex(connector._card) == _cards.size()) {
            OpenCard(connector._card, sysfsRoot, openCard, problems);
        }
    }
    // Ids are asked only after every card is open. The order is settled before the cap, so it
    // decides which displays beyond kMaxDisplays are dropped.
    AskConnectorIds(connectors);
    OrderConnectors(connectors);
    connectors.resize(std::min(connectors.size(), kMaxDisplays));

    for (SysfsConnector& connector : connectors) {
        const std::size_t card = CardIndex(connector._card);
        // An EDID that cannot be read is no better than none: the display is the unknown one.
        ZylCFDictionary info =
            EdidDisplayInfo(ConnectorEdid(connector).value_or(std::string()), connector._name);
        Put(info, "IODisplayLocation", ZylCFString(connector._directory.string()));
        // A display's position here is its id minus one; handles name the display by this index.
        _displays.push_back({std::move(connector), card, info});
    }

    // Only failed openers add problems. A card without a device still joins _cards, so its
    // displays are listed without modes.
    if (!problems.empty()) {
        _deviceAccessProblem =
            "cannot open " + Joined(problems, "; ") +
            ", so the modes and refresh rates of the displays attached there are unknown. "
            "Access to the graphics cards usually comes with membership of the video group or "
            "an active local session.";
    }
}

void LinuxDisplayServices::OpenCard(unsigned number, const std::filesystem::path& sysfsRoot,
                                    const DrmDeviceOpener& openCard,
                                    std::vector<std::string>& problems) {
    const std::filesystem::path directory = CardDirectory(sysfsRoot, number);
    Card card;
    card._number = number;
    // The sysfs facts are read for every card, whether or not its device opens; unknown memory
    // counts as 0.
    card._registryPath = CardDevicePath(directory);
    card._driver = CardDriver(directory);
    card._memoryBytes = CardMemoryBytes(directory).value_or(0);
    if (openCard) {
        std::string problem;
        card._device = openCard(number, problem);
        if (!card._device) {
            problems.push_back(problem);
        }
    }
    if (card._device) {
        // The version reads as major.minor.patch, such as 3.54.0. The sysfs driver name takes
        // precedence, and the DRM name is used only when sysfs gave none.
        if (const std::optional<DrmVersion> version = card._device->Version()) {
            card._version = std::to_string(version->_major) + "." +
                            std::to_string(version->_minor) + "." +
                            std::to_string(version->_patchLevel);
            if (card._driver.empty()) {
                card._driver = version->_driver;
            }
        }
    }
    _cards.push_back(std::move(card));
}

void LinuxDisplayServices::AskConnectorIds(std::vector<SysfsConnector>& connectors) const {
    for (const Card& card : _cards) {
        // A card is not asked at all when it has no device or when all of its connectors already
        // have ids.
        if (!card._device ||
            std::none_of(connectors.begin(), connectors.end(), [&](const SysfsConnector& c) {
                return c._card == card._number && c._id == 0;
            })) {
            continue;
        }
        for (const DrmConnector& known : card._device->Connectors()) {
            for (SysfsConnector& connector : connectors) {
                // Only ids still 0 are filled, matched by the kernel's connector name such as
                // eDP-1. A connector with no match keeps 0, which CrtcOf takes to mean no CRTC.
                if (connector._card == card._number && connector._id == 0 &&
                    connector._name == known._name) {
                    connector._id = known._id;
                }
            }
        }
    }
}

std::size_t LinuxDisplayServices::CardIndex(unsigned number) const {
    const auto found = std::find_if(_cards.begin(), _cards.end(),
                                    [number](const Card& card) { return card._number == number; });
    return static_cast<std::size_t>(found - _cards.begin());
}

std::vector<DisplayId> LinuxDisplayServices::OnlineDisplayList(std::size_t capacity) {
    std::vector<DisplayId> ids;
    // Ids run from 1 to n, cut at capacity: three displays with capacity 2 give {1, 2}, and
    // capacity 0 gives none.
    for (std::size_t i = 0; i < std::min(capacity, _displays.size()); ++i) {
        ids.push_back(static_cast<DisplayId>(i + 1));
    }
    return ids;
}

RegistryEntry LinuxDisplayServices::DisplayIOServicePort(DisplayId display) {
    // The handle maps to the display's index, display - 1, which CreateInfoDictionary and
    // RegistryEntryCreateProperties map back; an unknown display gets 0.
    return Find(display) != nullptr ? _entries.HandOut(std::size_t{display - 1}) : 0;
}

ZylCFDictionary LinuxDisplayServices::CreateInfoDictionary(RegistryEntry framebuffer) {
    const std::optional<RegistryEntryTable::Target> target = _entries.TargetOf(framebuffer);
    // Only framebuffer handles carry an index; a card-path handle or an unknown handle gives the
    // default dictionary.
    const auto* index = target ? std::get_if<std::size_t>(&*target) : nullptr;
    if (index == nullptr) {
        return {};
    }
    // A copy of its own for the caller, with the override as installed now.
    ZylCFDictionary info = DisplaySet::DeepCopy(_displays[*index]._info);
    // The override file is read again on every call, so a file installed after startup is merged
    // too.
    MergeInstalledOverride(info, _overridesDirectory);
    return info;
}

ZylCFDictionary LinuxDisplayServices::RegistryEntryCreateProperties(RegistryEntry entry) {
    const std::optional<RegistryEntryTable::Target> target = _entries.TargetOf(entry);
    if (!target) {
        return {};
    }
    // A framebuffer handle gives the display's properties. A path handle gives the accelerator of
    // the card with that path, or the default dictionary when no card matches.
    if (const auto* index = std::get_if<std::size_t>(&*target)) {
        return FramebufferProperties(_displays[*index]);
    }
    const auto& path = std::get<std::string>(*target);
    const auto card = std::find_if(_cards.begin(), _cards.end(),
                                   [&path](const Card& c) { return c._registryPath == path; });
    return card == _cards.end() ? ZylCFDictionary() : AcceleratorProperties(*card);
}

RegistryEntry LinuxDisplayServices::RegistryEntryFromPath(std::string_view path) {
    // Only the registry paths of the cards in _cards are known; any other path gives handle 0.
    const bool known = std::any_of(_cards.begin(), _cards.end(),
                                   [path](const Card& card) { return card._registryPath == path; });
    return known ? _entries.HandOut(std::string(path)) : 0;
}

void LinuxDisplayServices::ObjectRelease(RegistryEntry entry) {
    _entries.Release(entry);
}

ZylCFDictionary LinuxDisplayServices::DisplayCurrentMode(DisplayId display) {
    if (Find(display) == nullptr) {
        return {};
    }
    // An unknown display gets the default dictionary. A known display with no current mode, as
    // when it is off, gets a created, empty one.
    const std::optional<DrmMode> mode = CurrentMode(display);
    return mode ? CurrentModeDictionary(*mode) : ZylCFDictionary::Create();
}

std::size_t LinuxDisplayServices::DisplayPixelsWide(DisplayId display) {
    const std::optional<DrmMode> mode = CurrentMode(display);
    // Read from the CRTC's mode on each call; 0 when the display has no CRTC or its CRTC scans out
    // nothing.
    return mode ? mode->_hDisplay : 0;
}

std::size_t LinuxDisplayServices::DisplayPixelsHigh(DisplayId display) {
    const std::optional<DrmMode> mode = CurrentMode(display);
    return mode ? mode->_vDisplay : 0;
}

std::size_t LinuxDisplayServices::DisplayBitsPerPixel(DisplayId display) {
    // 32 for every known display, even one that is off; 0 otherwise.
    return Find(display) != nullptr ? kDepthBits : 0;
}

std::uint32_t LinuxDisplayServices::DisplayBeamPosition(DisplayId /*display*/) {
    return 0;
}

std::optional<VerticalBlank> LinuxDisplayServices::LatestVerticalBlank(DisplayId display) {
    const Display* found = Find(display);
    const std::optional<std::uint32_t> crtc = found ? CrtcOf(*found) : std::nullopt;
    // CrtcOf answers only when the card has a device, so the device is non-null whenever crtc is
    // set.
    return crtc ? _cards[found->_card]._device->LatestVerticalBlank(*crtc) : std::nullopt;
}

// Returns 0 without capturing anything; the release and cursor calls below do nothing.
int LinuxDisplayServices::CaptureAllDisplays() {
    return 0;
}

void LinuxDisplayServices::ReleaseAllDisplays() {}

void LinuxDisplayServices::DisplayHideCursor(DisplayId /*display*/) {}

void LinuxDisplayServices::DisplayShowCursor(DisplayId /*display*/) {}

int LinuxDisplayServices::ShieldingWindowLevel() {
    return kShieldingWindowLevel;
}

std::size_t LinuxDisplayServices::OutstandingEntries() const {
    return _entries.Outstanding();
}

std::size_t LinuxDisplayServices::StrayReleases() const {
    return _entries.StrayReleases();
}

const LinuxDisplayServices::Display* LinuxDisplayServices::Find(DisplayId display) const {
    // Ids are 1-based, so 0 and any id past the list give null.
    return display >= 1 && display <= _displays.size() ? &_displays[display - 1] : nullptr;
}

std::optional<DrmMode> LinuxDisplayServices::CurrentMode(DisplayId display) const {
    const Display* found = Find(display);
    const std::optional<std::uint32_t> crtc = found ? CrtcOf(*found) : std::nullopt;
    // Asks the kernel for the CRTC's mode on each call; as in LatestVerticalBlank, having a CRTC
    // implies having a device.
    return crtc ? _cards[found->_card]._device->CrtcMode(*crtc) : std::nullopt;
}

std::optional<std::uint32_t> LinuxDisplayServices::CrtcOf(const Display& display) const {
    // The connector's state is read on each call without a probe. No device, connector id 0, an
    // unknown connector or CRTC 0 all give none.
    DrmDevice* device = _cards[display._card]._device.get();
    if (device == nullptr || display._connector._id == 0) {
        return std::nullopt;
    }
    const std::optional<DrmConnectorState> state = device->ConnectorCurrent(display._connector._id);
    return state && state->_crtcId != 0 ? std::optional(state->_crtcId) : std::nullopt;
}

ZylCFDictionary LinuxDisplayServices::FramebufferProperties(const Display& display) const {
    const Card& card = _cards[display._card];
    ZylCFDictionary properties = ZylCFDictionary::Create();
    // IOFBDetailedTimings appears only when the connector state can be read; each offered mode
    // becomes one card timing record stored as data.
    const std::optional<DrmConnectorState> state =
        card._device && display._connector._id != 0
            ? card._device->ConnectorCurrent(display._connector._id)
            : std::nullopt;
    if (state) {
        ZylCFArray timings = ZylCFArray::Create();
        for (const DrmMode& mode : state->_modes) {
            const CardTiming::Record record = CardTimingOfMode(mode).toBytes();
            timings.Append(ZylCFData(record.data(), record.size()));
        }
        Put(properties, "IOFBDetailedTimings", timings);
    }
    Put(properties, "IOFBMemorySize", ZylCFNumber(static_cast<std::int64_t>(card._memoryBytes)));
    // IOAccelTypes holds the card's registry path, which RegistryEntryFromPath accepts, so it
    // leads from the framebuffer to its accelerator entry.
    Put(properties, "IOAccelTypes", ZylCFString(card._registryPath));
    return properties;
}

ZylCFDictionary LinuxDisplayServices::AcceleratorProperties(const Card& card) {
    ZylCFDictionary properties = ZylCFDictionary::Create();
    // The driver and version keys are left out when empty, as for a card that gave neither.
    if (!card._driver.empty()) {
        Put(properties, "IOClass", ZylCFString(card._driver));
    }
    if (!card._version.empty()) {
        Put(properties, "IOSourceVersion", ZylCFString(card._version));
    }
    return properties;
}
