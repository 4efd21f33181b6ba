// Stored display services made in memory from display entries, for the tests and benchmarks that
// run the refresh measurement against simulated beams.
#pragma once

#include "DisplaySet.h"
#include "StoredDisplayServices.h"
#include "ZylCFArray.h"
#include "ZylCFDictionary.h"
#include "ZylCFString.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

// The "Beam" of a display entry: the scan-out's total lines and its true refresh in Hz. Any
// values may be given, so that tests can also try the ones the reader refuses or ignores.
inline ZylCFDictionary SimulatedBeam(const ZylCFRef& totalLines, const ZylCFRef& refresh) {
    ZylCFDictionary beam = ZylCFDictionary::Create();
    beam.Set(ZylCFString("TotalLines"), totalLines);
    beam.Set(ZylCFString("Refresh"), refresh);
    return beam;
}

// The display services serving these display entries, reading no override files; null, with
// error saying why, when the entries do not make a valid display set.
inline std::unique_ptr<StoredDisplayServices> SimulatedServices(const ZylCFArray& displays,
                                                                std::string& error) {
    ZylCFDictionary root = ZylCFDictionary::Create();
    root.Set(ZylCFString("Displays"), displays);
    std::optional<DisplaySet> set = DisplaySet::FromPropertyList(root, error);
    return set ? std::make_unique<StoredDisplayServices>(std::move(*set), "/nonexistent") : nullptr;
}
