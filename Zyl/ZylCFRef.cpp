/*
 * Gives the base wrapper its construction, kind filtering, value comparison and fallback text. The
 * typed wrappers pass their kind to the protected constructors, and a value of any other kind
 * leaves the wrapper empty.
 */
#include "ZylCFRef.h"

#include "ZylCFNode.h"

#include <utility>

namespace {

// None and any value outside the listed kinds fall through to "null".
const char* KindName(ZylCFKind kind) {
    switch (kind) {
    case ZylCFKind::String:
        return "string";
    case ZylCFKind::Number:
        return "number";
    case ZylCFKind::Boolean:
        return "boolean";
    case ZylCFKind::Array:
        return "array";
    case ZylCFKind::Dictionary:
        return "dictionary";
    case ZylCFKind::Data:
        return "data";
    case ZylCFKind::Bundle:
        return "bundle";
    case ZylCFKind::Date:
        return "date";
    case ZylCFKind::None:
        break;
    }
    return "null";
}

} // namespace

// When adopting, the pointer is moved, so the caller's ref ends up null; otherwise copying it adds
// a shared reference.
ZylCFRef::ZylCFRef(ZylCFTypeRef& ref, bool adopt) : _ref(adopt ? std::move(ref) : ref) {}

ZylCFRef::ZylCFRef(const char* text) : _ref(text ? ZylCFNode::MakeString(text) : nullptr) {}

ZylCFRef::ZylCFRef(const std::string& text) : _ref(ZylCFNode::MakeString(text)) {}

// An empty other has kind None, which never equals a typed kind, so it also gives an empty
// wrapper.
ZylCFRef::ZylCFRef(const ZylCFRef& other, ZylCFKind kind)
    : _ref(other.Kind() == kind ? other._ref : nullptr) {}

// The reference is taken first and dropped afterwards if its kind differs, so an adopted ref is
// used up even when it is rejected.
ZylCFRef::ZylCFRef(ZylCFTypeRef& ref, bool adopt, ZylCFKind kind) : ZylCFRef(ref, adopt) {
    if (Kind() != kind) {
        _ref.reset();
    }
}

ZylCFKind ZylCFRef::Kind() const {
    return ZylCFKindOf(_ref);
}

bool ZylCFRef::Equals(const ZylCFRef& other) const {
    // Two empty wrappers are equal; an empty and a non-empty one are not.
    if (!_ref || !other._ref) {
        return !_ref && !other._ref;
    }
    return _ref->Equals(*other._ref);
}

void ZylCFRef::Release() {
    _ref.reset();
}

std::string ZylCFRef::Text() const {
    if (!_ref) {
        return "<null>";
    }
    return std::string("<") + KindName(Kind()) + ">";
}
