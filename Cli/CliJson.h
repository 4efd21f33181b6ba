// JSON forms of the timing model for the command line: floats that read back as the same float,
// timings and ranges with the member names that scripts rely on.
#pragma once

#include "ZylEdidDesc.h"
#include "ZylEdidRange.h"

#include <nlohmann/json.hpp>

// The shortest decimal that reads back as the same float; null for NaN and infinities.
nlohmann::ordered_json JsonFloat(float value);

// {pClock, h: {active, frontPorch, sync, backPorch}, v: {...}, flags, hSize, vSize, freqH, freqV}
nlohmann::ordered_json JsonTiming(const ZylEdidDesc& timing);

// {hMin, hMax, vMin, vMax, pMax, defaultFreqV, ratioX, ratioY}
nlohmann::ordered_json JsonRange(const ZylEdidRange& range);

// Prints the object on one line of standard output; text that is not UTF-8 is printed with
// replacement characters.
void CliPrintJson(const nlohmann::ordered_json& object);
