// ZylThreadSingleFuncPtrVoid: a ZylThread bound to one plain function, which each run calls with
// the argument given to Start. ZylThreadSingleFuncPtr<T> is its typed form.
#pragma once

#include "ZylThread.h"
#include "ZylThreadRunnable.h"

class ZylThreadSingleFuncPtrVoid : public ZylThread {
public:
    using Func = void (*)(void*);

    explicit ZylThreadSingleFuncPtrVoid(Func func);
    // Joins before the function and argument go away; the run's error is thrown from here.
    ~ZylThreadSingleFuncPtrVoid() noexcept(false) override;
    ZylThreadSingleFuncPtrVoid(const ZylThreadSingleFuncPtrVoid&) = delete;
    ZylThreadSingleFuncPtrVoid& operator=(const ZylThreadSingleFuncPtrVoid&) = delete;
    ZylThreadSingleFuncPtrVoid(ZylThreadSingleFuncPtrVoid&&) = delete;
    ZylThreadSingleFuncPtrVoid& operator=(ZylThreadSingleFuncPtrVoid&&) = delete;

    // Joins a previous run, then runs the function with arg (not owned) on a new thread.
    void Start(void* arg);

protected:
    // Calls func with arg; the typed form passes one that restores func's real type first.
    using Invoker = void (*)(Func func, void* arg);
    ZylThreadSingleFuncPtrVoid(Func func, Invoker invoke);

private:
    // The task lives inside the thread object, which joins before it is destroyed. Its fields
    // are set before each start, and thread creation orders the worker's reads after that.
    class Task final : public ZylRunnable {
    public:
        Task(Func func, Invoker invoke) : _func(func), _invoke(invoke) {}
        void Run() override { _invoke(_func, _arg); }

        Func _func;
        Invoker _invoke;
        void* _arg = nullptr;
    };

    Task _task;
};
