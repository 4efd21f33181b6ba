/*
 * Reads and builds CTA-861 extension blocks, whose byte 2 (d) splits the payload: data blocks run
 * from byte 4 up to d, and detailed timings run from d until filler or the checksum byte.
 * DataBlocks walks the header bytes by their lengths, and ShortVideoDescriptors gathers the
 * payloads of the video blocks from that walk. Build writes the data blocks first and the timings
 * after them, and only then stores d, because d is where the data ended.
 */
#include "ZylEdidCta.h"

#include <algorithm>

namespace {

// Byte offsets of a CTA-861 extension block (CTA-861, section 7.5).
constexpr std::size_t kRevision = 1;
constexpr std::size_t kDtdOffset = 2; // d: where the detailed timings start; 0 = none, no data
constexpr std::size_t kSupport = 3;
constexpr std::size_t kDataStart = 4;
constexpr std::size_t kChecksum = 127;
constexpr std::uint8_t kRevision3 = 3;
constexpr std::uint8_t kSupportFlags = 0xF0; // underscan, basic audio, YCbCr 4:4:4 and 4:2:2
constexpr std::uint8_t kLengthMask = 0x1F;
constexpr unsigned kTagShift = 5;

// The end of the data blocks: d, kept inside the block.
std::size_t DataEnd(ZylEdidCta::BlockSpan block) {
    const std::size_t d = block[kDtdOffset];
    // A d below 4 (0 included) gives an empty data area, and a d above 127 is capped so that reads
    // stop at the checksum byte.
    return d < kDataStart ? kDataStart : std::min(d, kChecksum);
}

} // namespace

bool ZylEdidCta::IsCta(BlockSpan block) {
    return block[0] == kExtensionTag && ZylEdid::Checksum(block) == block[kChecksum];
}

std::vector<ZylEdidCta::DataBlock> ZylEdidCta::DataBlocks(BlockSpan block) {
    std::vector<DataBlock> blocks;
    const std::size_t end = DataEnd(block);
    std::size_t at = kDataStart;
    while (at < end) {
        // The header's low five bits give the payload length, and the header byte adds 1: header
        // 0x43 gives tag 2 and size 4.
        const std::size_t size = 1 + (block[at] & kLengthMask);
        // A block that runs past d ends the walk, so no bytes after it are read as data.
        if (at + size > end) {
            break;
        }
        blocks.emplace_back(block.begin() + static_cast<std::ptrdiff_t>(at),
                            block.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    return blocks;
}

std::uint8_t ZylEdidCta::Tag(const DataBlock& data) {
    return data.empty() ? 0 : static_cast<std::uint8_t>(data[0] >> kTagShift);
}

std::uint8_t ZylEdidCta::ExtendedTag(const DataBlock& data) {
    return Tag(data) == kTagExtended && data.size() > 1 ? data[1] : 0;
}

std::vector<std::uint8_t> ZylEdidCta::ShortVideoDescriptors(BlockSpan block) {
    std::vector<std::uint8_t> svds;
    for (const DataBlock& data : DataBlocks(block)) {
        if (Tag(data) == kTagVideo) {
            svds.insert(svds.end(), data.begin() + 1, data.end());
        }
    }
    return svds;
}

std::vector<ZylEdidDesc> ZylEdidCta::DetailedTimings(BlockSpan block) {
    std::vector<ZylEdidDesc> timings;
    // DataEnd would map such a d to 4, so this separate test is what yields no timings.
    if (block[kDtdOffset] < kDataStart) {
        return timings;
    }
    // A slot must end by byte 127: with d = 4 the slots start at 4, 22, …, 94, which is six, and a
    // seventh would end at 130.
    for (std::size_t at = DataEnd(block); at + ZylEdidDesc::kDtdSize <= kChecksum;
         at += ZylEdidDesc::kDtdSize) {
        const ZylEdidDesc timing =
            ZylEdidDesc::FromDtd(block.subspan(at).first<ZylEdidDesc::kDtdSize>());
        // Zero padding decodes as an invalid timing and ends the list.
        if (!timing.IsValid()) {
            break;
        }
        timings.push_back(timing);
    }
    return timings;
}

std::size_t ZylEdidCta::DtdRoom(std::size_t dataBytes) {
    if (dataBytes >= kPayloadSize) {
        return 0;
    }
    // With 20 data bytes, (123 - 20) / 18 = 5 timings fit; with none, 123 / 18 gives 6.
    return std::min(kMaxDtds, (kPayloadSize - dataBytes) / ZylEdidDesc::kDtdSize);
}

ZylEdid::Block ZylEdidCta::Build(std::uint8_t support, std::span<const DataBlock> data,
                                 std::span<const ZylEdidDesc::Dtd> dtds) {
    ZylEdid::Block out{};
    out[0] = kExtensionTag;
    out[kRevision] = kRevision3;
    out[kSupport] = support & kSupportFlags;
    std::size_t at = kDataStart;
    for (const DataBlock& block : data) {
        std::copy(block.begin(), block.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        at += block.size();
    }
    out[kDtdOffset] = static_cast<std::uint8_t>(at);
    for (const ZylEdidDesc::Dtd& dtd : dtds) {
        std::copy(dtd.begin(), dtd.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        at += dtd.size();
    }
    out[kChecksum] = ZylEdid::Checksum(out);
    return out;
}
