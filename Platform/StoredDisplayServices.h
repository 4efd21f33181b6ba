// StoredDisplayServices: the display services served from a display set (DisplaySet), for tests,
// demos and machines whose displays we cannot read. The installed override file of a display is
// merged into its info dictionary, and the beam runs in real time from the monotonic clock, so
// that the refresh measurement works against it as against a real display.
#pragma once

#include "DisplayServices.h"
#include "DisplaySet.h"
#include "RegistryEntryTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class StoredDisplayServices : public DisplayServices {
public:
    // The provider for the display-set file at displaySetPath, taking override files from below
    // overridesDirectory; null, with error saying what is wrong with the file, when it cannot be
    // used.
    static std::unique_ptr<StoredDisplayServices> Open(const std::string& displaySetPath,
                                                       const std::string& overridesDirectory,
                                                       std::string& error);

    // Serves displays. Override files are read from
    // overridesDirectory/DisplayVendorID-<vendor>/DisplayProductID-<product> (lower-case
    // hexadecimal) whenever an info dictionary is asked for.
    StoredDisplayServices(DisplaySet displays, std::string overridesDirectory);

    std::vector<DisplayId> OnlineDisplayList(std::size_t capacity) override;
    RegistryEntry DisplayIOServicePort(DisplayId display) override;
    ZylCFDictionary CreateInfoDictionary(RegistryEntry framebuffer) override;
    ZylCFDictionary RegistryEntryCreateProperties(RegistryEntry entry) override;
    RegistryEntry RegistryEntryFromPath(std::string_view path) override;
    void ObjectRelease(RegistryEntry entry) override;
    ZylCFDictionary DisplayCurrentMode(DisplayId display) override;
    std::size_t DisplayPixelsWide(DisplayId display) override;
    std::size_t DisplayPixelsHigh(DisplayId display) override;
    std::size_t DisplayBitsPerPixel(DisplayId display) override;
    std::uint32_t DisplayBeamPosition(DisplayId display) override;
    int CaptureAllDisplays() override;
    void ReleaseAllDisplays() override;
    void DisplayHideCursor(DisplayId display) override;
    void DisplayShowCursor(DisplayId display) override;
    int ShieldingWindowLevel() override;

    // The line the beam of display scans at the monotonic clock reading ticks (ZylUpTime): the
    // elapsed part of the current frame times the total lines, rounded down, so 0 to TotalLines-1
    // where the lines from the display's height on are the vertical blanking. 0 for a display
    // without a beam or with a total of 0 lines or a refresh that is not a positive number.
    [[nodiscard]] std::uint32_t BeamPositionAt(DisplayId display, std::uint64_t ticks) const;

    // For tests: the entries handed out and not yet released; the releases of entries that were
    // never handed out or had been released already (each is harmless, but a sign of a bug in the
    // caller); whether the screens are captured; and the cursor calls so far.
    [[nodiscard]] std::size_t OutstandingEntries() const;
    [[nodiscard]] std::size_t StrayReleases() const;
    [[nodiscard]] bool IsCaptured() const;
    [[nodiscard]] std::size_t CursorHides() const;
    [[nodiscard]] std::size_t CursorShows() const;

private:
    [[nodiscard]] ZylCFDictionary MergedInfo(const DisplaySetDisplay& display) const;

    const DisplaySet _set;
    const std::string _overridesDirectory;

    RegistryEntryTable _entries; // framebuffers stand for the index of their display in the set

    mutable std::mutex _mutex; // guards everything below
    bool _captured = false;
    std::size_t _cursorHides = 0;
    std::size_t _cursorShows = 0;
};
