// ZylErrorClosed: the one subclass of ZylError, always with the message "CLOSED"; catchers tell
// it apart by its type.
#pragma once

#include "ZylError.h"

class ZylErrorClosed : public ZylError {
public:
    ZylErrorClosed();
    ZylErrorClosed(const ZylErrorClosed&) = default;
    ZylErrorClosed& operator=(const ZylErrorClosed&) = default;
    ZylErrorClosed(ZylErrorClosed&&) noexcept = default;
    ZylErrorClosed& operator=(ZylErrorClosed&&) noexcept = default;
    ~ZylErrorClosed() override;

    [[noreturn]] static void Raise();
};
