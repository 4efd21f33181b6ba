// ZylThreadSingleFuncPtr<T>: a worker thread bound to a function taking a T*, such as a
// measurement's static loop, started with the object it works on.
#pragma once

#include "ZylThreadSingleFuncPtrVoid.h"

template <typename T> class ZylThreadSingleFuncPtr : public ZylThreadSingleFuncPtrVoid {
public:
    using TypedFunc = void (*)(T*);

    // The function is stored untyped and cast back to its own type before the call; calling it
    // through the untyped pointer would be undefined.
    explicit ZylThreadSingleFuncPtr(TypedFunc func)
        : ZylThreadSingleFuncPtrVoid(reinterpret_cast<Func>(func), &Invoke) {}

    void Start(T* arg) { ZylThreadSingleFuncPtrVoid::Start(arg); }

private:
    static void Invoke(Func func, void* arg) {
        reinterpret_cast<TypedFunc>(func)(static_cast<T*>(arg));
    }
};
