// The display services the display model runs against: the list of online displays, their
// registry entries and property dictionaries, the current mode, the beam position, and the capture
// of all screens for full-screen test patterns. One provider serves the whole process; it is handed
// to the model through constructors. Values come back as property-list values.
#pragma once

#include "ZylCFDictionary.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// A display as the services name it; never 0.
using DisplayId = std::uint32_t;

// A vertical blank as the kernel stamps it: the display's frame counter and the time the blank
// began, nanoseconds on the monotonic clock.
struct VerticalBlank {
    std::uint64_t _sequence = 0;
    std::uint64_t _timestampNs = 0;

    bool operator==(const VerticalBlank& other) const = default;
};

// An opaque handle of a registry entry; 0 is no entry. Every non-zero entry a call hands out is
// owned by the caller and released exactly once with ObjectRelease.
using RegistryEntry = std::uint32_t;

class DisplayServices {
public:
    // The most displays the model keeps.
    static constexpr std::size_t kMaxDisplays = 32;
    // The window level the providers answer for the capture shield: above every ordinary window.
    static constexpr int kShieldingWindowLevel = 1000;

    virtual ~DisplayServices() = default;

    // Up to `capacity` identifiers of the online displays, in the system's order.
    virtual std::vector<DisplayId> OnlineDisplayList(std::size_t capacity) = 0;

    // The display's framebuffer entry, 0 if none.
    virtual RegistryEntry DisplayIOServicePort(DisplayId display) = 0;

    // The display's properties with the installed override file of the display merged in; empty
    // when the framebuffer has no display.
    virtual ZylCFDictionary CreateInfoDictionary(RegistryEntry framebuffer) = 0;

    // All properties of the entry; empty if none.
    virtual ZylCFDictionary RegistryEntryCreateProperties(RegistryEntry entry) = 0;

    // The entry at a registry path, 0 if none.
    virtual RegistryEntry RegistryEntryFromPath(std::string_view path) = 0;

    // Releases an entry handed out by this provider.
    virtual void ObjectRelease(RegistryEntry entry) = 0;

    // The current mode: "RefreshRate" (Hz), and "kCGDisplayModeIsInterlaced" and
    // "kCGDisplayModeIsStretched" when set. Empty for an unknown display.
    virtual ZylCFDictionary DisplayCurrentMode(DisplayId display) = 0;

    virtual std::size_t DisplayPixelsWide(DisplayId display) = 0;
    virtual std::size_t DisplayPixelsHigh(DisplayId display) = 0;
    virtual std::size_t DisplayBitsPerPixel(DisplayId display) = 0;

    // The line being scanned out now. Called from measurement threads: safe to call from any
    // thread at any time.
    virtual std::uint32_t DisplayBeamPosition(DisplayId display) = 0;

    // The latest vertical blank of the display, for measuring its refresh from the kernel's own
    // timestamps. Optional: a provider that cannot offer it (the default) answers none, and so
    // does one that can for a display that is off or unknown. Safe to call from any thread.
    virtual std::optional<VerticalBlank> LatestVerticalBlank(DisplayId /*display*/) {
        return std::nullopt;
    }

    // Exclusive use of all screens; 0 on success.
    virtual int CaptureAllDisplays() = 0;
    virtual void ReleaseAllDisplays() = 0;

    virtual void DisplayHideCursor(DisplayId display) = 0;
    virtual void DisplayShowCursor(DisplayId display) = 0;

    // The window level above the capture shield.
    virtual int ShieldingWindowLevel() = 0;
};
