// DisplayResolution: one entry of a display's resolution list: a size, a type that says how its
// timing is chosen, the timing that results against the display's working range, and two flags.
#pragma once

#include "CardTiming.h"
#include "DisplayResolutionType.h"
#include "ZylEdidDesc.h"
#include "ZylEdidRange.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct TelevisionPreset;

class DisplayResolution {
public:
    // The record an entry is stored as in an override file.
    static constexpr std::size_t kRecordSize = 128;
    using Record = std::array<std::uint8_t, kRecordSize>;
    // _speedEdit values: which frequency the detail editor edits; any other value means the
    // vertical refresh.
    static constexpr std::int32_t kSpeedEditPixelClock = 2;
    static constexpr std::int32_t kSpeedEditFreqH = 1;
    static constexpr std::int32_t kSpeedEditInitial = 7;

    const ZylEdidRange* _range;                  // working range of the display; not owned
    ZylEdidDesc _desc;                           // the entry's timing
    std::uint32_t _width = 0;                    // pixels
    std::uint32_t _height = 0;                   // pixels
    std::int32_t _type = VtrFreqTypeAUTO;        // type code, 0 to 10
    std::int32_t _speedEdit = kSpeedEditInitial; // frequency the detail editor edits
    float _freqV = 0.0F;                         // refresh, Hz; the authority for types 0 to 2
    bool _disabled = false;                      // switched off by the user
    bool _invalid = false;                       // no timing inside the range

    // The initial values and a cleared timing; no recomputation.
    explicit DisplayResolution(const ZylEdidRange& range);
    // An automatic entry: the height follows from the width and the aspect ratio.
    DisplayResolution(const ZylEdidRange& range, std::uint32_t width);
    // A resolution entry of the given size.
    DisplayResolution(const ZylEdidRange& range, std::uint32_t width, std::uint32_t height);
    // Copies and assignments keep every field as it is, flags included. This makes the copy
    // that becomes a new entry of the list: same range, timing, size, type, refresh and edited
    // frequency, but enabled, and recomputed against the range.
    [[nodiscard]] static DisplayResolution copyAsNew(const DisplayResolution& other);
    // A timing entry holding the timing that the graphics card describes.
    [[nodiscard]] static DisplayResolution fromCardTiming(const ZylEdidRange& range,
                                                          const CardTiming& record);
    // The entry a stored record describes, or null for a record of an unknown kind.
    [[nodiscard]] static std::unique_ptr<DisplayResolution>
    fromRecord(const ZylEdidRange& range, std::span<const std::uint8_t, kRecordSize> bytes);

    [[nodiscard]] std::int32_t type() const { return _type; }
    // The refresh in Hz: 0 for a scaled entry, the stored refresh for types 0 to 2, the timing's
    // refresh for the others.
    [[nodiscard]] float freqV() const;
    // Same size, and refresh rates equal to the nearest hertz.
    [[nodiscard]] static bool sameMode(const DisplayResolution& a, const DisplayResolution& b);
    // a comes after b in the list: wider, else taller, else a higher refresh.
    [[nodiscard]] static bool isLarger(const DisplayResolution& a, const DisplayResolution& b);
    // The refresh an entry of type 0 or 1 gets: the range's default refresh, kept 0.2 Hz inside
    // the window of refresh rates at which the size fits; 0 when the window is narrower than
    // 0.4 Hz.
    [[nodiscard]] float preferredFreqV() const;
    // The same choice for a given default refresh and window, Hz.
    [[nodiscard]] static float preferredFreqV(float defaultFreqV,
                                              const ZylEdidRange::RefreshWindow& window);

    // Changes the type; a television type installs its preset timing. Unknown codes are ignored.
    void setType(std::int32_t code);
    // Takes over a timing whole; returns whether it lies outside the range (the new _invalid).
    bool setTiming(const ZylEdidDesc& desc);
    // Sets the size, in the timing as well; no recomputation.
    void setSize(std::uint32_t width, std::uint32_t height);
    // The clock follows a new refresh, Hz; the stored refresh keeps the exact value.
    void setFreqV(float freqV);
    // The clock follows a new line rate, Hz; the refresh follows the clock.
    void setFreqH(float freqH);
    // A new pixel clock, Hz, rounded to 10 kHz; the refresh follows the clock.
    void setPixelClock(double pixelClock);
    void setInterlaced(bool on);
    void setDisabled(bool on);
    // Derives the timing again from the type. An entry that gets no timing inside the range is
    // marked invalid and keeps its last values. With adjust, a manual refresh outside the range's
    // window moves to the window's nearer end; without, the entry becomes invalid.
    void recompute(bool adjust);

    void toRecord(std::span<std::uint8_t, kRecordSize> out) const;

private:
    void recomputePreferred();
    void recomputeManual(bool adjust);
    void installPreset(const TelevisionPreset& preset);
};
