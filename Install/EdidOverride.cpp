/*
 * Applies an installed EDID to the connectors now showing its display, and takes such EDIDs off
 * again. applyEdid picks the targets. Where the kernel has the EDID parameter, it rewrites the
 * parameter once for all of them, after parameterFor checks every other connector. Otherwise each
 * target gets a debugfs override. applyToConnectors then probes each target again and waits for
 * the EDID, recording every step in EdidChange so undoEdidChange can reverse it. takeOffEdids
 * takes our parameter entries and matching overrides off, and probes the affected connectors
 * again.
 */
#include "EdidOverride.h"

#include "Edid.h"
#include "EdidParameter.h"
#include "Paths.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kOverride = "edid_override";
constexpr std::string_view kResetOverride = "reset";

bool contains(const std::vector<std::string>& values, std::string_view value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The parameter with our entry for each of `targets`, or nothing when that would change what the
// kernel takes for any other connector: a name that is a prefix of another ("DP-1" of "DP-10")
// with no entry of its own.
std::optional<std::string> parameterFor(int sysDir, std::string_view before,
                                        const std::vector<Connector>& targets,
                                        const std::string& fileName) {
    // Entries are added one target at a time, so each is placed against the targets already in.
    // Targets are skipped by name in the check below, so a change to a target's own entry never
    // blocks.
    std::string after(before);
    std::vector<std::string> names;
    for (const Connector& target : targets) {
        after = withOurEntry(after, target.name, fileName);
        names.push_back(target.name);
    }
    for (const Connector& other : allConnectors(sysDir)) {
        if (!contains(names, other.name) &&
            entryFor(after, other.name) != entryFor(before, other.name)) {
            reportConnectorFailure(other, "would take the EDID too");
            return std::nullopt;
        }
    }
    return after;
}

bool setOverride(int sysDir, const Connector& connector, std::string_view bytes) {
    const UniqueFd debugfs = openDebugfsConnector(sysDir, connector);
    // The kernel takes the override from a single write: the whole EDID, or "reset".
    if (debugfs && writeAttribute(debugfs.get(), kOverride, bytes)) {
        return true;
    }
    reportConnectorFailure(connector, "offers no EDID override in debugfs that takes it");
    return false;
}

// Each record gets its own descriptor, duplicated close-on-exec, so the records stay usable apart
// from the targets they came from.
Connector duplicate(const Connector& connector) {
    return {connector.name, connector.card,
            UniqueFd(::fcntl(connector.dir.get(), F_DUPFD_CLOEXEC, 0))};
}

bool applyToConnectors(int sysDir, bool byParameter, std::vector<Connector>& targets,
                       std::string_view edid, EdidChange& change) {
    for (Connector& connector : targets) {
        std::string shown;
        // A connector that already shows exactly this EDID is skipped: it gets no override and no
        // probe, and nothing is recorded, so undo leaves it alone.
        if (readConnectorEdid(connector, shown) && shown == edid) {
            continue; // applied already
        }
        if (!byParameter) {
            if (!setOverride(sysDir, connector, edid)) {
                return false;
            }
            // Recorded only after the write succeeded, so undo resets only the overrides that were
            // actually set.
            change.overridden.push_back(duplicate(connector));
        }
        // Recorded before the probe, so a connector whose probe or wait fails is still probed
        // again on undo.
        change.reprobed.push_back(duplicate(connector));
        if (!reprobe(sysDir, connector) || !waitForEdid(connector, edid)) {
            return false;
        }
    }
    return true;
}

} // namespace

ApplyOutcome applyEdid(int sysDir, std::uint32_t vendor, std::uint32_t product,
                       const std::string& fileName, std::string_view edid, EdidChange& change) {
    std::vector<Connector> targets = connectedConnectors(sysDir);
    // Only connected connectors whose current EDID names this vendor and product stay targets.
    std::erase_if(targets, [&](const Connector& connector) {
        return !showsDisplay(connector, vendor, product);
    });
    if (targets.empty()) {
        return ApplyOutcome::NoDisplay;
    }
    // The parameter is written once, for all targets, before any probe, so each probe already
    // finds its entry.
    const bool byParameter = hasEdidParameter(sysDir);
    if (byParameter) {
        std::string before;
        if (!readEdidParameter(sysDir, before)) {
            std::fputs("The kernel's EDID parameter cannot be read.\n", stderr);
            return ApplyOutcome::Failed;
        }
        const std::optional<std::string> after = parameterFor(sysDir, before, targets, fileName);
        if (!after) {
            return ApplyOutcome::Failed;
        }
        // parameterBefore stays unset when the value would not change, so undo then writes nothing
        // back.
        if (*after != before) {
            if (!writeEdidParameter(sysDir, *after)) {
                std::fputs("The kernel's EDID parameter does not take the new entry.\n", stderr);
                return ApplyOutcome::Failed;
            }
            change.parameterBefore = before;
        }
    }
    if (!applyToConnectors(sysDir, byParameter, targets, edid, change)) {
        // change also holds the targets handled before the one that failed, so those are put back
        // too.
        undoEdidChange(sysDir, change);
        return ApplyOutcome::Failed;
    }
    return ApplyOutcome::Applied;
}

bool undoEdidChange(int sysDir, const EdidChange& change) {
    // Every step runs even after an earlier one fails, because the call comes before && undone.
    // The parameter is restored first, so the later probes read the old state.
    bool undone = !change.parameterBefore || writeEdidParameter(sysDir, *change.parameterBefore);
    for (const Connector& connector : change.overridden) {
        undone = setOverride(sysDir, connector, kResetOverride) && undone;
    }
    for (const Connector& connector : change.reprobed) {
        undone = reprobe(sysDir, connector) && undone;
    }
    return undone;
}

bool takeOffEdids(int sysDir, const std::function<bool(std::string_view fileName)>& takeOff,
                  const std::vector<std::string>& edids) {
    bool takenOff = true;
    std::vector<std::string> named;
    if (hasEdidParameter(sysDir)) {
        std::string before;
        const bool read = readEdidParameter(sysDir, before);
        // An unreadable parameter is left alone and counts as a failure. named then stays empty,
        // so only matching overrides cause probes.
        const std::string after = read ? withoutOurEntries(before, takeOff, named) : before;
        if (!read || (after != before && !writeEdidParameter(sysDir, after))) {
            std::fputs("Our entries cannot be taken out of the kernel's EDID parameter.\n", stderr);
            takenOff = false;
        }
    }
    for (const Connector& connector : connectedConnectors(sysDir)) {
        const UniqueFd debugfs = openDebugfsConnector(sysDir, connector);
        std::string current;
        // An override counts as ours only when its bytes equal one of the installed files that
        // were read before deletion.
        const bool overridden = debugfs &&
                                readSmallFile(debugfs.get(), kOverride, kMaxEdidSize, current) &&
                                contains(edids, current);
        if (overridden) {
            takenOff = setOverride(sysDir, connector, kResetOverride) && takenOff;
        }
        // Connectors named by a removed parameter entry are probed again even without an override,
        // so the kernel reads their EDID without that entry.
        if (overridden || contains(named, connector.name)) {
            takenOff = reprobe(sysDir, connector) && takenOff;
        }
    }
    return takenOff;
}
