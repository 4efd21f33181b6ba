// ZylCFAny: a value of any kind printed and viewed through the wrapper class of its kind.
#include "ZylCFAny.h"
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFBundle.h"
#include "ZylCFData.h"
#include "ZylCFDictionary.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

// Each case pairs a value with the wrapper class its typed view must have and the text it prints;
// the view must wrap the same underlying reference, as compared by Get.
TEST(ZylCFAny, TypedViewIsTheWrapperClassOfTheValuesKind) {
    struct Case {
        ZylCFRef value;
        const std::type_info& view;
        const char* text;
    };
    // The array holds one string so its printed form shows how elements appear, quoted in angle
    // brackets inside braces.
    ZylCFArray array = ZylCFArray::Create();
    array.Append("x");
    const std::vector<Case> cases = {
        {ZylCFString("s"), typeid(ZylCFString), "s"},
        {ZylCFNumber(0.5), typeid(ZylCFNumber), "0.5"},
        {ZylCFBoolean::False(), typeid(ZylCFBoolean), "false"},
        {array, typeid(ZylCFArray), "{\n<\"x\">\n}\n"},
        {ZylCFDictionary::Create(), typeid(ZylCFDictionary), "{\n}\n"},
        {ZylCFData("\x01"), typeid(ZylCFData), "01"},
        {ZylCFBundle::Main(), typeid(ZylCFBundle), "<bundle>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ZylCFAny any(c.value);
        const std::unique_ptr<ZylCFRef> view = any.TypedView();
        ASSERT_NE(view, nullptr);
        // The check relies on typeid of the dereferenced view giving its concrete wrapper class
        // rather than ZylCFRef.
        EXPECT_EQ(typeid(*view), c.view);
        EXPECT_EQ(view->Get(), c.value.Get());
        EXPECT_EQ(any.Text(), c.text);
    }
}

TEST(ZylCFAny, EmptyHasNoTypedViewAndPrintsNull) {
    const ZylCFAny any;
    EXPECT_EQ(any.TypedView(), nullptr);
    EXPECT_EQ(any.Text(), "<null>");
}

TEST(ZylCFAny, AValueWithoutAWrapperClassPrintsItsKind) {
    // A date is read from an XML property list because no value of this kind is built directly
    // here.
    const ZylCFDictionary withDate = ZylCFDictionary::FromXml(ZylCFData(
        "<plist version=\"1.0\"><dict><key>when</key><date>2001-01-01T00:01:40Z</date></dict>"
        "</plist>"));
    const ZylCFAny date = withDate.Get("when");
    ASSERT_EQ(date.Kind(), ZylCFKind::Date);
    EXPECT_EQ(date.TypedView(), nullptr);
    EXPECT_EQ(date.Text(), "<date>");
}

TEST(ZylCFAny, FollowsItsValueHoweverItWasAssigned) {
    ZylCFAny any = ZylCFNumber(1);
    // The assignment goes through the base class, yet the text must follow it.
    ZylCFRef& base = any;
    base = ZylCFString("now a string");
    EXPECT_EQ(any.Text(), "now a string");
    // After Release the value prints like a default-constructed one.
    any.Release();
    EXPECT_EQ(any.Text(), "<null>");
}

TEST(ZylCFAny, AdoptsOrSharesABareReference) {
    const ZylCFString source("bare");
    ZylCFTypeRef bare = source.Get();
    // With false the bare reference is shared and left as it was; with true it is adopted and the
    // caller's variable becomes null, as the checks after each show.
    const ZylCFAny shared(bare, false);
    EXPECT_EQ(shared.Text(), "bare");
    EXPECT_NE(bare, nullptr);
    const ZylCFAny adopted(bare, true);
    EXPECT_EQ(adopted.Text(), "bare");
    EXPECT_EQ(bare, nullptr);
}
