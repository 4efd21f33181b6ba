// The resolution list of a configuration: adding in order, the default list, sorting and checking
// the entries against the working range.
#include "Vantorix.h"

#include <algorithm>
#include <utility>

namespace {

// The sizes every display is offered, smallest first. A height of 0 makes a width-only entry
// whose height follows the aspect ratio; only analogue displays get those.
struct DefaultSize {
    std::uint32_t _width;
    std::uint32_t _height;
};
constexpr std::array<DefaultSize, 34> kDefaultSizes = {{
    {640, 480}, {800, 600}, {832, 0},    {896, 0},     {960, 0},  {1024, 0},    {1024, 768},
    {1040, 0},  {1056, 0},  {1088, 0},   {1120, 0},    {1152, 0}, {1184, 0},    {1216, 0},
    {1248, 0},  {1280, 0},  {1280, 960}, {1280, 1024}, {1312, 0}, {1344, 0},    {1376, 0},
    {1408, 0},  {1440, 0},  {1472, 0},   {1536, 0},    {1600, 0}, {1600, 1200}, {1664, 0},
    {1728, 0},  {1792, 0},  {1856, 0},   {1920, 0},    {1984, 0}, {2048, 0},
}};

// The shapes a panel's scaled sizes take: 4:3 (12/16), 16:10 (10/16) and 16:9 (9/16).
constexpr std::array<std::uint32_t, 3> kHeightsPer16 = {12, 10, 9};
// Scaled widths are whole multiples of this many pixels.
constexpr std::uint32_t kScaledWidthStep = 8;

} // namespace

bool Vantorix::isTimingType(const DisplayResolution& entry) {
    return entry.type() == VtrFreqTypeTIMING ||
           (entry.type() >= VtrFreqType480P && entry.type() <= VtrFreqType1080I);
}

bool Vantorix::scaledBeyondNative(const DisplayResolution& entry) const {
    return _isDigital && entry.type() == VtrFreqTypeSCALED &&
           (entry._width > nativeWidth() || entry._height > nativeHeight() ||
            (entry._width == nativeWidth() && entry._height == nativeHeight()));
}

DisplayResolution* Vantorix::resolutionAt(std::size_t i) const {
    return i < _resolutions.size() ? _resolutions[i].get() : nullptr;
}

DisplayResolution* Vantorix::findNativeTiming() const {
    DisplayResolution* last = nullptr;
    for (const auto& entry : _resolutions) {
        if (!isTimingType(*entry)) {
            continue;
        }
        if (entry->_width == nativeWidth() && entry->_height == nativeHeight()) {
            return entry.get();
        }
        last = entry.get();
    }
    return last;
}

DisplayResolution* Vantorix::addResolution(std::unique_ptr<DisplayResolution> entry) {
    if (!entry || !isEditable() || scaledBeyondNative(*entry)) {
        return nullptr;
    }
    // Before the first entry that is wider, or as wide and at least as tall: the list stays
    // sorted, and a new entry comes ahead of those of its size.
    const auto place = std::find_if(_resolutions.begin(), _resolutions.end(), [&](const auto& e) {
        return e->_width > entry->_width ||
               (e->_width == entry->_width && e->_height >= entry->_height);
    });
    return _resolutions.insert(place, std::move(entry))->get();
}

void Vantorix::addDefaultWidth(std::uint32_t width) {
    if (!isEditable() || width == 0 || _isDigital) {
        return;
    }
    auto entry = std::make_unique<DisplayResolution>(_range, width);
    if (!containsSize(*entry)) {
        addResolution(std::move(entry));
    }
}

void Vantorix::addDefaultSize(std::uint32_t width, std::uint32_t height) {
    if (!isEditable() || width == 0 || height == 0) {
        return;
    }
    // A panel shows smaller sizes scaled up to its native pixels, never larger ones.
    if (_isDigital && (width > nativeWidth() || height > nativeHeight())) {
        return;
    }
    auto entry = std::make_unique<DisplayResolution>(_range, width, height);
    if (_isDigital) {
        entry->setType(VtrFreqTypeSCALED);
    }
    if (!containsSize(*entry)) {
        addResolution(std::move(entry));
    }
}

bool Vantorix::containsSize(const DisplayResolution& entry) const {
    return std::any_of(_resolutions.begin(), _resolutions.end(), [&](const auto& e) {
        return e->_width == entry._width && e->_height == entry._height;
    });
}

void Vantorix::removeResolution(const DisplayResolution* entry) {
    if (entry != nullptr) {
        removeResolutions(std::span(&entry, 1));
    }
}

void Vantorix::removeResolutions(std::span<const DisplayResolution* const> entries) {
    if (entries.empty()) {
        return;
    }
    // Only what the list owns is freed: an entry that is not in it belongs to someone else.
    std::erase_if(_resolutions, [entries](const auto& e) {
        return std::find(entries.begin(), entries.end(), e.get()) != entries.end();
    });
    applyPreferences();
}

void Vantorix::clearResolutions() {
    _resolutions.clear();
    _hasTiming = false;
}

void Vantorix::buildDefaultList() {
    if (!isEditable()) {
        return;
    }
    applyBandwidthPreference();
    if (_isDigital) {
        if (DisplayResolution* native = findNativeTiming()) {
            native->recompute(true);
        }
        // The common shapes at the panel's full width, then at its full height.
        const std::uint32_t width = nativeWidth();
        const std::uint32_t height = nativeHeight();
        for (const std::uint32_t per16 : kHeightsPer16) {
            const std::uint32_t h = width * per16 / 16;
            if (h < height) {
                addDefaultSize(width, h);
            }
        }
        for (const std::uint32_t per16 : kHeightsPer16) {
            const std::uint32_t w = height * 16 / per16 / kScaledWidthStep * kScaledWidthStep;
            if (w < width) {
                addDefaultSize(w, height);
            }
        }
    }
    for (const DefaultSize& size : kDefaultSizes) {
        if (size._height == 0) {
            addDefaultWidth(size._width);
        } else {
            addDefaultSize(size._width, size._height);
        }
    }
}

void Vantorix::resetToDefaults() {
    clearResolutions();
    // The same defaults as at load: a panel's native timing among them, since a list of scaled
    // sizes alone could never be installed.
    addDefaults();
}

void Vantorix::sortResolutions() {
    // Swapping the first neighbours out of order and walking on from the entry before them gives
    // the same swaps as starting over from the first entry after each one, in far fewer steps.
    std::size_t i = 0;
    while (i + 1 < _resolutions.size()) {
        if (DisplayResolution::isLarger(*_resolutions[i], *_resolutions[i + 1])) {
            std::swap(_resolutions[i], _resolutions[i + 1]);
            i = i > 0 ? i - 1 : 0;
        } else {
            ++i;
        }
    }
}

void Vantorix::revalidateResolutions() {
    _hasTiming = false;
    for (const auto& entry : _resolutions) {
        entry->recompute(false);
        if (isTimingType(*entry)) {
            _hasTiming = true;
        } else if (scaledBeyondNative(*entry)) {
            entry->setDisabled(true);
        }
    }
}
