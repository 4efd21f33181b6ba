// ZylCFArray: a shared, ordered array of values of any kind.
#pragma once

#include "ZylCFRef.h"

#include <cstddef>
#include <string>

class ZylCFArray : public ZylCFRef {
public:
    ZylCFArray() = default;
    // Shares other's value if it is an array, else empty.
    ZylCFArray(const ZylCFRef& other);
    ZylCFArray(ZylCFTypeRef& ref, bool adopt);

    // A new empty array that can be changed.
    static ZylCFArray Create();

    // Adds value at the end. Nothing happens if either wrapper is empty, or if value is this array
    // or holds it, since such a cycle could never be freed or printed.
    void Append(const ZylCFRef& value);
    // 0 when empty.
    [[nodiscard]] std::size_t Count() const;
    // Element index (0 first), sharing it; empty if index is not below Count().
    [[nodiscard]] ZylCFRef ValueAt(std::size_t index) const;

    // "<null>" when empty; otherwise "{\n", one line "<\"" element "\">\n" per element, "}\n".
    [[nodiscard]] std::string Text() const override;
};
