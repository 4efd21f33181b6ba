// CTA-861 extension blocks of the real EDIDs of the shared corpus against edid-decode's output
// beside each: the same detailed timings and short video descriptors in the same order, and every
// video code's timing at the rates edid-decode gives it.

#include "ZylCtaVideoCodes.h"
#include "ZylEdid.h"
#include "ZylEdidCta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A mode line of edid-decode: "VIC  16:  1920x1080   60.000000 Hz ... 67.500 kHz  148.5 MHz".
struct Listed {
    std::uint32_t width;
    std::uint32_t height;
    double refreshHz;
    double lineKHz;
    double clockMHz;
};

// What edid-decode lists for one CTA-861 block: its detailed timings and its video codes.
struct DecodedCta {
    bool complete = false; // edid-decode got to the block's checksum (it aborts on a few)
    std::vector<Listed> dtds;
    std::vector<std::pair<int, Listed>> vics;
};

// Reads five capture groups in a row from first: width, height, refresh, line rate and clock. With
// the mode pattern first is 3, because groups 1 and 2 hold the tag and its number.
Listed ListedOf(const std::smatch& m, std::size_t first) {
    return {static_cast<std::uint32_t>(std::stoul(m[first])),
            static_cast<std::uint32_t>(std::stoul(m[first + 1])), std::stod(m[first + 2]),
            std::stod(m[first + 3]), std::stod(m[first + 4])};
}

// Block number to what edid-decode lists in it, from the output beside a corpus block.
std::map<std::size_t, DecodedCta> DecodedBlocks(const fs::path& text) {
    // Line patterns: a CTA block header opens an entry and any other block header closes it, a
    // two-space indented heading ending in a colon names a section, and a mode line gives tag,
    // number, size, refresh, line rate and clock. The optional i after the height lets interlaced
    // modes match as well.
    static const std::regex header(R"(^Block (\d+), CTA-861 Extension Block:)");
    static const std::regex other(R"(^Block \d+,)");
    static const std::regex section(R"(^  (\S.*):$)");
    static const std::regex mode(
        R"(^\s+(DTD|VIC)\s+(\d+):\s+(\d+)x(\d+)i?\s+([\d.]+) Hz\s+\S+\s+([\d.]+) kHz\s+([\d.]+) MHz)");
    std::map<std::size_t, DecodedCta> blocks;
    std::ifstream in(text);
    std::string line;
    // Points into blocks while inside a CTA block, so later lines fill that entry. It is null
    // elsewhere, so their lines are ignored. A std::map keeps its element addresses when more keys
    // are added.
    DecodedCta* current = nullptr;
    // Holds whether the last section heading was the Video Data Block. VIC lines count only under
    // it, while DTD lines count under any section.
    bool videoBlock = false;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, header)) {
            // operator[] creates the entry the first time its block number is seen.
            current = &blocks[std::stoul(m[1])];
        } else if (std::regex_search(line, other) || line.rfind("----", 0) == 0) {
            current = nullptr;
        } else if (current != nullptr && line.rfind("Checksum:", 0) == 0) {
            current->complete = true;
        } else if (current != nullptr && std::regex_search(line, m, section)) {
            videoBlock = m[1] == "Video Data Block";
        } else if (current != nullptr && std::regex_search(line, m, mode)) {
            if (m[1] == "DTD") {
                current->dtds.push_back(ListedOf(m, 3));
            } else if (videoBlock) {
                current->vics.emplace_back(std::stoi(m[2]), ListedOf(m, 3));
            }
        }
    }
    return blocks;
}

// Sizes must match exactly. Refresh must be within 0.1 % of the listed value (0.06 Hz at 60 Hz),
// line rate within 1 Hz and clock within 1 kHz, after our hertz are scaled to kHz and MHz.
void ExpectSameTiming(const ZylEdidDesc& ours, const Listed& listed) {
    EXPECT_EQ(ours._h._active, listed.width);
    EXPECT_EQ(ours._v._active, listed.height);
    EXPECT_NEAR(ours.FreqV(), listed.refreshHz, 1e-3 * listed.refreshHz);
    EXPECT_NEAR(ours.FreqH() / 1000.0, listed.lineKHz, 1e-3);
    EXPECT_NEAR(ours._pClock / 1e6, listed.clockMHz, 1e-3);
}

TEST(ZylEdidCtaCrossCheck, DetailedTimingsAndVideoCodesMatchEdidDecode) {
    int blocksChecked = 0;
    // Each .bin file has edid-decode's output in a .txt file of the same stem beside it.
    for (const auto& entry : fs::directory_iterator(VANTORIX_EDID_CORPUS_DIR)) {
        if (entry.path().extension() != ".bin") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        fs::path text = entry.path();
        text.replace_extension(".txt");
        for (const auto& [index, decoded] : DecodedBlocks(text)) {
            // Block index i needs (i + 1) whole blocks of bytes; for example, block 1 needs two.
            // Block numbers beyond the file and blocks edid-decode did not finish are skipped.
            if (!decoded.complete || (index + 1) * ZylEdid::kBlockSize > bytes.size()) {
                continue;
            }
            // The size check above keeps subspan and first within the bytes read.
            const auto block =
                std::span(bytes).subspan(index * ZylEdid::kBlockSize).first<ZylEdid::kBlockSize>();
            if (!ZylEdidCta::IsCta(block)) {
                continue;
            }
            SCOPED_TRACE(entry.path().filename().string() + " block " + std::to_string(index));
            ++blocksChecked;
            const std::vector<ZylEdidDesc> dtds = ZylEdidCta::DetailedTimings(block);
            // ASSERT rather than EXPECT, because the index-wise loop below would read past the
            // shorter list on a count mismatch.
            ASSERT_EQ(dtds.size(), decoded.dtds.size());
            for (std::size_t i = 0; i < dtds.size(); ++i) {
                ExpectSameTiming(dtds[i], decoded.dtds[i]);
            }
            const std::vector<std::uint8_t> svds = ZylEdidCta::ShortVideoDescriptors(block);
            ASSERT_EQ(svds.size(), decoded.vics.size());
            for (std::size_t i = 0; i < svds.size(); ++i) {
                // The descriptor byte goes through ZylCtaVideoCode before it is compared with
                // edid-decode's VIC number.
                EXPECT_EQ(ZylCtaVideoCode(svds[i]), decoded.vics[i].first);
                const std::optional<ZylEdidDesc> timing = ZylCtaVideoTiming(svds[i]);
                ASSERT_TRUE(timing.has_value()) << "VIC " << decoded.vics[i].first;
                ExpectSameTiming(*timing, decoded.vics[i].second);
            }
        }
    }
    // Keeps the test from passing with nothing checked, as when the .txt files are absent or no
    // block decodes as CTA.
    EXPECT_GE(blocksChecked, 20);
}

// A built block reads back as it was built: data blocks, then the timings.
TEST(ZylEdidCta, BuiltBlockReadsBackItsDataBlocksAndTimings) {
    // The three data blocks take 4 + 7 + 3 = 14 bytes, which is why DtdRoom is asked about 14
    // below. The test expects the third one's payload back as the short video descriptors.
    const std::vector<ZylEdidCta::DataBlock> data = {
        {0x23, 0x09, 0x07, 0x07}, {0x66, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x00}, {0x42, 0x90, 0x01}};
    ZylEdidDesc timing;
    timing._h.Set(1920, 88, 44, 148);
    timing._v.Set(1080, 4, 5, 36);
    timing._pClock = 148'500'000;
    timing._valid = true;
    ZylEdidDesc::Dtd dtd{};
    timing.ToDtd(dtd);
    // Six copies of one 1920x1080 DTD, as many as DtdRoom allows after 14 bytes of data blocks.
    // After 18 bytes it allows 5, and after 123 none.
    const std::vector<ZylEdidDesc::Dtd> dtds(ZylEdidCta::DtdRoom(14), dtd);
    ASSERT_EQ(dtds.size(), 6U);
    // Support reads back 0xF0, not the 0xF3 passed in.
    const ZylEdid::Block block = ZylEdidCta::Build(0xF3, data, dtds);
    EXPECT_TRUE(ZylEdidCta::IsCta(block));
    EXPECT_EQ(ZylEdidCta::Support(block), 0xF0); // no native count of ours
    EXPECT_EQ(ZylEdidCta::DataBlocks(block), data);
    EXPECT_EQ(ZylEdidCta::ShortVideoDescriptors(block), (std::vector<std::uint8_t>{0x90, 0x01}));
    const std::vector<ZylEdidDesc> read = ZylEdidCta::DetailedTimings(block);
    ASSERT_EQ(read.size(), dtds.size());
    // Only the last timing is compared, since all six are the same DTD.
    EXPECT_EQ(read.back()._h, timing._h);
    EXPECT_EQ(read.back()._v, timing._v);
    EXPECT_EQ(ZylEdidCta::DtdRoom(18), 5U);
    EXPECT_EQ(ZylEdidCta::DtdRoom(123), 0U);
}

} // namespace
