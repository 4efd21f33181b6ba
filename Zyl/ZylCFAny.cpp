/*
 * Picks, from the held value's kind, a typed wrapper that shares the value, and prints through it,
 * so nested values of unknown kind print in their own form.
 */
#include "ZylCFAny.h"

#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFBundle.h"
#include "ZylCFData.h"
#include "ZylCFDictionary.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

ZylCFAny::ZylCFAny(const ZylCFRef& other) : ZylCFRef(other) {}

ZylCFAny::ZylCFAny(ZylCFTypeRef& ref, bool adopt) : ZylCFRef(ref, adopt) {}

std::unique_ptr<ZylCFRef> ZylCFAny::TypedView() const {
    switch (Kind()) {
    case ZylCFKind::String:
        return std::make_unique<ZylCFString>(*this);
    case ZylCFKind::Number:
        return std::make_unique<ZylCFNumber>(*this);
    case ZylCFKind::Boolean:
        return std::make_unique<ZylCFBoolean>(*this);
    case ZylCFKind::Array:
        return std::make_unique<ZylCFArray>(*this);
    case ZylCFKind::Dictionary:
        return std::make_unique<ZylCFDictionary>(*this);
    case ZylCFKind::Data:
        return std::make_unique<ZylCFData>(*this);
    case ZylCFKind::Bundle:
        return std::make_unique<ZylCFBundle>(*this);
    // Dates and empty wrappers have no typed view, so Text() falls back to the base class's text
    // for them.
    case ZylCFKind::Date:
    case ZylCFKind::None:
        break;
    }
    return nullptr;
}

std::string ZylCFAny::Text() const {
    const std::unique_ptr<ZylCFRef> view = TypedView();
    return view ? view->Text() : ZylCFRef::Text();
}
