#include "CliJson.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {

nlohmann::ordered_json JsonLine(const ZylEdidTimingLine& line) {
    return {{"active", line._active},
            {"frontPorch", line._fp},
            {"sync", line._sync},
            {"backPorch", line._bp}};
}

} // namespace

nlohmann::ordered_json JsonFloat(float value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    // The shortest text of the float, read as a double, prints as that same text again.
    std::array<char, 64> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size() - 1, value);
    *end = '\0';
    return std::strtod(text.data(), nullptr);
}

nlohmann::ordered_json JsonTiming(const ZylEdidDesc& timing) {
    return {{"pClock", timing._pClock},           {"h", JsonLine(timing._h)},
            {"v", JsonLine(timing._v)},           {"flags", timing._extra._timingFlags},
            {"hSize", timing._extra._hSize},      {"vSize", timing._extra._vSize},
            {"freqH", JsonFloat(timing.FreqH())}, {"freqV", JsonFloat(timing.FreqV())}};
}

nlohmann::ordered_json JsonRange(const ZylEdidRange& range) {
    return {{"hMin", JsonFloat(range._hMin)},
            {"hMax", JsonFloat(range._hMax)},
            {"vMin", JsonFloat(range._vMin)},
            {"vMax", JsonFloat(range._vMax)},
            {"pMax", JsonFloat(range._pMaxConnection)},
            {"defaultFreqV", JsonFloat(range._defaultFreqV)},
            {"ratioX", range._ratioX},
            {"ratioY", range._ratioY}};
}

void CliPrintJson(const nlohmann::ordered_json& object) {
    // File names and display names come from outside and need not be UTF-8; a byte that is not
    // becomes U+FFFD rather than ending the program.
    std::cout << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << '\n';
}
