/*
 * Stores the four parts of one timing direction. SetFromBlanking turns the blanking form into
 * porches and then calls Set. MakeEven adjusts the parts in place, while Total and Equals only
 * read them.
 */
#include "ZylEdidTimingLine.h"

void ZylEdidTimingLine::Set(std::uint32_t active, std::uint32_t fp, std::uint32_t sync,
                            std::uint32_t bp) {
    _active = active;
    _fp = fp;
    _sync = sync;
    _bp = bp;
}

void ZylEdidTimingLine::SetFromBlanking(std::uint32_t active, std::uint32_t blank,
                                        std::uint32_t syncOffset, std::uint32_t syncWidth) {
    // Summed in 64 bits: both parts may be near the top of their range in a card's record.
    const std::uint64_t syncEnd = std::uint64_t{syncOffset} + syncWidth;
    // The comparison is done in 64 bits, so the subtraction only runs when it cannot wrap. For
    // example, blank 100, offset 8 and width 12 give syncEnd 20 and a back porch of 80.
    const std::uint32_t bp = syncEnd < blank ? static_cast<std::uint32_t>(blank - syncEnd) : 0;
    Set(active, syncOffset, syncWidth, bp);
}

std::uint32_t ZylEdidTimingLine::Total() const {
    return _active + _fp + _sync + _bp;
}

void ZylEdidTimingLine::MakeEven() {
    // Adding one and clearing the low bit rounds up to even: 5 becomes 6, and 6 stays 6.
    const auto roundUpEven = [](std::uint32_t x) { return (x + 1U) & ~std::uint32_t{1}; };
    _active &= ~std::uint32_t{1};
    _fp = roundUpEven(_fp);
    _sync = roundUpEven(_sync);
    // Setting the low bit: 4 becomes 5, and 5 stays 5.
    _bp |= 1U;
}

bool ZylEdidTimingLine::Equals(const ZylEdidTimingLine& other) const {
    return *this == other;
}
