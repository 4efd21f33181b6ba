// Arrays: appending, positional reads, refusing cycles, and the nested text form.
#include "ZylCFArray.h"
#include "ZylCFDictionary.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

// Append takes a plain C string as readily as a number wrapper. ValueAt gives an empty wrapper for
// any index from Count on, rather than failing.
TEST(ZylCFArray, AppendAddsAtTheEndAndValueAtReadsInOrder) {
    ZylCFArray array = ZylCFArray::Create();
    EXPECT_EQ(array.Count(), 0U);
    array.Append("first");
    array.Append(ZylCFNumber(2));
    ASSERT_EQ(array.Count(), 2U);
    EXPECT_EQ(ZylCFString(array.ValueAt(0)).Text(), "first");
    EXPECT_EQ(ZylCFNumber(array.ValueAt(1)).GetInt(), 2);
    EXPECT_TRUE(array.ValueAt(2).IsEmpty());
    // Casting -1 gives the largest size_t, so the bounds check must not wrap around when it
    // compares the index with the count.
    EXPECT_TRUE(array.ValueAt(static_cast<std::size_t>(-1)).IsEmpty());
}

TEST(ZylCFArray, AppendDoesNothingForEmptyWrappers) {
    ZylCFArray array = ZylCFArray::Create();
    array.Append(ZylCFRef());
    EXPECT_EQ(array.Count(), 0U);

    // A default-constructed array wraps nothing. Append is dropped instead of creating an array,
    // and every read reports zero or empty.
    ZylCFArray none;
    none.Append("x");
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.Count(), 0U);
    EXPECT_TRUE(none.ValueAt(0).IsEmpty());
}

// An array that holds itself, directly or through a container, would reach itself forever, so
// Append refuses such a value and Count stays 0.
TEST(ZylCFArray, AppendRefusesValuesThatWouldMakeACycle) {
    ZylCFArray array = ZylCFArray::Create();
    array.Append(array);
    EXPECT_EQ(array.Count(), 0U);

    ZylCFDictionary holder = ZylCFDictionary::Create();
    // Holder now contains the array, so appending holder to the array would close the loop array,
    // holder, array.
    holder.Set("array", array);
    array.Append(holder);
    EXPECT_EQ(array.Count(), 0U);

    // The same value twice is no cycle.
    const ZylCFString shared("twice");
    array.Append(shared);
    array.Append(shared);
    EXPECT_EQ(array.Count(), 2U);
}

TEST(ZylCFArray, AChangeIsSeenThroughEveryWrapperOfTheArray) {
    ZylCFArray array = ZylCFArray::Create();
    // Copying the wrapper shares the one underlying array, so an append through other is visible
    // through array.
    ZylCFArray other = array;
    other.Append("x");
    EXPECT_EQ(array.Count(), 1U);
}

// Each element is printed as its own text, quoted and wrapped in angle brackets, on a line between
// braces. A created but empty array gives just the braces, while a wrapper with no array prints
// <null>.
TEST(ZylCFArray, TextListsEachElementOnItsOwnLine) {
    ZylCFArray array = ZylCFArray::Create();
    array.Append("x");
    EXPECT_EQ(array.Text(), "{\n<\"x\">\n}\n");
    EXPECT_EQ(ZylCFArray::Create().Text(), "{\n}\n");
    EXPECT_EQ(ZylCFArray().Text(), "<null>");
}

// Inner containers are printed by their own Text, so their braces and newlines appear inside the
// quotes of the outer element line. Inside an inner dictionary a pair prints k=1 without quotes,
// while an array element such as 0.5 is quoted.
TEST(ZylCFArray, TextNestsTheBlocksOfInnerContainers) {
    ZylCFDictionary inner = ZylCFDictionary::Create();
    inner.Set("k", ZylCFNumber(1));
    ZylCFArray innerArray = ZylCFArray::Create();
    innerArray.Append(ZylCFNumber(0.5));
    ZylCFArray array = ZylCFArray::Create();
    array.Append(inner);
    array.Append(innerArray);
    array.Append("end");
    EXPECT_EQ(array.Text(), "{\n"
                            "<\"{\n<k=1>\n}\n\">\n"
                            "<\"{\n<\"0.5\">\n}\n\">\n"
                            "<\"end\">\n"
                            "}\n");
}
