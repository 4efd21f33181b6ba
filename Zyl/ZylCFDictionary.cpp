/*
 * Dictionary wrapper over nodes whose Dictionary alternative maps string keys to shared nodes.
 * Keys passed as wrappers must hold strings; otherwise lookups return empty and changes do
 * nothing. Storing an empty value removes the key, and index access through KeyAt and ValueAt lets
 * Merge and Text walk the entries in the node's order. XML conversion goes through the plist
 * writer and reader.
 */
#include "ZylCFDictionary.h"

#include "ZylCFNode.h"
#include "ZylPlistXml.h"

namespace {

ZylCFNode::Dictionary* DictionaryOf(const ZylCFRef& ref) {
    return ref.Get() ? std::get_if<ZylCFNode::Dictionary>(&ref.Get()->value) : nullptr;
}

const std::string* KeyOf(const ZylCFRef& key) {
    return key.Get() ? std::get_if<std::string>(&key.Get()->value) : nullptr;
}

} // namespace

ZylCFDictionary::ZylCFDictionary(const ZylCFRef& other) : ZylCFRef(other, ZylCFKind::Dictionary) {}

ZylCFDictionary::ZylCFDictionary(ZylCFTypeRef& ref, bool adopt)
    : ZylCFRef(ref, adopt, ZylCFKind::Dictionary) {}

ZylCFDictionary ZylCFDictionary::Create() {
    return ZylCFWrap<ZylCFDictionary>(ZylCFNode::Make(ZylCFNode::Dictionary{}));
}

ZylCFRef ZylCFDictionary::Get(const ZylCFRef& key) const {
    const ZylCFNode::Dictionary* dictionary = DictionaryOf(*this);
    const std::string* name = KeyOf(key);
    // Only a string key looks anything up; a number key, an empty key or a wrapper that is not a
    // dictionary gives an empty result.
    if (!dictionary || !name) {
        return {};
    }
    return ZylCFWrap<ZylCFRef>(dictionary->Find(*name));
}

ZylCFAny ZylCFDictionary::GetAny(const ZylCFRef& key) const {
    // The returned ZylCFRef becomes a ZylCFAny through its converting constructor, sharing the
    // same value.
    return Get(key);
}

bool ZylCFDictionary::Contains(const ZylCFRef& key) const {
    return !Get(key).IsEmpty();
}

void ZylCFDictionary::Set(const ZylCFRef& key, const ZylCFRef& value) {
    ZylCFNode::Dictionary* dictionary = DictionaryOf(*this);
    const std::string* name = KeyOf(key);
    if (!dictionary || !name) {
        return;
    }
    // An empty value means removal; Remove relies on this.
    if (value.IsEmpty()) {
        dictionary->Remove(*name);
    } else if (!value.Get()->Contains(_ref.get())) {
        dictionary->Set(*name, value.Get());
    }
}

void ZylCFDictionary::Remove(const ZylCFRef& key) {
    Set(key, ZylCFRef());
}

std::size_t ZylCFDictionary::Count() const {
    const ZylCFNode::Dictionary* dictionary = DictionaryOf(*this);
    return dictionary ? dictionary->Count() : 0;
}

ZylCFString ZylCFDictionary::KeyAt(std::size_t index) const {
    if (index >= Count()) {
        return {};
    }
    // Keys are stored as plain strings, so each call makes a fresh string node for the key instead
    // of sharing one.
    return ZylCFWrap<ZylCFString>(ZylCFNode::MakeString(DictionaryOf(*this)->At(index).first));
}

ZylCFRef ZylCFDictionary::ValueAt(std::size_t index) const {
    if (index >= Count()) {
        return {};
    }
    return ZylCFWrap<ZylCFRef>(DictionaryOf(*this)->At(index).second);
}

void ZylCFDictionary::Merge(const ZylCFDictionary& other) {
    // Count() is read on every pass: other may be this very dictionary.
    for (std::size_t i = 0; i < other.Count(); ++i) {
        Set(other.KeyAt(i), other.ValueAt(i));
    }
}

ZylCFData ZylCFDictionary::ToXml(const ZylCFRef& root) {
    if (root.IsEmpty()) {
        return {};
    }
    // Serialises whatever root node it is given, not only a dictionary.
    return ZylCFWrap<ZylCFData>(ZylPlistToXml(*root.Get()));
}

ZylCFDictionary ZylCFDictionary::FromXml(const ZylCFData& data) {
    if (data.IsEmpty()) {
        return {};
    }
    return ZylCFWrap<ZylCFDictionary>(ZylPlistFromXml(data.Bytes()));
}

std::string ZylCFDictionary::Text() const {
    std::string text = "{\n";
    for (std::size_t i = 0; i < Count(); ++i) {
        text += "<";
        // Keys and values both print through ZylCFAny, so a nested value prints in its own form
        // inside <key=value>.
        text += ZylCFAny(KeyAt(i)).Text();
        text += "=";
        text += ZylCFAny(ValueAt(i)).Text();
        text += ">\n";
    }
    text += "}\n";
    return text;
}
