#include "ZylError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

ZylError::ZylError() : std::runtime_error("NONE") {}

ZylError::ZylError(const std::string& message) : std::runtime_error(message) {}

ZylError::ZylError(const char* message) : std::runtime_error(message) {}

ZylError::ZylError(const std::exception& e) : std::runtime_error(e.what()) {}

ZylError::~ZylError() = default;

ZylError ZylError::FromErrno() {
    // Read errno before anything else can overwrite it.
    const int errnum = errno;
    if (errnum == 0) {
        return FromErrnoText(0, {});
    }
    // The generic category asks strerror_r, which unlike strerror is safe on any thread.
    return FromErrnoText(errnum, std::generic_category().message(errnum));
}

ZylError ZylError::FromErrnoText(int errnum, std::string_view systemText) {
    if (errnum == 0) {
        return ZylError("UNKNOWN, errno == 0");
    }
    std::string message = "UNKNOWN: ";
    message += systemText.substr(0, kMaxErrnoTextLength);
    return ZylError(message);
}

void ZylError::Raise(const char* message) {
    throw ZylError(message);
}

void ZylError::Raise(const std::string& message) {
    throw ZylError(message);
}

void ZylError::Raise(std::string_view context, std::string_view detail) {
    std::string message;
    message.reserve(context.size() + 1 + detail.size());
    message += context;
    message += ':';
    message += detail;
    throw ZylError(message);
}

void ZylError::Ignore(const std::exception& /*e*/) noexcept {}

void ZylError::IgnoreErrno() {
    Ignore(FromErrno());
}

void ZylError::TopLevel(const std::exception& e) noexcept {
    // One formatted write for the whole line, and no allocation on the way out.
    std::fprintf(stderr, "ZylError: TopLevelError: %s\n", e.what());
    std::fflush(stderr);
    Exit();
}

void ZylError::TopLevelErrno() noexcept {
    // Building the message may run out of memory; that report is as fatal as this one.
    try {
        TopLevel(FromErrno());
    } catch (const std::exception& e) {
        TopLevel(e);
    }
}

void ZylError::Exit() noexcept {
    std::fputs("ZylError::Exit.\n", stderr);
    std::fflush(stderr);
    std::exit(kExitStatus);
}

void ZylError::Store(std::unique_ptr<std::exception>& slot, const std::exception& e) {
    slot = std::make_unique<ZylError>(e);
}

void ZylError::RethrowStored(std::unique_ptr<std::exception>& slot) {
    if (!slot) {
        return;
    }
    ZylError error(*slot);
    // From here on the slot owns nothing, whatever happens next.
    slot.reset();
    if (std::uncaught_exceptions() > 0) {
        Ignore(error);
        return;
    }
    throw error;
}
