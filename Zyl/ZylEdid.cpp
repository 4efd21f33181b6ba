#include "ZylEdid.h"

#include "ZylEdidLayout.h"
#include "ZylHex.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

namespace {

using BlockSpan = std::span<const std::uint8_t, ZylEdid::kBlockSize>;
using DescriptorSpan = std::span<const std::uint8_t, ZylEdidDesc::kDtdSize>;

using namespace ZylEdidLayout;

// Standard timing (VESA E-EDID, section 3.9): first byte (width / 8) - 31, second byte image
// aspect ratio in bits 7:6 and refresh - 60 in bits 5:0. First bytes 00 and 01 mark unused slots.
constexpr std::uint32_t kStandardWidthOffset = 31;
constexpr std::uint32_t kStandardWidthStep = 8;
constexpr std::uint32_t kStandardRefreshOffset = 60;
constexpr std::uint8_t kStandardRefreshMask = 0x3F;
constexpr std::uint8_t kStandardUnused = 1;

struct EstablishedTiming {
    std::size_t _byte;
    std::uint8_t _bit;
    ZylEdidListedMode _mode;
};

// Established Timings I and II (VESA E-EDID, section 3.8) that we list, widest first. 720 x 400
// text modes, the interlaced 1024 x 768 at 87 Hz and the manufacturer's timings are not used.
constexpr std::array<EstablishedTiming, 14> kEstablished = {{
    {36, 0, {1280, 1024, 75}},
    {37, 7, {1152, 870, 75}},
    {36, 1, {1024, 768, 75}},
    {36, 2, {1024, 768, 70}},
    {36, 3, {1024, 768, 60}},
    {36, 5, {832, 624, 75}},
    {36, 6, {800, 600, 75}},
    {36, 7, {800, 600, 72}},
    {35, 0, {800, 600, 60}},
    {35, 1, {800, 600, 56}},
    {35, 2, {640, 480, 75}},
    {35, 3, {640, 480, 72}},
    {35, 5, {640, 480, 60}},
    {35, 4, {640, 480, 67}},
}};

// When nothing in the block gives a timing, the preferred one is made by GTF; a display that
// reaches line rates above 90 kHz gets the larger size, with porches and syncs typical for it.
constexpr float kLargePreferredLineRate = 90'000.0F;

// The range given to a display that lists detailed timings only.
constexpr float kDefaultVMin = 45.0F;
constexpr float kDefaultVMax = 100.0F;
constexpr float kDefaultHMin = 2'000.0F;
constexpr float kDefaultHMax = 50'000.0F;
constexpr float kDefaultFreqV = 60.0F;
constexpr float kDefaultPMax = 160'000'000.0F;

// Listed modes name nominal rates, and a display handles a little more than those: the range is
// widened by 3 % in line rate and 0.13 Hz in refresh.
constexpr float kWidenHMin = 0.97F;
constexpr float kWidenHMax = 1.03F;
constexpr float kWidenV = 0.13F;

// The largest clock a listed mode can add, Hz: 2^31.
constexpr float kListedClockMax = 2147483648.0F;

// The built-in block in its stripped form: EDID 1.0, analogue input, 32 x 24 cm, gamma 2.53,
// standby/suspend/off and RGB colour, typical CRT chromaticities, no timings.
constexpr std::string_view kTemplateHex = "00ffffffffffff000000000000000000"
                                          "000001003f201899c868b89c594e9826"
                                          "10484c00000000000000000000000000"
                                          "00000000000000000000000000000000"
                                          "00000000000000000000000000000000"
                                          "00000000000000000000000000000000"
                                          "00000000000000000000000000000000"
                                          "00000000000000000000000000000068";

template <typename Fn> void ForEachEstablished(BlockSpan block, Fn&& add) {
    for (const EstablishedTiming& timing : kEstablished) {
        if ((block[timing._byte] & (1U << timing._bit)) != 0) {
            add(timing._mode);
        }
    }
}

// The height a standard timing's aspect code gives, in truncating integer arithmetic. Code 0
// meant 1:1 up to EDID 1.2 and means 16:10 from EDID 1.3 on.
std::uint32_t StandardHeight(std::uint32_t width, std::uint32_t aspectCode, bool sixteenTen) {
    switch (aspectCode) {
    case 1:
        return width * 3 / 4;
    case 2:
        return width * 4 / 5;
    case 3:
        return width * 9 / 16;
    default:
        return sixteenTen ? width * 10 / 16 : width;
    }
}

// Calls add(mode, slot) for every used standard timing slot.
template <typename Fn> void ForEachStandardSlot(BlockSpan block, Fn&& add) {
    const bool sixteenTen = block[kVersion] > 1 || (block[kVersion] == 1 && block[kRevision] >= 3);
    for (std::size_t i = 0; i < kStandardTimingCount; ++i) {
        const std::uint8_t first = block[kStandardTimings + (2 * i)];
        const std::uint8_t second = block[kStandardTimings + (2 * i) + 1];
        if (first <= kStandardUnused) {
            continue;
        }
        const std::uint32_t width = (first + kStandardWidthOffset) * kStandardWidthStep;
        add(ZylEdidListedMode{width, StandardHeight(width, second >> 6U, sixteenTen),
                              (second & kStandardRefreshMask) + kStandardRefreshOffset},
            i);
    }
}

template <typename Fn> void ForEachStandard(BlockSpan block, Fn&& add) {
    ForEachStandardSlot(block,
                        [&add](const ZylEdidListedMode& mode, std::size_t /*slot*/) { add(mode); });
}

DescriptorSpan DescriptorAt(BlockSpan block, std::size_t slot) {
    return block.subspan(kDescriptors + (slot * ZylEdidDesc::kDtdSize))
        .first<ZylEdidDesc::kDtdSize>();
}

bool IsDisplayDescriptor(DescriptorSpan d) {
    return d[0] == 0 && d[1] == 0 && d[2] == 0 && d[kDescriptorReserved] == 0;
}

// The four descriptor slots in order, each either a detailed timing or a display descriptor.
// EDID 1.0 knows no display descriptors: every slot holds a detailed timing there.
template <typename OnTiming, typename OnDisplayDescriptor>
void ForEachDescriptor(BlockSpan block, OnTiming&& onTiming,
                       OnDisplayDescriptor&& onDisplayDescriptor) {
    const bool knowsDisplayDescriptors = block[kVersion] == 1 && block[kRevision] != 0;
    for (std::size_t slot = 0; slot < kDescriptorCount; ++slot) {
        const DescriptorSpan d = DescriptorAt(block, slot);
        if (knowsDisplayDescriptors && IsDisplayDescriptor(d)) {
            onDisplayDescriptor(d);
        } else {
            onTiming(d);
        }
    }
}

// The byte that makes the sum of a block 0 modulo 256.
std::uint8_t ChecksumFor(BlockSpan block) {
    const unsigned sum = std::accumulate(block.begin(), block.begin() + kChecksum, 0U);
    return static_cast<std::uint8_t>((256U - (sum & 0xFFU)) & 0xFFU);
}

bool HasHeader(BlockSpan block) {
    return std::equal(kHeader.begin(), kHeader.end(), block.begin());
}

// Keeps the shortest duration seen; one that is not positive stays 0.
void KeepShortest(float& stored, float seconds) {
    stored = std::min(stored, seconds);
    if (!(stored > 0.0F)) {
        stored = 0.0F;
    }
}

// The rank of a display descriptor that a built block keeps; lower is better, none for the rest.
int KeptDescriptorRank(std::uint8_t tag) {
    switch (tag) {
    case kTagProductName:
        return 0;
    case kTagColourPoint:
        return 1;
    case kTagSerialNumber:
        return 2;
    default:
        return -1;
    }
}

} // namespace

void ZylEdid::Reset() {
    // The start values are the members' initial values; only the source block survives.
    const Block source = _edidSrc;
    *this = ZylEdid{};
    _edidSrc = source;
}

bool ZylEdid::Parse(std::span<const std::uint8_t> block) {
    Reset();
    _edidSrc.fill(0);
    const std::size_t size = std::min(block.size(), kBlockSize);
    std::copy_n(block.begin(), size, _edidSrc.begin());
    const BlockSpan b(_edidSrc);
    if (size < kBlockSize || !HasHeader(b) || ChecksumFor(b) != b[kChecksum]) {
        return false;
    }

    const std::uint32_t id = (std::uint32_t{b[kManufacturerId]} << 8U) | b[kManufacturerId + 1];
    _vendorName = VendorCode(id);
    _vendorId = id;
    _modelId = b[kProductCode] | (std::uint32_t{b[kProductCode + 1]} << 8U);

    _isDigital = (b[kVideoInput] & kDigitalInput) != 0;
    ZylEdidRange::_isDigital = _isDigital;
    SetRatio(b[kHSizeCm], b[kVSizeCm], true);

    const auto addListed = [this](const ZylEdidListedMode& mode) { AddListedMode(mode); };
    ForEachEstablished(b, addListed);
    ForEachStandard(b, addListed);

    ForEachDescriptor(
        b, [this](DescriptorSpan d) { AddDetailedTiming(d); },
        [this](DescriptorSpan d) {
            if (d[kDescriptorTag] == kTagRangeLimits) {
                AddRangeLimits(d);
            }
        });

    _isValid = true;
    if (_vMin > _vMax || _hMin > _hMax) {
        return true; // nothing in the block gave a timing or a range
    }
    // A display that lists modes but whose detailed timings we cannot use, or an analogue one
    // that has detailed timings only, gets its preferred timing from the formula. A digital
    // display's detailed timing is the panel's native one: it stays preferred.
    const bool keepsDetailed = _preferred.IsValid() && (_hasAnyResolution || _isDigital);
    if (!keepsDetailed) {
        SetPreferredByFormula();
    }
    if (_hasRange) {
        return true;
    }
    if (_hasAnyResolution) {
        WidenListedRange();
        return true;
    }
    SetDefaultRange();
    if (_isDigital) {
        JoinDetailedRates();
    }
    return true;
}

bool ZylEdid::IsValid() const {
    return _isValid && _preferred.IsValid();
}

void ZylEdid::AddDetailedTiming(std::span<const std::uint8_t, ZylEdidDesc::kDtdSize> descriptor) {
    const ZylEdidDesc desc = ZylEdidDesc::FromDtd(descriptor);
    if (!desc.IsValid()) {
        return;
    }
    const float lineRate = desc.FreqH();
    const float refresh = std::trunc(desc.FreqV());
    const float wholeLineRate = std::trunc(lineRate);
    _vMin = std::min(_vMin, refresh);
    _vMax = std::max(_vMax, refresh);
    _hMin = std::min(_hMin, wholeLineRate);
    _hMax = std::max(_hMax, wholeLineRate);
    const auto clock = static_cast<float>(desc._pClock);
    _pMaxConnection = std::max(_pMaxConnection, clock);

    // A valid timing has a clock of at least 10 kHz and a horizontal total of at least one
    // pixel, so neither division below is by zero.
    KeepShortest(_hFp, static_cast<float>(desc._h._fp) / clock);
    KeepShortest(_hSync, static_cast<float>(desc._h._sync) / clock);
    KeepShortest(_hBp, static_cast<float>(desc._h._bp) / clock);
    KeepShortest(_vFp, static_cast<float>(desc._v._fp) / lineRate);
    KeepShortest(_vSync, static_cast<float>(desc._v._sync) / lineRate);
    KeepShortest(_vBp, static_cast<float>(desc._v._bp) / lineRate);

    // The widest timing is the preferred one, the earliest on equal widths.
    if (!_preferred.IsValid() || _preferred._h._active < desc._h._active) {
        _preferred = desc;
        if (desc._extra._hSize != 0 && desc._extra._vSize != 0) {
            SetRatio(desc._extra._hSize, desc._extra._vSize, true);
        }
    }
}

std::array<char, 4> ZylEdid::VendorCode(std::uint32_t vendorId) {
    // Three 5-bit letters, 1 for A to 26 for Z ("compressed ASCII").
    const auto letter = [vendorId](unsigned shift) {
        return static_cast<char>(((vendorId >> shift) & 31U) + 64U);
    };
    return {letter(10), letter(5), letter(0), '\0'};
}

std::vector<ZylEdidListedMode> ZylEdid::EstablishedTimings(BlockSpan block) {
    std::vector<ZylEdidListedMode> modes;
    ForEachEstablished(block, [&modes](const ZylEdidListedMode& mode) { modes.push_back(mode); });
    return modes;
}

std::vector<ZylEdidListedMode> ZylEdid::StandardTimings(BlockSpan block) {
    std::vector<ZylEdidListedMode> modes;
    ForEachStandard(block, [&modes](const ZylEdidListedMode& mode) { modes.push_back(mode); });
    return modes;
}

void ZylEdid::CopyListedTimings(BlockSpan block, std::span<std::uint8_t, kBlockSize> out,
                                const std::function<bool(const ZylEdidListedMode&)>& keep) {
    std::fill(out.begin() + kEstablishedTimings, out.begin() + kStandardTimings, 0);
    for (const EstablishedTiming& timing : kEstablished) {
        const auto bit = static_cast<std::uint8_t>(1U << timing._bit);
        if ((block[timing._byte] & bit) != 0 && keep(timing._mode)) {
            out[timing._byte] |= bit;
        }
    }
    std::fill(out.begin() + kStandardTimings, out.begin() + kDescriptors, kStandardUnused);
    ForEachStandardSlot(block, [&](const ZylEdidListedMode& mode, std::size_t slot) {
        if (keep(mode)) {
            const auto at = static_cast<std::ptrdiff_t>(kStandardTimings + (2 * slot));
            std::copy_n(block.begin() + at, 2, out.begin() + at);
        }
    });
}

std::vector<ZylEdidDesc> ZylEdid::DetailedTimings(BlockSpan block) {
    std::vector<ZylEdidDesc> timings;
    ForEachDescriptor(
        block, [&timings](DescriptorSpan d) { timings.push_back(ZylEdidDesc::FromDtd(d)); },
        [](DescriptorSpan /*displayDescriptor*/) {});
    return timings;
}

std::string ZylEdid::ProductName(BlockSpan block) {
    std::string name;
    ForEachDescriptor(
        block, [](DescriptorSpan /*timing*/) {},
        [&name](DescriptorSpan d) {
            if (!name.empty() || d[kDescriptorTag] != kTagProductName) {
                return;
            }
            for (const std::uint8_t byte : d.subspan(kDescriptorText)) {
                if (byte == kTextEnd) {
                    break;
                }
                // The text is ASCII; anything else would be no valid text at all.
                name.push_back(byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?');
            }
            name.erase(name.find_last_not_of(' ') + 1);
        });
    return name;
}

std::optional<DescriptorSpan> ZylEdid::DisplayDescriptor(BlockSpan block, std::uint8_t tag) {
    for (std::size_t slot = 0; slot < kDescriptorCount; ++slot) {
        const DescriptorSpan d = DescriptorAt(block, slot);
        if (d[0] == 0 && d[1] == 0 && d[2] == 0 && d[kDescriptorTag] == tag) {
            return d;
        }
    }
    return std::nullopt;
}

void ZylEdid::StripIdentity() {
    std::fill(_edidSrc.begin() + kManufacturerId, _edidSrc.begin() + kSerialAndDateEnd, 0);
    _edidSrc[kFeatures] &= static_cast<std::uint8_t>(~kFeatureDefaultGtf);
    // Established and standard timings, the four descriptors and the extension count.
    std::fill(_edidSrc.begin() + kEstablishedTimings, _edidSrc.begin() + kExtensionCount + 1, 0);
}

bool ZylEdid::BuildEdid(std::span<std::uint8_t, kBlockSize> out,
                        std::span<const std::uint8_t, ZylEdidDesc::kDtdSize> dtd,
                        std::uint8_t videoInput, std::uint32_t hCm, std::uint32_t vCm) const {
    constexpr std::uint32_t kMaxCm = 255;
    hCm = std::min(hCm, kMaxCm);
    vCm = std::min(vCm, kMaxCm);
    std::copy(_edidSrc.begin(), _edidSrc.end(), out.begin());
    if (videoInput != 0) {
        out[kVideoInput] = videoInput;
    }
    // The block describes one timing of ours: no default GTF, no listed modes.
    out[kFeatures] &= static_cast<std::uint8_t>(~kFeatureDefaultGtf);
    if (hCm > 0 && vCm > 0) {
        out[kHSizeCm] = static_cast<std::uint8_t>(hCm);
        out[kVSizeCm] = static_cast<std::uint8_t>(vCm);
    }
    std::fill(out.begin() + kEstablishedTimings, out.begin() + kDescriptors, 0);

    const BlockSpan source(_edidSrc);
    const auto slotOut = [&out](std::size_t slot) {
        return out.subspan(kDescriptors + (slot * ZylEdidDesc::kDtdSize))
            .first<ZylEdidDesc::kDtdSize>();
    };
    std::copy(dtd.begin(), dtd.end(), slotOut(0).begin());

    // The other slots keep the source's name, colour point and serial number, best first, in
    // the places where the source had display descriptors.
    std::array<bool, kDescriptorCount> copied{};
    for (std::size_t slot = 1; slot < kDescriptorCount; ++slot) {
        const auto dest = slotOut(slot);
        std::fill(dest.begin(), dest.end(), 0);
        if (!IsDisplayDescriptor(DescriptorAt(source, slot))) {
            continue;
        }
        std::size_t best = kDescriptorCount;
        int bestRank = 0;
        for (std::size_t candidate = 0; candidate < kDescriptorCount; ++candidate) {
            const DescriptorSpan d = DescriptorAt(source, candidate);
            const int rank = KeptDescriptorRank(d[kDescriptorTag]);
            if (!copied[candidate] && IsDisplayDescriptor(d) && rank >= 0 &&
                (best == kDescriptorCount || rank < bestRank)) {
                best = candidate;
                bestRank = rank;
            }
        }
        if (best != kDescriptorCount) {
            const DescriptorSpan chosen = DescriptorAt(source, best);
            std::copy(chosen.begin(), chosen.end(), dest.begin());
            copied[best] = true;
        }
    }
    out[kChecksum] = ChecksumFor(out);
    return true;
}

std::uint8_t ZylEdid::Checksum(BlockSpan block) {
    return ChecksumFor(block);
}

ZylEdid::Block ZylEdid::TemplateBlock() {
    Block block{};
    ZylBytesFromHexInto(kTemplateHex, block);
    return block;
}

void ZylEdid::AddListedMode(const ZylEdidListedMode& mode) {
    // Listed modes come before the descriptors, so a range-limits descriptor found later
    // overwrites what they add here.
    _hasAnyResolution = true;
    const auto refresh = static_cast<float>(mode._freqV);
    _vMin = std::min(_vMin, refresh);
    _vMax = std::max(_vMax, refresh);
    // Line rate and clock without blanking: the nominal figures of the mode.
    const auto lineRate = static_cast<float>(mode._height * mode._freqV);
    _hMin = std::min(_hMin, lineRate);
    _hMax = std::max(_hMax, lineRate);
    const float clock =
        static_cast<float>(mode._width) * static_cast<float>(mode._height) * refresh;
    _pMaxConnection =
        std::max(_pMaxConnection, std::trunc(std::clamp(clock, 0.0F, kListedClockMax)));
}

void ZylEdid::AddRangeLimits(std::span<const std::uint8_t, ZylEdidDesc::kDtdSize> d) {
    constexpr float kHzPerKHz = 1'000.0F;
    constexpr float kHzPer10MHz = 10'000'000.0F;
    _hasRange = true;
    _vMin = d[kRangeVMinHz];
    _vMax = d[kRangeVMaxHz];
    _hMin = static_cast<float>(d[kRangeHMinKHz]) * kHzPerKHz;
    _hMax = static_cast<float>(d[kRangeHMaxKHz]) * kHzPerKHz;
    _pMaxConnection = static_cast<float>(d[kRangePClock10MHz]) * kHzPer10MHz;
}

void ZylEdid::WidenListedRange() {
    if (!(_hMax > _hMin)) {
        return; // a single line rate: the display named one mode, we do not guess around it
    }
    _hMin *= kWidenHMin;
    _hMax *= kWidenHMax;
    _vMax += kWidenV;
    if (_vMin > kWidenV) {
        _vMin -= kWidenV;
    }
}

void ZylEdid::SetDefaultRange() {
    _vMin = kDefaultVMin;
    _vMax = kDefaultVMax;
    _hMin = kDefaultHMin;
    _hMax = kDefaultHMax;
    _defaultFreqV = kDefaultFreqV;
    _pMaxConnection = kDefaultPMax;
    SetRatio(4, 3, false);
}

void ZylEdid::JoinDetailedRates() {
    for (const ZylEdidDesc& desc : DetailedTimings(_edidSrc)) {
        if (!desc.IsValid()) {
            continue;
        }
        // Rounded outward, so that the timing lies inside the range it widens.
        const float refresh = desc.FreqV();
        const float lineRate = desc.FreqH();
        _vMin = std::min(_vMin, std::floor(refresh));
        _vMax = std::max(_vMax, std::ceil(refresh));
        _hMin = std::min(_hMin, std::floor(lineRate));
        _hMax = std::max(_hMax, std::ceil(lineRate));
        _pMaxConnection = std::max(_pMaxConnection, static_cast<float>(desc._pClock));
    }
}

void ZylEdid::SetPreferredByFormula() {
    // The formula's timing is progressive and plain, whatever flags the kept extra carries.
    _preferred._extra._timingFlags &= static_cast<std::uint8_t>(
        ~(ZylEdidDescExtra::kFlagInterlaced | ZylEdidDescExtra::kFlagsStereo));
    if (_hMax > kLargePreferredLineRate) {
        _preferred.SetGtf(1280, 1024, 85);
        _hFp = 3e-7F;
        _hSync = 1e-6F;
        _hBp = 1.5e-6F;
        _vFp = 1e-5F;
        _vSync = 3e-5F;
        _vBp = 0.0005F;
    } else {
        _preferred.SetGtf(1024, 768, 75);
    }
}
