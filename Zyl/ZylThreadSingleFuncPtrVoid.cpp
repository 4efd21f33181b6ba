#include "ZylThreadSingleFuncPtrVoid.h"

namespace {

void InvokeVoid(ZylThreadSingleFuncPtrVoid::Func func, void* arg) {
    func(arg);
}

} // namespace

ZylThreadSingleFuncPtrVoid::ZylThreadSingleFuncPtrVoid(Func func)
    : ZylThreadSingleFuncPtrVoid(func, &InvokeVoid) {}

ZylThreadSingleFuncPtrVoid::ZylThreadSingleFuncPtrVoid(Func func, Invoker invoke)
    : _task(func, invoke) {}

ZylThreadSingleFuncPtrVoid::~ZylThreadSingleFuncPtrVoid() noexcept(false) {
    JoinFromDestructor();
}

void ZylThreadSingleFuncPtrVoid::Start(void* arg) {
    // The argument may change only while no run is using it.
    Join();
    _task._arg = arg;
    ZylThread::Start(&_task);
}
