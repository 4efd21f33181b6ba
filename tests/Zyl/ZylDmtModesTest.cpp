// The DMT modes that established and standard timings name, against edid-decode's listing of
// them in the outputs beside the corpus blocks: the same line rate, refresh and clock.

#include "ZylDmtModes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ZylDmtModes, ModesMatchEdidDecodesListingOfTheCorpus) {
    // "DMT 0x10:  1024x768    60.003840 Hz   4:3     48.363 kHz     65.000000 MHz"; reduced
    // blanking ones are left aside: a size and refresh names the normal one.
    static const std::regex line(
        R"(^\s+DMT 0x[0-9a-f]+:\s+(\d+)x(\d+)(i?)\s+([\d.]+) Hz\s+\S+\s+([\d.]+) kHz\s+([\d.]+) MHz$)");
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(VANTORIX_EDID_CORPUS_DIR)) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        std::ifstream in(entry.path());
        std::string text;
        while (std::getline(in, text)) {
            std::smatch m;
            if (!std::regex_search(text, m, line)) {
                continue;
            }
            SCOPED_TRACE(entry.path().filename().string() + ": " + text);
            const double refresh = std::stod(m[4]);
            const std::optional<ZylEdidDesc> dmt =
                ZylDmtTiming({static_cast<std::uint32_t>(std::stoul(m[1])),
                              static_cast<std::uint32_t>(std::stoul(m[2])),
                              static_cast<std::uint32_t>(std::lround(refresh))});
            ASSERT_TRUE(dmt.has_value());
            EXPECT_EQ(dmt->IsInterlaced(), m[3] == "i");
            EXPECT_NEAR(dmt->FreqV(), refresh, 0.05);
            EXPECT_NEAR(dmt->FreqH() / 1000.0, std::stod(m[5]), 0.01);
            EXPECT_NEAR(dmt->_pClock / 1e6, std::stod(m[6]), 1e-3);
            ++checked;
        }
    }
    EXPECT_GE(checked, 100);
}

TEST(ZylDmtModes, ASizeAndRefreshWithoutDmtModeHasNone) {
    EXPECT_FALSE(ZylDmtTiming({832, 624, 75}).has_value()); // a Macintosh mode, not DMT
    EXPECT_FALSE(ZylDmtTiming({1024, 768, 61}).has_value());
}

} // namespace
