#include "ZylOnce.h"

#include <chrono>
#include <thread>

namespace {

constexpr std::int32_t kNotStarted = 0;
constexpr std::int32_t kDone = 1;
constexpr std::int32_t kRunning = 2;

// Initialisations are rare and may be slow; waiting callers sleep rather than spin.
constexpr std::chrono::milliseconds kPollInterval{10};

static_assert(ZylOnceWord::is_always_lock_free);

} // namespace

bool ZylOnce(ZylOnceWord& word) {
    std::int32_t state = word.load(std::memory_order_acquire);
    while (state != kDone) {
        if (state == kNotStarted) {
            // On failure state receives the word's current value and the loop looks again.
            if (word.compare_exchange_strong(state, kRunning, std::memory_order_seq_cst)) {
                return true;
            }
            continue;
        }
        std::this_thread::sleep_for(kPollInterval);
        state = word.load(std::memory_order_acquire);
    }
    return false;
}

void ZylOnceDone(ZylOnceWord& word) {
    word.store(kDone, std::memory_order_release);
}

void ZylOnceAbandon(ZylOnceWord& word) {
    word.store(kNotStarted, std::memory_order_release);
}
