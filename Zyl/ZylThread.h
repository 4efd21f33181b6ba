// ZylThread: one worker thread that runs one ZylRunnable at a time and is always joined. An error
// that ends the task is kept and thrown again, as a ZylError, in the thread that joins.
#pragma once

#include "ZylThreadRunnable.h"

#include <pthread.h>

#include <exception>
#include <memory>
#include <optional>

// One thread at a time controls a ZylThread (starts, joins, destroys it); the worker itself only
// runs the task. Join and destruction rethrow a stored error unless an exception is already
// unwinding the caller, in which case it is dropped.
class ZylThread {
public:
    ZylThread() = default;
    ZylThread(const ZylThread&) = delete;
    ZylThread& operator=(const ZylThread&) = delete;
    ZylThread(ZylThread&&) = delete;
    ZylThread& operator=(ZylThread&&) = delete;
    virtual ~ZylThread() noexcept(false);

    // Joins the previous run (throwing its error), then runs runnable on a new thread. The
    // runnable is not owned and must outlive the run.
    void Start(ZylRunnable* runnable);
    // Waits for the running thread, if any, and throws the error that ended its task.
    void Join();

    // The object of the calling thread: a worker's own ZylThread, or the main thread's object
    // on the process's main thread. Raises "Unknown thread!" on any other thread.
    static ZylThread& Current();

protected:
    // For destructors: joins, and drops the join's error while another exception unwinds.
    void JoinFromDestructor();

private:
    static void* StartRoutine(void* object);
    void RunTask();

    // Written before the thread is created and read by it; creation orders the two.
    ZylRunnable* _runnable = nullptr;
    // Written by the worker before it ends and read after the join; the join orders the two.
    std::unique_ptr<std::exception> _storeError;
    // Only the controlling thread touches the handle.
    std::optional<pthread_t> _pthread;
};
