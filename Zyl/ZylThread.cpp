#include "ZylThread.h"

#include "ZylError.h"

#include <cxxabi.h>
#include <unistd.h>

#include <system_error>

namespace {

// The ZylThread that stands for the calling thread, set by each worker as it starts. The main
// thread is recognised by its id instead, so that no set-up has to run on it first.
constinit thread_local ZylThread* tCurrentThread = nullptr;

bool IsMainThread() {
    return gettid() == getpid();
}

} // namespace

ZylThread::~ZylThread() noexcept(false) {
    JoinFromDestructor();
}

void ZylThread::Start(ZylRunnable* runnable) {
    Join();
    if (runnable == nullptr) {
        ZylError::Raise("ZylThread::Start got NULL runnable");
    }
    _runnable = runnable;
    pthread_t handle{};
    if (pthread_create(&handle, nullptr, &ZylThread::StartRoutine, this) != 0) {
        ZylError::Raise("ZylThread: thread create failed");
    }
    _pthread = handle;
}

void ZylThread::Join() {
    // A thread waiting for itself would never return.
    if (tCurrentThread == this) {
        ZylError::Raise("ZylThread::Join", "a thread cannot join itself");
    }
    if (!_pthread) {
        return;
    }
    const int result = pthread_join(*_pthread, nullptr);
    if (result != 0) {
        ZylError::Raise("ZylThread::Join", std::generic_category().message(result));
    }
    _pthread.reset();
    ZylError::RethrowStored(_storeError);
}

ZylThread& ZylThread::Current() {
    if (tCurrentThread != nullptr) {
        return *tCurrentThread;
    }
    if (IsMainThread()) {
        // Never runs a task; it lets main-thread code treat itself like any other thread.
        static ZylThread mainThread;
        return mainThread;
    }
    ZylError::Raise("Unknown thread!");
}

void ZylThread::JoinFromDestructor() {
    try {
        Join();
    } catch (const std::exception& e) {
        if (std::uncaught_exceptions() == 0) {
            throw;
        }
        ZylError::Ignore(e);
    }
}

// pthread_exit and cancellation unwind with an exception that has no C++ object, so the handler
// that lets it through binds its reference to null by design; the null check would misfire.
[[gnu::no_sanitize("null")]] void* ZylThread::StartRoutine(void* object) {
    auto* self = static_cast<ZylThread*>(object);
    tCurrentThread = self;
    // Nothing may escape a worker: the failure travels to the joiner instead.
    try {
        self->RunTask();
    } catch (const abi::__forced_unwind&) {
        // pthread_exit or cancellation unwinds this way and must be let through.
        throw;
    } catch (const std::exception& e) {
        ZylError::Store(self->_storeError, e);
    } catch (...) {
        ZylError::Store(self->_storeError, ZylError::FromErrno());
    }
    return nullptr;
}

void ZylThread::RunTask() {
    try {
        _runnable->Run();
    } catch (...) {
        // The task's own failure is the one to report; one of Done's is dropped.
        try {
            _runnable->Done(true);
        } catch (const std::exception& e) {
            ZylError::Ignore(e);
        } catch (...) {
            ZylError::IgnoreErrno();
        }
        throw;
    }
    _runnable->Done(false);
}
