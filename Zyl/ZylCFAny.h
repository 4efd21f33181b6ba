// ZylCFAny: a wrapper for a value of any kind that behaves like the typed wrapper of that kind,
// for printing values whose kind is not known in advance.
#pragma once

#include "ZylCFRef.h"

#include <memory>
#include <string>

class ZylCFAny : public ZylCFRef {
public:
    ZylCFAny() = default;
    ZylCFAny(const ZylCFRef& other);
    ZylCFAny(ZylCFTypeRef& ref, bool adopt);

    // The typed wrapper for the held value (ZylCFString for a string, ...), sharing it; null when
    // empty or for a kind without a wrapper class. It is made on request rather than kept, so it
    // always matches the held value, however this wrapper was assigned.
    [[nodiscard]] std::unique_ptr<ZylCFRef> TypedView() const;

    // The typed view's text, or the base text when there is no typed view.
    [[nodiscard]] std::string Text() const override;
};
