// ZylEdidTimingLine: one direction of a video timing (horizontal in pixels, vertical in lines) as
// its four consecutive parts: active, front porch, sync pulse and back porch.
#pragma once

#include <cstdint>

struct ZylEdidTimingLine {
    std::uint32_t _active = 0; // visible pixels or lines
    std::uint32_t _fp = 0;     // front porch: end of the active part to the start of sync
    std::uint32_t _sync = 0;   // sync pulse width
    std::uint32_t _bp = 0;     // back porch: end of sync to the next active part

    void Set(std::uint32_t active, std::uint32_t fp, std::uint32_t sync, std::uint32_t bp);
    // The EDID and card-timing form: the blanking interval with the sync's offset into it and
    // its width. A sync that reaches beyond the blanking leaves a back porch of 0 rather than a
    // wrapped-around one.
    void SetFromBlanking(std::uint32_t active, std::uint32_t blank, std::uint32_t syncOffset,
                         std::uint32_t syncWidth);
    // The sum of the four parts, in unsigned 32-bit arithmetic.
    [[nodiscard]] std::uint32_t Total() const;
    // Makes the line an interlaced frame: two fields of whole lines and a half line each. Active,
    // front porch and sync become even (active rounded down, the others up), and the back porch
    // odd (rounded up), since it holds the two half lines.
    void MakeEven();
    [[nodiscard]] bool Equals(const ZylEdidTimingLine& other) const;

    bool operator==(const ZylEdidTimingLine& other) const = default;
};
