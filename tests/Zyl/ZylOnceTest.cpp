/*
 * Tests the one-time initialisation guard on a ZylOnceWord. ZylOnce returns true to one caller and
 * leaves the word at 2 while that caller works. ZylOnceDone sets it to 1, after which ZylOnce
 * returns false. ZylOnceAbandon hands the claim to a caller waiting in ZylOnce. The guard is
 * checked alone, with eight racing threads, and with an abandoned claim.
 */
#include "ZylOnce.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(ZylOnce, FirstCallerInitialisesAndLaterCallersDoNot) {
    ZylOnceWord word{0};
    EXPECT_TRUE(ZylOnce(word));
    EXPECT_EQ(word.load(), 2);
    ZylOnceDone(word);
    EXPECT_EQ(word.load(), 1);
    EXPECT_FALSE(ZylOnce(word));
    EXPECT_FALSE(ZylOnce(word));
    EXPECT_EQ(word.load(), 1);
}

TEST(ZylOnce, ConcurrentCallersSeeOneInitialisationAndItsResult) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 5;
    // Each round uses a fresh word so the race is repeated under different scheduling.
    for (int round = 0; round < kRounds; ++round) {
        ZylOnceWord word{0};
        // Written by the initialiser without atomics: the guard must publish it.
        int table = 0;
        std::atomic<int> initialisers{0};
        std::atomic<int> waitersThatSawTheTable{0};
        std::atomic<int> waitersThatSawDone{0};
        std::vector<std::thread> threads;
        threads.reserve(kThreads);
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                if (ZylOnce(word)) {
                    initialisers.fetch_add(1);
                    // Holding the claim makes the other threads reach ZylOnce while the word is 2,
                    // so they must wait rather than return.
                    std::this_thread::sleep_for(15ms);
                    table = 42;
                    ZylOnceDone(word);
                    return;
                }
                // A waiter returns false only after ZylOnceDone, so each must see 1 and the plain
                // write to table.
                waitersThatSawDone.fetch_add(word.load() == 1 ? 1 : 0);
                waitersThatSawTheTable.fetch_add(table == 42 ? 1 : 0);
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(initialisers.load(), 1);
        EXPECT_EQ(waitersThatSawDone.load(), kThreads - 1);
        EXPECT_EQ(waitersThatSawTheTable.load(), kThreads - 1);
    }
}

TEST(ZylOnce, AbandonedInitialisationPassesToTheNextCaller) {
    ZylOnceWord word{0};
    ASSERT_TRUE(ZylOnce(word));
    std::atomic<bool> waiterInitialises{false};
    std::thread waiter([&] {
        waiterInitialises.store(ZylOnce(word));
        ZylOnceDone(word);
    });
    // The sleep gives the waiter time to block inside ZylOnce before the claim is abandoned; it
    // then receives true and finishes, leaving the word at 1.
    std::this_thread::sleep_for(25ms);
    ZylOnceAbandon(word);
    waiter.join();
    EXPECT_TRUE(waiterInitialises.load());
    EXPECT_FALSE(ZylOnce(word));
}

} // namespace
