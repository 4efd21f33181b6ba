// ZylEdidCta: CTA-861 extension blocks: their data blocks, short video descriptors and detailed
// timings read from a block, and revision 3 blocks built from data blocks and detailed timings.
#pragma once

#include "ZylEdid.h"
#include "ZylEdidDesc.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct ZylEdidCta {
    using BlockSpan = std::span<const std::uint8_t, ZylEdid::kBlockSize>;
    // One data block with its header byte (tag code in bits 7:5, payload length in bits 4:0).
    using DataBlock = std::vector<std::uint8_t>;

    // Extension tag of a CTA-861 block (CTA-861, section 7.5).
    static constexpr std::uint8_t kExtensionTag = 0x02;
    // The most detailed timings a block has room for (and the most the Linux kernel reads).
    static constexpr std::size_t kMaxDtds = 6;
    // Bytes for data blocks and detailed timings: from byte 4 to the checksum.
    static constexpr std::size_t kPayloadSize = 123;

    // Data block tag codes (CTA-861, table 54) and extended tag codes (table 56).
    static constexpr std::uint8_t kTagAudio = 1;
    static constexpr std::uint8_t kTagVideo = 2;
    static constexpr std::uint8_t kTagVendor = 3;
    static constexpr std::uint8_t kTagExtended = 7;
    static constexpr std::uint8_t kExtendedVideoCapability = 0;
    static constexpr std::uint8_t kExtendedY420Video = 14;      // YCbCr 4:2:0 Video Data Block
    static constexpr std::uint8_t kExtendedY420Capability = 15; // YCbCr 4:2:0 Capability Map

    // Support byte: IT video formats are underscanned by default.
    static constexpr std::uint8_t kSupportUnderscan = 0x80;

    // The block is a CTA-861 extension with a right checksum.
    [[nodiscard]] static bool IsCta(BlockSpan block);
    // Byte 3: underscan, basic audio, YCbCr support and the count of native detailed timings.
    [[nodiscard]] static std::uint8_t Support(BlockSpan block) { return block[3]; }
    // The data blocks in their order; those reaching past the data area are dropped.
    [[nodiscard]] static std::vector<DataBlock> DataBlocks(BlockSpan block);
    [[nodiscard]] static std::uint8_t Tag(const DataBlock& data);
    // The extended tag of a tag-7 block, else 0.
    [[nodiscard]] static std::uint8_t ExtendedTag(const DataBlock& data);
    // The short video descriptors of the block's video data blocks, in order.
    [[nodiscard]] static std::vector<std::uint8_t> ShortVideoDescriptors(BlockSpan block);
    // The detailed timings after the data blocks, in order; filler ends them.
    [[nodiscard]] static std::vector<ZylEdidDesc> DetailedTimings(BlockSpan block);

    // How many detailed timings fit beside data blocks of this many bytes.
    [[nodiscard]] static std::size_t DtdRoom(std::size_t dataBytes);
    // A revision 3 block: the support byte's upper four bits (the native count is 0), the data
    // blocks, then the detailed timings, then zeros and the checksum. The caller keeps both
    // within DtdRoom and kPayloadSize.
    [[nodiscard]] static ZylEdid::Block Build(std::uint8_t support, std::span<const DataBlock> data,
                                              std::span<const ZylEdidDesc::Dtd> dtds);
};
