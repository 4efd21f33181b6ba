// The monitor name read from a block's Display Product Name descriptor.
#include "ZylCFData.h"
#include "ZylEdid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

ZylEdid::Block CorpusBlock(const std::string& file) {
    const ZylCFData data = ZylCFData::ReadFile(std::string(VANTORIX_EDID_CORPUS_DIR) + "/" + file);
    ZylEdid::Block block{};
    std::copy_n(data.Bytes().begin(), std::min(data.Length(), block.size()), block.begin());
    return block;
}

TEST(ZylEdidProductName, IsTheNameDescriptorsTextOrEmpty) {
    struct Case {
        const char* file;
        const char* name;
    };
    for (const Case& c :
         {Case{"sony-cpd-g220-crt.bin", "CPD-G220"}, Case{"eizo-s2100-dvi.bin", "S2100"},
          Case{"auo-b133hab-laptop-1080p.bin", ""}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(ZylEdid::ProductName(CorpusBlock(c.file)), c.name);
    }
}

TEST(ZylEdidProductName, KeepsThirteenCharactersAndMasksWhatIsNoAscii) {
    ZylEdid::Block block = CorpusBlock("sony-cpd-g220-crt.bin");
    // Find the name descriptor and fill its text without a line feed, one byte outside ASCII.
    for (std::size_t slot = 54; slot < 126; slot += 18) {
        if (block[slot] == 0 && block[slot + 1] == 0 && block[slot + 3] == 0xFC) {
            const std::string text = "ABCDEFGHIJKLM";
            std::copy(text.begin(), text.end(), block.begin() + static_cast<long>(slot) + 5);
            block[slot + 6] = 0xE9;
        }
    }
    EXPECT_EQ(ZylEdid::ProductName(block), "A?CDEFGHIJKLM");
}

} // namespace
