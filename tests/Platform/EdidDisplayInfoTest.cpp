// The info dictionary from arbitrary EDID bytes: every block with a valid header and checksum is
// identified by its bytes, everything else is the unknown display, and nothing crashes.
#include "EdidDisplayInfo.h"
#include "ZylCFData.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <string>

namespace {

constexpr std::size_t kBlock = 128;

ZylCFRef At(const ZylCFDictionary& dictionary, const char* key) {
    return dictionary.Get(ZylCFString(key));
}

// Random bytes whose base block, when there is one, has the EDID header and a right checksum.
std::string ValidRandomEdid(std::mt19937& random, std::size_t blocks) {
    std::string bytes(blocks * kBlock, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    const std::string header("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8);
    bytes.replace(0, header.size(), header);
    const unsigned sum =
        std::accumulate(bytes.begin(), bytes.begin() + kBlock - 1, 0U,
                        [](unsigned s, char b) { return s + static_cast<std::uint8_t>(b); });
    bytes[kBlock - 1] = static_cast<char>((256U - (sum & 0xFFU)) & 0xFFU);
    return bytes;
}

TEST(EdidDisplayInfo, IdentifiesAnyValidBlockByItsBytes) {
    std::mt19937 random(2026);
    for (int round = 0; round < 500; ++round) {
        const std::string edid = ValidRandomEdid(random, 1 + (random() % 4));
        const auto byte = [&edid](std::size_t i) { return static_cast<std::uint8_t>(edid[i]); };
        const ZylCFDictionary info = EdidDisplayInfo(edid, "DP-3");
        ASSERT_EQ(ZylCFNumber::GetUInt(At(info, "DisplayVendorID")),
                  (std::uint32_t{byte(8)} << 8U) | byte(9));
        ASSERT_EQ(ZylCFNumber::GetUInt(At(info, "DisplayProductID")),
                  byte(10) | (std::uint32_t{byte(11)} << 8U));
        ASSERT_EQ(ZylCFData(At(info, "IODisplayEDID")).Length(), kBlock);
        ASSERT_EQ(ZylCFData(At(info, "VtrEDIDBlocks")).Length(), edid.size());
        ASSERT_FALSE(ZylCFString(At(At(info, "DisplayProductName"), "en_US")).Text().empty());
    }
}

TEST(EdidDisplayInfo, AnythingElseIsTheUnknownDisplay) {
    std::mt19937 random(42);
    for (int round = 0; round < 500; ++round) {
        std::string edid = ValidRandomEdid(random, 1);
        // Break it: cut it, lengthen it by part of a block, or spoil one byte of the header or
        // the checksum.
        switch (round % 4) {
        case 0:
            edid.resize(random() % kBlock);
            break;
        case 1:
            edid.append(1 + (random() % (kBlock - 1)), '\x5A');
            break;
        case 2:
            edid[random() % 8] ^= 0x01;
            break;
        default:
            edid[kBlock - 1] = static_cast<char>(edid[kBlock - 1] + 1);
            break;
        }
        const ZylCFDictionary info = EdidDisplayInfo(edid, "DP-3");
        ASSERT_EQ(ZylCFNumber::GetUInt(At(info, "DisplayVendorID")), kUnknownDisplayVendorId);
        ASSERT_EQ(ZylCFNumber::GetUInt(At(info, "DisplayProductID")), kUnknownDisplayProductId);
        ASSERT_EQ(ZylCFString(At(At(info, "DisplayProductName"), "en_US")).Text(), "DP-3");
        ASSERT_FALSE(info.Contains(ZylCFString("IODisplayEDID")));
    }
}

} // namespace
