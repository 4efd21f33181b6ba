/*
 * Checks the library's error type through its visible text. It covers what() after each
 * constructor and copy, the messages thrown by the Raise forms, and the errno factories with their
 * length cap. It also covers the Store/RethrowStored pair, which parks an error in a unique_ptr
 * slot and throws it later. The closed-error subclass must be caught as itself and as its base,
 * and must be told apart only by type. The process-ending paths run as death tests that match the
 * exact standard-error text and exit code 42.
 */
#include "ZylError.h"
#include "ZylErrorClosed.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

// An exception whose text can change after an error was built from it.
class ChangingException : public std::exception {
public:
    explicit ChangingException(std::string text) : _text(std::move(text)) {}
    // Returns a pointer into _text, so what() follows each SetText; an error that kept this
    // pointer instead of copying the text would later show the new text.
    [[nodiscard]] const char* what() const noexcept override { return _text.c_str(); }
    void SetText(std::string text) { _text = std::move(text); }

private:
    std::string _text;
};

// Runs raise and catches only Error, returning its what(); any other exception escapes to gtest
// and fails the test. If raise returns normally, a non-fatal failure is recorded and an empty
// string comes back, so the caller's comparison also fails unless it expects empty text.
template <typename Error, typename Throw> std::string MessageOf(Throw&& raise) {
    try {
        raise();
    } catch (const Error& e) {
        return e.what();
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

TEST(ZylError, DefaultErrorSaysNone) {
    EXPECT_STREQ(ZylError().what(), "NONE");
}

TEST(ZylError, ConstructionFormsKeepTheirText) {
    const std::string longText(100000, 'x');
    struct Case {
        ZylError error;
        std::string expected;
    };
    // The empty and 100000-character texts are kept whole, so no length cap applies to directly
    // built text, unlike the 1024 cap on errno text; each case also checks that a copy keeps the
    // text.
    const std::vector<Case> cases = {
        {ZylError("from a C text"), "from a C text"},
        {ZylError(std::string("from a string")), "from a string"},
        {ZylError(std::logic_error("from a logic error")), "from a logic error"},
        {ZylError(std::string()), ""},
        {ZylError(longText), longText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.what(), c.expected);
        const ZylError copy(c.error);
        EXPECT_EQ(copy.what(), c.expected);
    }
}

TEST(ZylError, ErrorFromExceptionCopiesTheTextAtConstruction) {
    ChangingException source("before");
    const ZylError error(source);
    // The source changes only after construction, so reading "before" proves the error copied the
    // text rather than keeping the source's pointer.
    source.SetText("after");
    EXPECT_STREQ(error.what(), "before");
}

TEST(ZylError, IsARuntimeError) {
    // Being caught as std::runtime_error proves ZylError derives publicly from it.
    EXPECT_EQ(MessageOf<std::runtime_error>([] { ZylError::Raise("runtime"); }), "runtime");
}

TEST(ZylError, RaiseThrowsTheTextAsMessage) {
    EXPECT_EQ(MessageOf<ZylError>([] { ZylError::Raise("c text"); }), "c text");
    EXPECT_EQ(MessageOf<ZylError>([] { ZylError::Raise(std::string("string")); }), "string");
}

TEST(ZylError, RaiseWithContextJoinsWithOneColonAndNoBlank) {
    struct Case {
        const char* context;
        const char* detail;
        const char* expected;
    };
    // The result is context + ":" + detail with nothing added or trimmed: empty parts still keep
    // the colon, and "a: b" with " c" gives "a: b: c".
    const std::vector<Case> cases = {
        {"ZylThread::Join", "failed", "ZylThread::Join:failed"},
        {"context", "", "context:"},
        {"", "detail", ":detail"},
        {"a: b", " c", "a: b: c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageOf<ZylError>([&] { ZylError::Raise(c.context, c.detail); }), c.expected)
            << c.context << " / " << c.detail;
    }
}

TEST(ZylErrorClosed, SaysClosedAndIsCaughtAsEitherClass) {
    EXPECT_STREQ(ZylErrorClosed().what(), "CLOSED");
    EXPECT_EQ(MessageOf<ZylErrorClosed>([] { ZylErrorClosed::Raise(); }), "CLOSED");
    EXPECT_EQ(MessageOf<ZylError>([] { ZylErrorClosed::Raise(); }), "CLOSED");
}

// Raise("CLOSED") throws a plain ZylError with the same text as ZylErrorClosed; the first handler
// must not match, so handlers cannot rely on the text.
TEST(ZylErrorClosed, IsToldApartByTypeNotByText) {
    bool caughtAsClosed = false;
    try {
        ZylError::Raise("CLOSED");
    } catch (const ZylErrorClosed&) {
        caughtAsClosed = true;
    } catch (const ZylError&) {
    }
    EXPECT_FALSE(caughtAsClosed);
}

TEST(ZylError, FromErrnoOfZero) {
    // errno is set just before the call because FromErrno reads it at call time; zero gives a
    // fixed text with no ": " separator.
    errno = 0;
    EXPECT_STREQ(ZylError::FromErrno().what(), "UNKNOWN, errno == 0");
}

TEST(ZylError, FromErrnoTakesTheSystemText) {
    // 9999 is outside the named constants; the expectation still follows whatever
    // generic_category() reports for it.
    for (const int errnum : {ENOENT, EACCES, EINTR, 9999}) {
        errno = errnum;
        const ZylError error = ZylError::FromErrno();
        EXPECT_EQ(error.what(), "UNKNOWN: " + std::generic_category().message(errnum));
    }
}

TEST(ZylError, FromErrnoTextKeepsAtMost1024Characters) {
    const std::size_t limit = ZylError::kMaxErrnoTextLength;
    EXPECT_EQ(limit, 1024U);
    struct Case {
        std::size_t length;
        std::size_t kept;
    };
    // Lengths up to the limit are kept whole; limit + 1 and 4 * limit are cut to exactly limit
    // characters, and the cut applies to the system text only, never to the "UNKNOWN: " prefix.
    const std::vector<Case> cases = {{0, 0},
                                     {1, 1},
                                     {limit - 1, limit - 1},
                                     {limit, limit},
                                     {limit + 1, limit},
                                     {4 * limit, limit}};
    for (const Case& c : cases) {
        const std::string text(c.length, 'e');
        const ZylError error = ZylError::FromErrnoText(EIO, text);
        EXPECT_EQ(error.what(), "UNKNOWN: " + std::string(c.kept, 'e')) << c.length;
    }
    // An errnum of zero ignores the given text entirely.
    EXPECT_STREQ(ZylError::FromErrnoText(0, "ignored").what(), "UNKNOWN, errno == 0");
}

TEST(ZylError, StoreCopiesTheTextIntoANewZylError) {
    std::unique_ptr<std::exception> slot;
    // Store builds a new ZylError from the text alone, so the slot holds a ZylError even when the
    // source is a logic_error.
    ZylError::Store(slot, std::logic_error("stored"));
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(dynamic_cast<ZylError*>(slot.get()), nullptr);
    EXPECT_STREQ(slot->what(), "stored");
}

TEST(ZylError, RethrowStoredThrowsAndEmptiesTheSlot) {
    std::unique_ptr<std::exception> slot;
    ZylError::Store(slot, ZylErrorClosed());
    bool closed = false;
    std::string message;
    try {
        ZylError::RethrowStored(slot);
    } catch (const ZylErrorClosed&) {
        closed = true;
    } catch (const ZylError& e) {
        message = e.what();
    }
    // Store keeps only the text, so a stored ZylErrorClosed comes back as a plain ZylError; the
    // slot is empty afterwards.
    EXPECT_FALSE(closed);
    EXPECT_EQ(message, "CLOSED");
    EXPECT_EQ(slot, nullptr);
}

TEST(ZylError, RethrowStoredWhileUnwindingDropsTheErrorAndEmptiesTheSlot) {
    std::unique_ptr<std::exception> slot;
    ZylError::Store(slot, std::runtime_error("dropped"));
    // Rethrows from a destructor that runs while another exception unwinds.
    struct RethrowOnDestruction {
        std::unique_ptr<std::exception>& slot;
        // noexcept(false) is needed because destructors are otherwise noexcept, and any throw
        // would then terminate. Throwing here while the logic_error unwinds would call
        // std::terminate, so passing proves RethrowStored drops the stored error and returns.
        ~RethrowOnDestruction() noexcept(false) { ZylError::RethrowStored(slot); }
    };
    std::string message;
    try {
        RethrowOnDestruction guard{slot};
        throw std::logic_error("in flight");
    } catch (const std::exception& e) {
        message = e.what();
    }
    // The handler sees only the in-flight error, and the slot is still emptied.
    EXPECT_EQ(message, "in flight");
    EXPECT_EQ(slot, nullptr);
}

TEST(ZylError, RethrowStoredOfAnEmptySlotDoesNothing) {
    std::unique_ptr<std::exception> slot;
    // An empty slot neither throws nor changes.
    EXPECT_NO_THROW(ZylError::RethrowStored(slot));
    EXPECT_EQ(slot, nullptr);
}

// The exit paths end the process; each runs in a child started afresh, which stays reliable
// when the test process itself runs threads or a thread sanitizer.
class ZylErrorDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Passing a matcher requires the child's whole stderr to equal text; a plain string would be taken
// as a regex matching any part.
testing::Matcher<const std::string&> ExactText(const std::string& text) {
    return testing::Eq(text);
}

TEST_F(ZylErrorDeathTest, ExitPrintsOneLineAndEndsWith42) {
    // Exit writes exactly this one line and ends the process with code 42.
    EXPECT_EXIT(ZylError::Exit(), testing::ExitedWithCode(42), ExactText("ZylError::Exit.\n"));
}

TEST_F(ZylErrorDeathTest, TopLevelPrintsTheTextThenExits) {
    // Each text, including a % directive, the empty text and "CLOSED", must appear verbatim after
    // the prefix, so it is never expanded. The Exit line must follow it.
    for (const char* text : {"x", "50%s done", "", "CLOSED"}) {
        EXPECT_EXIT(
            ZylError::TopLevel(std::runtime_error(text)), testing::ExitedWithCode(42),
            ExactText(std::string("ZylError: TopLevelError: ") + text + "\nZylError::Exit.\n"));
    }
}

TEST_F(ZylErrorDeathTest, TopLevelErrnoReportsTheErrnoText) {
    const std::string noEntry = std::generic_category().message(ENOENT);
    // errno is set inside the child right before the call. In both cases the output equals
    // TopLevel of FromErrno's text, including the zero case's fixed wording.
    EXPECT_EXIT(
        {
            errno = ENOENT;
            ZylError::TopLevelErrno();
        },
        testing::ExitedWithCode(42),
        ExactText("ZylError: TopLevelError: UNKNOWN: " + noEntry + "\nZylError::Exit.\n"));
    EXPECT_EXIT(
        {
            errno = 0;
            ZylError::TopLevelErrno();
        },
        testing::ExitedWithCode(42),
        ExactText("ZylError: TopLevelError: UNKNOWN, errno == 0\nZylError::Exit.\n"));
}

} // namespace
