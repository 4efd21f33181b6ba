/*
 * Holds the choices that the override file and the Linux EDID both make from a configuration.
 * takenTimings filters the list, chooseDefault picks the default resolution among its result, and
 * buildBaseEdid writes that timing into a base block, taking the video input byte from
 * overrideInputByte.
 */
#include "OverrideBase.h"

#include <cstddef>

namespace {

// Video input bytes of displays without an EDID.
constexpr std::uint8_t kInputDigital = 0x98;
constexpr std::uint8_t kInputAnalog = 0x18;
constexpr std::size_t kEdidInputOffset = 20;

// Width of the built EDID's image without a display block, centimetres.
constexpr std::uint32_t kTemplateWidthCm = 32;

// The default resolution prefers the widest entry up to this width.
constexpr std::uint32_t kDefaultMaxWidth = 1056;

} // namespace

bool isTaken(const DisplayResolution& entry) {
    return !entry._disabled && !entry._invalid;
}

std::vector<const DisplayResolution*> takenTimings(const Vantorix& config) {
    std::vector<const DisplayResolution*> taken;
    for (std::size_t i = 0; i < config.resolutionCount(); ++i) {
        const DisplayResolution* entry = config.resolutionAt(i);
        // Scaled entries are sizes without a timing, so they never reach descriptor slots or the
        // default choice.
        if (isTaken(*entry) && entry->type() != VtrFreqTypeSCALED) {
            taken.push_back(entry);
        }
    }
    return taken;
}

const DisplayResolution* chooseDefault(std::span<const DisplayResolution* const> taken) {
    const DisplayResolution* chosen = nullptr;
    for (const DisplayResolution* entry : taken) {
        // Only a wider entry no more than 1056 wide replaces the current pick. Widths 640, 1024,
        // 1280, 800 give 1024, while a first entry of 1920 stays because nothing narrower replaces
        // it.
        if (chosen == nullptr ||
            (entry->_width > chosen->_width && entry->_width <= kDefaultMaxWidth)) {
            chosen = entry;
        }
    }
    return chosen;
}

std::uint8_t overrideInputByte(const Vantorix& config) {
    if (config.hasUsableEdid()) {
        // Byte 20 of the display's own EDID is its video input definition.
        return config._edid._edidSrc[kEdidInputOffset];
    }
    return config._isDigital ? kInputDigital : kInputAnalog;
}

ZylEdid::Block buildBaseEdid(const Vantorix& config,
                             std::span<const std::uint8_t, ZylEdidDesc::kDtdSize> dtd) {
    ZylEdid::Block edid{};
    const std::uint8_t input = overrideInputByte(config);
    if (config.hasUsableEdid()) {
        (void)config._edid.BuildEdid(edid, dtd, input, 0, 0);
    } else {
        ZylEdid source;
        source.Parse(ZylEdid::TemplateBlock());
        source.StripIdentity();
        (void)source.BuildEdid(edid, dtd, input, kTemplateWidthCm,
                               config._range.HeightForWidth(kTemplateWidthCm));
    }
    return edid;
}
