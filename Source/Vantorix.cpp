#include "Vantorix.h"

#include "InstallClient.h"
#include "StartupChecks.h"
#include "ZylBundle.h"
#include "ZylCFBoolean.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylEdidDesc.h"
#include "ZylHex.h"
#include "ZylPref.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Keys of the info dictionary.
constexpr const char* kKeyProductName = "DisplayProductName";
constexpr const char* kKeyVendorId = "DisplayVendorID";
constexpr const char* kKeyProductId = "DisplayProductID";
constexpr const char* kKeyIsDigital = "IODisplayIsDigital";
constexpr const char* kKeyEdid = "IODisplayEDID";
// An EDID that an override replaced: the system keeps the display's own block here.
constexpr const char* kKeySrEdid = "SREDID";
// Keys of other programs' overrides; where either is present the EDID in place is not believed.
constexpr const char* kKeyTimingOverrideSWto = "SWto";
constexpr const char* kKeyTimingOverrideSWtr = "SWtr";
constexpr const char* kKeyDspc = "dspc";
constexpr const char* kKeyAccelTypes = "IOAccelTypes";

// Keys of the editing state that our overrides keep under "UiAppData".
constexpr const char* kKeyAppData = "UiAppData";
constexpr const char* kKeyFileVersion = "UiFileVers";
constexpr const char* kKeyEdidTrusted = "UiEdidTrusted";
constexpr const char* kKeyRatioX = "UiRangeRatio4";
constexpr const char* kKeyRatioY = "UiRangeRatio3";
constexpr const char* kKeyDefaultVertical = "UiRangeDefaultVertical";
constexpr const char* kKeyModeRestrict = "UiModeRestrict";
constexpr const char* kKeyResolutionData = "UiResolutionData";

// Keys of an installed file that a new override must carry on: the colour calibration and the
// settings of the display's maker that we do not edit.
constexpr std::array<const char*, 17> kKeptKeys = {
    "DisplayBlueGamma",       "DisplayBluePointX",     "DisplayBluePointY",  "DisplayGreenGamma",
    "DisplayGreenPointX",     "DisplayGreenPointY",    "DisplayRedGamma",    "DisplayRedPointX",
    "DisplayRedPointY",       "DisplayWhitePointX",    "DisplayWhitePointY", "DisplayGammaChannels",
    "DisplayGammaEntryCount", "DisplayGammaEntrySize", "DisplayGammaTable",  "dmdg",
    "graphic-options",
};

// Files of versions 2 to 15 could replace the EDID without keeping the display's own; the first
// install's backup still has it.
constexpr std::int64_t kFirstVersionWithoutSrEdid = 2;
constexpr std::int64_t kLastVersionWithoutSrEdid = 15;
// From this version on a saved list is complete and replaces the default list.
constexpr std::int64_t kFirstVersionWithCompleteList = 20;
// "UiEdidTrusted" above this value: the writer did not trust the EDID.
constexpr std::int32_t kEdidTrustedYes = 1;

// Ranges of displays without a usable EDID, Hz.
constexpr ZylEdidRange DefaultRange(bool digital) {
    ZylEdidRange range;
    range._hMin = digital ? 10'000.0F : 12'000.0F;
    range._hMax = digital ? 120'000.0F : 85'000.0F;
    range._vMin = digital ? 58.0F : 49.0F;
    range._vMax = digital ? 61.0F : 105.0F;
    range._pMaxConnection = 350'000'000.0F;
    return range;
}

// A digital input without a range descriptor can at least do this much, Hz.
// Product names by locale. Some displays and display sets give one plain name instead; it is
// the name in every language, kept under the locale the name is shown from.
ZylCFDictionary ProductNames(const ZylCFRef& value) {
    if (value.Kind() != ZylCFKind::String) {
        return value;
    }
    ZylCFDictionary names = ZylCFDictionary::Create();
    names.Set(Vantorix::kNameLocale, value);
    return names;
}

constexpr float kDigitalWideHMin = 20'000.0F;
constexpr float kDigitalWideHMax = 60'000.0F;
constexpr float kDigitalWidePMax = 250'000'000.0F;
constexpr float kDigitalWideVMin = 45.0F;
constexpr float kDigitalWideVMax = 60.0F;
// The ratio of a digital panel whose native size we do not know.
constexpr std::uint32_t kDigitalFallbackWidth = 1024;
constexpr std::uint32_t kDigitalFallbackHeight = 768;
// Refresh given to new entries, kept inside the range: panels like 60 Hz, tubes flicker below.
constexpr float kDigitalDefaultRefresh = 60.0F;
constexpr float kAnalogDefaultRefresh = 100.0F;
// Timings made from the range start with both syncs negative.
constexpr std::uint8_t kSyncPolarityFlags =
    ZylEdidDescExtra::kFlagHSyncPositive | ZylEdidDescExtra::kFlagVSyncPositive;

// The timing of a 1280 x 854 laptop panel, as an EDID detailed timing: 79.81 MHz, 1536 x 866
// total, digital separate sync with both syncs negative, about 60 Hz.
constexpr std::string_view kBuiltInPanelDtd = "2d1f000051560c301070130041d610000018";

ZylEdidDesc BuiltInPanelTiming() {
    ZylEdidDesc::Dtd dtd{};
    ZylBytesFromHexInto(kBuiltInPanelDtd, dtd);
    return ZylEdidDesc::FromDtd(dtd);
}

bool PreferenceSet(std::string_view key) {
    return ZylPrefGetBool(kVtrBundleIdentifier, key, false);
}

// A number of a dictionary as a float limit: 0 when absent or not a number, and kept inside the
// float range so that absurd files cannot overflow the conversion.
float LimitOf(const ZylCFDictionary& dictionary, const char* key) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(ZylCFNumber::GetDouble(dictionary.Get(key)), -kMax, kMax));
}

// A ratio part rounded to the nearest integer; 0 when it is not a positive 32-bit size.
std::uint32_t RatioPartOf(const ZylCFDictionary& dictionary, const char* key) {
    const double rounded = std::trunc(ZylCFNumber::GetDouble(dictionary.Get(key)) + 0.5);
    if (!(rounded > 0.0) || rounded > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    return static_cast<std::uint32_t>(rounded);
}

} // namespace

Vantorix::Vantorix(DisplayServices& services, int index, RegistryEntry service, DisplayId display)
    : _service(service), _display(display), _index(index), _speed(services), _services(services) {
    load();
}

Vantorix::~Vantorix() {
    // The measurement's own destructor stops it; an error it ended with has no one left to tell.
    forgetLoaded();
    if (_service != 0) {
        _services.ObjectRelease(_service);
    }
}

bool Vantorix::isEditable() const {
    return InstallAllowed() && isValid() && !_isUnknown;
}

bool Vantorix::hasUsableEdid() const {
    return isValid() && _edid.IsValid();
}

bool Vantorix::isAutoConfigured() const {
    return _edidTrusted && hasUsableEdid() && !PreferenceSet(kVtrPrefDisableAutoConfig) &&
           _edid._hasRange;
}

void Vantorix::reset() {
    forgetLoaded();
    // Last, so that an error of the measurement reaches the caller with the configuration already
    // reset.
    _speed.stop();
}

void Vantorix::forgetLoaded() {
    _edid.Reset();
    _range.ResetRange();
    _appData.Release();
    _info.Release();
    _dspc.Release();
    _edidData.Release();
    _productName.Release();
    _keep.Release();
    _resolutions.clear();
    _accelRegistry.Release();
    _registry.Release();
    if (_accelerator != 0) {
        _services.ObjectRelease(_accelerator);
        _accelerator = 0;
    }
    _appDataFromFile = false;
    _installed = false;
    // What the next load finds out again; a configuration that failed to load must not look
    // digital or trusted.
    _edidTrusted = false;
    _hasTiming = false;
    _isDigital = false;
    _isUnknown = false;
}

void Vantorix::load() {
    if (_service == 0 || isValid()) {
        return;
    }
    reset();
    _vendorId = kIdUnread;
    _productId = kIdUnread;
    _modeRestrict = VtrRestrictClip;
    if (!loadIdentity()) {
        reset();
        return;
    }

    _appData = _info.Get(kKeyAppData);
    // An override of another program replaced the EDID and kept the display's own under
    // "SREDID"; unless our own editing state says whether it trusted the EDID, the replaced one
    // is not to be believed.
    bool useSrEdid = (_info.Contains(kKeySrEdid) && !_appData.Contains(kKeyEdidTrusted)) ||
                     _info.Contains(kKeyTimingOverrideSWto) ||
                     _info.Contains(kKeyTimingOverrideSWtr);
    _isUnknown = _vendorId == kUnknownVendor && _productId == kUnknownProduct;
    if (!_appData.IsEmpty()) {
        _edidData = _appData.Get(kKeyEdid);
    } else {
        _edidData = _info.Get(useSrEdid ? kKeySrEdid : kKeyEdid);
    }
    _keep = ZylCFDictionary::Create();
    _dspc = (_appData.IsEmpty() ? _info : _appData).Get(kKeyDspc);
    _productName =
        ProductNames((_appData.Contains(kKeyProductName) ? _appData : _info).Get(kKeyProductName));

    const InstalledFile file = readInstalledFile(useSrEdid);
    loadRange(useSrEdid);
    const bool listComplete = loadSavedSettings(file);
    if (!listComplete) {
        addDefaults();
    }
    applyPreferences();
    _speed.setDisplay(_display);
}

bool Vantorix::loadIdentity() {
    _info = _services.CreateInfoDictionary(_service);
    if (!_info.Contains(kKeyProductName) || !_info.Contains(kKeyVendorId) ||
        !_info.Contains(kKeyProductId)) {
        return false;
    }
    const ZylCFRef digital = _info.Get(kKeyIsDigital);
    if (digital.Kind() == ZylCFKind::Boolean && ZylCFBoolean::GetBool(digital)) {
        _isDigital = true;
    }
    _vendorId = ZylCFNumber::GetUInt(_info.Get(kKeyVendorId));
    _productId = ZylCFNumber::GetUInt(_info.Get(kKeyProductId));
    if (_vendorId == 0 && _productId == 0) {
        return false;
    }
    _registry = _services.RegistryEntryCreateProperties(_service);
    if (!_registry.IsEmpty()) {
        const ZylCFString accelPath = _registry.Get(kKeyAccelTypes);
        if (!accelPath.IsEmpty()) {
            _accelerator = _services.RegistryEntryFromPath(accelPath.Text());
        }
        if (_accelerator != 0) {
            _accelRegistry = _services.RegistryEntryCreateProperties(_accelerator);
        }
    }
    return true;
}

Vantorix::InstalledFile Vantorix::readInstalledFile(bool& useSrEdid) {
    InstalledFile file;
    if (!isEditable()) {
        return file;
    }
    const std::string text = InstallRead(_vendorId, _productId, false);
    if (text.empty()) {
        return file;
    }
    file._dictionary = ZylCFDictionary::FromXml(ZylCFData(text));
    if (file._dictionary.IsEmpty()) {
        return file;
    }
    for (const char* key : kKeptKeys) {
        _keep.Set(key, file._dictionary.Get(key));
    }
    _appData = file._dictionary.Get(kKeyAppData);
    if (_appData.IsEmpty()) {
        return file;
    }
    _appDataFromFile = true;
    file._version = ZylCFNumber::GetInt64(_appData.Get(kKeyFileVersion));
    if (file._version < kFirstVersionWithoutSrEdid || file._version > kLastVersionWithoutSrEdid) {
        return file;
    }
    const std::string backupText = InstallRead(_vendorId, _productId, true);
    const ZylCFDictionary backup =
        backupText.empty() ? ZylCFDictionary() : ZylCFDictionary::FromXml(ZylCFData(backupText));
    if (backup.Contains(kKeyTimingOverrideSWto) || backup.Contains(kKeyTimingOverrideSWtr)) {
        useSrEdid = true;
    }
    const ZylCFData displaysOwn = backup.Get(kKeySrEdid);
    if (!displaysOwn.IsEmpty()) {
        _edidData = displaysOwn;
    }
    return file;
}

void Vantorix::loadRange(bool useSrEdid) {
    if (_edidData.Length() == ZylEdid::kBlockSize) {
        _edid.Parse(_edidData.Bytes());
    }
    if (hasUsableEdid()) {
        _edidTrusted = !useSrEdid && _productId == _edid._modelId;
        if (_edid._isDigital) {
            _isDigital = true;
        }
        _range = static_cast<const ZylEdidRange&>(_edid);
    } else {
        _edidTrusted = false;
        const ZylEdidRange defaults = DefaultRange(_isDigital);
        _range._hMin = defaults._hMin;
        _range._hMax = defaults._hMax;
        _range._vMin = defaults._vMin;
        _range._vMax = defaults._vMax;
        _range._pMaxConnection = defaults._pMaxConnection;
    }

    if (_isDigital) {
        _range._isDigital = true;
        if (!_edid._hasRange) {
            _range._hMin = std::min(_range._hMin, kDigitalWideHMin);
            _range._hMax = std::max(_range._hMax, kDigitalWideHMax);
            _range._pMaxConnection = std::max(_range._pMaxConnection, kDigitalWidePMax);
            _range._vMin = std::min(_range._vMin, kDigitalWideVMin);
            _range._vMax = std::max(_range._vMax, kDigitalWideVMax);
        }
        if (hasUsableEdid()) {
            _range.SetRatio(_edid._preferred._h._active, _edid._preferred._v._active, false);
        } else {
            _range.SetRatio(kDigitalFallbackWidth, kDigitalFallbackHeight, false);
        }
    }
    const float refresh = _isDigital ? kDigitalDefaultRefresh : kAnalogDefaultRefresh;
    _range._defaultFreqV = std::min(_range._vMax, std::max(_range._vMin, refresh));
    _range._extra._timingFlags &= static_cast<std::uint8_t>(~kSyncPolarityFlags);

    // Timings an override added describe what this display runs; they count when its EDID
    // cannot be believed.
    if (!_edidTrusted) {
        for (std::size_t i = 0; i < _dspc.Count(); ++i) {
            ZylEdidDesc::Dtd dtd{};
            ZylCFData(_dspc.ValueAt(i)).CopyOut(dtd.data(), dtd.size());
            _edid.AddDetailedTiming(dtd);
        }
    }
}

bool Vantorix::loadSavedSettings(const InstalledFile& file) {
    if (!isEditable() || !file._dictionary.Contains(kKeyAppData)) {
        return false;
    }
    _installed = true;
    if (!_appDataFromFile) {
        return false;
    }
    if (ZylCFNumber::GetInt(_appData.Get(kKeyEdidTrusted)) > kEdidTrustedYes) {
        _edidTrusted = false;
    }
    if (!isAutoConfigured()) {
        const std::array<std::pair<const char*, float*>, 5> limits = {{
            {"UiRangeVMin", &_range._vMin},
            {"UiRangeVMax", &_range._vMax},
            {"UiRangeHMin", &_range._hMin},
            {"UiRangeHMax", &_range._hMax},
            {"UiRangePMax", &_range._pMaxConnection},
        }};
        for (const auto& [key, field] : limits) {
            const float value = LimitOf(_appData, key);
            if (value != 0.0F) {
                *field = value;
            }
        }
    }
    const std::uint32_t ratioX = RatioPartOf(_appData, kKeyRatioX);
    const std::uint32_t ratioY = RatioPartOf(_appData, kKeyRatioY);
    if (ratioX > 0 && ratioY > 0) {
        _range.SetRatio(ratioX, ratioY, false);
    }
    const float defaultVertical = LimitOf(_appData, kKeyDefaultVertical);
    if (defaultVertical > 0.0F) {
        _range._defaultFreqV = defaultVertical;
    }
    _modeRestrict = std::clamp(ZylCFNumber::GetInt(_appData.Get(kKeyModeRestrict)),
                               std::int32_t{VtrRestrictClip}, std::int32_t{VtrRestrictUnlimited});

    const ZylCFArray records = _appData.Get(kKeyResolutionData);
    bool anyDecoded = false;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const ZylCFData data = records.ValueAt(i);
        if (data.IsEmpty()) {
            continue;
        }
        DisplayResolution::Record record{};
        data.CopyOut(record.data(), record.size());
        std::unique_ptr<DisplayResolution> entry = DisplayResolution::fromRecord(_range, record);
        if (!entry) {
            continue;
        }
        anyDecoded = true;
        if (isTimingType(*entry)) {
            _hasTiming = true;
        }
        addResolution(std::move(entry));
    }
    // Files before version 20 saved only the user's additions; the defaults belong beside them.
    return anyDecoded && file._version >= kFirstVersionWithCompleteList && !_resolutions.empty();
}

void Vantorix::addDefaults() {
    if (_isDigital) {
        auto native = std::make_unique<DisplayResolution>(_range);
        native->setType(VtrFreqTypeTIMING);
        native->setTiming(!_hasTiming && hasUsableEdid() ? _edid._preferred : BuiltInPanelTiming());
        // Takes the timing's size, so that the entry goes to its place in the list.
        native->recompute(true);
        addResolution(std::move(native));
        _hasTiming = true;
    }
    buildDefaultList();
}

void Vantorix::applyPreferences() {
    if (_edid._hasRange && isAutoConfigured()) {
        _range._hMin = _edid._hMin;
        _range._hMax = _edid._hMax;
        _range._vMin = _edid._vMin;
        _range._vMax = _edid._vMax;
        _range._pMaxConnection = _edid._pMaxConnection;
    }
    applyBandwidthPreference();
    revalidateResolutions();
}

void Vantorix::applyBandwidthPreference() {
    _range._pMaxIgnore = PreferenceSet(kVtrPrefIgnoreBandwidth) ? 1 : 0;
}

void Vantorix::setAspectRatio(std::uint32_t x, std::uint32_t y) {
    if (x == _range._ratioX && y == _range._ratioY) {
        return;
    }
    _range.SetRatio(x, y, false);
    // The native timing of a panel has the native size, whatever its pixel clock was.
    if (_isDigital) {
        if (DisplayResolution* native = findNativeTiming()) {
            native->setSize(nativeWidth(), nativeHeight());
            native->recompute(true);
        }
    }
    applyPreferences();
}
