// ZylCFData: a shared byte string, with copies in and out and whole-file reads and writes.
#pragma once

#include "ZylCFRef.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class ZylCFData : public ZylCFRef {
public:
    ZylCFData() = default;
    // A new value holding a copy of length bytes.
    ZylCFData(const void* bytes, std::size_t length);
    // The text's bytes, without a terminating NUL; empty for null.
    explicit ZylCFData(const char* text);
    explicit ZylCFData(const std::string& text);
    // size zero bytes.
    explicit ZylCFData(std::size_t size);
    // Shares other's value if it is data, else empty.
    ZylCFData(const ZylCFRef& other);
    ZylCFData(ZylCFTypeRef& ref, bool adopt);

    // 0 and no bytes when empty. The bytes stay valid while this wrapper holds the value.
    [[nodiscard]] std::size_t Length() const;
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const;

    // Copies min(Length(), size) bytes to buffer and zeroes the rest of its size bytes.
    void CopyOut(void* buffer, std::size_t size) const;

    // The whole file; empty if it cannot be opened or read.
    static ZylCFData ReadFile(const std::string& path);
    // Replaces the file's contents with all bytes, atomically: either the old or the complete new
    // contents are on disk, whatever happens. False if the wrapper is empty or the write fails.
    [[nodiscard]] bool WriteFile(const std::string& path) const;

    // Two lower-case hexadecimal digits per byte; the empty text when empty.
    [[nodiscard]] std::string Text() const override;
};
