// ZylCFNumber: a shared number value, either a signed 64-bit integer or a double, with conversions
// that never fail: an empty wrapper or a value of another kind reads as 0.
#pragma once

#include "ZylCFRef.h"

#include <cstdint>
#include <string>

class ZylCFNumber : public ZylCFRef {
public:
    ZylCFNumber() = default;
    explicit ZylCFNumber(std::int32_t value);
    explicit ZylCFNumber(std::int64_t value);
    explicit ZylCFNumber(double value);
    // Shares other's value if it is a number, else empty.
    ZylCFNumber(const ZylCFRef& other);
    ZylCFNumber(ZylCFTypeRef& ref, bool adopt);

    // The getters accept any wrapper. An integer converts as two's complement (GetInt and GetUInt
    // keep its low 32 bits); a floating value is truncated toward zero and clamped to the result's
    // range, NaN giving 0.
    static bool IsFloat(const ZylCFRef& ref);
    static double GetDouble(const ZylCFRef& ref);
    static std::int32_t GetInt(const ZylCFRef& ref);
    static std::uint32_t GetUInt(const ZylCFRef& ref);
    static std::int64_t GetInt64(const ZylCFRef& ref);
    static std::uint64_t GetUInt64(const ZylCFRef& ref);

    [[nodiscard]] bool IsFloat() const { return IsFloat(*this); }
    [[nodiscard]] double GetDouble() const { return GetDouble(*this); }
    [[nodiscard]] std::int32_t GetInt() const { return GetInt(*this); }
    [[nodiscard]] std::uint32_t GetUInt() const { return GetUInt(*this); }
    [[nodiscard]] std::int64_t GetInt64() const { return GetInt64(*this); }
    [[nodiscard]] std::uint64_t GetUInt64() const { return GetUInt64(*this); }

    // "%g" for a floating value, "%lld" for an integer, "<null>" when empty.
    [[nodiscard]] std::string Text() const override;
};
