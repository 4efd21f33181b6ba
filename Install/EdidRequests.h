// The requests about the displays' Linux EDID: writing a display's file, trying it on the display
// now, taking one or all of them off, and applying every installed one at start.
#pragma once

#include <cstdint>
#include <span>

// Writes the display's EDID, which the request checked whole and naming the display, as its file.
bool writeEdid(std::uint32_t vendor, std::uint32_t product, std::span<const char> edid);

// Applies the display's installed EDID now, writes one byte to standard output once the display
// shows it, and keeps it only when one byte arrives on standard input within the trial time;
// otherwise puts everything back. Answers the exit status of the request.
int tryEdid(std::uint32_t vendor, std::uint32_t product);

// Takes the display's EDID off its connectors and deletes its file.
bool removeEdid(std::uint32_t vendor, std::uint32_t product);

// Takes every EDID of ours off the connectors and deletes every file.
bool removeAllEdids();

// At start: applies every installed EDID to the connectors whose display it names, unless the
// kernel command line says "vantorix.disable". Answers the exit status.
int applyInstalledEdids();
