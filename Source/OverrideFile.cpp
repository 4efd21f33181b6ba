/*
 * Builds the property-list override for a display from its configuration, and installs or removes
 * it. buildOverride turns the taken entries into descriptor, scaled-size and per-entry records and
 * feeds each timing into TimingRange. It picks the default with chooseDefault, then sets the keys
 * that the mode restriction and the display's digital or analogue input call for; appData collects
 * the program's own settings under UiAppData. buildOverrideXml serialises the dictionary, and
 * installOverride writes the Linux EDID before the XML, removing that EDID again if the XML write
 * fails.
 */
#include "OverrideFile.h"

#include "DisplayResolutionBytes.h"
#include "InstallClient.h"
#include "LinuxEdid.h"
#include "OverrideBase.h"
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylEdid.h"
#include "ZylLocalizedString.h"
#include "ZylResourcePath.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace {

// The version our files carry; the configuration reads complete lists from this version on.
constexpr std::int64_t kFileVersion = 20;
constexpr double kAppVersion = 1.08;
constexpr long kAppVersionNumber = 108;
constexpr const char* kNotice = " - display overrides for Linux";
constexpr const char* kLicense = "Vantorix is free software; it comes without any warranty.";
constexpr std::string_view kNamePrefix = "Vantorix  -  ";

// "UiEdidTrusted": the EDID was trusted; not trusted with a usable EDID; no usable EDID.
constexpr std::int32_t kEdidTrusted = 1;
constexpr std::int32_t kEdidNoneUsable = 2;
constexpr std::int32_t kEdidNotTrusted = 3;

// A vendor whose displays without an EDID must keep the EDID the system gives them; two of its
// products must also keep the system's flags.
constexpr std::uint32_t kSpecialVendor = 0x610;
constexpr std::array<std::uint32_t, 2> kSpecialProducts = {0x000B0000, 0x00009D08};

// Each record is three big-endian 32-bit words, and a timing override value is four.
constexpr std::size_t kDefaultRecordSize = 12;
constexpr std::size_t kScaledRecordSize = 12;
constexpr std::size_t kTimingOverrideSize = 16;

// The timing range record and the offsets of its fields.
constexpr std::size_t kRangeSize = 240;
constexpr std::size_t kRangeMaxClock = 40;
constexpr std::size_t kRangeSyncFlags = 52;
constexpr std::size_t kRangeSignalLevels = 56;
constexpr std::size_t kRangeSignalConfig = 60;
constexpr std::size_t kRangeMinFrame = 64;
constexpr std::size_t kRangeMaxFrame = 68;
constexpr std::size_t kRangeMinLine = 72;
constexpr std::size_t kRangeMaxLine = 76;
// record() sets bytes 96 to 109 to 1.
constexpr std::size_t kRangeOnes = 96;
constexpr std::size_t kRangeOnesCount = 14;
constexpr std::size_t kRangeMinH = 112;
constexpr std::size_t kRangeMaxH = 116;
constexpr std::size_t kRangeMinV = 144;
constexpr std::size_t kRangeMaxV = 148;
// Fields that say "no limit".
constexpr std::array<std::size_t, 13> kRangeUnlimited = {48,  80,  84,  124, 132, 140, 156,
                                                         164, 172, 180, 188, 196, 204};
constexpr std::uint32_t kSignalInterlaced = 4;

constexpr std::uint32_t kIOGFlagsDigital = 4;
constexpr std::uint32_t kIOGFlagsAnalog = 7;
constexpr std::uint32_t kIOGFlagsAnalogScaled = 6;

bool isSpecialVendor(const Vantorix& config) {
    // This applies only without a usable EDID; with one, the vendor id alone changes nothing.
    return config._vendorId == kSpecialVendor && !config.hasUsableEdid();
}

bool isSpecialProduct(const Vantorix& config) {
    return isSpecialVendor(config) && std::find(kSpecialProducts.begin(), kSpecialProducts.end(),
                                                config._productId) != kSpecialProducts.end();
}

ZylCFData dataOf(std::span<const std::uint8_t> bytes) {
    return {bytes.data(), bytes.size()};
}

// A float converted as an unsigned integer of the given type: truncated, NaN and negatives as 0,
// values beyond the type as its maximum.
template <typename T> T saturate(float value) {
    // The negated test also sends NaN to 0. The >= comparison matters because the type's maximum,
    // converted to float, rounds up to the next power of two, and converting a float at or above
    // that value would be out of range. For uint32_t, -3.5 gives 0, 59.9 gives 59 and 5e9 gives
    // 4294967295.
    if (!(value > 0.0F)) {
        return 0;
    }
    if (value >= static_cast<float>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(value);
}

// The statistics of the taken timings that become the timing range record.
class TimingRange {
public:
    // Called once per taken timing. Each call only widens the minima and maxima, so the order of
    // calls does not change the result.
    void add(const ZylEdidDesc& desc) {
        const std::uint32_t hTotal = desc._h.Total();
        const std::uint32_t vTotal = desc._v.Total();
        const auto clock = static_cast<float>(desc._pClock);
        // The line rate is the clock over the horizontal total, and the frame rate the clock over
        // the whole frame. A clock of 148,500,000 with totals 2200 × 1125 gives 67,500 and 60;
        // zero totals give 0 instead of dividing by zero.
        const float hf = hTotal == 0 ? 0.0F : clock / static_cast<float>(hTotal);
        const float frame = static_cast<float>(hTotal) * static_cast<float>(vTotal);
        float vf = frame == 0.0F ? 0.0F : clock / frame;
        // Interlaced timings report the field rate, twice the frame rate.
        if (desc.IsInterlaced()) {
            vf *= 2.0F;
        }
        // Margins around each timing: for the example, lines span 67,499 to 67,700, the clock
        // limit is 148,520,000 and the frame maximum is 61.
        _minLine = std::min(_minLine, saturate<std::uint32_t>(std::max(hf - 0.9F, 0.0F)));
        _maxLine = std::max(_maxLine, saturate<std::uint32_t>(hf + 200.001F));
        _maxClock = std::max(_maxClock, saturate<std::uint64_t>(clock + 20000.001F));
        _maxFrame = std::max(_maxFrame, saturate<std::uint32_t>(vf + 1.001F));
        // The lowest frame rate uses the undoubled rate, so the example's minimum is floor(60 -
        // 0.9) = 59. Any interlaced timing marks the whole record interlaced.
        float lowest = vf;
        if (desc.IsInterlaced()) {
            lowest = vf * 0.5F;
            _signalConfig = kSignalInterlaced;
        }
        _minFrame = std::min(_minFrame, saturate<std::uint32_t>(std::max(lowest - 0.9F, 0.0F)));
        _minH = std::min(_minH, desc._h._active);
        _maxH = std::max(_maxH, desc._h._active);
        _minV = std::min(_minV, desc._v._active);
        _maxV = std::max(_maxV, desc._v._active);
    }

    // The finished record for a display with this video input byte.
    [[nodiscard]] std::array<std::uint8_t, kRangeSize> record(std::uint8_t input) const {
        // Bits 0 to 3 of the input byte map in turn to sync flags 8, 2, 4 and 1, and bits 5 and 6
        // pick a level count of 1, 2, 4 or 8. For the analogue default 0x18 only bit 3 counts,
        // giving sync 1 and levels 1.
        constexpr std::array<std::uint32_t, 4> kSyncFlags = {8, 2, 4, 1}; // input bits 0 to 3
        std::uint32_t sync = 0;
        for (std::size_t bit = 0; bit < kSyncFlags.size(); ++bit) {
            if ((input & (1U << bit)) != 0) {
                sync |= kSyncFlags[bit];
            }
        }
        const std::uint32_t levels = 1U << ((input >> 5U) & 3U);

        std::array<std::uint8_t, kRangeSize> out{};
        // The clock gets another 1,000,000 on top of add's margin: 148,520,000 becomes
        // 149,520,000.
        WriteBigEndian64(out, kRangeMaxClock, _maxClock + 1'000'000);
        for (const std::size_t offset : kRangeUnlimited) {
            WriteBigEndian32(out, offset, 0xFFFFFFFF);
        }
        WriteBigEndian32(out, kRangeSyncFlags, sync);
        WriteBigEndian32(out, kRangeSignalLevels, levels);
        WriteBigEndian32(out, kRangeSignalConfig, _signalConfig);
        WriteBigEndian32(out, kRangeMinFrame, _minFrame - std::min(_minFrame, 1U));
        WriteBigEndian32(out, kRangeMaxFrame, saturatedAdd(_maxFrame, 1));
        WriteBigEndian32(out, kRangeMinLine, _minLine - std::min(_minLine, 100U));
        WriteBigEndian32(out, kRangeMaxLine, saturatedAdd(_maxLine, 100));
        std::fill_n(out.begin() + kRangeOnes, kRangeOnesCount, std::uint8_t{1});
        WriteBigEndian32(out, kRangeMinH, roundDown8(_minH));
        WriteBigEndian32(out, kRangeMaxH, roundUp8(_maxH));
        WriteBigEndian32(out, kRangeMinV, roundDown8(_minV));
        WriteBigEndian32(out, kRangeMaxV, roundUp8(_maxV));
        return out;
    }

private:
    static std::uint32_t saturatedAdd(std::uint32_t a, std::uint32_t b) {
        return a > std::numeric_limits<std::uint32_t>::max() - b
                   ? std::numeric_limits<std::uint32_t>::max()
                   : a + b;
    }
    static std::uint32_t roundDown8(std::uint32_t v) { return v & ~7U; }
    static std::uint32_t roundUp8(std::uint32_t v) { return roundDown8(saturatedAdd(v, 7)); }

    // Minima start high and shrink with each add. buildOverride calls record only after a default
    // timing was found, and each taken timing has been added by then, so these start values never
    // reach the record.
    static constexpr std::uint32_t kStartMin = 0x7FFFFFFF;
    std::uint64_t _maxClock = 0;
    std::uint32_t _signalConfig = 0;
    std::uint32_t _minFrame = kStartMin;
    std::uint32_t _maxFrame = 0;
    std::uint32_t _minLine = kStartMin;
    std::uint32_t _maxLine = 0;
    std::uint32_t _minH = kStartMin;
    std::uint32_t _maxH = 0;
    std::uint32_t _minV = kStartMin;
    std::uint32_t _maxV = 0;
};

ZylCFDictionary appData(const Vantorix& config, std::int32_t modeRestrict) {
    ZylCFDictionary a = ZylCFDictionary::Create();
    std::array<char, 32> version{};
    // %g drops trailing zeros, so the name carries "1.08".
    std::snprintf(version.data(), version.size(), "%g", kAppVersion);
    a.Set("UiApp", ZylCFString("Vantorix " + std::string(version.data()) + kNotice));
    a.Set("UiFileVers", ZylCFNumber(kFileVersion));
    a.Set("UiLicense", ZylCFString(kLicense));
    a.Set("UiVersion", ZylCFString(std::to_string(kAppVersionNumber)));
    a.Set("UiVtr", ZylCFString("Zyl"));
    const ZylEdidRange& range = config._range;
    a.Set("UiRangeVMin", ZylCFNumber(static_cast<double>(range._vMin)));
    a.Set("UiRangeVMax", ZylCFNumber(static_cast<double>(range._vMax)));
    a.Set("UiRangeHMin", ZylCFNumber(static_cast<double>(range._hMin)));
    a.Set("UiRangeHMax", ZylCFNumber(static_cast<double>(range._hMax)));
    a.Set("UiRangePMax", ZylCFNumber(static_cast<double>(range._pMaxConnection)));
    a.Set("UiRangeRatio4", ZylCFNumber(static_cast<double>(range._ratioX)));
    a.Set("UiRangeRatio3", ZylCFNumber(static_cast<double>(range._ratioY)));
    a.Set("UiModeRestrict", ZylCFNumber(modeRestrict));
    a.Set("UiRangeDefaultVertical", ZylCFNumber(static_cast<double>(range._defaultFreqV)));
    // 1 when trusted; otherwise 3 with a usable EDID and 2 without one.
    std::int32_t trusted = kEdidTrusted;
    if (!config._edidTrusted) {
        trusted = config.hasUsableEdid() ? kEdidNotTrusted : kEdidNoneUsable;
    }
    a.Set("UiEdidTrusted", ZylCFNumber(trusted));
    if (config.hasUsableEdid()) {
        a.Set("IODisplayEDID", config._edidData);
    }
    a.Set("dspc", config._dspc);
    a.Set("DisplayProductName", config._productName);
    return a;
}

// The top-level product name; empty when the file carries none.
ZylCFRef productName(const Vantorix& config) {
    const std::string prefix(kNamePrefix);
    // Without a usable EDID, digital displays get a fixed name, and analogue ones outside the
    // special products get a name from their highest line rate. Every other case, the special
    // products included, falls through to the display's own localized names.
    if (!config.hasUsableEdid()) {
        if (config._isDigital) {
            return ZylCFString(prefix + ZylLocalizedString("Digital"));
        }
        if (!isSpecialProduct(config)) {
            // The highest line rate in kHz, rounded up from .101 on.
            const double khz =
                std::clamp(static_cast<double>(config._range._hMax) / 1000.0 + 0.899, 0.0, 1e9);
            return ZylCFString(prefix + ZylLocalizedString("VGA") + " " +
                               std::to_string(static_cast<long>(khz)) + " " +
                               ZylLocalizedString("KHz"));
        }
    }
    const ZylCFDictionary& own = config._productName;
    // With no names of its own the result is an empty reference; each empty localized name is
    // dropped.
    if (own.Count() == 0) {
        return {};
    }
    ZylCFDictionary names = ZylCFDictionary::Create();
    for (std::size_t i = 0; i < own.Count(); ++i) {
        const ZylCFString name = own.ValueAt(i);
        if (!name.IsEmpty()) {
            names.Set(own.KeyAt(i), ZylCFString(prefix + name.Text()));
        }
    }
    return names;
}

// The timing overrides: every standard timing of the platform that no enabled entry covers at
// the same size and at least its refresh.
ZylCFDictionary timingOverrides(const Vantorix& config) {
    ZylCFDictionary overrides = ZylCFDictionary::Create();
    const std::string path = ZylResourcePathString("StdRes.plist");
    // Without the resource the result is empty, and buildOverride then sets no "tovr" key.
    if (path.empty()) {
        return overrides;
    }
    const ZylCFDictionary ids =
        ZylCFDictionary::FromXml(ZylCFData::ReadFile(path)).Get("timing-ids");
    // Every override carries the same 16-byte value, with only bytes 8 to 15 set.
    std::array<std::uint8_t, kTimingOverrideSize> value{};
    WriteBigEndian32(value, 8, 0x00000200);
    WriteBigEndian32(value, 12, 0x00000009);
    for (std::size_t i = 0; i < ids.Count(); ++i) {
        const std::string key = ids.KeyAt(i).Text();
        std::int64_t parsed = 0;
        // Keys are decimal numbers packing a timing: width from bit 20 up, height in bits 8 to 19,
        // refresh in the low 8 bits. 1073938492 is 1024 × 768 at 60.
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), parsed);
        // A key that is no number names no timing.
        if (error != std::errc{} || end != key.data() + key.size()) {
            continue;
        }
        const std::int64_t identifier = ZylCFNumber::GetInt64(ids.ValueAt(i));
        const auto bits = static_cast<std::uint64_t>(parsed);
        const std::uint64_t width = bits >> 20U;
        const std::uint64_t height = (bits >> 8U) & 0xFFFU;
        const auto refresh = static_cast<float>(bits & 0xFFU);
        // An identifier of 0 or a width of 0 gives no override.
        if (identifier == 0 || width == 0) {
            continue;
        }
        bool covered = false;
        for (std::size_t e = 0; e < config.resolutionCount() && !covered; ++e) {
            const DisplayResolution& entry = *config.resolutionAt(e);
            // This repeats isTaken's test inline. A covering entry needs the same size and at
            // least the standard refresh, so a 75 Hz entry covers the 60 Hz timing of its size,
            // but a 60 Hz entry does not cover a 75 Hz one.
            covered = !entry._disabled && !entry._invalid && entry.type() != VtrFreqTypeSCALED &&
                      entry._width == width && entry._height == height && entry.freqV() >= refresh;
        }
        if (!covered) {
            // The key written is the identifier in decimal, not the packed key.
            overrides.Set(ZylCFString(std::to_string(identifier)), dataOf(value));
        }
    }
    return overrides;
}

} // namespace

ZylCFDictionary buildOverride(const Vantorix& config, std::int32_t modeRestrict) {
    // An invalid or non-editable configuration gives an empty dictionary, which buildOverrideXml
    // turns into no data.
    if (!config.isValid() || !config.isEditable()) {
        return {};
    }
    ZylCFDictionary top = ZylCFDictionary::Create();
    ZylCFArray descriptors = ZylCFArray::Create();
    ZylCFArray records = ZylCFArray::Create();
    ZylCFArray scaled = ZylCFArray::Create();
    // Kept keys are merged in before any key this function sets.
    top.Merge(config._keep);
    ZylCFDictionary app = appData(config, modeRestrict);
    const bool usableEdid = config.hasUsableEdid();
    // The display's raw EDID goes under SREDID only when it is usable but not trusted.
    if (usableEdid && !config._edidTrusted) {
        top.Set("SREDID", config._edidData);
    }
    top.Set("DisplayVendorID", config._info.Get("DisplayVendorID"));
    top.Set("DisplayProductID", config._info.Get("DisplayProductID"));
    top.Set("DisplayProductName", productName(config));

    const std::uint8_t input = overrideInputByte(config);

    TimingRange range;
    // One pass over the whole list. Taken scaled entries become size records (width, height, 1),
    // taken timings become descriptors and widen the range, and every entry, taken or not, adds
    // its record to UiResolutionData.
    for (std::size_t i = 0; i < config.resolutionCount(); ++i) {
        const DisplayResolution& entry = *config.resolutionAt(i);
        if (isTaken(entry)) {
            if (entry.type() == VtrFreqTypeSCALED) {
                std::array<std::uint8_t, kScaledRecordSize> size{};
                WriteBigEndian32(size, 0, entry._width);
                WriteBigEndian32(size, 4, entry._height);
                WriteBigEndian32(size, 8, 1);
                scaled.Append(dataOf(size));
            } else {
                ZylEdidDesc::Dtd dtd{};
                entry._desc.ToDtd(dtd);
                descriptors.Append(dataOf(dtd));
                range.add(entry._desc);
            }
        }
        DisplayResolution::Record record{};
        entry.toRecord(record);
        records.Append(dataOf(record));
    }
    // takenTimings uses the loop's filter, so the default is one of the descriptors in dspc. With
    // no taken timing the whole override is abandoned.
    const DisplayResolution* chosen = chooseDefault(takenTimings(config));
    if (chosen == nullptr) {
        return {};
    }

    ZylEdidDesc::Dtd chosenDtd{};
    chosen->_desc.ToDtd(chosenDtd);
    const ZylEdid::Block edid = buildBaseEdid(config, chosenDtd);
    if (!isSpecialVendor(config)) {
        top.Set("IODisplayEDID", dataOf(edid));
    }
    top.Set("dspc", descriptors);

    // Digital displays get only the digital flag. Analogue ones get the range record unless the
    // restriction is unlimited.
    const bool analog = !config._isDigital;
    if (!analog) {
        top.Set("IODisplayIsDigital", ZylCFBoolean::True());
    } else if (modeRestrict != VtrRestrictUnlimited) {
        top.Set("trng", dataOf(range.record(input)));
    }

    std::array<std::uint8_t, kDefaultRecordSize> defaultRecord{};
    WriteBigEndian32(defaultRecord, 0, chosen->_width);
    WriteBigEndian32(defaultRecord, 4, chosen->_height);
    // Refresh in 16.16 fixed point: 60 Hz becomes 3,932,160.
    WriteBigEndian32(defaultRecord, 8, saturate<std::uint32_t>(chosen->freqV() * 65536.0F));
    top.Set("default-resolution", dataOf(defaultRecord));

    if (scaled.Count() > 0) {
        top.Set("scale-resolutions", scaled);
    }
    // Standard timing overrides apply only to analogue displays under the clip restriction.
    if (analog && modeRestrict == VtrRestrictClip) {
        const ZylCFDictionary overrides = timingOverrides(config);
        if (overrides.Count() > 0) {
            top.Set("tovr", overrides);
        }
    }
    // Under clip, flags are set for digital and analogue alike, except for the special products: 4
    // for digital, 7 for analogue, 6 for analogue with scaled sizes.
    if (modeRestrict == VtrRestrictClip && !isSpecialProduct(config)) {
        std::uint32_t flags = kIOGFlagsDigital;
        if (analog) {
            flags = scaled.Count() == 0 ? kIOGFlagsAnalog : kIOGFlagsAnalogScaled;
        }
        top.Set("IOGFlags", ZylCFNumber(static_cast<std::int64_t>(flags)));
    }
    if (records.Count() > 0) {
        app.Set("UiResolutionData", records);
    }
    top.Set("UiAppData", app);
    return top;
}

ZylCFData buildOverrideXml(const Vantorix& config, std::int32_t modeRestrict) {
    const ZylCFDictionary top = buildOverride(config, modeRestrict);
    if (top.IsEmpty()) {
        return {};
    }
    return top.ToXml();
}

bool installOverride(Vantorix& config, std::int32_t modeRestrict) {
    // The override is built before anything is written, so an invalid configuration or a list
    // without a taken timing writes nothing.
    const ZylCFData xml = buildOverrideXml(config, modeRestrict);
    if (xml.IsEmpty()) {
        return false;
    }
    // The firmware file goes first: an override file whose EDID the kernel cannot be given would
    // promise what the next start does not bring. A list whose timings no EDID can carry has none.
    const LinuxEdid edid = buildLinuxEdid(config, modeRestrict);
    const bool withEdid = !edid.bytes.empty();
    if (withEdid && !InstallWriteEdid(config._vendorId, config._productId, edid.bytes)) {
        return false;
    }
    const std::span<const std::uint8_t> bytes = xml.Bytes();
    const std::string_view payload(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The XML goes out as raw bytes under the same vendor and product ids as the firmware file.
    if (!InstallWrite(config._vendorId, config._productId, payload)) {
        // Removing the EDID just written keeps it from staying installed without its override
        // file.
        if (withEdid) {
            InstallRemoveEdid(config._vendorId, config._productId);
        }
        return false;
    }
    // The installed flag changes only after both writes have succeeded.
    config._installed = true;
    return true;
}

bool removeOverride(Vantorix& config) {
    // A non-editable configuration is refused before anything is removed, and the flag is cleared
    // only when the removal succeeds.
    if (!config.isEditable() || !InstallRemove(config._vendorId, config._productId)) {
        return false;
    }
    config._installed = false;
    return true;
}
