// The shared-reference behaviour common to every property-list wrapper: sharing, adopting,
// releasing, kind checks of the typed wrappers, the base text and value equality.
#include "ZylCFRef.h"
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFBundle.h"
#include "ZylCFData.h"
#include "ZylCFDictionary.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Pairs a kind with a factory, so each check gets a fresh value of that kind.
struct KindCase {
    const char* name;
    ZylCFKind kind;
    std::function<ZylCFRef()> make;
};

// One factory per kind; the bundle case uses the running executable's bundle.
std::vector<KindCase> EveryKind() {
    return {
        {"string", ZylCFKind::String, [] { return ZylCFRef("text"); }},
        {"number", ZylCFKind::Number, [] { return ZylCFRef(ZylCFNumber(7)); }},
        {"boolean", ZylCFKind::Boolean, [] { return ZylCFRef(ZylCFBoolean::True()); }},
        {"array", ZylCFKind::Array, [] { return ZylCFRef(ZylCFArray::Create()); }},
        {"dictionary", ZylCFKind::Dictionary, [] { return ZylCFRef(ZylCFDictionary::Create()); }},
        {"data", ZylCFKind::Data, [] { return ZylCFRef(ZylCFData("xy")); }},
        {"bundle", ZylCFKind::Bundle, [] { return ZylCFRef(ZylCFBundle::Main()); }},
    };
}

// Each typed wrapper, built from a ZylCFRef, reporting whether it kept the value.
struct WrapperCase {
    // The only kind for which keeps should return true.
    ZylCFKind accepts;
    std::function<bool(const ZylCFRef&)> keeps;
};

// Builds the typed wrapper W from a base reference and reports whether it kept the value, that is,
// whether the result is not empty.
template <typename W> WrapperCase Wrapper(ZylCFKind kind) {
    return {kind, [](const ZylCFRef& ref) { return !W(ref).IsEmpty(); }};
}

} // namespace

TEST(ZylCFRef, DefaultIsEmptyAndPrintsNull) {
    const ZylCFRef ref;
    EXPECT_TRUE(ref.IsEmpty());
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(ref.Kind(), ZylCFKind::None);
    EXPECT_EQ(ref.Text(), "<null>");
}

// Each of the three wrappers holds a reference to one shared value, so use_count is 3. A change
// made through copy is seen through original and through the base wrapper.
TEST(ZylCFRef, CopyingSharesTheValueAndAChangeIsSeenThroughEveryCopy) {
    ZylCFDictionary original = ZylCFDictionary::Create();
    ZylCFDictionary copy = original;
    const ZylCFRef base = original; // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(copy.Get(), original.Get());
    EXPECT_EQ(base.Get(), original.Get());
    EXPECT_EQ(original.Get().use_count(), 3);

    copy.Set("key", "value");
    EXPECT_EQ(ZylCFString(original.Get("key")).Text(), "value");
    EXPECT_EQ(ZylCFDictionary(base).Count(), 1U);
}

// Release drops only this wrapper's reference, leaving first as the sole holder with use_count 1.
TEST(ZylCFRef, ReleaseEmptiesOnlyThatWrapper) {
    ZylCFString first("shared");
    ZylCFString second = first;
    second.Release();
    EXPECT_TRUE(second.IsEmpty());
    EXPECT_EQ(second.Text(), "<null>");
    EXPECT_EQ(first.Text(), "shared");
    EXPECT_EQ(first.Get().use_count(), 1);
}

TEST(ZylCFRef, AssignmentDropsTheOldValueAndSelfAssignmentKeepsIt) {
    ZylCFString target("old");
    // Keeping the old pointer shows whether assignment let go of the old value.
    const ZylCFTypeRef old = target.Get();
    ZylCFString other("new");
    target = other;
    EXPECT_EQ(target.Text(), "new");
    EXPECT_EQ(old.use_count(), 1); // only the local copy above is left

    ZylCFString& alias = target;
    // Self-assignment through a reference must not release the value before copying it. The count
    // of 2 is target plus other.
    target = alias;
    EXPECT_EQ(target.Text(), "new");
    EXPECT_EQ(target.Get().use_count(), 2);
}

// With adopt, the wrapper takes bare's reference, bare is left null, and the count is source plus
// wrapper, 2. Sharing leaves bare holding its reference too, making 3. bare and wrapper are local
// to each pass, so counts start over.
TEST(ZylCFRef, AdoptingTakesOverTheCallersReferenceOtherwiseAddsOne) {
    const ZylCFString source("value");
    for (const bool adopt : {true, false}) {
        SCOPED_TRACE(adopt ? "adopt" : "share");
        ZylCFTypeRef bare = source.Get(); // source, bare
        const ZylCFRef wrapper(bare, adopt);
        EXPECT_EQ(wrapper.Get(), source.Get());
        EXPECT_EQ(bare == nullptr, adopt);
        EXPECT_EQ(source.Get().use_count(), adopt ? 2 : 3);
    }
}

// Calls the base Text explicitly, bypassing the typed versions, so every kind prints its name in
// angle brackets.
TEST(ZylCFRef, TextNamesTheKind) {
    for (const KindCase& c : EveryKind()) {
        SCOPED_TRACE(c.name);
        const ZylCFRef value = c.make();
        ASSERT_EQ(value.Kind(), c.kind);
        EXPECT_EQ(value.ZylCFRef::Text(), std::string("<") + c.name + ">");
    }
}

// Tries all 7 wrapper types against all 7 kinds, and only the pairs with matching kinds may keep
// the value. No wrapper keeps an empty reference.
TEST(ZylCFRef, TypedWrapperKeepsOnlyValuesOfItsKind) {
    const std::vector<WrapperCase> wrappers = {
        Wrapper<ZylCFString>(ZylCFKind::String),         Wrapper<ZylCFNumber>(ZylCFKind::Number),
        Wrapper<ZylCFBoolean>(ZylCFKind::Boolean),       Wrapper<ZylCFArray>(ZylCFKind::Array),
        Wrapper<ZylCFDictionary>(ZylCFKind::Dictionary), Wrapper<ZylCFData>(ZylCFKind::Data),
        Wrapper<ZylCFBundle>(ZylCFKind::Bundle),
    };
    for (const KindCase& c : EveryKind()) {
        SCOPED_TRACE(c.name);
        for (const WrapperCase& wrapper : wrappers) {
            EXPECT_EQ(wrapper.keeps(c.make()), wrapper.accepts == c.kind)
                << "wrapper for kind " << static_cast<int>(wrapper.accepts);
            EXPECT_FALSE(wrapper.keeps(ZylCFRef()));
        }
    }
}

// Adopting a number into a string wrapper fails the kind check, yet still consumes bare and
// releases it, so number is the only holder left. Sharing a value of the matching kind leaves the
// borrowed pointer untouched.
TEST(ZylCFRef, TypedWrapperAdoptingAnotherKindIsEmptyAndDropsTheReference) {
    const ZylCFNumber number(5);
    ZylCFTypeRef bare = number.Get();
    const ZylCFString string(bare, true);
    EXPECT_TRUE(string.IsEmpty());
    EXPECT_EQ(bare, nullptr);
    EXPECT_EQ(number.Get().use_count(), 1);

    ZylCFTypeRef borrowed = number.Get();
    const ZylCFNumber shared(borrowed, false);
    EXPECT_EQ(shared.GetInt(), 5);
    EXPECT_EQ(borrowed, number.Get());
}

// Plain and std::string text both build strings. A null pointer gives an empty wrapper, and text
// that is not valid UTF-8 is refused.
TEST(ZylCFRef, TextConstructorsMakeStringsAndRefuseBadUtf8) {
    EXPECT_EQ(ZylCFRef("abc").Kind(), ZylCFKind::String);
    EXPECT_EQ(ZylCFRef(std::string("abc")).Kind(), ZylCFKind::String);
    EXPECT_TRUE(ZylCFRef(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(ZylCFRef("\xC3").IsEmpty());
}

TEST(ZylCFRef, EqualsComparesValuesNotReferences) {
    const auto dictionary = [](const char* value) {
        ZylCFDictionary d = ZylCFDictionary::Create();
        ZylCFArray inner = ZylCFArray::Create();
        inner.Append(ZylCFNumber(1.5));
        inner.Append(value);
        d.Set("inner", inner);
        d.Set("flag", ZylCFBoolean::True());
        return d;
    };
    struct Case {
        const char* name;
        ZylCFRef a;
        ZylCFRef b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"both empty", ZylCFRef(), ZylCFRef(), true},
        {"empty and string", ZylCFRef(), ZylCFRef("x"), false},
        {"equal strings", ZylCFRef("x"), ZylCFRef("x"), true},
        {"different strings", ZylCFRef("x"), ZylCFRef("y"), false},
        {"integer and equal real", ZylCFNumber(2), ZylCFNumber(2.0), false},
        {"NaN and NaN", ZylCFNumber(std::nan("")), ZylCFNumber(std::nan("")), true},
        {"equal nested dictionaries", dictionary("a"), dictionary("a"), true},
        {"nested difference", dictionary("a"), dictionary("b"), false},
        {"string and data of the same bytes", ZylCFRef("xy"), ZylCFData("xy"), false},
    };
    // Each case is checked both ways, so Equals must be symmetric. An integer and an equal real
    // differ, NaN equals NaN, and equal bytes of different kinds differ. Containers compare by
    // content, so separately built dictionaries match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.Equals(c.b), c.equal);
        EXPECT_EQ(c.b.Equals(c.a), c.equal);
    }
}
