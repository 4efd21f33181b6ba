// ZylEdid: a display's 128-byte EDID base block, decoded into its identity, its operating range
// (the ZylEdidRange it derives from) and a preferred timing, with gaps filled by fixed defaults;
// and the builder of new blocks that carry a timing of our choice.
#pragma once

#include "ZylEdidDesc.h"
#include "ZylEdidListedMode.h"
#include "ZylEdidRange.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class ZylEdid : public ZylEdidRange {
public:
    // Size of the base block; extension blocks that follow it are not read.
    static constexpr std::size_t kBlockSize = 128;
    using Block = std::array<std::uint8_t, kBlockSize>;

    ZylEdidDesc _preferred; // the preferred timing
    // The shortest porches and syncs seen, seconds; for information only.
    float _hFp = 1.29e-6F;             // horizontal front porch
    float _hSync = 1.38e-6F;           // horizontal sync
    float _hBp = 2.61e-6F;             // horizontal back porch
    float _vFp = 0.000223F;            // vertical front porch
    float _vSync = 7.344e-5F;          // vertical sync
    float _vBp = 0.000734F;            // vertical back porch
    bool _hasRange = false;            // a range-limits descriptor was decoded
    bool _hasAnyResolution = false;    // an established or standard timing was decoded
    bool _isDigital = false;           // the display has a digital input
    bool _isValid = false;             // the block passed the header and checksum tests
    std::array<char, 4> _vendorName{}; // three-letter manufacturer code and a terminating 0
    std::uint32_t _vendorId = 0;       // manufacturer number, bytes 8 and 9 big-endian
    std::uint32_t _modelId = 0;        // product number, bytes 10 and 11 little-endian
    Block _edidSrc{};                  // the last block given to Parse; Reset keeps it

    // Empties the range (with a zero extra) and sets every field but _edidSrc to its start value.
    void Reset();
    // Decodes the first 128 bytes; false when there are fewer or they are no valid EDID block.
    bool Parse(std::span<const std::uint8_t> block);
    // The block was valid and yielded a preferred timing.
    [[nodiscard]] bool IsValid() const;
    // Adds one more detailed timing as if it stood in the block: it may widen the range and
    // become the preferred timing.
    void AddDetailedTiming(std::span<const std::uint8_t, ZylEdidDesc::kDtdSize> descriptor);

    // The three letters of a manufacturer number (1 is A, 26 is Z) and a terminating 0.
    [[nodiscard]] static std::array<char, 4> VendorCode(std::uint32_t vendorId);
    // The established and the standard timings that a block lists, in decoding order.
    [[nodiscard]] static std::vector<ZylEdidListedMode>
    EstablishedTimings(std::span<const std::uint8_t, kBlockSize> block);
    [[nodiscard]] static std::vector<ZylEdidListedMode>
    StandardTimings(std::span<const std::uint8_t, kBlockSize> block);

    // Writes into out the established and standard timings of block that keep accepts; the
    // others, and established bits we do not decode, are cleared (a cleared standard timing
    // reads 01 01, unused).
    static void CopyListedTimings(std::span<const std::uint8_t, kBlockSize> block,
                                  std::span<std::uint8_t, kBlockSize> out,
                                  const std::function<bool(const ZylEdidListedMode&)>& keep);

    // The descriptor slots that hold detailed timings, decoded in slot order; a slot without a
    // usable timing (zero clock, filler, sync beyond the blanking) gives a cleared timing.
    [[nodiscard]] static std::vector<ZylEdidDesc>
    DetailedTimings(std::span<const std::uint8_t, kBlockSize> block);

    // The monitor's name from the block's Display Product Name descriptor, its printable ASCII
    // text up to the line feed without the trailing spaces; empty when the block has none.
    [[nodiscard]] static std::string ProductName(std::span<const std::uint8_t, kBlockSize> block);

    // The first of the block's four descriptor slots that holds a display descriptor (bytes 0
    // to 2 are 0) with this tag; none when no slot does.
    [[nodiscard]] static std::optional<std::span<const std::uint8_t, ZylEdidDesc::kDtdSize>>
    DisplayDescriptor(std::span<const std::uint8_t, kBlockSize> block, std::uint8_t tag);

    // Clears identity, serial, date, the default-GTF feature, all timings, all descriptors and
    // the extension count of _edidSrc, leaving a template for BuildEdid.
    void StripIdentity();
    // Writes a block derived from _edidSrc: the given detailed timing in the first descriptor
    // slot, the source's name, colour point and serial descriptors in the slots where the source
    // had display descriptors, no listed timings, a new checksum. A non-zero videoInput replaces
    // the video input byte; sizes in centimetres (clamped to 255) replace the screen size when
    // both are non-zero. Always true.
    [[nodiscard]] bool BuildEdid(std::span<std::uint8_t, kBlockSize> out,
                                 std::span<const std::uint8_t, ZylEdidDesc::kDtdSize> dtd,
                                 std::uint8_t videoInput, std::uint32_t hCm,
                                 std::uint32_t vCm) const;

    // The byte that makes the sum of a 128-byte block 0 modulo 256: the checksum of a base block
    // and of every extension block.
    [[nodiscard]] static std::uint8_t Checksum(std::span<const std::uint8_t, kBlockSize> block);

    // The built-in block for displays that report none: after StripIdentity it is a plain
    // analogue 32 x 24 cm display without any timing.
    [[nodiscard]] static Block TemplateBlock();

private:
    void AddListedMode(const ZylEdidListedMode& mode);
    void AddRangeLimits(std::span<const std::uint8_t, ZylEdidDesc::kDtdSize> descriptor);
    void WidenListedRange();
    void SetDefaultRange();
    // Widens the range so that every valid detailed timing of the block lies inside it.
    void JoinDetailedRates();
    void SetPreferredByFormula();
};
