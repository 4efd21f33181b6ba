/*
 * Builds the error with the fixed text; Raise throws a fresh instance each time.
 */
#include "ZylErrorClosed.h"

ZylErrorClosed::ZylErrorClosed() : ZylError("CLOSED") {}

ZylErrorClosed::~ZylErrorClosed() = default;

void ZylErrorClosed::Raise() {
    throw ZylErrorClosed();
}
