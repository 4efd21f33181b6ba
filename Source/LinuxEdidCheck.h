// A conformance check of the EDID that Linux reads, made before it is installed: the parts of
// VESA E-EDID and CTA-861 that a built EDID could get wrong and that the kernel or a desktop
// would trip over. It reads the bytes alone, so it checks the builder rather than repeating it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The first problem found, in words; empty when the EDID passes. Checked in this order: whole
// blocks, at most 16; the header; version 1.1 or later; the extension count; every checksum; the
// block map of an EDID 1.3 with more than one extension; each CTA-861 block's revision (3), its
// detailed timings' offset and data block collection; every detailed timing well formed; a
// monitor name and a range limits descriptor in the base block, the range covering every
// detailed timing's refresh, line rate and pixel clock.
[[nodiscard]] std::string checkLinuxEdid(std::span<const std::uint8_t> edid);
