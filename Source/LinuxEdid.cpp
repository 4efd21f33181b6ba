#include "LinuxEdid.h"

#include "OverrideBase.h"
#include "ZylCFData.h"
#include "ZylCFString.h"
#include "ZylCtaVideoCodes.h"
#include "ZylDmtModes.h"
#include "ZylEdidCta.h"
#include "ZylEdidLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>

namespace {

using Block = ZylEdid::Block;
using BlockSpan = std::span<const std::uint8_t, ZylEdid::kBlockSize>;
using DataBlock = ZylEdidCta::DataBlock;

using namespace ZylEdidLayout;

// Detailed timing flags: sync type in bits 4:3 (3 is digital separate), and the bits that say
// nothing of the sync: interlace and stereo.
constexpr std::uint8_t kSyncDigitalSeparate = 0x18;
constexpr std::uint8_t kKeptFlags =
    ZylEdidDescExtra::kFlagInterlaced | ZylEdidDescExtra::kFlagsStereo;

// Display Range Limits: the offset flags, and the values of the video timing support byte.
constexpr std::uint8_t kOffsetVMin = 0x01;
constexpr std::uint8_t kOffsetVMax = 0x02;
constexpr std::uint8_t kOffsetHMin = 0x04;
constexpr std::uint8_t kOffsetHMax = 0x08;
constexpr std::uint8_t kSupportDefaultGtf = 0x00;
constexpr std::uint8_t kSupportRangeOnly = 0x01; // EDID 1.4: no timing formula
constexpr unsigned kRateFieldMax = 255;

// The HDMI vendor-specific data block (HDMI 1.4b, section 8.3.2) and its extended fields.
constexpr std::array<std::uint8_t, 3> kHdmiOui = {0x03, 0x0C, 0x00};
constexpr std::size_t kHdmiLatencyFlags = 8;
constexpr std::uint8_t kHdmiLatency = 0x80;
constexpr std::uint8_t kHdmiInterlacedLatency = 0x40;
constexpr std::uint8_t kHdmiVideoPresent = 0x20;
constexpr std::uint8_t kHdmiImageSize = 0x18; // the byte's only bits that list no modes
constexpr std::uint8_t kLengthMask = 0x1F;

// A video capability data block (CTA-861, section 7.5.6): its header, and its byte's RGB
// quantization selectable bit and IT and CE scan bits for always underscanned or overscanned.
constexpr std::uint8_t kVideoCapabilityHeader = 0xE2;
constexpr std::uint8_t kQuantizationSelectable = 0x40;
constexpr std::uint8_t kAlwaysUnderscanned = 0x0A;
constexpr std::uint8_t kAlwaysOverscanned = 0x05;

std::string describe(const DisplayResolution& entry) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%ux%u at %.2f Hz", entry._width, entry._height,
                  static_cast<double>(entry.freqV()));
    return text.data();
}

BlockSpan blockAt(std::span<const std::uint8_t> bytes, std::size_t index) {
    return bytes.subspan(index * ZylEdid::kBlockSize).first<ZylEdid::kBlockSize>();
}

// Where descriptor slot `slot` (0 to 3) starts.
std::size_t slotOffset(std::size_t slot) {
    return kDescriptors + (slot * ZylEdidDesc::kDtdSize);
}

std::span<std::uint8_t, ZylEdidDesc::kDtdSize> slotOf(Block& block, std::size_t slot) {
    return std::span(block).subspan(slotOffset(slot)).first<ZylEdidDesc::kDtdSize>();
}

ZylEdidDesc::Dtd textDescriptor(std::uint8_t tag, const std::string& text) {
    ZylEdidDesc::Dtd d{};
    d[kDescriptorTag] = tag;
    const std::size_t length = std::min(text.size(), kDescriptorTextLength);
    std::fill(d.begin() + kDescriptorText, d.end(), ' ');
    std::copy_n(text.begin(), length, d.begin() + kDescriptorText);
    if (length < kDescriptorTextLength) {
        d[kDescriptorText + length] = kTextEnd;
    }
    return d;
}

// The extension blocks the display gives beside its base block: those of "VtrEDIDBlocks" that
// are CTA-861 blocks with a right checksum, when that key's base block is the one in use.
std::vector<Block> ownCtaBlocks(const Vantorix& config) {
    std::vector<Block> blocks;
    const ZylCFData all = config._info.Get(ZylCFString(kVtrEdidBlocksKey));
    const std::span<const std::uint8_t> bytes = all.Bytes();
    const std::span<const std::uint8_t> base = config._edidData.Bytes();
    if (bytes.size() < ZylEdid::kBlockSize || base.size() < ZylEdid::kBlockSize ||
        !std::equal(base.begin(), base.begin() + ZylEdid::kBlockSize, bytes.begin())) {
        return blocks;
    }
    for (std::size_t i = 1; i < bytes.size() / ZylEdid::kBlockSize; ++i) {
        const BlockSpan block = blockAt(bytes, i);
        if (ZylEdidCta::IsCta(block)) {
            Block copy{};
            std::copy(block.begin(), block.end(), copy.begin());
            blocks.push_back(copy);
        }
    }
    return blocks;
}

// Which of the display's own modes stay, and the timings of those that do.
class OwnModes {
public:
    OwnModes(const Vantorix& config, std::int32_t restrict)
        : _range(config._range), _restrict(restrict) {}

    [[nodiscard]] bool keeps(const ZylEdidDesc& timing) const {
        return _restrict == VtrRestrictUnlimited ||
               (_restrict == VtrRestrictKeepDefault && _range.Contains(timing));
    }
    // A mode listed by size and nominal refresh, measured as the DMT mode it names, or as its
    // GTF timing where DMT has none.
    [[nodiscard]] bool keepsListed(const ZylEdidListedMode& mode) {
        ZylEdidDesc timing;
        if (const std::optional<ZylEdidDesc> dmt = ZylDmtTiming(mode)) {
            timing = *dmt;
        } else {
            timing.SetGtf(mode._width, mode._height, static_cast<float>(mode._freqV));
        }
        const bool kept = keeps(timing);
        if (kept) {
            _kept.push_back(timing);
        }
        return kept;
    }
    // The short video descriptors that stay; codes we cannot measure stay only when all do.
    [[nodiscard]] std::vector<std::uint8_t> keepsVideo(std::span<const std::uint8_t> svds) {
        std::vector<std::uint8_t> kept;
        for (const std::uint8_t svd : svds) {
            const std::optional<ZylEdidDesc> timing = ZylCtaVideoTiming(svd);
            if (timing ? keeps(*timing) : _restrict == VtrRestrictUnlimited) {
                kept.push_back(svd);
                if (timing) {
                    _kept.push_back(*timing);
                }
            }
        }
        return kept;
    }
    [[nodiscard]] const std::vector<ZylEdidDesc>& kept() const { return _kept; }

private:
    const ZylEdidRange& _range;
    std::int32_t _restrict;
    std::vector<ZylEdidDesc> _kept;
};

// An HDMI vendor block without the modes it lists: no HDMI VICs, no 3D formats.
DataBlock withoutHdmiModes(DataBlock data) {
    if (data.size() <= kHdmiLatencyFlags || (data[kHdmiLatencyFlags] & kHdmiVideoPresent) == 0) {
        return data;
    }
    std::size_t at = kHdmiLatencyFlags + 1;
    at += (data[kHdmiLatencyFlags] & kHdmiLatency) != 0 ? 2 : 0;
    at += (data[kHdmiLatencyFlags] & kHdmiInterlacedLatency) != 0 ? 2 : 0;
    if (at + 1 >= data.size()) {
        return data;
    }
    data[at] &= kHdmiImageSize;
    data[at + 1] = 0;
    data.resize(at + 2);
    data[0] = static_cast<std::uint8_t>((data[0] & ~kLengthMask) | (data.size() - 1));
    return data;
}

bool isHdmiVendorBlock(const DataBlock& data) {
    return ZylEdidCta::Tag(data) == ZylEdidCta::kTagVendor && data.size() > kHdmiOui.size() &&
           std::equal(kHdmiOui.begin(), kHdmiOui.end(), data.begin() + 1);
}

// The data blocks of the display's CTA blocks that stay under the restriction, in order.
std::vector<DataBlock> keptDataBlocks(const std::vector<Block>& own, std::uint8_t support,
                                      std::int32_t restrict, OwnModes& modes) {
    std::vector<DataBlock> kept;
    for (const Block& block : own) {
        for (DataBlock data : ZylEdidCta::DataBlocks(block)) {
            const std::uint8_t tag = ZylEdidCta::Tag(data);
            const std::uint8_t extended = ZylEdidCta::ExtendedTag(data);
            // Where the video descriptors start: after the header, and the extended tag.
            const std::size_t svdStart = tag == ZylEdidCta::kTagVideo                 ? 1
                                         : extended == ZylEdidCta::kExtendedY420Video ? 2
                                                                                      : 0;
            if (svdStart > 0) {
                std::vector<std::uint8_t> svds =
                    modes.keepsVideo(std::span(data).subspan(svdStart));
                if (svds.empty()) {
                    continue;
                }
                data.resize(svdStart);
                data.insert(data.end(), svds.begin(), svds.end());
                data[0] = static_cast<std::uint8_t>((data[0] & ~kLengthMask) | (data.size() - 1));
            } else if (extended == ZylEdidCta::kExtendedY420Capability&& restrict !=
                       VtrRestrictUnlimited) {
                continue; // it indexes the video descriptors as the display listed them
            } else if (restrict == VtrRestrictClip && isHdmiVendorBlock(data)) {
                data = withoutHdmiModes(std::move(data));
            }
            kept.push_back(std::move(data));
        }
    }
    // CTA-861 asks every block for a video capability data block, which tells a source that it
    // may send full-range RGB; a display that gives none gets one that says only what its block
    // says: formats shown whole or overscanned.
    const bool hasCapability = std::any_of(kept.begin(), kept.end(), [](const DataBlock& data) {
        return ZylEdidCta::ExtendedTag(data) == ZylEdidCta::kExtendedVideoCapability &&
               ZylEdidCta::Tag(data) == ZylEdidCta::kTagExtended;
    });
    if (!hasCapability) {
        const bool underscan = (support & ZylEdidCta::kSupportUnderscan) != 0;
        kept.push_back(
            {kVideoCapabilityHeader, ZylEdidCta::kExtendedVideoCapability,
             static_cast<std::uint8_t>(kQuantizationSelectable |
                                       (underscan ? kAlwaysUnderscanned : kAlwaysOverscanned))});
    }
    return kept;
}

// The range limits descriptor around every timing given, rounded outward with a margin (a listed
// mode without a DMT mode is measured as its GTF timing, which differs a little from the
// display's).
ZylEdidDesc::Dtd rangeDescriptor(const std::vector<ZylEdidDesc>& timings, bool edid14,
                                 bool continuous) {
    float vMin = 1e9F;
    float vMax = 0.0F;
    float hMin = 1e9F;
    float hMax = 0.0F;
    float clock = 0.0F;
    for (const ZylEdidDesc& t : timings) {
        vMin = std::min(vMin, t.FreqV());
        vMax = std::max(vMax, t.FreqV());
        hMin = std::min(hMin, t.FreqH() / 1000.0F);
        hMax = std::max(hMax, t.FreqH() / 1000.0F);
        clock = std::max(clock, static_cast<float>(t._pClock) / 1e7F);
    }
    ZylEdidDesc::Dtd d{};
    d[kDescriptorTag] = kTagRangeLimits;
    const unsigned limit = edid14 ? kRateFieldMax + kRateOffset : kRateFieldMax;
    const auto field = [limit](float value) {
        return static_cast<unsigned>(std::clamp(value, 1.0F, static_cast<float>(limit)));
    };
    const std::array<unsigned, 4> rates = {field(std::floor(vMin) - 1), field(std::ceil(vMax) + 1),
                                           field(std::floor(hMin) - 1), field(std::ceil(hMax) + 1)};
    const std::array<std::uint8_t, 4> offsets = {kOffsetVMin, kOffsetVMax, kOffsetHMin,
                                                 kOffsetHMax};
    for (std::size_t i = 0; i < rates.size(); ++i) {
        // A minimum takes the offset only beside its maximum's.
        const bool offset =
            rates[i] > kRateFieldMax && (i % 2 == 1 || rates[i + 1] > kRateFieldMax);
        d[kRangeVMinHz + i] = static_cast<std::uint8_t>(offset ? rates[i] - kRateOffset : rates[i]);
        d[kRangeOffsets] |= offset ? offsets[i] : 0;
    }
    d[kRangePClock10MHz] =
        static_cast<std::uint8_t>(std::clamp(std::ceil(clock) + 1.0F, 1.0F, 255.0F));
    d[kRangeSupport] = edid14 && !continuous ? kSupportRangeOnly : kSupportDefaultGtf;
    d[kRangeSupport + 1] = '\n';
    std::fill(d.begin() + kRangeSupport + 2, d.end(), ' ');
    return d;
}

// The base block's identity, version and listed timings, before its descriptors are placed.
Block baseBlock(const Vantorix& config, std::int32_t restrict, const ZylEdidDesc::Dtd& first,
                OwnModes& modes) {
    Block base = buildBaseEdid(config, first);
    const BlockSpan own(config._edid._edidSrc);
    if (!config.hasUsableEdid()) {
        // The template's identity is cleared: the configuration's stays, so that desktops keep
        // matching their saved layouts; the display's serial and date where its block had them.
        base[kManufacturerId] = static_cast<std::uint8_t>(config._vendorId >> 8U);
        base[kManufacturerId + 1] = static_cast<std::uint8_t>(config._vendorId);
        base[kProductCode] = static_cast<std::uint8_t>(config._productId);
        base[kProductCode + 1] = static_cast<std::uint8_t>(config._productId >> 8U);
        if (config._edid._isValid) {
            std::copy(own.begin() + kSerialNumber, own.begin() + kSerialAndDateEnd,
                      base.begin() + kSerialNumber);
        }
        // Descriptors other than detailed timings need EDID 1.1 or later.
        base[kVersion] = 1;
        base[kRevision] = 3;
    }
    if (restrict == VtrRestrictUnlimited && config.hasUsableEdid()) {
        // All of them, bits we do not decode too; measured only for the range descriptor.
        std::copy(own.begin() + kEstablishedTimings, own.begin() + kDescriptors,
                  base.begin() + kEstablishedTimings);
        for (const auto& listed :
             {ZylEdid::EstablishedTimings(own), ZylEdid::StandardTimings(own)}) {
            for (const ZylEdidListedMode& mode : listed) {
                (void)modes.keepsListed(mode);
            }
        }
    } else {
        ZylEdid::CopyListedTimings(own, base, [&](const ZylEdidListedMode& mode) {
            return config.hasUsableEdid() && modes.keepsListed(mode);
        });
    }
    if (restrict != VtrRestrictClip && config.hasUsableEdid()) {
        base[kFeatures] |= own[kFeatures] & kFeatureDefaultGtf;
    }
    // The first slot holds the default resolution, the mode the display should start in.
    base[kFeatures] |= kFeaturePreferredTiming;
    return base;
}

ZylEdidDesc::Dtd dtdOf(const LinuxEdid::Timing& timing) {
    ZylEdidDesc::Dtd dtd{};
    timing.timing.ToDtd(dtd);
    return dtd;
}

// Extension blocks and the timings each carries.
struct Extensions {
    std::vector<Block> blocks;
    std::vector<std::vector<LinuxEdid::Timing>> carried;
    std::size_t placed = 0; // how many of the timings found room
};

// CTA blocks, at most maxBlocks: the kept data blocks first, the timings in the room they leave.
Extensions packExtensions(std::uint8_t support, const std::vector<DataBlock>& data,
                          std::span<const LinuxEdid::Timing> timings, std::size_t maxBlocks) {
    Extensions out;
    auto nextData = data.begin();
    while ((nextData != data.end() || out.placed < timings.size()) &&
           out.blocks.size() < maxBlocks) {
        std::size_t dataBytes = 0;
        const auto firstData = nextData;
        while (nextData != data.end() && dataBytes + nextData->size() <= ZylEdidCta::kPayloadSize) {
            dataBytes += (nextData++)->size();
        }
        std::vector<ZylEdidDesc::Dtd> dtds;
        out.carried.emplace_back();
        while (out.placed < timings.size() && dtds.size() < ZylEdidCta::DtdRoom(dataBytes)) {
            dtds.push_back(dtdOf(timings[out.placed]));
            out.carried.back().push_back(timings[out.placed++]);
        }
        out.blocks.push_back(ZylEdidCta::Build(support, std::span(firstData, nextData), dtds));
    }
    return out;
}

// The block map (VESA E-EDID, appendix A) of the blocks that follow it: their tags in order.
Block blockMap(const std::vector<Block>& following) {
    constexpr std::uint8_t kBlockMapTag = 0xF0;
    Block map{};
    map[0] = kBlockMapTag;
    for (std::size_t i = 0; i < following.size(); ++i) {
        map[1 + i] = following[i][0];
    }
    map[kChecksum] = ZylEdid::Checksum(map);
    return map;
}

// A timing as the block's display shows it: the block's image size where the timing gives
// none, and on a digital input digital separate sync (the GTF polarities, horizontal negative
// and vertical positive) where the timing names an analogue sync.
void fitToBlock(ZylEdidDesc& timing, const Block& base) {
    constexpr std::uint16_t kMmPerCm = 10;
    ZylEdidDescExtra& extra = timing._extra;
    if (extra._hSize == 0 || extra._vSize == 0) {
        extra._hSize = static_cast<std::uint16_t>(base[kHSizeCm] * kMmPerCm);
        extra._vSize = static_cast<std::uint16_t>(base[kVSizeCm] * kMmPerCm);
    }
    const bool digital = (base[kVideoInput] & kDigitalInput) != 0;
    if (digital && (extra._timingFlags & kSyncDigitalSeparate) != kSyncDigitalSeparate) {
        extra._timingFlags =
            static_cast<std::uint8_t>((extra._timingFlags & kKeptFlags) | kSyncDigitalSeparate |
                                      ZylEdidDescExtra::kFlagVSyncPositive);
    }
}

} // namespace

LinuxEdid buildLinuxEdid(const Vantorix& config, std::int32_t modeRestrict) {
    LinuxEdid result;
    if (!config.isValid() || !config.isEditable()) {
        return result;
    }
    // The taken timings a detailed timing holds; the default resolution first.
    std::vector<const DisplayResolution*> fitting;
    for (const DisplayResolution* entry : takenTimings(config)) {
        const std::string_view limit = entry->_desc.DtdLimit();
        if (limit.empty()) {
            fitting.push_back(entry);
        } else {
            result.leftOut.push_back(describe(*entry) + ": " + std::string(limit));
        }
    }
    const DisplayResolution* chosen = chooseDefault(fitting);
    if (chosen == nullptr) {
        return result;
    }
    std::vector<LinuxEdid::Timing> timings = {{chosen, chosen->_desc}};
    for (const DisplayResolution* entry : fitting) {
        if (entry != chosen) {
            timings.push_back({entry, entry->_desc});
        }
    }

    OwnModes modes(config, modeRestrict);
    Block base = baseBlock(config, modeRestrict, dtdOf(timings.front()), modes);
    for (LinuxEdid::Timing& timing : timings) {
        fitToBlock(timing.timing, base);
    }
    const ZylEdidDesc::Dtd first = dtdOf(timings.front());
    std::copy(first.begin(), first.end(), slotOf(base, 0).begin());
    const std::vector<Block> own = ownCtaBlocks(config);
    // Without the display's own, our blocks say what a computer monitor says: formats shown
    // whole, not overscanned.
    const std::uint8_t support =
        own.empty() ? ZylEdidCta::kSupportUnderscan : ZylEdidCta::Support(own.front());
    const std::vector<DataBlock> data = keptDataBlocks(own, support, modeRestrict, modes);

    // Base slots: the default, the display's serial number (or one more timing), name, range.
    auto next = timings.begin();
    result.carried.push_back({*next++});
    const BlockSpan ownBase(config._edid._edidSrc);
    // The display's own descriptor of a tag, when its EDID is valid.
    const auto ownDescriptor = [&](std::uint8_t tag) {
        return config._edid._isValid ? ZylEdid::DisplayDescriptor(ownBase, tag) : std::nullopt;
    };
    if (const auto serial = ownDescriptor(kTagSerialNumber)) {
        std::copy(serial->begin(), serial->end(), slotOf(base, 1).begin());
    } else if (next != timings.end()) {
        const ZylEdidDesc::Dtd dtd = dtdOf(*next);
        std::copy(dtd.begin(), dtd.end(), slotOf(base, 1).begin());
        result.carried.front().push_back(*next++);
    } else {
        std::fill(slotOf(base, 1).begin(), slotOf(base, 1).end(), 0);
        slotOf(base, 1)[kDescriptorTag] = kTagDummy;
    }
    if (const auto name = ownDescriptor(kTagProductName)) {
        std::copy(name->begin(), name->end(), slotOf(base, 2).begin());
    } else {
        const ZylCFString own(config._productName.Get(ZylCFString(Vantorix::kNameLocale)));
        const ZylEdidDesc::Dtd made =
            textDescriptor(kTagProductName, own.IsEmpty() ? std::string("Vantorix") : own.Text());
        std::copy(made.begin(), made.end(), slotOf(base, 2).begin());
    }

    const std::span<const LinuxEdid::Timing> rest(next, timings.end());
    Extensions extensions = packExtensions(support, data, rest, LinuxEdid::kMaxBlocks - 1);
    // EDID 1.3 wants a block map in block 1 when more than one extension follows.
    const bool needsMap =
        base[kVersion] == 1 && base[kRevision] == 3 && extensions.blocks.size() > 1;
    if (needsMap) {
        extensions = packExtensions(support, data, rest, LinuxEdid::kMaxBlocks - 2);
        extensions.blocks.insert(extensions.blocks.begin(), blockMap(extensions.blocks));
        extensions.carried.insert(extensions.carried.begin(), {});
    }
    result.carried.insert(result.carried.end(), extensions.carried.begin(),
                          extensions.carried.end());
    for (const LinuxEdid::Timing& timing : rest.subspan(extensions.placed)) {
        result.leftOut.push_back(describe(*timing.entry) +
                                 ": no room left in an EDID of 16 blocks");
    }

    std::vector<ZylEdidDesc> covered = modes.kept();
    for (const std::vector<LinuxEdid::Timing>& block : result.carried) {
        for (const LinuxEdid::Timing& timing : block) {
            covered.push_back(timing.timing);
        }
    }
    const bool edid14 = base[kVersion] == 1 && base[kRevision] >= 4;
    const ZylEdidDesc::Dtd range =
        rangeDescriptor(covered, edid14, (base[kFeatures] & kFeatureDefaultGtf) != 0);
    std::copy(range.begin(), range.end(), slotOf(base, 3).begin());
    base[kExtensionCount] = static_cast<std::uint8_t>(extensions.blocks.size());
    base[kChecksum] = ZylEdid::Checksum(base);

    result.bytes.assign(base.begin(), base.end());
    for (const Block& block : extensions.blocks) {
        result.bytes.insert(result.bytes.end(), block.begin(), block.end());
    }
    return result;
}
