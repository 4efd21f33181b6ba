#include "ZylCFString.h"

#include "ZylCFNode.h"

ZylCFString::ZylCFString(const char* text) : ZylCFRef(text) {}

ZylCFString::ZylCFString(const std::string& text) : ZylCFRef(text) {}

ZylCFString::ZylCFString(const ZylCFRef& other) : ZylCFRef(other, ZylCFKind::String) {}

ZylCFString::ZylCFString(ZylCFTypeRef& ref, bool adopt) : ZylCFRef(ref, adopt, ZylCFKind::String) {}

std::string ZylCFString::Text() const {
    // Every string node holds valid UTF-8, so no character needs a stand-in.
    return _ref ? std::get<std::string>(_ref->value) : "<null>";
}
