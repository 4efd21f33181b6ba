/*
 * Checks a finished EDID byte image by reading only its bytes, and returns the first problem found
 * as text. checkLinuxEdid first checks the frame: block count, header, version, extension count
 * and checksums. It then walks the extension blocks, accepting a block map in block 1 and
 * otherwise only CTA-861 revision 3 blocks whose data blocks end exactly where their detailed
 * timings start. On the way it gathers the (block, offset) of every detailed timing, from the base
 * block's descriptor slots and from the CTA blocks. Those timings are checked for well-formed line
 * fields first, then against the base block's range limits descriptor.
 */
#include "LinuxEdidCheck.h"

#include "LinuxEdid.h"
#include "ZylEdid.h"
#include "ZylEdidCta.h"
#include "ZylEdidDesc.h"
#include "ZylEdidLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using BlockSpan = std::span<const std::uint8_t, ZylEdid::kBlockSize>;
using DtdSpan = std::span<const std::uint8_t, ZylEdidDesc::kDtdSize>;

using namespace ZylEdidLayout;

// The tag of an EDID 1.3 block map.
constexpr std::uint8_t kBlockMapTag = 0xF0;
// Display Range Limits: the rates are in Hz and kHz, the highest pixel clock in 10 MHz.
constexpr double kHzPer10MHz = 1e7;
constexpr double kHzPerKHz = 1e3;

// CTA-861 (section 7.5): revision, the offset of the first detailed timing (0: neither data
// blocks nor timings), where data blocks start, and a data block's payload length.
constexpr std::uint8_t kCtaRevision = 3;
constexpr std::size_t kCtaRevisionByte = 1;
constexpr std::size_t kCtaDtdOffset = 2;
constexpr std::size_t kCtaDataStart = 4;
// A data block's header byte keeps its payload length in the low five bits, 0 to 31; the walk in
// ctaProblem adds one for the header byte itself.
constexpr std::uint8_t kLengthMask = 0x1F;

// Text longer than the 160-character buffer is cut off, since snprintf never writes past the size
// given. Both arguments are size_t, so each pattern must use %zu, and a pattern with a single %zu
// leaves b unused.
std::string format(const char* pattern, std::size_t a, std::size_t b = 0) {
    std::array<char, 160> text{};
    std::snprintf(text.data(), text.size(), pattern, a, b);
    return text.data();
}

// index must be below the block count; checkLinuxEdid calls this only after proving the size is a
// whole number of 128-byte blocks, so every index it passes lies inside the span.
BlockSpan blockAt(std::span<const std::uint8_t> edid, std::size_t index) {
    return edid.subspan(index * ZylEdid::kBlockSize).first<ZylEdid::kBlockSize>();
}

// offset plus the descriptor size must stay inside the block; the callers stop their scans before
// the checksum byte.
DtdSpan dtdAt(BlockSpan block, std::size_t offset) {
    return block.subspan(offset).first<ZylEdidDesc::kDtdSize>();
}

// One line of a detailed timing (VESA E-EDID, section 3.10.2): its parts, from the 12-bit active
// and blanking fields and the split porch and sync fields.
struct Line {
    unsigned active, blanking, frontPorch, sync;
};

// Each 12-bit field takes its low 8 bits from its own byte and its high 4 bits from a shared
// nibble. With d[2] = 0x80 and a high nibble of 0x7 in d[4], active is 0x780 = 1920. Porch and
// sync are 10-bit, with their high two bits packed into d[11].
Line horizontal(DtdSpan d) {
    return {d[2] + ((d[4] & 0xF0U) << 4U), d[3] + ((d[4] & 0x0FU) << 8U),
            d[8] + ((d[11] & 0xC0U) << 2U), d[9] + ((d[11] & 0x30U) << 4U)};
}

// Vertical porch and sync are 6-bit. Their low 4 bits share d[10] (porch in the high nibble, sync
// in the low one), and their high 2 bits come from bits 3–2 and 1–0 of d[11].
Line vertical(DtdSpan d) {
    return {d[5] + ((d[7] & 0xF0U) << 4U), d[6] + ((d[7] & 0x0FU) << 8U),
            (d[10] >> 4U) + ((d[11] & 0x0CU) << 2U), (d[10] & 0x0FU) + ((d[11] & 0x03U) << 4U)};
}

// What is wrong with a detailed timing; empty when it is well formed.
std::string dtdProblem(DtdSpan d) {
    // Horizontal is checked before vertical, and only the first failure is reported. The last test
    // catches a sync pulse ending after the blanking: front porch 88 plus sync 44 fits a blanking
    // of 280, but 200 plus 100 does not.
    for (const auto& [line, name] :
         {std::pair{horizontal(d), "horizontal"}, {vertical(d), "vertical"}}) {
        if (line.active == 0) {
            return std::string("no ") + name + " active part";
        }
        if (line.sync == 0) {
            return std::string("no ") + name + " sync";
        }
        if (line.frontPorch + line.sync > line.blanking) {
            return std::string(name) + " sync beyond the blanking";
        }
    }
    return {};
}

// A zero pixel clock in the first two bytes marks a display descriptor, not a timing.
bool isDisplayDescriptor(DtdSpan d) {
    return d[0] == 0 && d[1] == 0;
}

// A CTA-861 block's structure and the offsets of its detailed timings.
std::string ctaProblem(BlockSpan block, std::size_t index, std::vector<std::size_t>& dtds) {
    if (block[kCtaRevisionByte] != kCtaRevision) {
        return format("CTA-861 block %zu has revision %zu, not 3", index, block[kCtaRevisionByte]);
    }
    const std::size_t d = block[kCtaDtdOffset];
    // Offset 0 means no data blocks and no timings, so nothing past the header is checked, not
    // even the padding.
    if (d == 0) {
        return {};
    }
    // Data blocks may fill the block up to its checksum, leaving no room for a timing.
    if (d < kCtaDataStart || d > kChecksum) {
        return format("CTA-861 block %zu has its detailed timings at offset %zu", index, d);
    }
    std::size_t at = kCtaDataStart;
    // Each data block takes one header byte plus its payload. Headers 0x43 at 4 and 0x22 at 8 move
    // the walk to 8 and then 11, which must land exactly on the timings' offset; an overshoot
    // leaves at above d and fails below.
    while (at < d) {
        at += 1 + (block[at] & kLengthMask);
    }
    if (at != d) {
        return format("CTA-861 block %zu: its data blocks end at %zu, not at the detailed timings' "
                      "offset",
                      index, at);
    }
    // Timings are taken while a whole descriptor fits before the checksum and does not start with
    // a zero clock. Everything after that, including any display descriptor, must be zero up to
    // the checksum.
    for (; at + ZylEdidDesc::kDtdSize <= kChecksum && !isDisplayDescriptor(dtdAt(block, at));
         at += ZylEdidDesc::kDtdSize) {
        dtds.push_back(at);
    }
    if (!std::all_of(block.begin() + static_cast<std::ptrdiff_t>(at), block.begin() + kChecksum,
                     [](std::uint8_t b) { return b == 0; })) {
        return format("CTA-861 block %zu: padding after the detailed timings is not zero", index);
    }
    return {};
}

// The rates the range limits descriptor allows: refresh (Hz) and line rate (kHz), each with the
// EDID 1.4 offset of its flag.
struct Range {
    unsigned vMin, vMax, hMin, hMax;
    double clockHz;
};

Range rangeOf(DtdSpan d) {
    std::array<unsigned, 4> rates{};
    for (std::size_t i = 0; i < rates.size(); ++i) {
        // The four rate bytes lie in the order vMin, vMax, hMin, hMax, and bit i of the offsets
        // byte adds kRateOffset to the i-th of them.
        rates[i] = d[kRangeVMinHz + i] + ((d[kRangeOffsets] >> i) & 1U) * kRateOffset;
    }
    // The clock byte counts 10 MHz steps, so 15 gives 150,000,000 Hz.
    return {rates[0], rates[1], rates[2], rates[3], d[kRangePClock10MHz] * kHzPer10MHz};
}

std::string rangeProblem(const Range& range, DtdSpan dtd, std::size_t block) {
    const ZylEdidDesc timing = ZylEdidDesc::FromDtd(dtd);
    const double freqV = timing.FreqV();
    const double freqH = timing.FreqH() / kHzPerKHz;
    // Refresh is compared in Hz and the line rate in kHz against the descriptor's whole numbers.
    // The reported values are rounded to the nearest unit, and the clock limit is shown truncated
    // to MHz.
    if (freqV < range.vMin || freqV > range.vMax) {
        return format("a detailed timing of block %zu refreshes at %zu Hz, outside the range "
                      "limits",
                      block, static_cast<std::size_t>(std::lround(freqV)));
    }
    if (freqH < range.hMin || freqH > range.hMax) {
        return format("a detailed timing of block %zu has a line rate of %zu kHz, outside the "
                      "range limits",
                      block, static_cast<std::size_t>(std::lround(freqH)));
    }
    if (timing._pClock > range.clockHz) {
        return format("a detailed timing of block %zu has a pixel clock above the range limits' "
                      "%zu MHz",
                      block, static_cast<std::size_t>(range.clockHz / 1e6));
    }
    return {};
}

} // namespace

std::string checkLinuxEdid(std::span<const std::uint8_t> edid) {
    const std::size_t blocks = edid.size() / ZylEdid::kBlockSize;
    // Zero bytes, a partial block or more than kMaxBlocks blocks end the check before any block is
    // read, so every later blockAt stays in bounds.
    if (blocks == 0 || edid.size() % ZylEdid::kBlockSize != 0 || blocks > LinuxEdid::kMaxBlocks) {
        return format("%zu bytes are not 1 to 16 whole blocks of 128", edid.size());
    }
    const BlockSpan base = blockAt(edid, 0);
    if (!std::equal(kHeader.begin(), kHeader.end(), base.begin())) {
        return "the base block lacks the EDID header";
    }
    // Display descriptors came with EDID 1.1.
    if (base[kVersion] != 1 || base[kRevision] < 1) {
        return format("EDID version %zu.%zu, not 1.1 or later", base[kVersion], base[kRevision]);
    }
    if (base[kExtensionCount] != blocks - 1) {
        return format("the base block announces %zu extension blocks, %zu follow",
                      base[kExtensionCount], blocks - 1);
    }
    for (std::size_t i = 0; i < blocks; ++i) {
        const BlockSpan block = blockAt(edid, i);
        // Each block's last byte must equal what ZylEdid::Checksum computes over that block.
        if (ZylEdid::Checksum(block) != block[kChecksum]) {
            return format("block %zu has a wrong checksum", i);
        }
    }
    // Where the detailed timings are: (block, offset).
    std::vector<std::pair<std::size_t, std::size_t>> dtds;
    // Slots holding a timing are recorded as block 0. Display descriptors are skipped here and
    // looked up by tag further down.
    for (std::size_t slot = 0; slot < kDescriptorCount; ++slot) {
        const std::size_t at = kDescriptors + slot * ZylEdidDesc::kDtdSize;
        if (!isDisplayDescriptor(dtdAt(base, at))) {
            dtds.emplace_back(0, at);
        }
    }
    // EDID 1.3 wants a block map in block 1 when more than one extension follows.
    if (blocks > 2 && base[kRevision] == 3 && blockAt(edid, 1)[0] != kBlockMapTag) {
        return "an EDID 1.3 with more than one extension lacks its block map";
    }
    // A block map is accepted in block 1 at any revision; every other extension must be a CTA-861
    // block.
    for (std::size_t i = 1; i < blocks; ++i) {
        const BlockSpan block = blockAt(edid, i);
        if (i == 1 && block[0] == kBlockMapTag) {
            for (std::size_t j = 2; j < blocks; ++j) {
                // Byte j-1 of the map must equal the tag of block j, so byte 1 names block 2 and
                // byte 2 names block 3; block 1 has no entry for itself.
                if (block[j - 1] != blockAt(edid, j)[0]) {
                    return format("the block map names block %zu wrongly", j);
                }
            }
            continue;
        }
        if (block[0] != ZylEdidCta::kExtensionTag) {
            return format("block %zu is not a CTA-861 block", i);
        }
        std::vector<std::size_t> offsets;
        if (std::string problem = ctaProblem(block, i, offsets); !problem.empty()) {
            return problem;
        }
        for (const std::size_t at : offsets) {
            dtds.emplace_back(i, at);
        }
    }
    // Every timing is checked for form before any range check, so rangeProblem never sees one
    // without an active part or sync.
    for (const auto& [block, at] : dtds) {
        if (std::string problem = dtdProblem(dtdAt(blockAt(edid, block), at)); !problem.empty()) {
            return format("detailed timing at byte %zu of block %zu: ", at, block) + problem;
        }
    }
    // The name and the range limits are searched for by tag in the base block only.
    if (!ZylEdid::DisplayDescriptor(base, kTagProductName)) {
        return "the base block has no monitor name descriptor";
    }
    const std::optional<DtdSpan> limits = ZylEdid::DisplayDescriptor(base, kTagRangeLimits);
    if (!limits) {
        return "the base block has no range limits descriptor";
    }
    const Range range = rangeOf(*limits);
    // The one range must cover every timing, including those carried in CTA blocks.
    for (const auto& [block, at] : dtds) {
        if (std::string problem = rangeProblem(range, dtdAt(blockAt(edid, block), at), block);
            !problem.empty()) {
            return problem;
        }
    }
    return {};
}
