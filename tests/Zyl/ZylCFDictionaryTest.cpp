// Dictionaries: reading, setting, removing, positional access, merging and the text form.
#include "ZylCFDictionary.h"
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The keys in iteration order.
std::vector<std::string> Keys(const ZylCFDictionary& dictionary) {
    // Reads the keys by position from 0 up to Count, so the result shows the order positional
    // access gives.
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < dictionary.Count(); ++i) {
        keys.push_back(dictionary.KeyAt(i).Text());
    }
    return keys;
}

// Sets each pair in the given order. A repeated key would replace the earlier value and keep the
// first position.
ZylCFDictionary Make(const std::vector<std::pair<const char*, int>>& pairs) {
    ZylCFDictionary dictionary = ZylCFDictionary::Create();
    for (const auto& [key, value] : pairs) {
        dictionary.Set(key, ZylCFNumber(value));
    }
    return dictionary;
}

} // namespace

// The second Remove targets an absent key and is a no-op, leaving the count at 0. GetAny's result
// prints the same text as the typed string.
TEST(ZylCFDictionary, SetGetContainsAndRemove) {
    ZylCFDictionary dictionary = ZylCFDictionary::Create();
    dictionary.Set("name", "Vantorix");
    EXPECT_TRUE(dictionary.Contains("name"));
    EXPECT_EQ(ZylCFString(dictionary.Get("name")).Text(), "Vantorix");
    EXPECT_EQ(dictionary.GetAny("name").Text(), "Vantorix");
    EXPECT_FALSE(dictionary.Contains("other"));
    EXPECT_TRUE(dictionary.Get("other").IsEmpty());

    dictionary.Remove("name");
    EXPECT_FALSE(dictionary.Contains("name"));
    dictionary.Remove("name");
    EXPECT_EQ(dictionary.Count(), 0U);
}

// An empty ZylCFRef as the value deletes "a" instead of storing an empty entry, leaving only "b".
TEST(ZylCFDictionary, SetWithAnEmptyValueRemovesTheKey) {
    ZylCFDictionary dictionary = Make({{"a", 1}, {"b", 2}});
    dictionary.Set("a", ZylCFRef());
    EXPECT_EQ(Keys(dictionary), std::vector<std::string>({"b"}));
}

TEST(ZylCFDictionary, EmptyWrappersAndKeysThatAreNoStringsChangeNothing) {
    // On a wrapper with no dictionary, Set is dropped rather than creating one, and every read
    // gives zero or empty.
    ZylCFDictionary none;
    none.Set("a", ZylCFNumber(1));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.Count(), 0U);
    EXPECT_FALSE(none.Contains("a"));
    EXPECT_TRUE(none.Get("a").IsEmpty());

    ZylCFDictionary dictionary = Make({{"a", 1}});
    // Three keys that are not strings, each used for a set, a remove and two reads. None of them
    // may add, remove or find an entry, so only "a" remains.
    for (const ZylCFRef& key : {ZylCFRef(), ZylCFRef(ZylCFNumber(1)), ZylCFRef("\xFF")}) {
        dictionary.Set(key, ZylCFNumber(2));
        dictionary.Remove(key);
        EXPECT_FALSE(dictionary.Contains(key));
        EXPECT_TRUE(dictionary.Get(key).IsEmpty());
    }
    EXPECT_EQ(Keys(dictionary), std::vector<std::string>({"a"}));
}

// Replacing a value keeps its position, but removing a key and setting it again appends it. So a,
// b, c becomes a, c, b, and the other values are unchanged.
TEST(ZylCFDictionary, ReplacingAValueKeepsTheKeysPlace) {
    ZylCFDictionary dictionary = Make({{"a", 1}, {"b", 2}, {"c", 3}});
    dictionary.Set("a", ZylCFNumber(10));
    EXPECT_EQ(Keys(dictionary), std::vector<std::string>({"a", "b", "c"}));
    EXPECT_EQ(ZylCFNumber(dictionary.ValueAt(0)).GetInt(), 10);
    dictionary.Remove("b");
    dictionary.Set("b", ZylCFNumber(20));
    EXPECT_EQ(Keys(dictionary), std::vector<std::string>({"a", "c", "b"}));
    EXPECT_EQ(ZylCFNumber(dictionary.Get("c")).GetInt(), 3);
}

// Any index from Count on, and any index on an empty wrapper, gives an empty key or value.
TEST(ZylCFDictionary, PositionalAccessIsEmptyFromTheCountOn) {
    const ZylCFDictionary dictionary = Make({{"a", 1}, {"b", 2}});
    EXPECT_EQ(dictionary.KeyAt(1).Text(), "b");
    EXPECT_EQ(ZylCFNumber(dictionary.ValueAt(1)).GetInt(), 2);
    EXPECT_TRUE(dictionary.KeyAt(2).IsEmpty());
    EXPECT_TRUE(dictionary.ValueAt(2).IsEmpty());
    EXPECT_TRUE(ZylCFDictionary().KeyAt(0).IsEmpty());
}

// Merge sets each pair of the argument in its order. b is replaced in place and c is appended
// after it.
TEST(ZylCFDictionary, MergeReplacesExistingKeysAndKeepsTheOthers) {
    ZylCFDictionary target = Make({{"a", 1}, {"b", 2}});
    target.Merge(Make({{"b", 20}, {"c", 30}}));
    EXPECT_EQ(Keys(target), std::vector<std::string>({"a", "b", "c"}));
    EXPECT_TRUE(target.Equals(Make({{"a", 1}, {"b", 20}, {"c", 30}})));

    // Merging a dictionary into itself rewrites each key with its own value and changes nothing.
    // Merging an empty wrapper adds nothing.
    target.Merge(target);
    EXPECT_TRUE(target.Equals(Make({{"a", 1}, {"b", 20}, {"c", 30}})));
    target.Merge(ZylCFDictionary());
    EXPECT_EQ(target.Count(), 3U);
}

// Storing the dictionary in itself, or an array that already holds it, would make it reach itself,
// so both Sets are refused.
TEST(ZylCFDictionary, SetRefusesValuesThatWouldMakeACycle) {
    ZylCFDictionary dictionary = ZylCFDictionary::Create();
    dictionary.Set("self", dictionary);
    ZylCFArray array = ZylCFArray::Create();
    array.Append(dictionary);
    dictionary.Set("array", array);
    EXPECT_EQ(dictionary.Count(), 0U);

    ZylCFDictionary holder = ZylCFDictionary::Create();
    holder.Set("inner", dictionary);
    // Merge applies the same check: holder's value under inner is the dictionary itself.
    dictionary.Merge(holder);
    EXPECT_EQ(dictionary.Count(), 0U);
}

// Set stores the same array rather than a copy, so an append made after Set is visible through
// Get.
TEST(ZylCFDictionary, ValuesAreSharedWithTheCaller) {
    ZylCFDictionary dictionary = ZylCFDictionary::Create();
    ZylCFArray array = ZylCFArray::Create();
    dictionary.Set("list", array);
    array.Append("later");
    EXPECT_EQ(ZylCFArray(dictionary.Get("list")).Count(), 1U);
}

// An empty wrapper prints the same block as an empty dictionary, unlike arrays, where an empty
// wrapper prints <null>.
TEST(ZylCFDictionary, TextListsEachPairAndAnEmptyWrapperIsAnEmptyBlock) {
    struct Case {
        const char* name;
        ZylCFDictionary dictionary;
        const char* text;
    };
    ZylCFDictionary mixed = ZylCFDictionary::Create();
    mixed.Set("flag", ZylCFBoolean::True());
    mixed.Set("name", "Grüße");
    ZylCFArray list = ZylCFArray::Create();
    list.Append(ZylCFNumber(2.5));
    mixed.Set("list", list);
    mixed.Set("data", ZylCFData("\x01\xAB"));
    ZylCFDictionary outer = ZylCFDictionary::Create();
    outer.Set("inner", Make({{"x", 1}}));
    // Pairs print as key=value without quotes. Booleans print true, data prints its hex, and
    // nested containers print their whole block inline as the value.
    const std::vector<Case> cases = {
        {"empty wrapper", ZylCFDictionary(), "{\n}\n"},
        {"empty dictionary", ZylCFDictionary::Create(), "{\n}\n"},
        {"one pair", Make({{"a", 1}}), "{\n<a=1>\n}\n"},
        {"every kind of leaf and an array", mixed,
         "{\n<flag=true>\n<name=Grüße>\n<list={\n<\"2.5\">\n}\n>\n<data=01ab>\n}\n"},
        {"nested dictionary", outer, "{\n<inner={\n<x=1>\n}\n>\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.dictionary.Text(), c.text);
    }
}
