// DisplaySet: the displays and registry entries of a display-set file, checked once when read so
// that serving them can never meet a value of the wrong kind. Immutable once made, so any thread
// may read it.
//
// The file is an XML property list whose root dictionary holds "Displays", an array of at most 32
// display dictionaries (optional keys "DisplayID", "Info", "Framebuffer", "Mode", "Width",
// "Height", "Depth", "Beam" {"TotalLines", "Refresh"}, "Comment"), and optionally "Registry", a
// dictionary of registry path to that entry's properties, and "Comment".
#pragma once

#include "DisplaySetDisplay.h"
#include "ZylCFDictionary.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DisplaySet {
public:
    // The set in the file at path; none, with error saying what is wrong, when the file cannot be
    // read, is no XML property list or does not describe a display set.
    static std::optional<DisplaySet> Read(const std::string& path, std::string& error);
    // The set a property list describes, for sets made in code. The set keeps copies of the
    // containers, so later changes to root do not reach it.
    static std::optional<DisplaySet> FromPropertyList(const ZylCFDictionary& root,
                                                      std::string& error);

    // The displays in the order of the online list.
    [[nodiscard]] const std::vector<DisplaySetDisplay>& Displays() const { return _displays; }
    // The display with that identifier, or null.
    [[nodiscard]] const DisplaySetDisplay* Find(DisplayId id) const;
    // Whether the set has a registry entry at path.
    [[nodiscard]] bool HasRegistryEntry(std::string_view path) const;
    // The properties of the registry entry at path; empty if there is none.
    [[nodiscard]] ZylCFDictionary RegistryProperties(std::string_view path) const;

    // A copy of value whose arrays and dictionaries, at every depth, are new and can be changed
    // without touching value; strings, numbers, booleans and data are immutable and shared.
    static ZylCFRef DeepCopy(const ZylCFRef& value);

private:
    DisplaySet() = default;

    std::vector<DisplaySetDisplay> _displays;
    ZylCFDictionary _registry; // path -> properties
};
