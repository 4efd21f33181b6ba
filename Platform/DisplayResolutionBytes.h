// Big-endian words of the records that resolution entries are stored in and read from: the
// 128-byte stored record and the graphics card's 160-byte timing record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The caller guarantees that the word lies inside the bytes.
inline std::uint64_t ReadBigEndian(std::span<const std::uint8_t> bytes, std::size_t offset,
                                   std::size_t size) {
    std::uint64_t value = 0;
    for (const std::uint8_t byte : bytes.subspan(offset, size)) {
        value = (value << 8U) | byte;
    }
    return value;
}

inline std::uint32_t ReadBigEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(ReadBigEndian(bytes, offset, sizeof(std::uint32_t)));
}

inline std::uint64_t ReadBigEndian64(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return ReadBigEndian(bytes, offset, sizeof(std::uint64_t));
}

inline void WriteBigEndian(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t size,
                           std::uint64_t value) {
    const std::span<std::uint8_t> word = bytes.subspan(offset, size);
    for (std::size_t i = 0; i < size; ++i) {
        word[i] = static_cast<std::uint8_t>(value >> (8U * (size - 1 - i)));
    }
}

inline void WriteBigEndian32(std::span<std::uint8_t> bytes, std::size_t offset,
                             std::uint32_t value) {
    WriteBigEndian(bytes, offset, sizeof(std::uint32_t), value);
}

inline void WriteBigEndian64(std::span<std::uint8_t> bytes, std::size_t offset,
                             std::uint64_t value) {
    WriteBigEndian(bytes, offset, sizeof(std::uint64_t), value);
}
