/*
 * Implements the node behind the wrappers: an insertion-ordered dictionary, a cycle check, deep
 * value equality, checked string creation and deep copying. Arrays and dictionaries hold shared
 * pointers to child nodes, so Contains, Equals and DeepCopy all recurse through those pointers.
 * Contains compares node addresses, Equals compares contents, and DeepCopy rebuilds every
 * container while handing back the same pointer for each leaf.
 */
#include "ZylCFNode.h"

#include "ZylCFUtf8.h"

#include <cmath>
#include <type_traits>

// Kind() is the variant index plus one, so the number of alternatives must equal the enum value of
// Date; adding an alternative without a matching kind stops the build here.
static_assert(std::variant_size_v<decltype(ZylCFNode::value)> ==
                  static_cast<std::size_t>(ZylCFKind::Date),
              "every kind after None has exactly one alternative, in the same order");
// Also pins Date as the last alternative, so the two lists cannot drift apart by a swap that keeps
// the count.
static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(ZylCFKind::Date) - 1,
                                              decltype(ZylCFNode::value)>,
                   ZylCFNode::Date>);

ZylCFTypeRef ZylCFNode::Dictionary::Find(const std::string& key) const {
    const auto found = _index.find(key);
    // The index maps a key to its slot in _pairs, so a lookup needs no scan; the caller gets its
    // own shared reference.
    return found == _index.end() ? nullptr : _pairs[found->second].second;
}

void ZylCFNode::Dictionary::Set(const std::string& key, ZylCFTypeRef value) {
    const auto found = _index.find(key);
    // Replacing an existing key keeps its slot, so iteration order and KeyAt positions do not
    // change.
    if (found != _index.end()) {
        _pairs[found->second].second = std::move(value);
        return;
    }
    // The new key's index is the current size, taken before the push, which is exactly the slot
    // the pair lands in.
    _index.emplace(key, _pairs.size());
    _pairs.emplace_back(key, std::move(value));
}

void ZylCFNode::Dictionary::Remove(const std::string& key) {
    const auto found = _index.find(key);
    if (found == _index.end()) {
        return;
    }
    const std::size_t position = found->second;
    _index.erase(found);
    // Erasing shifts every later pair down by one, so their stored positions go stale; with keys
    // a, b, c at 0, 1, 2, removing b moves c to slot 1 and the loop rewrites its index to 1.
    _pairs.erase(_pairs.begin() + static_cast<std::ptrdiff_t>(position));
    for (std::size_t i = position; i < _pairs.size(); ++i) {
        _index[_pairs[i].first] = i;
    }
}

// Matches by address, not by value: an equal but separate node is not a hit. The search is
// depth-first and stops at the first match.
bool ZylCFNode::Contains(const ZylCFNode* target) const {
    if (this == target) {
        return true;
    }
    if (const auto* array = std::get_if<Array>(&value)) {
        for (const auto& item : array->items) {
            if (item->Contains(target)) {
                return true;
            }
        }
    } else if (const auto* dictionary = std::get_if<Dictionary>(&value)) {
        for (std::size_t i = 0; i < dictionary->Count(); ++i) {
            if (dictionary->At(i).second->Contains(target)) {
                return true;
            }
        }
    }
    return false;
}

namespace {

// Integers and doubles never compare equal to each other, so integer 1 and double 1.0 differ.
bool NumbersEqual(const ZylCFNode::Number& a, const ZylCFNode::Number& b) {
    if (a.value.index() != b.value.index()) {
        return false;
    }
    if (const auto* x = std::get_if<double>(&a.value)) {
        const double y = std::get<double>(b.value);
        // Two NaNs hold the same value as far as a property list is concerned.
        return *x == y || (std::isnan(*x) && std::isnan(y));
    }
    return std::get<std::int64_t>(a.value) == std::get<std::int64_t>(b.value);
}

bool ArraysEqual(const ZylCFNode::Array& a, const ZylCFNode::Array& b) {
    if (a.items.size() != b.items.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        if (!a.items[i]->Equals(*b.items[i])) {
            return false;
        }
    }
    return true;
}

// Dictionaries are equal when they hold the same keys with equal values, in any order.
bool DictionariesEqual(const ZylCFNode::Dictionary& a, const ZylCFNode::Dictionary& b) {
    // Keys are unique on both sides, so equal counts plus finding each key of a in b with an equal
    // value proves both sides hold the same pairs.
    if (a.Count() != b.Count()) {
        return false;
    }
    for (std::size_t i = 0; i < a.Count(); ++i) {
        const auto& [key, value] = a.At(i);
        const ZylCFTypeRef other = b.Find(key);
        if (!other || !value->Equals(*other)) {
            return false;
        }
    }
    return true;
}

} // namespace

// The same index means the same alternative, which lets the visitor fetch the other side's value
// with std::get without a failed access.
bool ZylCFNode::Equals(const ZylCFNode& other) const {
    if (this == &other) {
        return true;
    }
    if (value.index() != other.value.index()) {
        return false;
    }
    return std::visit(
        [&other](const auto& mine) -> bool {
            using T = std::decay_t<decltype(mine)>;
            const T& theirs = std::get<T>(other.value);
            if constexpr (std::is_same_v<T, Number>) {
                return NumbersEqual(mine, theirs);
            } else if constexpr (std::is_same_v<T, Array>) {
                return ArraysEqual(mine, theirs);
            } else if constexpr (std::is_same_v<T, Dictionary>) {
                return DictionariesEqual(mine, theirs);
            } else if constexpr (std::is_same_v<T, Data>) {
                return mine.bytes == theirs.bytes;
            } else if constexpr (std::is_same_v<T, Bundle>) {
                return mine.directory == theirs.directory;
            } else if constexpr (std::is_same_v<T, Date>) {
                return mine.seconds == theirs.seconds && mine.microseconds == theirs.microseconds;
            } else {
                // Strings and booleans compare with their own equality operator.
                return mine == theirs;
            }
        },
        value);
}

// Text that fails the strict UTF-8 check gives null instead of a node.
ZylCFTypeRef ZylCFNode::MakeString(std::string text) {
    if (!ZylCFIsValidUtf8(text)) {
        return nullptr;
    }
    return Make(std::move(text));
}

// A null input gives null. Containers are rebuilt level by level; strings, numbers, booleans,
// data, bundles and dates come back as the same pointer.
ZylCFTypeRef ZylCFNode::DeepCopy(const ZylCFTypeRef& node) {
    if (!node) {
        return nullptr;
    }
    if (const auto* array = std::get_if<Array>(&node->value)) {
        Array copy;
        copy.items.reserve(array->items.size());
        for (const auto& item : array->items) {
            copy.items.push_back(DeepCopy(item));
        }
        return Make(std::move(copy));
    }
    if (const auto* dictionary = std::get_if<Dictionary>(&node->value)) {
        Dictionary copy;
        for (std::size_t i = 0; i < dictionary->Count(); ++i) {
            // Copying pairs in iteration order gives the copy the same key order as the original.
            copy.Set(dictionary->At(i).first, DeepCopy(dictionary->At(i).second));
        }
        return Make(std::move(copy));
    }
    return node;
}
