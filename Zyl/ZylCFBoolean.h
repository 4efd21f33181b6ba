// ZylCFBoolean: a shared boolean value. There are only two, true and false, shared by everyone.
#pragma once

#include "ZylCFRef.h"

#include <string>

class ZylCFBoolean : public ZylCFRef {
public:
    ZylCFBoolean() = default;
    // Shares other's value if it is a boolean, else empty.
    ZylCFBoolean(const ZylCFRef& other);
    ZylCFBoolean(ZylCFTypeRef& ref, bool adopt);

    // The two shared values.
    static ZylCFBoolean True();
    static ZylCFBoolean False();
    static ZylCFBoolean Of(bool flag) { return flag ? True() : False(); }

    // The value of a wrapper that holds a boolean; false for anything else, so test the kind first
    // where false and "not a boolean" must be told apart.
    static bool GetBool(const ZylCFRef& ref);
    [[nodiscard]] bool GetBool() const { return GetBool(*this); }

    // "true", "false", or "<null>" when empty.
    [[nodiscard]] std::string Text() const override;
};
