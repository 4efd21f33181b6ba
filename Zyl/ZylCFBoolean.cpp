/*
 * True and False each build their node once and hand out wrappers that share it, so every true
 * value is the same node.
 */
#include "ZylCFBoolean.h"

#include "ZylCFNode.h"

ZylCFBoolean::ZylCFBoolean(const ZylCFRef& other) : ZylCFRef(other, ZylCFKind::Boolean) {}

ZylCFBoolean::ZylCFBoolean(ZylCFTypeRef& ref, bool adopt)
    : ZylCFRef(ref, adopt, ZylCFKind::Boolean) {}

ZylCFBoolean ZylCFBoolean::True() {
    // A function-local static: made on the first call, thread-safely, and shared by every later
    // call.
    static const ZylCFTypeRef node = ZylCFNode::Make(true);
    return ZylCFWrap<ZylCFBoolean>(node);
}

ZylCFBoolean ZylCFBoolean::False() {
    static const ZylCFTypeRef node = ZylCFNode::Make(false);
    return ZylCFWrap<ZylCFBoolean>(node);
}

bool ZylCFBoolean::GetBool(const ZylCFRef& ref) {
    const auto* flag = ref.Get() ? std::get_if<bool>(&ref.Get()->value) : nullptr;
    return flag && *flag;
}

std::string ZylCFBoolean::Text() const {
    if (!_ref) {
        return "<null>";
    }
    return GetBool() ? "true" : "false";
}
