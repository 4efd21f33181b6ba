/*
 * Tests ZylThreadSingleFuncPtr, which runs one fixed function on its own thread with the argument
 * passed to each Start. Join waits for the run and passes on an exception from the function as a
 * ZylError carrying the same message. Destruction also waits, and throws an error that was not
 * joined. The typed form takes a Worker pointer; the untyped form takes a void pointer.
 */
#include "ZylThreadSingleFuncPtr.h"
#include "ZylError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Stands for an object whose loop runs on its own thread, as a measurement does.
struct Worker {
    // Atomic because the worker thread writes these fields while the test thread reads them.
    std::atomic<int> runs{0};
    std::atomic<ZylThread*> thread{nullptr};
    std::atomic<bool> fail{false};

    // Records the running thread and counts the run before it may throw, so a failed run still
    // counts.
    static void Loop(Worker* self) {
        self->thread.store(&ZylThread::Current());
        self->runs.fetch_add(1);
        if (self->fail.load()) {
            throw std::runtime_error("worker failed");
        }
    }
};

void CountUntyped(void* arg) {
    static_cast<std::atomic<int>*>(arg)->fetch_add(1);
}

// Two Starts on second with no Join between still give two runs. During a run,
// ZylThread::Current() is the thread object itself.
TEST(ZylThreadSingleFuncPtr, RunsTheFunctionWithEachStartsArgument) {
    Worker first;
    Worker second;
    ZylThreadSingleFuncPtr<Worker> thread(&Worker::Loop);
    thread.Start(&first);
    thread.Join();
    thread.Start(&second);
    thread.Start(&second);
    thread.Join();
    EXPECT_EQ(first.runs.load(), 1);
    EXPECT_EQ(second.runs.load(), 2);
    EXPECT_EQ(first.thread.load(), &thread);
}

TEST(ZylThreadSingleFuncPtr, UntypedFormPassesItsArgument) {
    std::atomic<int> count{0};
    ZylThreadSingleFuncPtrVoid thread(&CountUntyped);
    thread.Start(&count);
    thread.Join();
    EXPECT_EQ(count.load(), 1);
}

// The std::runtime_error's message arrives unchanged. The second Join does not throw, so the error
// is reported only once.
TEST(ZylThreadSingleFuncPtr, FunctionErrorReachesTheJoiner) {
    Worker worker;
    worker.fail.store(true);
    ZylThreadSingleFuncPtr<Worker> thread(&Worker::Loop);
    thread.Start(&worker);
    std::string message;
    try {
        thread.Join();
    } catch (const ZylError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "worker failed");
    EXPECT_NO_THROW(thread.Join());
}

// The thread leaves scope at the end of the try block, and its destructor throws the unjoined
// error there.
TEST(ZylThreadSingleFuncPtr, DestructionRaisesTheFunctionError) {
    Worker worker;
    worker.fail.store(true);
    std::string message;
    try {
        ZylThreadSingleFuncPtr<Worker> thread(&Worker::Loop);
        thread.Start(&worker);
    } catch (const ZylError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "worker failed");
}

// The 20 ms sleep outlasts Start, so finished is true only because leaving the block waited for
// the run.
TEST(ZylThreadSingleFuncPtr, DestructionWaitsForTheRun) {
    struct Slow {
        std::atomic<bool> finished{false};
        static void Loop(Slow* self) {
            std::this_thread::sleep_for(20ms);
            self->finished.store(true);
        }
    } slow;
    {
        ZylThreadSingleFuncPtr<Slow> thread(&Slow::Loop);
        thread.Start(&slow);
    }
    EXPECT_TRUE(slow.finished.load());
}

} // namespace
