/*
 * Builds number nodes from 32-bit, 64-bit or double input and reads them back in any width without
 * failing. Convert sends integers through a plain cast and doubles through FromFloating, and an
 * empty wrapper or one of another kind gives 0.
 */
#include "ZylCFNumber.h"

#include "ZylCFNode.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

const ZylCFNode::Number* NumberOf(const ZylCFRef& ref) {
    return ref.Get() ? std::get_if<ZylCFNode::Number>(&ref.Get()->value) : nullptr;
}

// Truncates toward zero and clamps to T's range; a plain cast would be undefined outside it.
template <typename T> T FromFloating(double value) {
    // NaN has no integer value, so it reads as 0.
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    // For an unsigned T the minimum is 0, so every negative value reads as 0. For int32, 3e9
    // clamps to 2147483647 and -2.7 truncates to -2.
    if (truncated <= static_cast<double>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    // The maximum of a 64-bit type rounds up to 2^64 or 2^63 as a double, so compare with >=.
    if (truncated >= static_cast<double>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(truncated);
}

// Integers convert as two's complement, floating values through FromFloating; anything else is 0.
template <typename T> T Convert(const ZylCFRef& ref) {
    const ZylCFNode::Number* number = NumberOf(ref);
    if (!number) {
        return 0;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&number->value)) {
        // A cast to a narrower or unsigned type keeps the low bits: integer -1 read as uint32
        // gives 4294967295.
        return static_cast<T>(*integer);
    }
    return FromFloating<T>(std::get<double>(number->value));
}

} // namespace

// A 32-bit argument is widened, so it is stored as an integer, never as a double.
ZylCFNumber::ZylCFNumber(std::int32_t value) : ZylCFNumber(static_cast<std::int64_t>(value)) {}

ZylCFNumber::ZylCFNumber(std::int64_t value) {
    _ref = ZylCFNode::Make(ZylCFNode::Number{value});
}

ZylCFNumber::ZylCFNumber(double value) {
    _ref = ZylCFNode::Make(ZylCFNode::Number{value});
}

ZylCFNumber::ZylCFNumber(const ZylCFRef& other) : ZylCFRef(other, ZylCFKind::Number) {}

ZylCFNumber::ZylCFNumber(ZylCFTypeRef& ref, bool adopt) : ZylCFRef(ref, adopt, ZylCFKind::Number) {}

bool ZylCFNumber::IsFloat(const ZylCFRef& ref) {
    const ZylCFNode::Number* number = NumberOf(ref);
    return number && std::holds_alternative<double>(number->value);
}

double ZylCFNumber::GetDouble(const ZylCFRef& ref) {
    const ZylCFNode::Number* number = NumberOf(ref);
    if (!number) {
        return 0.0;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&number->value)) {
        return static_cast<double>(*integer);
    }
    return std::get<double>(number->value);
}

std::int32_t ZylCFNumber::GetInt(const ZylCFRef& ref) {
    return Convert<std::int32_t>(ref);
}

std::uint32_t ZylCFNumber::GetUInt(const ZylCFRef& ref) {
    return Convert<std::uint32_t>(ref);
}

std::int64_t ZylCFNumber::GetInt64(const ZylCFRef& ref) {
    return Convert<std::int64_t>(ref);
}

std::uint64_t ZylCFNumber::GetUInt64(const ZylCFRef& ref) {
    return Convert<std::uint64_t>(ref);
}

std::string ZylCFNumber::Text() const {
    const ZylCFNode::Number* number = NumberOf(*this);
    if (!number) {
        return "<null>";
    }
    // Large enough for any "%g" or "%lld" output.
    std::array<char, 64> buffer{};
    if (const auto* integer = std::get_if<std::int64_t>(&number->value)) {
        std::snprintf(buffer.data(), buffer.size(), "%lld", static_cast<long long>(*integer));
    } else {
        // "%g" keeps six significant digits, so 1234567.0 prints as "1.23457e+06".
        std::snprintf(buffer.data(), buffer.size(), "%g", std::get<double>(number->value));
    }
    return buffer.data();
}
