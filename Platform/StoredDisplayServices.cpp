/*
 * Serves every answer from a DisplaySet read once and hands out deep copies of its dictionaries.
 * Registry entries go through RegistryEntryTable: a framebuffer entry holds its display's index in
 * the set, a path entry holds its path, and both are given back through ObjectRelease. Capture and
 * cursor calls only record state, under a mutex, for tests. The beam position is worked out from
 * ZylUpTime, so it moves with the clock.
 */
#include "StoredDisplayServices.h"

#include "InstalledOverride.h"
#include "ZylUpTime.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns ZylUpTime ticks, which BeamPositionAt treats as nanoseconds, into seconds.
constexpr double kNanosecondsPerSecond = 1e9;

} // namespace

std::unique_ptr<StoredDisplayServices>
StoredDisplayServices::Open(const std::string& displaySetPath,
                            const std::string& overridesDirectory, std::string& error) {
    // When the read fails, DisplaySet::Read fills error, and that text goes back to the caller
    // unchanged.
    std::optional<DisplaySet> set = DisplaySet::Read(displaySetPath, error);
    if (!set) {
        return nullptr;
    }
    return std::make_unique<StoredDisplayServices>(std::move(*set), overridesDirectory);
}

StoredDisplayServices::StoredDisplayServices(DisplaySet displays, std::string overridesDirectory)
    : _set(std::move(displays)), _overridesDirectory(std::move(overridesDirectory)) {}

std::vector<DisplayId> StoredDisplayServices::OnlineDisplayList(std::size_t capacity) {
    const auto& displays = _set.Displays();
    std::vector<DisplayId> ids;
    // A capacity smaller than the set keeps the first displays in set order; a capacity of 0 gives
    // an empty list.
    const std::size_t count = std::min(capacity, displays.size());
    ids.reserve(count);
    std::transform(displays.begin(), displays.begin() + static_cast<std::ptrdiff_t>(count),
                   std::back_inserter(ids), [](const DisplaySetDisplay& d) { return d._id; });
    return ids;
}

RegistryEntry StoredDisplayServices::DisplayIOServicePort(DisplayId display) {
    const DisplaySetDisplay* found = _set.Find(display);
    // A display whose framebuffer dictionary is empty has no framebuffer entry, so 0 is returned
    // and no entry is handed out.
    if (!found || found->_framebuffer.IsEmpty()) {
        return 0;
    }
    // The index is the display's position in the set's array, found by pointer subtraction. It
    // stays valid because _set is const.
    return _entries.HandOut(static_cast<std::size_t>(found - _set.Displays().data()));
}

ZylCFDictionary StoredDisplayServices::CreateInfoDictionary(RegistryEntry framebuffer) {
    const std::optional<RegistryEntryTable::Target> target = _entries.TargetOf(framebuffer);
    // Path entries and unknown or released entries give an empty dictionary, since only an index
    // target names a display.
    const auto* index = target ? std::get_if<std::size_t>(&*target) : nullptr;
    return index ? MergedInfo(_set.Displays()[*index]) : ZylCFDictionary();
}

ZylCFDictionary StoredDisplayServices::RegistryEntryCreateProperties(RegistryEntry entry) {
    const std::optional<RegistryEntryTable::Target> target = _entries.TargetOf(entry);
    if (!target) {
        return {};
    }
    // A framebuffer entry's properties are its display's framebuffer dictionary. Any other target
    // is a path that RegistryEntryFromPath checked before handing the entry out.
    if (const auto* index = std::get_if<std::size_t>(&*target)) {
        return DisplaySet::DeepCopy(_set.Displays()[*index]._framebuffer);
    }
    return DisplaySet::DeepCopy(_set.RegistryProperties(std::get<std::string>(*target)));
}

RegistryEntry StoredDisplayServices::RegistryEntryFromPath(std::string_view path) {
    // Only paths the set knows get an entry, which keeps its own copy of the path; any other path
    // gets 0.
    return _set.HasRegistryEntry(path) ? _entries.HandOut(std::string(path)) : 0;
}

void StoredDisplayServices::ObjectRelease(RegistryEntry entry) {
    // Releasing 0 is ignored, and releasing any other entry that is not outstanding counts as a
    // stray release.
    _entries.Release(entry);
}

ZylCFDictionary StoredDisplayServices::DisplayCurrentMode(DisplayId display) {
    const DisplaySetDisplay* found = _set.Find(display);
    return found ? ZylCFDictionary(DisplaySet::DeepCopy(found->_mode)) : ZylCFDictionary();
}

std::size_t StoredDisplayServices::DisplayPixelsWide(DisplayId display) {
    const DisplaySetDisplay* found = _set.Find(display);
    // An unknown display gives 0, as it does for the height and the depth below.
    return found ? found->_width : 0;
}

std::size_t StoredDisplayServices::DisplayPixelsHigh(DisplayId display) {
    const DisplaySetDisplay* found = _set.Find(display);
    return found ? found->_height : 0;
}

std::size_t StoredDisplayServices::DisplayBitsPerPixel(DisplayId display) {
    const DisplaySetDisplay* found = _set.Find(display);
    return found ? found->_depth : 0;
}

std::uint32_t StoredDisplayServices::DisplayBeamPosition(DisplayId display) {
    // Reading the clock here, and nowhere else, lets tests call BeamPositionAt with fixed ticks.
    return BeamPositionAt(display, ZylUpTime());
}

std::uint32_t StoredDisplayServices::BeamPositionAt(DisplayId display, std::uint64_t ticks) const {
    const DisplaySetDisplay* found = _set.Find(display);
    // The negated comparison also turns away a NaN refresh.
    if (!found || found->_beamTotalLines == 0 || !(found->_beamRefresh > 0.0)) {
        return 0;
    }
    // Frames since the clock started; its fraction is how far the current frame has come. Frame
    // boundaries thus fall at the same clock readings for every caller and thread.
    const double frames = static_cast<double>(ticks) / kNanosecondsPerSecond * found->_beamRefresh;
    const double elapsed = frames - std::floor(frames);
    // An infinite or absurdly high refresh leaves no usable fraction.
    if (!(elapsed >= 0.0 && elapsed < 1.0)) {
        return 0;
    }
    const auto line = static_cast<std::uint32_t>(elapsed * found->_beamTotalLines);
    // Rounding of a fraction just below 1 must not reach past the last line.
    return std::min(line, found->_beamTotalLines - 1);
}

int StoredDisplayServices::CaptureAllDisplays() {
    const std::lock_guard lock(_mutex);
    // Only recorded: nothing is taken over, and 0 is always returned.
    _captured = true;
    return 0;
}

void StoredDisplayServices::ReleaseAllDisplays() {
    const std::lock_guard lock(_mutex);
    _captured = false;
}

void StoredDisplayServices::DisplayHideCursor(DisplayId /*display*/) {
    const std::lock_guard lock(_mutex);
    // Hides and shows are counted apart rather than balanced, so tests can compare the two totals.
    ++_cursorHides;
}

void StoredDisplayServices::DisplayShowCursor(DisplayId /*display*/) {
    const std::lock_guard lock(_mutex);
    ++_cursorShows;
}

int StoredDisplayServices::ShieldingWindowLevel() {
    return kShieldingWindowLevel;
}

std::size_t StoredDisplayServices::OutstandingEntries() const {
    return _entries.Outstanding();
}

std::size_t StoredDisplayServices::StrayReleases() const {
    return _entries.StrayReleases();
}

bool StoredDisplayServices::IsCaptured() const {
    const std::lock_guard lock(_mutex);
    return _captured;
}

std::size_t StoredDisplayServices::CursorHides() const {
    const std::lock_guard lock(_mutex);
    return _cursorHides;
}

std::size_t StoredDisplayServices::CursorShows() const {
    const std::lock_guard lock(_mutex);
    return _cursorShows;
}

ZylCFDictionary StoredDisplayServices::MergedInfo(const DisplaySetDisplay& display) const {
    // A display without info gets an empty dictionary and no override lookup.
    if (display._info.IsEmpty()) {
        return {};
    }
    // Merging into a copy leaves the set's own info as it was read, so every call starts from the
    // stored dictionary.
    ZylCFDictionary info = DisplaySet::DeepCopy(display._info);
    MergeInstalledOverride(info, _overridesDirectory);
    return info;
}
