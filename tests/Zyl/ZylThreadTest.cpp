/*
 * Tests ZylThread's lifecycle: Start hands a runnable to a worker thread that calls Run and then
 * Done, and Join waits for the worker and throws any failure once as a ZylError. FunctionTask
 * builds runnables from lambdas and records how Done was called, and ZylErrorMessage turns an
 * expected ZylError into its text. The tests cover Current on the main thread, a worker and a
 * foreign thread, and how task errors are converted. They check that an unreported error surfaces
 * at the next Start or at destruction, and that Start, Join and the destructor wait for a run in
 * progress.
 */
#include "ZylThread.h"
#include "ZylError.h"
#include "ZylErrorClosed.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A task made of two functions, recording how Done was called. The fields are read by the test
// thread after the join, but atomics keep the test itself free of any doubt.
class FunctionTask : public ZylRunnable {
public:
    explicit FunctionTask(std::function<void()> run, std::function<void()> done = {})
        : _run(std::move(run)), _done(std::move(done)) {}

    // Done is called with failed set when Run ended by throwing, and the last test expects the
    // same when the task ends its own thread.
    void Run() override { _run(); }
    void Done(bool failed) override {
        // The call is counted before _done runs, so a Done callback that throws is still recorded.
        _doneCalls.fetch_add(1);
        _doneFailed.store(failed);
        if (_done) {
            _done();
        }
    }

    [[nodiscard]] int DoneCalls() const { return _doneCalls.load(); }
    [[nodiscard]] bool DoneFailed() const { return _doneFailed.load(); }

private:
    std::function<void()> _run;
    std::function<void()> _done;
    std::atomic<int> _doneCalls{0};
    std::atomic<bool> _doneFailed{false};
};

// The message of the ZylError that the call throws; fails the test when it throws nothing.
template <typename Call> std::string ZylErrorMessage(Call&& call) {
    try {
        call();
    } catch (const ZylError& e) {
        return e.what();
    }
    // Only reached when the call returned normally; an exception other than ZylError is not caught
    // here and escapes to gtest.
    ADD_FAILURE() << "no ZylError was thrown";
    return {};
}

TEST(ZylThread, JoinOfANeverStartedThreadReturnsAtOnce) {
    ZylThread thread;
    EXPECT_NO_THROW(thread.Join());
    // A second Join on a thread that never started must also return without throwing.
    EXPECT_NO_THROW(thread.Join());
}

TEST(ZylThread, MainThreadObjectIsStableAndJoinsAtOnce) {
    ZylThread& main = ZylThread::Current();
    // Repeated calls on the test thread must give back the same object.
    EXPECT_EQ(&ZylThread::Current(), &main);
    EXPECT_NO_THROW(main.Join());
}

TEST(ZylThread, CurrentInAWorkerIsItsOwnObject) {
    ZylThread thread;
    std::atomic<ZylThread*> seen{nullptr};
    FunctionTask task([&] { seen.store(&ZylThread::Current()); });
    thread.Start(&task);
    thread.Join();
    EXPECT_EQ(seen.load(), &thread);
    EXPECT_NE(seen.load(), &ZylThread::Current());
}

TEST(ZylThread, CurrentOnAForeignThreadRaisesUnknownThread) {
    std::string message;
    // This std::thread was not started by a ZylThread, so Current has no object for it. The join
    // orders the write of message before the read below.
    std::thread foreign([&] { message = ZylErrorMessage([] { ZylThread::Current(); }); });
    foreign.join();
    EXPECT_EQ(message, "Unknown thread!");
}

TEST(ZylThread, RunsTheTaskThenDoneWithoutFailure) {
    ZylThread thread;
    std::atomic<int> runs{0};
    FunctionTask task([&] { runs.fetch_add(1); });
    // One thread and one task are reused, so after round 2 both runs and DoneCalls must be 2,
    // which shows each Start runs the task exactly once.
    for (int round = 1; round <= 3; ++round) {
        thread.Start(&task);
        thread.Join();
        EXPECT_EQ(runs.load(), round);
        EXPECT_EQ(task.DoneCalls(), round);
        EXPECT_FALSE(task.DoneFailed());
    }
}

TEST(ZylThread, TaskErrorReachesTheJoinerOnceAsZylError) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* expected;
    };
    // Each std::exception reaches the joiner as a ZylError carrying what(), a ZylErrorClosed
    // reaches it with the text "CLOSED", and an empty text stays empty.
    const std::vector<Case> cases = {
        {"runtime_error", [] { throw std::runtime_error("x"); }, "x"},
        {"logic_error", [] { throw std::logic_error("broken"); }, "broken"},
        {"ZylError", [] { ZylError::Raise("library"); }, "library"},
        {"ZylErrorClosed", [] { ZylErrorClosed::Raise(); }, "CLOSED"},
        {"empty text", [] { throw std::runtime_error(""); }, ""},
    };
    for (const Case& c : cases) {
        ZylThread thread;
        FunctionTask task(c.raise);
        thread.Start(&task);
        EXPECT_EQ(ZylErrorMessage([&] { thread.Join(); }), c.expected) << c.name;
        EXPECT_TRUE(task.DoneFailed()) << c.name;
        EXPECT_EQ(task.DoneCalls(), 1) << c.name;
        // The error is cleared once it is reported, so a second Join finds nothing to throw.
        EXPECT_NO_THROW(thread.Join()) << c.name;
    }
}

TEST(ZylThread, NonStandardExceptionBecomesAnErrnoError) {
    ZylThread thread;
    FunctionTask task([] { throw 42; });
    thread.Start(&task);
    const std::string message = ZylErrorMessage([&] { thread.Join(); });
    // Both message forms are accepted, so the test does not depend on the errno value at the
    // moment of conversion.
    EXPECT_TRUE(message.starts_with("UNKNOWN: ") || message == "UNKNOWN, errno == 0") << message;
    EXPECT_TRUE(task.DoneFailed());
}

TEST(ZylThread, DoneErrorAfterASuccessfulRunIsReported) {
    ZylThread thread;
    FunctionTask task([] {}, [] { throw std::runtime_error("done failed"); });
    thread.Start(&task);
    EXPECT_EQ(ZylErrorMessage([&] { thread.Join(); }), "done failed");
    // Run succeeded, so failed is false, and the exception from Done is what Join reports.
    EXPECT_FALSE(task.DoneFailed());
}

TEST(ZylThread, DoneErrorAfterAFailedRunIsDroppedForTheRunError) {
    const std::vector<std::function<void()>> doneFailures = {
        [] { throw std::runtime_error("done failed"); },
        [] { throw 7; },
    };
    // Both a std::exception and a non-standard throw from Done lose to the error that Run raised.
    for (const auto& doneFailure : doneFailures) {
        ZylThread thread;
        FunctionTask task([] { throw std::runtime_error("run failed"); }, doneFailure);
        thread.Start(&task);
        EXPECT_EQ(ZylErrorMessage([&] { thread.Join(); }), "run failed");
        EXPECT_TRUE(task.DoneFailed());
    }
}

TEST(ZylThread, ErrorOfThePreviousRunSurfacesAtTheNextStart) {
    ZylThread thread;
    FunctionTask failing([] { throw std::runtime_error("first run"); });
    std::atomic<int> runs{0};
    FunctionTask counting([&] { runs.fetch_add(1); });
    thread.Start(&failing);
    // The first run's error is thrown by Start itself, and the counting task is not started (runs
    // stays 0). Only the next Start runs it.
    EXPECT_EQ(ZylErrorMessage([&] { thread.Start(&counting); }), "first run");
    thread.Join();
    EXPECT_EQ(runs.load(), 0);
    thread.Start(&counting);
    thread.Join();
    EXPECT_EQ(runs.load(), 1);
}

TEST(ZylThread, ErrorSurfacesAtDestruction) {
    FunctionTask failing([] { throw std::runtime_error("at the end"); });
    // Leaving the scope destroys the thread, which waits for the run and throws its pending error
    // out of the destructor.
    EXPECT_EQ(ZylErrorMessage([&] {
                  ZylThread thread;
                  thread.Start(&failing);
              }),
              "at the end");
}

TEST(ZylThread, DestructionWhileUnwindingDropsTheError) {
    FunctionTask failing([] { throw std::runtime_error("dropped"); });
    std::string message;
    try {
        ZylThread thread;
        thread.Start(&failing);
        // The destructor now runs during unwinding, where throwing would call std::terminate, so
        // the run error must be dropped and the logic_error arrives.
        throw std::logic_error("in flight");
    } catch (const std::exception& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "in flight");
}

TEST(ZylThread, DestructionWaitsForTheRun) {
    std::atomic<bool> finished{false};
    FunctionTask slow([&] {
        // The 20ms sleep makes the run outlast the scope unless the destructor waits for it.
        std::this_thread::sleep_for(20ms);
        finished.store(true);
    });
    {
        ZylThread thread;
        thread.Start(&slow);
    }
    EXPECT_TRUE(finished.load());
}

TEST(ZylThread, StartWithoutRunnableRaises) {
    ZylThread thread;
    EXPECT_EQ(ZylErrorMessage([&] { thread.Start(nullptr); }),
              "ZylThread::Start got NULL runnable");
}

TEST(ZylThread, StartWhileRunningWaitsForThePreviousRun) {
    ZylThread thread;
    std::atomic<bool> firstFinished{false};
    std::atomic<bool> secondSawFirstFinished{false};
    FunctionTask first([&] {
        std::this_thread::sleep_for(20ms);
        firstFinished.store(true);
    });
    FunctionTask second([&] { secondSawFirstFinished.store(firstFinished.load()); });
    thread.Start(&first);
    // This Start must block until the first run ends, so the second task sees firstFinished
    // already true.
    thread.Start(&second);
    thread.Join();
    EXPECT_TRUE(secondSawFirstFinished.load());
}

TEST(ZylThread, AThreadCannotJoinItself) {
    ZylThread thread;
    // The worker's own Join throws inside Run, and that error reaches the test's Join.
    FunctionTask selfJoin([] { ZylThread::Current().Join(); });
    thread.Start(&selfJoin);
    EXPECT_EQ(ZylErrorMessage([&] { thread.Join(); }),
              "ZylThread::Join:a thread cannot join itself");
}

TEST(ZylThread, TaskThatEndsItsThreadIsJoinedWithoutError) {
    ZylThread thread;
    // Ending the thread from inside Run still leads to Done with failed set, but it leaves no
    // error for the joiner.
    FunctionTask exiting([] { pthread_exit(nullptr); });
    thread.Start(&exiting);
    EXPECT_NO_THROW(thread.Join());
    EXPECT_TRUE(exiting.DoneFailed());
}

} // namespace
