// The kernel's list of EDID files, drm.edid_firmware: comma-separated entries, each either
// "CONNECTOR:FILE" or a bare "FILE" for every connector that no entry names. The kernel takes the
// first entry whose connector name is a prefix of the connector's ("DP-1" also names "DP-10"), so
// our entry goes before every entry with a name no longer than its own. Our entries are those
// whose file is one of ours below "edid/"; every other entry is kept as it is, in its place.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// `value` with our entry for `connector` naming the file `fileName`, in place of any of ours
// for that connector.
std::string withOurEntry(std::string_view value, std::string_view connector,
                         std::string_view fileName);

// `value` without our entries whose file `takeOff` picks; the connectors they named are added
// to `connectors`.
std::string withoutOurEntries(std::string_view value,
                              const std::function<bool(std::string_view fileName)>& takeOff,
                              std::vector<std::string>& connectors);

// The entry the kernel takes for the connector `connector` from `value`: the first whose name is
// a prefix of the connector's, else the last bare one; empty when there is none.
std::string_view entryFor(std::string_view value, std::string_view connector);

// Whether the kernel has the parameter: it has when it can load EDID files.
bool hasEdidParameter(int sysDir);

// Reads the parameter's value into `value`; false when it is missing or cannot be read. The
// kernel shows it with a newline, which is not part of it.
bool readEdidParameter(int sysDir, std::string& value);

// Sets the parameter's value with one write; false when the kernel could not keep it whole.
bool writeEdidParameter(int sysDir, std::string_view value);
