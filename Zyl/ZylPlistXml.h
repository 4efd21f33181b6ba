// Conversion between our values and Apple's XML property list format (version 1.0). libplist does
// the XML; it stays inside the .cpp.
#pragma once

#include "ZylCFRef.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Containers nested deeper than this are refused when reading: our conversion and libplist's own
// parser and destructor recurse once per level.
inline constexpr std::size_t ZylPlistMaxDepth = 512;

// A data node holding the XML of root, or null if root holds a value without an XML form (a
// bundle).
ZylCFTypeRef ZylPlistToXml(const ZylCFNode& root);

// The root node of an XML property list of any kind, or null if the bytes are not one, hold text
// that is not UTF-8, or nest deeper than ZylPlistMaxDepth.
ZylCFTypeRef ZylPlistFromXml(std::span<const std::uint8_t> xml);
