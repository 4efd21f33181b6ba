// Plain-text forms of the timing model for the command line.
#pragma once

#include "ZylEdidDesc.h"
#include "ZylEdidRange.h"

#include <string>

// printf-style formatting into a string.
[[gnu::format(printf, 1, 2)]] std::string CliFormat(const char* format, ...);

// "1024x768 at 74.996 Hz, line rate 60.147 kHz, pixel clock 81.800 MHz" and, on further lines,
// each direction's active, front porch, sync, back porch and total, then flags and image size.
std::string TextTiming(const ZylEdidDesc& timing, const char* indent);

// The limits, default refresh and aspect ratio of a range.
std::string TextRange(const ZylEdidRange& range, const char* indent);
