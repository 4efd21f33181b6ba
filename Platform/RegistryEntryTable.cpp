#include "RegistryEntryTable.h"

RegistryEntry RegistryEntryTable::HandOut(Target target) {
    const std::lock_guard lock(_mutex);
    // Every entry gets a number never used before, so that a second release of it is noticed.
    // 0 means no entry and is skipped should the numbers ever wrap.
    if (++_lastEntry == 0) {
        ++_lastEntry;
    }
    _entries.emplace(_lastEntry, std::move(target));
    return _lastEntry;
}

std::optional<RegistryEntryTable::Target> RegistryEntryTable::TargetOf(RegistryEntry entry) const {
    const std::lock_guard lock(_mutex);
    const auto found = _entries.find(entry);
    return found == _entries.end() ? std::nullopt : std::optional(found->second);
}

void RegistryEntryTable::Release(RegistryEntry entry) {
    if (entry == 0) {
        return;
    }
    const std::lock_guard lock(_mutex);
    if (_entries.erase(entry) == 0) {
        ++_strayReleases;
    }
}

std::size_t RegistryEntryTable::Outstanding() const {
    const std::lock_guard lock(_mutex);
    return _entries.size();
}

std::size_t RegistryEntryTable::StrayReleases() const {
    const std::lock_guard lock(_mutex);
    return _strayReleases;
}
