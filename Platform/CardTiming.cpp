/*
 * Converts between the card's 160-byte big-endian record and CardTiming's fields. The kWords32
 * table pairs each 32-bit field with its byte offset through pointers to members, so fromBytes and
 * toBytes walk the same table and place each field identically. The one 64-bit field, the pixel
 * clock, is handled beside the table.
 */
#include "CardTiming.h"

#include "DisplayResolutionBytes.h"

#include <algorithm>

namespace {

// Byte offsets of the fields inside the card's record.
constexpr std::size_t kOffsetHScaled = 24;
constexpr std::size_t kOffsetVScaled = 28;
constexpr std::size_t kOffsetSignalConfig = 32;
// Bytes 40 through 47; being the only 64-bit field, it has no entry in kWords32.
constexpr std::size_t kOffsetPixelClock = 40; // 64 bits
constexpr std::size_t kOffsetHActive = 64;
constexpr std::size_t kOffsetHBlanking = 68;
constexpr std::size_t kOffsetHSyncOffset = 72;
constexpr std::size_t kOffsetHSyncWidth = 76;
constexpr std::size_t kOffsetVActive = 80;
constexpr std::size_t kOffsetVBlanking = 84;
constexpr std::size_t kOffsetVSyncOffset = 88;
constexpr std::size_t kOffsetVSyncWidth = 92;
constexpr std::size_t kOffsetHSyncConfig = 112;
constexpr std::size_t kOffsetVSyncConfig = 120;

// Every 32-bit field of the record and its place, for reading and writing alike.
struct Word32 {
    std::size_t offset;
    std::uint32_t CardTiming::*field;
};
// Its 13 entries cover every uint32_t member of CardTiming. A member without an entry here is
// neither read nor written.
constexpr std::array<Word32, 13> kWords32 = {{
    {kOffsetHScaled, &CardTiming::_hScaled},
    {kOffsetVScaled, &CardTiming::_vScaled},
    {kOffsetSignalConfig, &CardTiming::_signalConfig},
    {kOffsetHActive, &CardTiming::_hActive},
    {kOffsetHBlanking, &CardTiming::_hBlanking},
    {kOffsetHSyncOffset, &CardTiming::_hSyncOffset},
    {kOffsetHSyncWidth, &CardTiming::_hSyncWidth},
    {kOffsetVActive, &CardTiming::_vActive},
    {kOffsetVBlanking, &CardTiming::_vBlanking},
    {kOffsetVSyncOffset, &CardTiming::_vSyncOffset},
    {kOffsetVSyncWidth, &CardTiming::_vSyncWidth},
    {kOffsetHSyncConfig, &CardTiming::_hSyncConfig},
    {kOffsetVSyncConfig, &CardTiming::_vSyncConfig},
}};

} // namespace

CardTiming CardTiming::fromBytes(std::span<const std::uint8_t> bytes) {
    Record record{};
    // The input goes into a zeroed record first. A 100-byte input fills bytes 0–99 and leaves the
    // fields at 112 and 120 reading 0; a 200-byte input uses only its first 160 bytes.
    std::copy_n(bytes.begin(), std::min(bytes.size(), kRecordSize), record.begin());
    CardTiming timing;
    for (const Word32& word : kWords32) {
        timing.*word.field = ReadBigEndian32(record, word.offset);
    }
    timing._pixelClock = ReadBigEndian64(record, kOffsetPixelClock);
    return timing;
}

CardTiming::Record CardTiming::toBytes() const {
    // Starting from zeros leaves every byte no field covers at 0, such as 0–23 and 36–39.
    Record record{};
    for (const Word32& word : kWords32) {
        WriteBigEndian32(record, word.offset, this->*word.field);
    }
    WriteBigEndian64(record, kOffsetPixelClock, _pixelClock);
    return record;
}
