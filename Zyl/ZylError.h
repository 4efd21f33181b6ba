// ZylError: the support library's one error class, a runtime error that carries only a message,
// with the helpers that build, throw, drop, store and report it.
#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

class ZylError : public std::runtime_error {
public:
    // The fatal exit status of the whole library.
    static constexpr int kExitStatus = 42;
    // How much of the system's errno text goes into a message.
    static constexpr std::size_t kMaxErrnoTextLength = 1024;

    ZylError();
    explicit ZylError(const std::string& message);
    explicit ZylError(const char* message);
    // Copies e's what() text as it is now.
    explicit ZylError(const std::exception& e);
    ZylError(const ZylError&) = default;
    ZylError& operator=(const ZylError&) = default;
    ZylError(ZylError&&) noexcept = default;
    ZylError& operator=(ZylError&&) noexcept = default;
    ~ZylError() override;

    // "UNKNOWN: " and the system's text for the current errno, or "UNKNOWN, errno == 0".
    static ZylError FromErrno();
    // The same message for a given errno value and system text; FromErrno passes strerror's.
    static ZylError FromErrnoText(int errnum, std::string_view systemText);

    [[noreturn]] static void Raise(const char* message);
    [[noreturn]] static void Raise(const std::string& message);
    // Message "context:detail", without a blank after the colon.
    [[noreturn]] static void Raise(std::string_view context, std::string_view detail);

    // Marks a place where a failure is dropped on purpose.
    static void Ignore(const std::exception& e) noexcept;
    // Drops a failure that is not a standard exception.
    static void IgnoreErrno();

    // Prints "ZylError: TopLevelError: <what>" and ends the process through Exit.
    [[noreturn]] static void TopLevel(const std::exception& e) noexcept;
    [[noreturn]] static void TopLevelErrno() noexcept;
    // Prints "ZylError::Exit." and ends the process with kExitStatus.
    [[noreturn]] static void Exit() noexcept;

    // Keeps a copy of e (as a ZylError with e's text) in slot, for a thread's joiner.
    static void Store(std::unique_ptr<std::exception>& slot, const std::exception& e);
    // Empties slot and throws its error again, unless an exception is already unwinding this
    // thread: then the error is dropped, since a second exception would terminate the process.
    // An empty slot does nothing.
    static void RethrowStored(std::unique_ptr<std::exception>& slot);
};
