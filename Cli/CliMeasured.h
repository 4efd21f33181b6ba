// What the refresh measurement and the card report of a display after the measuring time, with
// the measured rate given only to the digits the measurement supports.
#pragma once

#include "Vantorix.h"
#include "ZylEdidDesc.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

struct CliMeasured {
    bool valid = false;
    double freq = 0;      // Hz, rounded to `decimals`
    double tolerance = 0; // Hz, how far the true rate may lie from the measured one
    int decimals = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::optional<ZylEdidDesc> cardTiming;

    // Reads the measurement and the card's current timing of the configuration now.
    static CliMeasured Now(const Vantorix& configuration);
};

// {valid, freq, tolerance, width, height}
nlohmann::ordered_json JsonMeasured(const CliMeasured& measured);

// "  measured 84.997 Hz (± 0.002 Hz) at 1024x768", or that there is no result yet.
std::string TextMeasured(const CliMeasured& measured, const char* indent);
