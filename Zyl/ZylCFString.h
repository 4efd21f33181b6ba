// ZylCFString: a shared Unicode string value, made from and read back as UTF-8.
#pragma once

#include "ZylCFRef.h"

#include <string>

class ZylCFString : public ZylCFRef {
public:
    ZylCFString() = default;
    // A new string value; empty for null or for bytes that are not valid UTF-8.
    ZylCFString(const char* text);
    ZylCFString(const std::string& text);
    // Shares other's value if it is a string, else empty.
    ZylCFString(const ZylCFRef& other);
    ZylCFString(ZylCFTypeRef& ref, bool adopt);

    // The UTF-8 text, or "<null>" when empty.
    [[nodiscard]] std::string Text() const override;
};
