// The type codes of a resolution entry: how the entry's timing is chosen. A code is also the
// entry's index in the detail editor's type menu, whose items are the texts of the keys below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

enum VtrFreqType : std::int32_t {
    VtrFreqTypeAUTO = 0,       // GTF for the width, height from the aspect ratio, preferred refresh
    VtrFreqTypeRESOLUTION = 1, // GTF for width and height at the preferred refresh
    VtrFreqTypeMANUAL = 2,     // GTF for width and height at the refresh the user set
    VtrFreqTypeTIMING = 3,     // a complete timing taken over whole
    VtrFreqTypeSCALED = 4,     // a scaled mode without a timing of its own
    VtrFreqType480P = 5,       // television presets, see TelevisionPreset
    VtrFreqType720P = 6,
    VtrFreqTypePAL = 7,
    VtrFreqTypeNTSC = 8,
    VtrFreqType960I = 9,
    VtrFreqType1080I = 10,
};

inline constexpr std::int32_t kVtrFreqTypeCount = 11;

// The localized-string key that names a type; empty for a code that is not a type.
constexpr std::string_view VtrFreqTypeKey(std::int32_t code) {
    constexpr std::array<std::string_view, kVtrFreqTypeCount> kKeys = {
        "VtrFreqTypeAUTO",   "VtrFreqTypeRESOLUTION", "VtrFreqTypeMANUAL", "VtrFreqTypeTIMING",
        "VtrFreqTypeSCALED", "VtrFreqType480P",       "VtrFreqType720P",   "VtrFreqTypePAL",
        "VtrFreqTypeNTSC",   "VtrFreqType960I",       "VtrFreqType1080I",
    };
    if (code < 0 || code >= kVtrFreqTypeCount) {
        return {};
    }
    return kKeys[static_cast<std::size_t>(code)];
}
