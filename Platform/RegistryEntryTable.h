// RegistryEntryTable: the registry entries a display-services provider has handed out and not yet
// had back, each standing for the framebuffer of one of its displays or for the entry at a
// registry path. Safe to use from any thread.
#pragma once

#include "DisplayServices.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

class RegistryEntryTable {
public:
    // What an entry stands for: the framebuffer of the display at that index of the provider's
    // list, or the registry entry at that path.
    using Target = std::variant<std::size_t, std::string>;

    // A new entry for target, never 0 and never a number handed out before.
    RegistryEntry HandOut(Target target);
    // What entry stands for; none when it was never handed out or has been released.
    [[nodiscard]] std::optional<Target> TargetOf(RegistryEntry entry) const;
    // Takes entry back. Releasing 0 is what a holder of no entry does and is no mistake; any
    // other entry that is not outstanding counts as a stray release.
    void Release(RegistryEntry entry);

    // The entries handed out and not yet released.
    [[nodiscard]] std::size_t Outstanding() const;
    // The releases of entries that were never handed out or had been released already (each is
    // harmless, but a sign of a bug in the caller).
    [[nodiscard]] std::size_t StrayReleases() const;

private:
    mutable std::mutex _mutex; // guards everything below
    std::map<RegistryEntry, Target> _entries;
    RegistryEntry _lastEntry = 0;
    std::size_t _strayReleases = 0;
};
