/*
 * Array wrapper over a shared node whose Array alternative holds the elements as node references;
 * every method treats a node of another kind like an empty array.
 */
#include "ZylCFArray.h"

#include "ZylCFAny.h"
#include "ZylCFNode.h"

namespace {

ZylCFNode::Array* ArrayOf(const ZylCFRef& ref) {
    return ref.Get() ? std::get_if<ZylCFNode::Array>(&ref.Get()->value) : nullptr;
}

} // namespace

ZylCFArray::ZylCFArray(const ZylCFRef& other) : ZylCFRef(other, ZylCFKind::Array) {}

ZylCFArray::ZylCFArray(ZylCFTypeRef& ref, bool adopt) : ZylCFRef(ref, adopt, ZylCFKind::Array) {}

ZylCFArray ZylCFArray::Create() {
    return ZylCFWrap<ZylCFArray>(ZylCFNode::Make(ZylCFNode::Array{}));
}

void ZylCFArray::Append(const ZylCFRef& value) {
    ZylCFNode::Array* array = ArrayOf(*this);
    // Contains searches value's nesting for this node, so appending an array to itself, or to
    // anything that holds it, is refused.
    if (!array || value.IsEmpty() || value.Get()->Contains(_ref.get())) {
        return;
    }
    array->items.push_back(value.Get());
}

std::size_t ZylCFArray::Count() const {
    const ZylCFNode::Array* array = ArrayOf(*this);
    return array ? array->items.size() : 0;
}

ZylCFRef ZylCFArray::ValueAt(std::size_t index) const {
    const ZylCFNode::Array* array = ArrayOf(*this);
    if (!array || index >= array->items.size()) {
        return {};
    }
    return ZylCFWrap<ZylCFRef>(array->items[index]);
}

std::string ZylCFArray::Text() const {
    const ZylCFNode::Array* array = ArrayOf(*this);
    if (!array) {
        return "<null>";
    }
    std::string text = "{\n";
    for (const auto& item : array->items) {
        text += "<\"";
        // Each element prints through ZylCFAny, so nested arrays and dictionaries print
        // recursively inside the quotes.
        text += ZylCFAny(ZylCFWrap<ZylCFRef>(item)).Text();
        text += "\">\n";
    }
    text += "}\n";
    return text;
}
