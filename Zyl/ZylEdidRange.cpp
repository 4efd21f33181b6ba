#include "ZylEdidRange.h"

#include <algorithm>
#include <numeric>

namespace {

// The start ratio, also used when a stored ratio has a zero part.
constexpr std::uint32_t kDefaultRatioX = 4;
constexpr std::uint32_t kDefaultRatioY = 3;

// The refresh search looks a little beyond the range's own refresh limits and stops when the
// window is narrower than this, Hz.
constexpr double kSearchBelowVMin = 0.99;
constexpr double kSearchAboveVMax = 1.01;
constexpr double kSearchResolution = 0.0001;

} // namespace

void ZylEdidRange::ResetRange(const ZylEdidDescExtra& extra) {
    *this = ZylEdidRange{};
    _extra = extra;
}

void ZylEdidRange::SetRatio(std::uint32_t x, std::uint32_t y, bool reduce) {
    _ratioX = x;
    _ratioY = y;
    // A digital display keeps its native pixel size here, not a ratio.
    if (_isDigital || !reduce) {
        return;
    }
    if (x >= 2 && y >= 2) {
        // Dividing out every common factor leaves the two numbers coprime.
        const std::uint32_t common = std::gcd(x, y);
        _ratioX /= common;
        _ratioY /= common;
    }
    // Screens of 16:10 report sizes that reduce to 8:5; we name them the way users know them.
    if (_ratioX == 8) {
        _ratioX = 16;
        _ratioY *= 2;
    }
}

std::uint32_t ZylEdidRange::HeightForWidth(std::uint32_t width) const {
    const bool known = _ratioX != 0 && _ratioY != 0;
    const auto x = static_cast<float>(known ? _ratioX : kDefaultRatioX);
    const auto y = static_cast<float>(known ? _ratioY : kDefaultRatioY);
    const float height = (static_cast<float>(width) * y / x) + 0.5F;
    // A tall ratio times a huge width may exceed 32 bits; such a height saturates.
    constexpr float kBeyondUint32 = 4294967296.0F;
    if (height >= kBeyondUint32) {
        return 0xFFFFFFFFU;
    }
    return static_cast<std::uint32_t>(height);
}

bool ZylEdidRange::Contains(const ZylEdidDesc& desc) const {
    if (!desc.IsValid()) {
        return false;
    }
    const float fv = desc.FreqV();
    const float fh = desc.FreqH();
    const bool clockFits = _pMaxIgnore != 0 || static_cast<float>(desc._pClock) <= _pMaxConnection;
    return _vMin <= fv && fv <= _vMax && _hMin <= fh && fh <= _hMax && clockFits;
}

ZylEdidDesc ZylEdidRange::GtfInRange(std::uint32_t width, std::uint32_t height,
                                     float refresh) const {
    ZylEdidDesc desc;
    desc.Clear(_extra);
    desc.SetGtf(width, height, refresh);
    if (!Contains(desc)) {
        desc.Clear(_extra);
    }
    return desc;
}

ZylEdidRange::GtfFit ZylEdidRange::ClassifyGtf(std::uint32_t width, std::uint32_t height,
                                               float refresh, float clockLimit) const {
    ZylEdidDesc desc;
    desc.Clear(_extra);
    switch (desc.SetGtf(width, height, refresh)) {
    case ZylEdidDesc::kGtfDone:
        break;
    case ZylEdidDesc::kGtfClockTooHigh:
        return kGtfTooHigh;
    case ZylEdidDesc::kGtfNoClock:
        return kGtfTooLow;
    }
    const float fv = desc.FreqV();
    const float fh = desc.FreqH();
    const auto clock = static_cast<float>(desc._pClock);
    // Both the timing's own refresh and the requested one must lie inside: the GTF lands a
    // little beside the request.
    const bool notTooHigh =
        (_pMaxIgnore != 0 || clock <= clockLimit) && fh <= _hMax && std::max(fv, refresh) <= _vMax;
    if (!notTooHigh) {
        return kGtfTooHigh;
    }
    if (fh >= _hMin && std::min(fv, refresh) >= _vMin) {
        return kGtfFits;
    }
    return kGtfTooLow;
}

float ZylEdidRange::SearchRefresh(std::uint32_t width, std::uint32_t height, bool wantHighest,
                                  float clockLimit) const {
    auto lo = static_cast<float>(_vMin * kSearchBelowVMin);
    auto hi = static_cast<float>(_vMax * kSearchAboveVMax);
    if (lo + kSearchResolution > hi) {
        return 0.0F;
    }
    // The class last seen when each end moved: an end that moved onto a fitting refresh is an
    // answer.
    GtfFit lowMark = kGtfTooLow;
    GtfFit highMark = kGtfTooHigh;
    do {
        const float mid = (lo + hi) * 0.5F;
        if (!(lo < mid && mid < hi)) {
            break; // the floats between the ends are used up
        }
        const GtfFit fit = ClassifyGtf(width, height, mid, clockLimit);
        if (fit == kGtfTooHigh || (fit == kGtfFits && !wantHighest)) {
            hi = mid;
            highMark = fit;
        } else {
            lo = mid;
            lowMark = fit;
        }
    } while (lo + kSearchResolution <= hi);

    if (lowMark == kGtfFits) {
        return lo;
    }
    if (highMark == kGtfFits) {
        return hi;
    }
    return 0.0F;
}

ZylEdidRange::RefreshWindow ZylEdidRange::RefreshLimits(std::uint32_t width, std::uint32_t height,
                                                        float clockLimit) const {
    float limit = clockLimit;
    if (_pMaxIgnore == 0 && _pMaxConnection < limit) {
        limit = _pMaxConnection;
    }
    RefreshWindow window{SearchRefresh(width, height, false, limit),
                         SearchRefresh(width, height, true, limit)};
    if (window._lo > window._hi) {
        window = {};
    }
    return window;
}
