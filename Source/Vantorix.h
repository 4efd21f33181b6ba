// Vantorix: the configuration of one display for the whole run: its identity in the registry,
// its EDID, the working range and aspect ratio, the resolution list with its mode restriction,
// what an override installed earlier carried, and the measurement of its real refresh rate.
#pragma once

#include "DisplayResolution.h"
#include "DisplayServices.h"
#include "VtrSpeedCheck.h"
#include "ZylCFArray.h"
#include "ZylCFData.h"
#include "ZylCFDictionary.h"
#include "ZylEdid.h"
#include "ZylEdidRange.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// How much of the system's own mode list an installed override leaves in force. The names are
// also the string-table keys of the three choices.
enum VtrRestrict : std::int32_t {
    VtrRestrictClip = 0,        // only our list, the system's modes clipped to our range
    VtrRestrictKeepDefault = 1, // our list beside the system's modes inside our range
    VtrRestrictUnlimited = 2,   // our list beside all of the system's modes
};

inline constexpr std::int32_t kVtrRestrictCount = 3;

// The string-table key of a restriction; empty for a value that is none.
constexpr std::string_view VtrRestrictKey(std::int32_t restrict) {
    constexpr std::array<std::string_view, kVtrRestrictCount> kKeys = {
        "VtrRestrictClip", "VtrRestrictKeepDefault", "VtrRestrictUnlimited"};
    if (restrict < 0 || restrict >= kVtrRestrictCount) {
        return {};
    }
    return kKeys[static_cast<std::size_t>(restrict)];
}

// Preferences of the application's domain that the configurations follow.
inline constexpr std::string_view kVtrPrefDisableAutoConfig = "VtrDisableAutoConfig";
inline constexpr std::string_view kVtrPrefIgnoreBandwidth = "VtrIgnoreBandwidth";

class Vantorix {
public:
    // Vendor and product numbers before the info dictionary was read.
    static constexpr std::uint32_t kIdUnread = 0xFFFFFFFF;
    // The numbers a display without usable identity reports: "unkn" and 0x000B0000.
    static constexpr std::uint32_t kUnknownVendor = 0x756E6B6E;
    static constexpr std::uint32_t kUnknownProduct = 0x000B0000;
    // The locale whose product name the window and the menus show.
    static constexpr const char* kNameLocale = "en_US";

    RegistryEntry _service;         // framebuffer entry; owned, released by the destructor
    DisplayId _display;             // the display services' identifier
    RegistryEntry _accelerator = 0; // graphics accelerator entry, 0 = none; owned
    int _index;                     // position in the display table
    bool _installed = false;        // an override we wrote is installed for this display
    bool _appDataFromFile = false;  // the installed file supplied _appData
    bool _edidTrusted = false;      // the EDID is this display's own and may drive the ranges
    bool _hasTiming = false;        // the list holds a timing or television entry
    bool _isDigital = false;        // digital input
    bool _isUnknown = false;        // the display reports no usable identity
    std::int32_t _modeRestrict = VtrRestrictClip; // a VtrRestrict value
    std::uint32_t _vendorId = kIdUnread;          // "DisplayVendorID"
    std::uint32_t _productId = kIdUnread;         // "DisplayProductID"
    ZylCFDictionary _registry;                    // all properties of the framebuffer entry
    ZylCFDictionary _accelRegistry;               // all properties of the accelerator entry
    ZylCFDictionary _info;        // the info dictionary; the configuration is valid while set
    ZylCFArray _dspc;             // 18-byte detailed timing descriptors of an override
    ZylCFDictionary _appData;     // "UiAppData" of an installed override
    ZylCFDictionary _productName; // locale to product name; a plain name is under kNameLocale
    ZylCFDictionary _keep;        // keys of the installed file that a new override carries on
    ZylCFData _edidData;          // the 128 EDID bytes in use
    ZylEdid _edid;                // _edidData decoded
    VtrSpeedCheck _speed;         // the measured refresh rate
    ZylEdidRange _range;          // working range; on a digital display the ratio is the
                                  // native pixel size

    // Takes over the framebuffer entry `service` and loads the configuration from `services`.
    Vantorix(DisplayServices& services, int index, RegistryEntry service, DisplayId display);
    ~Vantorix();
    // Entries point at _range, so a configuration never moves.
    Vantorix(const Vantorix&) = delete;
    Vantorix& operator=(const Vantorix&) = delete;

    // Loads identity, EDID, installed override, ranges and list, and starts the measurement; does
    // nothing once the configuration is valid.
    void load();
    // Stops the measurement and forgets everything loaded; the configuration is invalid after.
    void reset();

    // The display services this configuration reads from.
    [[nodiscard]] DisplayServices& services() const { return _services; }

    // The display answered with an identity.
    [[nodiscard]] bool isValid() const { return !_info.IsEmpty(); }
    // Overrides can be installed and the list may change: installing is allowed in this run, the
    // configuration is valid and the display has an identity of its own.
    [[nodiscard]] bool isEditable() const;
    [[nodiscard]] bool hasUsableEdid() const;
    // The ranges follow the display's own EDID range descriptor.
    [[nodiscard]] bool isAutoConfigured() const;
    [[nodiscard]] bool isInstalled() const { return _installed; }

    // Takes the ranges from the EDID when auto-configured, the bandwidth switch from the
    // preferences, and checks every entry against the range again.
    void applyPreferences();
    // A new aspect ratio (on a digital display the native size, which the native timing follows).
    void setAspectRatio(std::uint32_t x, std::uint32_t y);

    [[nodiscard]] std::size_t resolutionCount() const { return _resolutions.size(); }
    // Entry i of the list, smallest first; null past the end.
    [[nodiscard]] DisplayResolution* resolutionAt(std::size_t i) const;
    // The timing entry of the native size, else the last timing entry, else null.
    [[nodiscard]] DisplayResolution* findNativeTiming() const;

    // Puts the entry in its place in the list and answers it; null (and the entry is dropped)
    // when there is none, the configuration is not editable, or it is a scaled entry that a
    // digital panel cannot show. Does not look for entries of the same size.
    DisplayResolution* addResolution(std::unique_ptr<DisplayResolution> entry);
    // Adds an automatic entry of this width on an analogue display, unless its size is listed.
    void addDefaultWidth(std::uint32_t width);
    // Adds an entry of this size (scaled on a digital display), unless its size is listed.
    void addDefaultSize(std::uint32_t width, std::uint32_t height);
    // An entry of the same width and height is listed.
    [[nodiscard]] bool containsSize(const DisplayResolution& entry) const;
    // Frees the entry when it is in the list, then checks the list against the range again.
    void removeResolution(const DisplayResolution* entry);
    // Frees those of the entries that are in the list, then checks the list against the range
    // again, once for all of them.
    void removeResolutions(std::span<const DisplayResolution* const> entries);
    void clearResolutions();
    // The sizes every display is offered: the native size's relatives on a digital display, then
    // the common sizes.
    void buildDefaultList();
    // The list a display without saved settings starts with: a digital panel's native timing,
    // then the default sizes.
    void resetToDefaults();
    // Orders the list smallest first by width, height and refresh.
    void sortResolutions();
    // Recomputes every entry against the range and disables scaled entries that a digital panel
    // cannot show.
    void revalidateResolutions();

private:
    // The override file installed for this display, as load() read it.
    struct InstalledFile {
        ZylCFDictionary _dictionary; // empty when there is none or it does not parse
        std::int64_t _version = 0;   // "UiFileVers" of its editing state
    };

    // The stages of load(), in their order.
    bool loadIdentity();
    InstalledFile readInstalledFile(bool& useSrEdid);
    void loadRange(bool useSrEdid);
    // Answers whether the saved list is complete, so that the defaults are not added.
    bool loadSavedSettings(const InstalledFile& file);
    // A digital panel's native timing (the EDID's preferred one unless the list has a timing
    // already, else the built-in panel timing), then the default sizes.
    void addDefaults();

    // Everything reset() forgets but the measurement.
    void forgetLoaded();
    // The pixel-clock limit counts unless the user chose to ignore it.
    void applyBandwidthPreference();

    [[nodiscard]] static bool isTimingType(const DisplayResolution& entry);
    // The native pixel size of a digital panel.
    [[nodiscard]] std::uint32_t nativeWidth() const { return _range._ratioX; }
    [[nodiscard]] std::uint32_t nativeHeight() const { return _range._ratioY; }
    // A digital panel cannot scale to this size: it is larger than, or exactly, its native size.
    [[nodiscard]] bool scaledBeyondNative(const DisplayResolution& entry) const;

    DisplayServices& _services;
    std::vector<std::unique_ptr<DisplayResolution>> _resolutions; // sorted, owned
};
